#pragma once

#include "exports/codepage.h"
#include "exports/export_selection.h"

#include <gtest/gtest.h>
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace exporttests {

// The file's bytes; "<missing>" when it cannot be read.
inline QByteArray readFile(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// The lines of a Windows-1252 export file, each of which must end with CR LF.
inline QStringList fileLines(const QString &file)
{
    const QString text = DecodeWindows1252(readFile(file));
    EXPECT_TRUE(text.isEmpty() || text.endsWith("\r\n"));
    QStringList list = text.split("\r\n");
    list.removeLast();
    return list;
}

// A selection of one row: the columns, each of Changes replacing a column or added after them.
inline ExportSelection rowWith(QList<QPair<QString, QVariant>> Columns,
                               const QList<QPair<QString, QVariant>> &Changes)
{
    for (const auto &change : Changes) {
        bool replaced = false;
        for (auto &c : Columns) {
            if (c.first == change.first) {
                c.second = change.second;
                replaced = true;
            }
        }
        if (!replaced)
            Columns.append(change);
    }
    QStringList fields;
    QVariantList row;
    for (const auto &c : Columns) {
        fields.append(c.first);
        row.append(c.second);
    }
    return ExportSelection(fields, {row});
}

} // namespace exporttests
