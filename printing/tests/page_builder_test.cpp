/*
 * Runs small JSON templates through the page builder and reads the finished document back as text.
 * Names are looked up while printing, through callbacks into tables that the test owns, so a test
 * changes a name and prints again. A list row, footer or label answered with LL_WRN_REPEAT_DATA
 * was not taken, and the caller offers the same one once more; for a flowing letter the same code
 * means that text is left. finish() hands over the pages and comes last.
 */
#include "printing/engine/page_builder.h"
#include "printing/engine/result_codes.h"

#include <gtest/gtest.h>

using report::Document;
using report::LL_WRN_REPEAT_DATA;
using report::PageBuilder;
using report::Template;
using report::Value;

namespace {

// A printout's names as the builder looks them up.
struct Names
{
    // Kept apart because an undefined name is reported differently: print() answers
    // LL_ERR_UNKNOWNVARIABLE for a variable, printFields() answers LL_ERR_UNKNOWNFIELD for a
    // field.
    QHash<QString, Value> variables, fields;
};

// The callbacks hold names by reference, so names must outlive the builder, and a value changed
// between two calls is the one that the next call prints.
PageBuilder builder(const char *json, Names &names)
{
    return PageBuilder(
        Template::parse(json),
        [&names](const QString &n) -> std::optional<Value> {
            // No value at all is something else than an empty text: it lets the builder report the
            // name as unknown, although both print as nothing.
            if (!names.variables.contains(n))
                return std::nullopt;
            return names.variables.value(n);
        },
        [&names](const QString &n) -> std::optional<Value> {
            if (!names.fields.contains(n))
                return std::nullopt;
            return names.fields.value(n);
        });
}

// A page 50 mm high inside its margins: a title line, a table header of 5 mm and room for four
// rows of 10 mm; the footer needs 10 mm more.
const char *const kList = R"json({
  "type": "list",
  "page": {"width": 100, "height": 60, "margins": 5},
  "font": {"size": 8},
  "footer": {"height": 0},
  "objects": [
    {"type": "text", "y": 0, "height": 5, "value": "'Klasse ' & Klasse & ' side ' & Page()"},
    {"type": "table", "name": "Elever", "y": 5, "width": 90,
     "header": [{"height": 5, "cells": [{"value": "'Navn'"}]}],
     "data": [{"height": 10, "cells": [{"value": "Navn"}]}],
     "footer": [{"height": 10, "cells": [{"value": "'I alt ' & @Antal"}]}]}
  ],
  "sums": {"@Antal": "1"}
})json";

// Sets the field before the call, because the builder asks for it while it prints the row. After
// LL_WRN_REPEAT_DATA the same name has to be given again, or that row is missing from the
// printout.
int printRow(PageBuilder &b, Names &names, const QString &name)
{
    names.fields["Navn"] = Value::text(name);
    return b.printFields();
}

} // namespace

// A row that ends exactly at the bottom still fits: 5 + 5 + 4 x 10 = 50 of 50 mm. The fifth would
// end at 60 mm and is refused.
TEST(PageBuilder, RowThatDoesNotFitIsRefusedAndTakenOnTheNextPage)
{
    Names names;
    names.variables["Klasse"] = Value::text("3A");
    PageBuilder b = builder(kList, names);
    EXPECT_EQ(b.print(), 0);
    for (int i = 1; i <= 4; ++i)
        EXPECT_EQ(printRow(b, names, QStringLiteral("Elev %1").arg(i)), 0) << i;
    EXPECT_EQ(printRow(b, names, "Elev 5"), LL_WRN_REPEAT_DATA);
    EXPECT_EQ(b.print(), 0);
    EXPECT_EQ(printRow(b, names, "Elev 5"), 0);
    EXPECT_EQ(b.printFieldsEnd(), 0);
    const Document d = b.finish();
    ASSERT_EQ(d.pageCount(), 2);
    EXPECT_EQ(d.pages[0].text(), "Klasse 3A side 1\nNavn\nElev 1\nElev 2\nElev 3\nElev 4");
    // The sum says 5 although printFields() ran six times: the refused call did not count. The
    // table header is repeated above the first row of the new page.
    EXPECT_EQ(d.pages[1].text(), "Klasse 3A side 2\nNavn\nElev 5\nI alt 5");
}

