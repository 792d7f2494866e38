/*
 * Checks the rules of the flexible export as plain functions, with tables of cases and no database
 * or window. TFleksKolonner picks chosen columns out of the extract's lines, FleksFeltListe and
 * FleksFeltListeTekst turn a saved choice into names and back, and FleksGridOrden merges those
 * names with the columns that exist now. The remaining tests cover captions, batches of pupil ids
 * and the age interval.
 */
#include "exports/flexible_export_rules.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// The first outline is the heading that names the columns. It also goes through Linje like the
// others, so each expected list starts with the chosen names. The list must not be empty, as
// first() needs an element.
QStringList linesOf(const QStringList &outlines, const QStringList &chosen, const QString &sep)
{
    const TFleksKolonner kolonner(outlines.first(), chosen, sep);
    QStringList lines;
    for (const QString &o : outlines)
        lines << kolonner.Linje(o);
    return lines;
}

TEST(TFleksKolonner, TheChosenColumnsInTheChosenOrder)
{
    // The third line holds a quoted ";" and counts as three values: x, y;z and w. The last has one
    // value, so with C and A chosen the missing C becomes an empty column: ";only".
    const QStringList outlines = {"A;B;C", "1;2;3", "x;\"y;z\";w", "only"};
    const struct
    {
        QStringList chosen;
        QString sep;
        QStringList expected;
    } cases[] = {
        {{"C", "A"}, ";", {"C;A", "3;1", "w;x", ";only"}},
        {{"B"}, ",", {"B", "2", "y;z", ""}},
        // The quoted value holds the chosen separator now: it is quoted again.
        {{"B", "A"}, ";", {"B;A", "2;1", "\"y;z\";x", ";only"}},
        // A name the header lacks contributes nothing; a name is matched exactly.
        {{"Z", "A", "c"}, "|", {"A", "1", "x", "only"}},
        {{}, ";", {"", "", "", ""}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(linesOf(outlines, c.chosen, c.sep), c.expected)
            << c.chosen.join(',').toStdString() << " " << c.sep.toStdString();
}

TEST(TFleksKolonner, ValuesThatWouldShiftTheColumnsAreQuotedAndTheLineTrimmed)
{
    // Input is split at ";", while the output uses the given separator, so "a,b" needs quotes only
    // when that is a comma. Trimming affects the ends of the whole line: the blank after "padded"
    // stays.
    const struct
    {
        QString outline;
        QString sep;
        QString expected;
    } cases[] = {
        {"a,b;c", ",", "\"a,b\",c"},
        {"\"say \"\"hi\"\"\";c", ";", "\"say \"\"hi\"\"\";c"},
        {"\"two\nlines\";c", ";", "\"two\nlines\";c"},
        {"\"cr\rhere\";c", ";", "\"cr\rhere\";c"},
        {"plain text;c", ";", "plain text;c"},
        {"  padded ;c  ", ";", "padded ;c"},
        // A blank or tab separator is no blank to trim: the empty first value stays a column.
        {";c", "\t", "\tc"},
        {";c", " ", " c"},
    };
    for (const auto &c : cases) {
        const TFleksKolonner kolonner("A;B", {"A", "B"}, c.sep);
        EXPECT_EQ(kolonner.Linje(c.outline), c.expected) << c.outline.toStdString();
    }
}

TEST(FleksFeltListe, TheStoredTextBothWays)
{
    // A name holding a blank, a comma or a quote is quoted, with inner quotes doubled, so the text
    // can be split into the same names again.
    const struct
    {
        QStringList names;
        QString text;
    } cases[] = {
        {{"c", "a"}, "c,a"},
        {{"mor fornavn", "b"}, "\"mor fornavn\",b"},
        {{"a,b", "say \"x\""}, "\"a,b\",\"say \"\"x\"\"\""},
        {{}, ""},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(FleksFeltListeTekst(c.names), c.text);
        EXPECT_EQ(FleksFeltListe(c.text), c.names) << c.text.toStdString();
    }
    // Junk never fails: its pieces name no column and are skipped by the grid order.
    for (const QString junk : {"\"unclosed,a", "a\"b,c", ",,,", "\"\"\"", " , \" "})
        EXPECT_NO_THROW(FleksGridOrden({"a", "b", "c"}, FleksFeltListe(junk)))
            << junk.toStdString();
    // A quote that is never closed takes the rest of the text, comma included, as one name.
    EXPECT_EQ(FleksFeltListe("\"unclosed,a"), QStringList{"unclosed,a"});
}

TEST(FleksGridOrden, TheExtractsColumnsTickedFirstThenTheOthers)
{
    const QStringList alle = {"a", "b", "c", "d"};
    using F = TFleksFelt;
    const struct
    {
        QStringList udtraek;
        QList<TFleksFelt> expected;
        // True when a saved name has no column any more. An empty name does not count as missing,
        // and "C" followed by "c" gives the one column "c", spelled as in the full list.
        bool mangler;
    } cases[] = {
        {{}, {F{"a", false}, F{"b", false}, F{"c", false}, F{"d", false}}, false},
        {{"c", "a"}, {F{"c", true}, F{"a", true}, F{"b", false}, F{"d", false}}, false},
        // A column the procedure dropped: the others keep their saved order.
        {{"d", "gone", "b"}, {F{"d", true}, F{"b", true}, F{"a", false}, F{"c", false}}, true},
        {{"C", "c", ""}, {F{"c", true}, F{"a", false}, F{"b", false}, F{"d", false}}, false},
        {{"gone"}, {F{"a", false}, F{"b", false}, F{"c", false}, F{"d", false}}, true},
    };
    for (const auto &c : cases) {
        const TFleksGridOrden orden = FleksGridOrden(alle, c.udtraek);
        EXPECT_EQ(orden.Felter, c.expected) << c.udtraek.join(',').toStdString();
        EXPECT_EQ(orden.ManglerFelt, c.mangler) << c.udtraek.join(',').toStdString();
    }
}

TEST(FleksFeltTekst, TheListOfFieldsShowsCaptionsInPlaceOfTheFilesFieldNames)
{
    // Capitals in the field name do not matter: "ADRESSE1" still finds its caption.
    const struct
    {
        QString felt;
        QString tekst;
    } cases[] = {
        {"foedselsdato", "Fødselsdato"},
        {"ADRESSE1", "Adresse 1"},
        {"mor_fornavn", "Mors fornavn"},
        {"cprnr", "CPR-nr"},
        // A name the list does not know: a capital and blanks for "_".
        {"ny_kolonne", "Ny kolonne"},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FleksFeltTekst(c.felt), c.tekst) << c.felt.toStdString();
}

TEST(FleksElevIdBatches, FewerThanABatchGoInOneCallMoreInBatchesOfThreeThousand)
{
    const auto ids = [](int n) {
        QStringList list;
        for (int i = 1; i <= n; ++i)
            list << QString::number(1000 + i);
        return list;
    };
    // The limit itself still fits in one batch: 3000 ids give one, 3001 give 3000 and 1, and no
    // ids give no batch at all.
    const struct
    {
        int count;
        QList<int> sizes;
    } cases[] = {
        {0, {}},        {1, {1}},          {2999, {2999}},
        {3000, {3000}}, {3001, {3000, 1}}, {6001, {3000, 3000, 1}},
    };
    for (const auto &c : cases) {
        const QStringList batches = FleksElevIdBatches(ids(c.count));
        QList<int> sizes;
        for (const QString &b : batches)
            sizes << int(b.split(',').size());
        EXPECT_EQ(sizes, c.sizes) << c.count;
        // In list order, nothing lost.
        EXPECT_EQ(batches.join(',').split(',', Qt::SkipEmptyParts), ids(c.count)) << c.count;
    }
    // Blanks around an id are removed and empty entries dropped.
    EXPECT_EQ(FleksElevIdBatches({" 7 ", "", "8"}), QStringList{"7,8"});
    // One entry that is not a whole number refuses the entire list, even after a valid "1". The
    // ids are joined into one text, where such an entry would otherwise be carried along.
    for (const QStringList &bad :
         {QStringList{"1", "2; DROP TABLE TPERSON"}, QStringList{"1", "abc"}, QStringList{"1.5"}})
        EXPECT_THROW(FleksElevIdBatches(bad), std::invalid_argument) << bad.join(',').toStdString();
}

TEST(FleksAlderFejl, TheLowerAgeMayNotExceedTheUpper)
{
    const QString fejl = "Ugyldigt aldersinterval. Alder fra skal være mindre end alder til.";
    // Equal ages pass, as 12 to 12 shows. An upper age of 0 is a real limit and does not mean "no
    // limit", so 25 to 0 is refused.
    const struct
    {
        int fra, til;
        QString expected;
    } cases[] = {{19, 18, fejl}, {12, 12, ""}, {0, 18, ""}, {25, 0, fejl}};
    for (const auto &c : cases)
        EXPECT_EQ(FleksAlderFejl(c.fra, c.til), c.expected) << c.fra << "-" << c.til;
}

} // namespace
