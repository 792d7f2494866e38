/*
 * Tests the rules behind the grade windows as plain calls, with no window or database. Most tests
 * run a table of cases through one function and name the failing case in the message. The
 * distribution tests take a longer path: kildeAf turns a few Enkelt rows into a source,
 * BuildFordeling counts them into a memory table, and fordelingAf flattens that table into strings
 * that can be compared. The tests share constants and helpers but no state, so their order does
 * not matter.
 */
#include "core/memtable/memtable.h"
#include "grades/karakter_hold_rules.h"

#include <gtest/gtest.h>

namespace {

// An ordinary subject gets standpoint and effort columns, and the two flags trim them: without tre
// the second-term pair sp2 and arb2 goes, without arb all three effort columns go. "OBL", "fri"
// and "OSO" show one column of their own whatever the flags say. "OBLX" behaves like "da", which
// shows that the code is compared whole and not by its beginning.
TEST(KarakterHoldKolonneVisning, SubjectAndSettingsChooseTheColumns)
{
    const struct
    {
        QString fag;
        bool tre, arb;
        bool sp1, sp2, sps, arb1, arb2, arbs, obl, fri, oso;
        // The grade column is 18 wide in the cases with arb and 36 in those without it, also for
        // the subjects that show a single column.
        int bredde;
    } cases[] = {
        {"da", true, true, true, true, true, true, true, true, false, false, false, 18},
        {"da", false, true, true, false, true, true, false, true, false, false, false, 18},
        {"da", true, false, true, true, true, false, false, false, false, false, false, 36},
        {"OBL", true, true, false, false, false, false, false, false, true, false, false, 18},
        {"fri", true, true, false, false, false, false, false, false, false, true, false, 18},
        {"OSO", false, false, false, false, false, false, false, false, false, false, true, 36},
        {"OBLX", true, true, true, true, true, true, true, true, false, false, false, 18},
    };
    for (const auto &c : cases) {
        const KarakterHoldKolonner k = KarakterHoldKolonneVisning(c.fag, c.tre, c.arb);
        // Gives labels such as "da 3 arb" or "OSO 2", so that a failure tells which combination of
        // flags it belongs to.
        const auto label = (c.fag + (c.tre ? " 3" : " 2") + (c.arb ? " arb" : "")).toStdString();
        EXPECT_EQ(k.sp1, c.sp1) << label;
        EXPECT_EQ(k.sp2, c.sp2) << label;
        EXPECT_EQ(k.sps, c.sps) << label;
        EXPECT_EQ(k.arb1, c.arb1) << label;
        EXPECT_EQ(k.arb2, c.arb2) << label;
        EXPECT_EQ(k.arbs, c.arbs) << label;
        EXPECT_EQ(k.obl, c.obl) << label;
        EXPECT_EQ(k.fri, c.fri) << label;
        EXPECT_EQ(k.oso, c.oso) << label;
        EXPECT_EQ(k.karakterBredde, c.bredde) << label;
    }
}

// The boundary lies between 7 and 8. Level 10 also gets the FP9 text here, and a null level falls
// back to the plain name instead of counting as a number.
TEST(KarakterHoldFaneNavn, FromLevelEightTheTabIsTheExam)
{
    const struct
    {
        QVariant til;
        QString navn;
    } cases[] = {
        {9, "Folkeskolens prøve (FP9)"},  {8, "Folkeskolens prøve (FP9)"},
        {10, "Folkeskolens prøve (FP9)"}, {7, "Karakterer"},
        {QVariant(), "Karakterer"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(KarakterHoldFaneNavn(c.til), c.navn) << c.til.toString().toStdString();
}

// All levels of a team must agree on one set of scales, since one grid serves them all. Differing
// texts give one message; an empty list or a blank text gives the other.
TEST(VaelgKarakterSkala, OneTextOfEachKindOrTheMessage)
{
    const KarakterSkalaTekster syv{"12|10|7|4|02|00|-3", "12|10|7|4|02|00|-3", "1|2|3|4"};
    // Differs from syv in the first text alone, so the clash in the case below comes from the
    // standpoint scale.
    const KarakterSkalaTekster tretten{"13|11|10|9|8|7|6|5|03|00", "12|10|7|4|02|00|-3", "1|2|3|4"};
    const KarakterSkalaTekster udenArb{"12|10|7|4|02|00|-3", "12|10|7|4|02|00|-3", ""};
    const struct
    {
        const char *name;
        QList<KarakterSkalaTekster> levels;
        QString fejl;
    } cases[] = {
        {"one level", {syv}, ""},
        {"two levels, same scales", {syv, syv}, ""},
        {"two standpoint scales", {syv, tretten}, KarakterFlereSkalaer},
        {"no level found", {}, KarakterIngenSkala},
        {"an effort scale missing", {udenArb}, KarakterIngenSkala},
    };
    for (const auto &c : cases) {
        const KarakterSkalaValg valg = VaelgKarakterSkala(c.levels);
        EXPECT_EQ(valg.fejl, c.fejl) << c.name;
        // An empty message means success. On failure the chosen scale must be blank too, so a
        // caller that goes on cannot work with one level's scale by accident.
        if (c.fejl.isEmpty())
            EXPECT_EQ(valg.skala.standpunkt, syv.standpunkt) << c.name;
        else
            EXPECT_TRUE(valg.skala.standpunkt.isEmpty()) << c.name;
    }
}

// The pattern must match the whole text: "710" is refused although 7 and 10 are both values. The
// values must also be escaped: unescaped, "A." would accept "AX", "B+" would accept "BB" and "C*"
// would accept "C". An empty scale needs its own handling, because an empty pattern would match
// the empty text.
TEST(KarakterSkalaMoenster, ACellTakesExactlyOneValueOfTheScale)
{
    const struct
    {
        QString skala, text;
        bool match;
    } cases[] = {
        {"12|10|7|4|02|00|-3", "7", true},
        {"12|10|7|4|02|00|-3", "-3", true},
        {"12|10|7|4|02|00|-3", "1", false},
        {"12|10|7|4|02|00|-3", "710", false},
        {"12|10|7|4|02|00|-3", "", false},
        // A user scale with characters that mean something in a pattern accepts only its values.
        {"A.|B+|C*|?", "A.", true},
        {"A.|B+|C*|?", "AX", false},
        {"A.|B+|C*|?", "BB", false},
        {"A.|B+|C*|?", "C", false},
        {"A.|B+|C*|?", "?", true},
        {"A.|B+|C*|?", "", false},
        // No scale: nothing is accepted.
        {"", "7", false},
        {"", "", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(KarakterSkalaMoenster(c.skala).match(c.text).hasMatch(), c.match)
            << c.skala.toStdString() << " / " << c.text.toStdString();
}

// The parts are joined by carriage returns, and the bars between the values become commas.
// SkalaLinjeVist then turns the carriage returns into line feeds for display.
TEST(KarakterSkalaLinje, NameAndValuesJoinedByCommas)
{
    EXPECT_EQ(KarakterSkalaLinje("Karakterskala i markerede felt:", "7-trinsskala", "12|10|7"),
              "Karakterskala i markerede felt:\r7-trinsskala:\r12, 10, 7");
    EXPECT_EQ(KarakterSkalaLinje("Karakterskala i markerede felt:", "", ""),
              "Karakterskala i markerede felt:\rIngen karakterskala");
    EXPECT_EQ(SkalaLinjeVist("a\rb:\rc"), "a\nb:\nc");
}

// Texts that are not integers are left out of both the sum and the count: in the last case "02"
// alone counts, giving 2 / 1. With no integer at all the result is 0.0 and not a division by zero,
// so it looks the same as a true mean of 0.
TEST(KarakterGennemsnit, OnlyIntegersCountUnrounded)
{
    const struct
    {
        const char *name;
        QList<QVariant> values;
        double mean;
    } cases[] = {
        {"letters only", {"F", "U"}, 0.0},
        {"nothing", {}, 0.0},
        {"00 and -3", {"00", "-3"}, -1.5},
        {"unrounded", {"7", "4", "4"}, 5.0},
        {"thirds", {"12", "10", "10"}, 32.0 / 3},
        {"empty, null and signs skipped", {"", QVariant(), "P", "D", "S", "02"}, 2.0},
    };
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(KarakterGennemsnit(c.values), c.mean) << c.name;
}

// The mark needs two things at once: the old value is exactly "s" or "u", and the new one is on
// the scale. Replacing an ordinary grade, or going from one absence letter to another, sets no
// mark.
TEST(KarakterGivetTilSygeproeve, AScaleFourGradeOverASickOrAbsentMark)
{
    const QStringList skala4{"12", "10", "7", "4", "02", "00", "-3"};
    const struct
    {
        QString foer, ny;
        bool mark;
    } cases[] = {
        {"s", "7", true},  {"u", "02", true}, {"s", "s", false},
        {"s", "", false},  {"u", "f", false}, // "f" is not on scale 4
        {"S", "7", false},                    // exact case
        {"", "7", false},  {"4", "7", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(KarakterGivetTilSygeproeve(c.foer, c.ny, skala4), c.mark)
            << c.foer.toStdString() << " -> " << c.ny.toStdString();
}

// The flag picks the older names for the same two kinds. Any other kind gives an empty tag,
// whichever way the flag is set.
TEST(KarakterProveartTag, ByKindAndCountry)
{
    const struct
    {
        int art;
        bool gl;
        QString tag;
    } cases[] = {
        {1, false, "[FP9]"}, {2, false, "[FP10]"}, {1, true, "[FSA]"},
        {2, true, "[FSUA]"}, {3, false, ""},       {0, true, ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(KarakterProveartTag(c.art, c.gl), c.tag) << c.art << c.gl;
}

// The school year turns on 1 August: 31 July 2013 still belongs to 2012. From 2013 down to 2007
// makes seven tabs, newest first, and a date before 1 August 2007 gives an empty list.
TEST(KarakterSkoleaarFaner, FromTodaysSchoolYearDownTo2007)
{
    const auto faner = KarakterSkoleaarFaner(QDate(2013, 9, 1));
    ASSERT_EQ(faner.size(), 7);
    EXPECT_EQ(faner.first().skoleaar, 2013);
    EXPECT_EQ(faner.first().tekst, "Skoleåret 2013/2014");
    EXPECT_EQ(faner.last().tekst, "Skoleåret 2007/2008");
    EXPECT_EQ(KarakterSkoleaarFaner(QDate(2013, 7, 31)).first().skoleaar, 2012);
    EXPECT_EQ(KarakterSkoleaarFaner(QDate(2007, 8, 1)).size(), 1);
    EXPECT_TRUE(KarakterSkoleaarFaner(QDate(2007, 7, 31)).isEmpty());
}

// A dot counts as the start of an extension when it stands in the file name, not in a folder:
// "mappe.x/fordeling" has none, so the middle goes at the end.
TEST(KarakterFordelingFilnavn, TheMiddleGoesBeforeTheLastExtension)
{
    const struct
    {
        QString valgt, midte, fil;
    } cases[] = {
        {"/tmp/fordeling.xlsx", "-FP9", "/tmp/fordeling-FP9.xlsx"},
        {"/tmp/fordeling.xlsx", "9.A-FP10", "/tmp/fordeling9.A-FP10.xlsx"},
        {"/tmp/for.deling.txt", "-9kl", "/tmp/for.deling-9kl.txt"},
        {"/tmp/fordeling", "-10kl", "/tmp/fordeling-10kl"},
        {"/tmp/mappe.x/fordeling", "-FP9", "/tmp/mappe.x/fordeling-FP9"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(KarakterFordelingFilnavn(c.valgt, c.midte), c.fil) << c.valgt.toStdString();
}

// Single grades as the sorted procedures give them: subject, discipline, sort place and grades.
struct Enkelt
{
    int fag, disciplin, sortering;
    // An empty {} is a null grade, meaning that none was given.
    QVariant sp, fsa;
};

// The switch follows the order of the field names, so the two must be changed together. The lambda
// holds its own copy of the rows, which lets the source outlive the vector passed in.
KarakterFordelingKilde kildeAf(const std::vector<Enkelt> &rows)
{
    return {{"FAG_ID", "DISCIPLIN_ID", "FAGBESKRIVELSE", "BESKRIVELSE", "SORTERING", "KARAKTER_SP",
             "KARAKTER_FSA", "ANTAL_SP", "ANTAL_FSA"},
            int(rows.size()),
            [rows](int r, int c) -> QVariant {
                const Enkelt &e = rows[size_t(r)];
                switch (c) {
                case 0:
                    return e.fag;
                case 1:
                    return e.disciplin;
                case 2:
                    return QStringLiteral("Fag %1").arg(e.fag);
                case 3:
                    return QStringLiteral("Disciplin %1").arg(e.disciplin);
                case 4:
                    return e.sortering;
                case 5:
                    return e.sp;
                case 6:
                    return e.fsa;
                default:
                    // Both count fields are 1 even where the grade beside them is null.
                    // BuildFordeling must therefore look at the grade before it adds the count.
                    return 1;
                }
            }};
}

// Each row of the table as "grade SP/FP9" with "-" for NULL, in table order.
QStringList fordelingAf(memtable::MemTable &t)
{
    QStringList out;
    // Keeps "no count" apart from a count of 0 in the compared text.
    const auto text = [](const QVariant &v) { return v.isNull() ? QString("-") : v.toString(); };
    // Walks the table's own cursor and leaves it at the end.
    for (t.first(); !t.eof(); t.next())
        out << QStringLiteral("%1:%2 %3 %4/%5")
                   .arg(t.fieldValue("FAG_ID").toInt())
                   .arg(t.fieldValue("DISCIPLIN_ID").toInt())
                   .arg(t.fieldValue("KARAKTER").toDouble())
                   .arg(text(t.fieldValue("ANTAL_SP")), text(t.fieldValue("ANTAL_FSA")));
    return out;
}

// One source row can feed two table rows: standpoint 7 with exam 10 adds to the 7 row and to the
// 10 row. If both grades are 4 they meet in one row, "4 1/1". Rows come out by sort place and then
// by rising grade, whatever order the source has.
TEST(BuildFordeling, CountsEachGradeOncePerKindAndDiscipline)
{
    const struct
    {
        const char *name;
        std::vector<Enkelt> rows;
        QStringList table;
    } cases[] = {
        {"two 7s and a 4, the 4 first",
         {{1, 1, 10, 7, {}}, {1, 1, 10, 7, {}}, {1, 1, 10, 4, {}}},
         {"1:1 4 1/-", "1:1 7 2/-"}},
        {"an exam 10 without a standpoint 10",
         {{1, 1, 10, 7, 10}, {1, 1, 10, 7, {}}},
         {"1:1 7 2/-", "1:1 10 -/1"}},
        {"one grade as standpoint and exam shares the row", {{1, 1, 10, 4, 4}}, {"1:1 4 1/1"}},
        {"disciplines apart, ordered by their place",
         {{2, 5, 20, 7, {}}, {1, 1, 10, 7, {}}, {1, 2, 15, 7, {}}},
         {"1:1 7 1/-", "1:2 7 1/-", "2:5 7 1/-"}},
        {"-3 and 0 are grades",
         {{1, 1, 10, -3, QVariant::fromValue(0)}},
         {"1:1 -3 1/-", "1:1 0 -/1"}},
        {"no rows", {}, {}},
    };
    for (const auto &c : cases) {
        memtable::MemTable t;
        BuildFordeling(kildeAf(c.rows), t);
        EXPECT_EQ(fordelingAf(t), c.table) << c.name;
    }
}

// The two equal rows collapse into one, which is read without moving the cursor first. KARAKTER is
// added beside the source's own fields and does not replace them.
TEST(BuildFordeling, TakesTheTextsOfTheFirstRowAndKeepsTheSourceFields)
{
    memtable::MemTable t;
    BuildFordeling(kildeAf({{1, 1, 10, 7, {}}, {1, 1, 10, 7, {}}}), t);
    ASSERT_EQ(t.recordCount(), 1);
    EXPECT_EQ(t.fieldValue("FAGBESKRIVELSE").toString(), "Fag 1");
    EXPECT_EQ(t.fieldValue("BESKRIVELSE").toString(), "Disciplin 1");
    EXPECT_EQ(t.fieldValue("SORTERING").toInt(), 10);
    EXPECT_GE(t.fieldIndex("KARAKTER_SP"), 0);
    EXPECT_GE(t.fieldIndex("KARAKTER"), 0);
}

} // namespace