// The limit is measured from the table's top, not from the page's: 5 + 2 x 10 = 25 mm is just
// reached by the second row, and the third would end at 35 mm.
TEST(PageBuilder, ATablesHeightCountsFromWhereItBeganOnThePage)
{
    Names names;
    // 25 mm from its top: the header and two rows; the page would hold four.
    const char *limited = R"json({"type": "list", "page": {"width": 100, "height": 60,
        "margins": 5}, "objects": [{"type": "table", "y": 5, "width": 90, "height": 25,
        "header": [{"height": 5, "cells": [{"value": "'Navn'"}]}],
        "data": [{"height": 10, "cells": [{"value": "Navn"}]}]}]})json";
    PageBuilder b = builder(limited, names);
    EXPECT_EQ(b.print(), 0);
    EXPECT_EQ(printRow(b, names, "Elev 1"), 0);
    EXPECT_EQ(printRow(b, names, "Elev 2"), 0);
    EXPECT_EQ(printRow(b, names, "Elev 3"), LL_WRN_REPEAT_DATA);
    EXPECT_EQ(b.print(), 0);
    EXPECT_EQ(printRow(b, names, "Elev 3"), 0);
    const Document d = b.finish();
    ASSERT_EQ(d.pageCount(), 2);
    EXPECT_EQ(d.pages[0].text(), "Navn\nElev 1\nElev 2");
}

TEST(PageBuilder, NeverRefusesTheSameRowTwiceOnAnEmptyPage)
{
    Names names;
    const char *tall = R"json({"type": "list", "page": {"width": 100, "height": 60, "margins": 5},
        "objects": [{"type": "table", "width": 90,
                     "data": [{"height": 80, "cells": [{"value": "Navn"}]}]}]})json";
    // print() is not called first: the first printFields() begins the page itself.
    PageBuilder b = builder(tall, names);
    // The row is taller than the page: it is printed cut on its empty page, never refused there.
    EXPECT_EQ(printRow(b, names, "Høj 1"), 0);
    // The cut row has used up the page, so the next one is refused like any row without room.
    EXPECT_EQ(printRow(b, names, "Høj 2"), LL_WRN_REPEAT_DATA);
    EXPECT_EQ(b.print(), 0);
    EXPECT_EQ(printRow(b, names, "Høj 2"), 0);
    // Offering the row again without LlPrint also moves on, instead of refusing it for ever.
    EXPECT_EQ(printRow(b, names, "Høj 3"), LL_WRN_REPEAT_DATA);
    EXPECT_EQ(printRow(b, names, "Høj 3"), 0);
    const Document d = b.finish();
    // Three rows give three pages, whether print() or the repeated row began the page.
    ASSERT_EQ(d.pageCount(), 3);
    EXPECT_EQ(d.pages[2].text(), "Høj 3");
}

TEST(PageBuilder, FooterThatDoesNotFitGoesOnANewPage)
{
    Names names;
    PageBuilder b = builder(kList, names);
    b.print();
    for (int i = 1; i <= 4; ++i)
        printRow(b, names, QStringLiteral("Elev %1").arg(i));
    // The four rows end at 50 mm and the footer needs 10 mm more. After the refusal the second
    // call puts it on a new page, with no print() in between.
    EXPECT_EQ(b.printFieldsEnd(), LL_WRN_REPEAT_DATA);
    EXPECT_EQ(b.printFieldsEnd(), 0);
    const Document d = b.finish();
    ASSERT_EQ(d.pageCount(), 2);
    EXPECT_FALSE(d.pages[0].text().contains("I alt"));
    // Klasse is never defined here, hence the two blanks in the title. The footer stands there
    // without the table header, and its sum still counts the rows of the first page.
    EXPECT_EQ(d.pages[1].text(), "Klasse  side 2\nI alt 4");
}

