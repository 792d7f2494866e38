/*
 * Checks how the engines walk through a project with several data tables for each printed item.
 * defineCertificate declares tables, relations and fields, and printCertificate then plays the
 * part of a printing program, writing each answer of the engine into a list that the tests
 * compare. The same sequence is expected from the Qt engine and the recording engine, and a
 * further test covers a project without declared data tables.
 */
#include "printing/engine/document.h"
#include "printing/engine/qt_engine.h"
#include "printing/engine/recording_engine.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/scripted_print_dialogs.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>
#include <QFile>

using namespace report;

namespace {

// Two tables of a certificate, each bound to its data table.
const char *kTemplate = R"({"type": "list", "objects": [
    {"type": "text", "height": 6, "value": "C.Navn"},
    {"type": "table", "y": 10, "table": "Karakterer", "width": 100,
     "data": [{"cells": [{"value": "'K ' & Karakterer.Fag"}]}]},
    {"type": "table", "table": "Fravaer", "width": 100,
     "data": [{"cells": [{"value": "'F ' & Fravaer.Dage"}]}]}
]})";

// Tables come before the master table and the relations, because a name that is not yet known is
// refused with LL_ERR_PARAMETER. The helper returns void since the ASSERT macros need that, and a
// failure in them leaves only this helper, not the calling test.
void defineCertificate(Engine &engine, bool withTables)
{
    engine.LlDbAddTable("", "");
    if (withTables) {
        for (const char *t : {"LLStaticTable", "C", "Karakterer", "Fravaer"})
            ASSERT_EQ(engine.LlDbAddTable(t, ""), 0) << t;
        ASSERT_EQ(engine.LlDbSetMasterTable("C"), 0);
        ASSERT_EQ(engine.LlDbAddTableRelation("Karakterer", "C", "C2Karakterer", ""), 0);
        ASSERT_EQ(engine.LlDbAddTableRelation("Fravaer", "C", "C2Fravaer", ""), 0);
    }
    engine.LlDefineVariableStart();
    engine.LlDefineFieldStart();
    engine.LlDefineVariableExt("C.Navn", "x", TypeText);
    engine.LlDefineFieldExt("Karakterer.Fag", "x", TypeText);
    engine.LlDefineFieldExt("Fravaer.Dage", "0", TypeNumber);
}

// One certificate: its tables in the order the engine names them. Returns what happened.
QStringList printCertificate(Engine &engine, const QString &navn, int karakterer, int fravaer)
{
    QStringList out;
    engine.LlDefineVariableExt("C.Navn", navn, TypeText);
    out << QStringLiteral("print %1").arg(engine.LlPrint());
    out << QStringLiteral("root tables %1").arg(engine.LlPrintDbGetRootTableCount());
    int result = 0;
    // The engine decides which table comes next. LlPrintFieldsEnd answers LL_WRN_TABLECHANGE while
    // another table follows, which shows up as "end -996", and 0 after the last one.
    do {
        QString table;
        engine.LlPrintDbGetCurrentTable(table, false);
        out << "table " + table;
        // An empty name means that no table is left, so no rows may be sent.
        if (table.isEmpty())
            break;
        const int rows = table == "Karakterer" ? karakterer : fravaer;
        for (int i = 0; i < rows; ++i) {
            // Both fields are set for each row whichever table is current, so the expected page
            // text also shows that a table prints only its own field.
            engine.LlDefineFieldExt("Karakterer.Fag", QStringLiteral("fag%1").arg(i), TypeText);
            engine.LlDefineFieldExt("Fravaer.Dage", QString::number(i), TypeNumber);
            engine.LlPrintFields();
        }
        result = engine.LlPrintFieldsEnd();
        out << QStringLiteral("end %1").arg(result);
    } while (result == LL_WRN_TABLECHANGE);
    QString after;
    engine.LlPrintDbGetCurrentTable(after, false);
    out << "then " + after;
    // Without this reset the next certificate would not begin again at its first table.
    engine.LlPrintResetProjectState();
    return out;
}

