#pragma once

#include "exports/codepage.h"

#include <gtest/gtest.h>
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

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

} // namespace exporttests