// Three items of two, one and one rows show what each reset touches: the side numbers run 1, 2, 1
// and the sums 2, 3, 1.
TEST(PageBuilder, ResetsStartPagesSumsAndTablesAgain)
{
    Names names;
    names.variables["Klasse"] = Value::text("1A");
    PageBuilder b = builder(kList, names);
    b.print();
    printRow(b, names, "Ane");
    printRow(b, names, "Bo");
    b.printFieldsEnd();

    // A new item after an object reset: new page, the table anew, the sum and page count go on.
    b.resetObjectStates();
    // Changed before print(), since the title is evaluated when the page is made.
    names.variables["Klasse"] = Value::text("1B");
    EXPECT_EQ(b.print(), 0);
    printRow(b, names, "Cai");
    b.printFieldsEnd();

    // After a project reset the page count and the sum start again.
    b.resetProjectState();
    names.variables["Klasse"] = Value::text("1C");
    b.print();
    printRow(b, names, "Dan");
    b.printFieldsEnd();

    const Document d = b.finish();
    ASSERT_EQ(d.pageCount(), 3);
    EXPECT_EQ(d.pages[0].text(), "Klasse 1A side 1\nNavn\nAne\nBo\nI alt 2");
    EXPECT_EQ(d.pages[1].text(), "Klasse 1B side 2\nNavn\nCai\nI alt 3");
    EXPECT_EQ(d.pages[2].text(), "Klasse 1C side 1\nNavn\nDan\nI alt 1");
}

// A page that has only its title is still untouched. The second print() must evaluate the title
// again with the new value and keep side number 1, otherwise a page without rows would come first.
TEST(PageBuilder, PrintOnAnUntouchedPageRefreshesItInsteadOfAddingABlankPage)
{
    Names names;
    names.variables["Klasse"] = Value::text("old");
    PageBuilder b = builder(kList, names);
    b.print();
    names.variables["Klasse"] = Value::text("new");
    b.print();
    printRow(b, names, "Eva");
    const Document d = b.finish();
    ASSERT_EQ(d.pageCount(), 1);
    EXPECT_EQ(d.pages[0].text(), "Klasse new side 1\nNavn\nEva");
}

// With no row offered, the header must still have come out by the time the table ends, and the sum
// reads 0 instead of being empty.
TEST(PageBuilder, EmptyTableShowsItsHeaderAndFooter)
{
    Names names;
    PageBuilder b = builder(kList, names);
    b.print();
    EXPECT_EQ(b.printFieldsEnd(), 0);
    EXPECT_EQ(b.finish().pages[0].text(), "Klasse  side 1\nNavn\nI alt 0");
}