class DataTablesTest : public testing::Test
{
protected:
    tests::TempDir dir;
    tests::ScriptedDialogs dialogs;
    tests::ScriptedPrintDialogs printDialogs;
};

TEST_F(DataTablesTest, TheQtEngineMovesFromOneBoundTableToTheNextForEachItem)
{
    QtEngine engine;
    ASSERT_EQ(engine.LlJobOpen(), 0);
    const QString file = dir.file("bevis.lst");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(kTemplate);
    f.close();
    defineCertificate(engine, true);
    // Tables and relations name tables that exist; the master table too.
    EXPECT_EQ(engine.LlDbAddTableRelation("Ukendt", "C", "C2Ukendt", ""), LL_ERR_PARAMETER);
    EXPECT_EQ(engine.LlDbSetMasterTable("Ukendt"), LL_ERR_PARAMETER);
    EXPECT_EQ(engine.LlDbAddTable(" ", ""), LL_ERR_PARAMETER);
    engine.LlPreviewSetTempPath(dir.path());
    ASSERT_EQ(engine.LlPrintWithBoxStart(ListProject, file, 0x800, 2, nullptr, "Bevis"), 0);
    // Four tables were added, but only the two related to the master table count as root tables
    // here.
    const QStringList expected = {"print 0",  "root tables 2", "table Karakterer",
                                  "end -996", "table Fravaer", "end 0",
                                  "then "};
    EXPECT_EQ(printCertificate(engine, "Anna", 2, 1), expected);
    // With no rows for Karakterer the table still gets its turn, so the sequence equals that of
    // the first certificate and only the page text differs.
    EXPECT_EQ(printCertificate(engine, "Bo", 0, 2), expected);
    ASSERT_EQ(engine.LlPrintEnd(0), 0);
    // The path must be the one given to LlPreviewSetTempPath before the print started.
    ASSERT_EQ(engine.LlPreviewDisplay(file, dir.path(), nullptr), 0);
    const Document *doc = printDialogs.lastPreview();
    ASSERT_TRUE(doc);
    ASSERT_EQ(doc->pageCount(), 2);
    // Two rows for Karakterer give fag0 and fag1, and one for Fravaer gives 0, all on the item's
    // own page. The second item has 0 and 2 rows, so its page has no K line.
    EXPECT_EQ(doc->pages[0].text(), "Anna\nK fag0\nK fag1\nF 0");
    EXPECT_EQ(doc->pages[1].text(), "Bo\nF 0\nF 1");
}

TEST_F(DataTablesTest, WithoutDataTablesTheTablesEndAsBefore)
{
    QtEngine engine;
    ASSERT_EQ(engine.LlJobOpen(), 0);
    const QString file = dir.file("bevis.lst");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(kTemplate);
    f.close();
    defineCertificate(engine, false);
    ASSERT_EQ(engine.LlPrintWithBoxStart(ListProject, file, 0x800, 2, nullptr, "Bevis"), 0);
    engine.LlPrint();
    engine.LlPrintFields();
    // No table was declared, so there is none to change to and the first end already returns 0,
    // although the template holds two tables.
    EXPECT_EQ(engine.LlPrintFieldsEnd(), 0);
    engine.LlPrintEnd(0);
}

TEST_F(DataTablesTest, TheRecordingEngineBindsOneTableToEachRootTable)
{
    RecordingEngine engine;
    ASSERT_EQ(engine.LlJobOpen(), 0);
    const QString file = dir.file("bevis.lst");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The file only has to exist, since the recording engine gets by with an empty template.
    f.close();
    defineCertificate(engine, true);
    ASSERT_EQ(engine.LlPrintWithBoxStart(ListProject, file, 0x800, 2, nullptr, "Bevis"), 0);
    EXPECT_EQ(printCertificate(engine, "Anna", 1, 1),
              QStringList({"print 0", "root tables 2", "table Karakterer", "end -996",
                           "table Fravaer", "end 0", "then "}));
    // The list also names LLStaticTable, so it has three entries while the count reported during
    // the print is 2.
    EXPECT_EQ(engine.dataTables().rootTables(),
              QStringList({"LLStaticTable", "Karakterer", "Fravaer"}));
}

} // namespace
