#pragma once

#include "printing/engine/engine.h"
#include "printing/engine/value.h"

#include <QList>
#include <QProcess>
#include <QString>

namespace printtest {

struct Def
{
    QString name;
    QString contents;
    int type = report::TypeText;
};
using Values = QList<Def>;

struct Item
{
    Values variables;
    QList<Values> rows;
};

// The loop of a printout over any engine: per item its variables and a print repeated while the
// page is full; for a list its rows, each repeated after a new page while refused, and the table
// end. Items of one a page get a fresh project state each.
inline void printItems(report::Engine &engine, bool list, const QList<Item> &items)
{
    for (const Item &item : items) {
        if (engine.LlPrintGetItemsPerPage() == 1)
            engine.LlPrintResetProjectState();
        for (const auto &v : item.variables)
            engine.LlDefineVariableExt(v.name, v.contents, v.type);
        int guard = 0;
        while (engine.LlPrint() == report::LL_WRN_REPEAT_DATA && ++guard < 100) {
        }
        if (!list)
            continue;
        for (const Values &row : item.rows) {
            for (const auto &f : row)
                engine.LlDefineFieldExt(f.name, f.contents, f.type);
            guard = 0;
            while (engine.LlPrintFields() == report::LL_WRN_REPEAT_DATA && ++guard < 100)
                engine.LlPrint();
        }
        guard = 0;
        while (engine.LlPrintFieldsEnd() == report::LL_WRN_REPEAT_DATA && ++guard < 100) {
        }
    }
}

// The text of a PDF file as pdftotext reads it; pages end with a form feed.
inline QString pdfText(const QString &file)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"),
            {QStringLiteral("-enc"), QStringLiteral("UTF-8"), file, QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace printtest