// Both tables are placed at y 10 and read the same field. Which of them a row goes into depends on
// the one that is switched on at that moment.
TEST(PageBuilder, NamedObjectsSwitchOnAndOff)
{
    Names names;
    const char *two = R"json({"type": "list", "page": {"width": 100, "height": 100, "margins": 5},
        "objects": [
          {"type": "text", "name": "Titel", "height": 5, "value": "'Titel'"},
          {"type": "table", "name": "Kontakter", "y": 10, "width": 90,
           "data": [{"cells": [{"value": "'kontakt ' & Navn"}]}]},
          {"type": "table", "name": "Historik", "y": 10, "width": 90,
           "data": [{"cells": [{"value": "'historik ' & Navn"}]}]}]})json";
    PageBuilder b = builder(two, names);
    // The colon belongs to the call and not to the template: ":Historik" finds the object named
    // "Historik".
    EXPECT_EQ(b.enableObject(":Historik", false), 0);
    EXPECT_EQ(b.enableObject(":Titel", false), 0);
    EXPECT_EQ(b.enableObject(":Findes ikke", false), report::LL_ERR_UNKNOWNOBJECT);
    b.print();
    printRow(b, names, "1");
    b.printFieldsEnd();
    // Switched only after printFieldsEnd() has closed the first table, so that the next row opens
    // the other one on the same page.
    b.enableObject(":Kontakter", false);
    b.enableObject(":Historik", true);
    printRow(b, names, "2");
    b.printFieldsEnd();
    const Document d = b.finish();
    ASSERT_EQ(d.pageCount(), 1);
    // The second table starts below the first one.
    EXPECT_EQ(d.pages[0].text(), "kontakt 1\nhistorik 2");
    ASSERT_EQ(d.pages[0].items.size(), 2);
    EXPECT_GT(d.pages[0].items[1].position.y(), d.pages[0].items[0].position.y());
}

// Four labels of 50 x 30 mm cover the sheet of 100 x 60 mm. An offset of 3 leaves only the last
// place free: the first label takes it, and the second meets a full sheet.
TEST(PageBuilder, SheetOfLabelsStartsAtTheOffsetAndRefusesTheLabelWhenFull)
{
    Names names;
    const char *sheet = R"json({"type": "label", "page": {"width": 100, "height": 60, "margins": 0},
        "labels": {"rows": 2, "columns": 2, "width": 50, "height": 30},
        "objects": [{"type": "text", "x": 2, "y": 2, "width": 46, "height": 26, "value": "Navn"}],
        "sums": {"@Etiketter": "1"}})json";
    PageBuilder b = builder(sheet, names);
    EXPECT_EQ(b.itemsPerPage(), 4);
    b.setFirstLabelOffset(3);
    names.variables["Navn"] = Value::text("Første");
    EXPECT_EQ(b.print(), 0);
    names.variables["Navn"] = Value::text("Anden");
    EXPECT_EQ(b.print(), LL_WRN_REPEAT_DATA);
    // Navn is unchanged, so this call prints the refused label, now on a new sheet.
    EXPECT_EQ(b.print(), 0);
    names.variables["Navn"] = Value::text("Tredje");
    EXPECT_EQ(b.print(), 0);
    // Four calls of print() but three labels: the refused one leaves the sum alone.
    EXPECT_EQ(b.userVariable("@Etiketter"), "3");
    const Document d = b.finish();
    ASSERT_EQ(d.pageCount(), 2);
    ASSERT_EQ(d.pages[0].items.size(), 1);
    // The fourth position is the lower right label.
    EXPECT_GE(d.pages[0].items[0].position.x(), 52 * report::UnitsPerMm);
    // The lower row starts at 30 mm and the text lies 2 mm inside its label, which gives 32;
    // across it is 50 + 2 = 52.
    EXPECT_GE(d.pages[0].items[0].position.y(), 32 * report::UnitsPerMm);
    EXPECT_EQ(d.pages[1].text(), "Anden\nTredje");
    // The new sheet ignores the offset and fills from left to right: Anden stands in the first
    // column and Tredje beside it.
    EXPECT_LT(d.pages[1].items[0].position.x(), 50 * report::UnitsPerMm);
    EXPECT_GE(d.pages[1].items[1].position.x(), 52 * report::UnitsPerMm);
}

// Each print() fills one page with as many lines as fit and answers LL_WRN_REPEAT_DATA while lines
// are left, so the number of calls equals the number of pages.
TEST(PageBuilder, LetterTextFlowsOntoFurtherPagesWithoutLosingALine)
{
    Names names;
    const char *letter =
        R"json({"type": "label", "page": {"width": 100, "height": 60, "margins": 5},
        "objects": [
          {"type": "text", "height": 10, "value": "Modtager", "visible": "Page() = 1"},
          {"type": "rtf", "y": 10, "value": "Brevtekst", "flow": true, "nextY": 0}]})json";
    QString rtf = QStringLiteral("{\\rtf1 ");
    for (int i = 1; i <= 30; ++i)
        rtf += QStringLiteral("Linje %1\\par ").arg(i);
    rtf += QLatin1Char('}');
    names.variables["Modtager"] = Value::text("Anna Berg");
    names.variables["Brevtekst"] = Value::rtf(rtf);
    PageBuilder b = builder(letter, names);
    // A label template without a grid of labels counts as one item to a page.
    EXPECT_EQ(b.itemsPerPage(), 1);
    int calls = 0, code = 0;
    // The limit of ten calls makes a text that never comes to an end fail the test instead of
    // hanging it.
    do {
        code = b.print();
        ++calls;
    } while (code == LL_WRN_REPEAT_DATA && calls < 10);
    EXPECT_EQ(code, 0);
    const Document d = b.finish();
    ASSERT_GT(d.pageCount(), 1);
    EXPECT_EQ(calls, d.pageCount());
    QStringList all;
    for (const report::Page &p : d.pages)
        all += p.text().split('\n');
    // The addressee is taken off first. What remains must be the thirty lines in order, so a line
    // lost or doubled at a page break shows up here.
    EXPECT_EQ(all.takeFirst(), "Anna Berg");
    QStringList expected;
    for (int i = 1; i <= 30; ++i)
        expected.push_back(QStringLiteral("Linje %1").arg(i));
    EXPECT_EQ(all, expected);
    EXPECT_FALSE(d.pages[1].text().contains("Anna"));
}

// An unknown name is an error code but does not stop the printing: the page exists, and once the
// name is defined the same call succeeds.
TEST(PageBuilder, UndefinedNamesPrintEmptyAndAreReported)
{
    Names names;
    PageBuilder b = builder(kList, names);
    EXPECT_EQ(b.print(), report::LL_ERR_UNKNOWNVARIABLE); // Klasse
    names.variables["Klasse"] = Value::text("2B");
    EXPECT_EQ(b.print(), 0);
    EXPECT_EQ(b.printFields(), report::LL_ERR_UNKNOWNFIELD); // Navn
    EXPECT_EQ(printRow(b, names, "Ib"), 0);
}

TEST(PageBuilder, UserVariablesAndSumsReadBack)
{
    Names names;
    names.variables["Kolonner"] = Value::text("3.0");
    const char *tpl = R"json({"type": "list",
        "objects": [{"type": "table", "data": [{"cells": [{"value": "Navn"}]}]}],
        "userVariables": {"@UDSKRIFTSTYPE": "' klasseliste '", "@AntalKolonner": "Kolonner"},
        "sums": {"@Piger": "If(Køn = 'K', 1, 0)"}})json";
    PageBuilder b = builder(tpl, names);
    // The blanks stand inside the quotes of the expression, so they are part of the value and must
    // not be trimmed.
    EXPECT_EQ(b.userVariable("@UDSKRIFTSTYPE"), " klasseliste ");
    // Names are found whatever their case: the template spells this one @AntalKolonner.
    EXPECT_EQ(b.userVariable("@antalkolonner"), "3.0");
    // A name that the template does not define gives no value, which differs from an empty one.
    EXPECT_FALSE(b.userVariable("@blankoptimeret"));
    b.print();
    for (const char *k : {"K", "M", "K"}) {
        names.fields["Køn"] = Value::text(k);
        b.printFields();
    }
    // The rows K, M, K add 1 + 0 + 1 = 2.
    EXPECT_EQ(b.userVariable("@Piger"), "2");
    // Replaces the running sum instead of adding to it: 2 becomes 0.
    b.setSum("@Piger", db::Decimal(0, 0));
    EXPECT_EQ(b.userVariable("@Piger"), "0");
}
