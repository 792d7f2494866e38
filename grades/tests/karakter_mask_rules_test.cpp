/*
 * Checks the rules behind the grade scale text and the grade mask as plain functions, with no
 * window or database. One call checks a typed scale and turns it into the stored form, and another
 * turns the stored form back for display. The mask tests build short lists of national and school
 * rows and check how they are numbered, moved and picked out for a command. The last test checks
 * how database error texts become messages and flags.
 */
#include "grades/karakter_mask_rules.h"

#include <gtest/gtest.h>

namespace {

const QString forLang = "En karakter må maksimum være 2 tegn lang.";
const QString erstatningstegn = "Skalaen må ikke indeholde følgende tegn P, S, U, F.";

TEST(KarakterSkala, TheTextAsTypedAndAsStored)
{
    // Space, semicolon and bar all separate grades, and empty pieces drop out, so "12;;10;;" is
    // stored as "12|10". A lone letter such as p, u or F is refused, while "pa" passes. The first
    // grade that breaks a rule decides the message: "7|100|p" fails on the length, "p|100" on the
    // letter.
    const struct
    {
        QString typed;
        QString error;
        QString stored;
    } cases[] = {
        {"12;10;7;4;02;00;-3;", "", "12|10|7|4|02|00|-3"},
        {"12|10|7", "", "12|10|7"},
        {"12 10", "", "12|10"},
        {"12;;10;;", "", "12|10"},
        {"", "", ""},
        {"10|p", erstatningstegn, ""},
        {"10;F", erstatningstegn, ""},
        {"u", erstatningstegn, ""},
        {"10|pa", "", "10|pa"},
        {"100|7", forLang, ""},
        {"7|100|p", forLang, ""},
        {"p|100", erstatningstegn, ""},
    };
    for (const auto &c : cases) {
        // The preset text shows whether a refused scale leaves the output argument untouched.
        QString stored = "unchanged";
        EXPECT_EQ(KarakterSkalaKontrol(c.typed, stored), c.error) << c.typed.toStdString();
        if (c.error.isEmpty())
            EXPECT_EQ(stored, c.stored) << c.typed.toStdString();
        else
            EXPECT_EQ(stored, "unchanged") << c.typed.toStdString();
    }
    EXPECT_EQ(KarakterSkalaVisning("12|10|7"), "12;10;7");
}

TEST(KarakterMask, SchoolYearsAndLevels)
{
    // The list starts one school year ahead and counts down ten entries, so October 2015 gives
    // 2016 to 2007 with 2015 chosen.
    const KarakterMaskSkoleAar efteraar = KarakterMaskSkoleAarListe(QDate(2015, 10, 1));
    ASSERT_FALSE(efteraar.Aar.isEmpty());
    EXPECT_EQ(efteraar.Aar.first(), 2016);
    EXPECT_EQ(efteraar.Aar.last(), 2007);
    EXPECT_EQ(efteraar.Aar.size(), 10);
    EXPECT_EQ(efteraar.Valgt, 2015);
    EXPECT_EQ(KarakterMaskSkoleAarTekst(efteraar.Aar.first()), "2016/2017");
    EXPECT_EQ(KarakterMaskSkoleAarTekst(2007), "2007/2008");
    // 31 July still belongs to the school year that began the summer before.
    EXPECT_EQ(KarakterMaskSkoleAarListe(QDate(2016, 7, 31)).Valgt, 2015);

    EXPECT_EQ(KarakterMaskSkoleAarAfTekst("2015/2016"), 2015);
    // A text too short to hold a year gives 0 instead of a part of the number.
    EXPECT_EQ(KarakterMaskSkoleAarAfTekst("201"), 0);

    EXPECT_EQ(KarakterMaskTrin(false), (QList<int>{10, 9, 8, 7}));
    EXPECT_EQ(KarakterMaskTrin(true), (QList<int>{10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0}));
    EXPECT_EQ(KarakterMaskTrinTekst(10), "10. klassetrin");
}

KarakterMaskRaekke national(int sortorder)
{
    return {false, sortorder};
}
KarakterMaskRaekke skolens(int sortorder)
{
    return {true, sortorder};
}

TEST(KarakterMask, Renumbering)
{
    const QList<KarakterMaskRaekke> rows = {national(10), skolens(500), skolens(3),
                                            national(20), skolens(0),   national(30)};
    EXPECT_EQ(KarakterMaskNummerering(rows, true), (QList<int>{0, 1, 2, 3, 4, 5}));
    // National rows keep their numbers, and a school row gets the number of the row before it plus
    // one. The old 500 and 3 thus become 11 and 12 after 10, and 0 becomes 21 after 20.
    EXPECT_EQ(KarakterMaskNummerering(rows, false), (QList<int>{10, 11, 12, 20, 21, 30}));
    // With no national row ahead of it, the count starts from 0, so the first school row gets 1
    // whatever it had before.
    EXPECT_EQ(KarakterMaskNummerering({skolens(7), national(10)}, false), (QList<int>{1, 10}));
    EXPECT_TRUE(KarakterMaskNummerering({}, false).isEmpty());
}

TEST(KarakterMask, MovingRules)
{
    // Without an own database, a school row may trade places just with a neighbouring school row.
    // With one, it may also pass a national row. National rows and row -1, which is outside the
    // list, are refused even then.
    const QList<KarakterMaskRaekke> rows = {national(10), skolens(11), skolens(12), national(20)};
    const struct
    {
        int row;
        int direction;
        bool egenDatabase;
        bool allowed;
    } cases[] = {
        {1, -1, false, false}, // the first school row after a national row
        {1, -1, true, true},   {1, 1, false, true},  {2, -1, false, true},
        {2, 1, false, false},  {2, 1, true, true},   {0, -1, true, false},
        {3, 1, true, false},   {0, 1, false, false}, {-1, 1, true, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(KarakterMaskKanFlytte(rows, c.row, c.direction, c.egenDatabase), c.allowed)
            << c.row << " " << c.direction << " " << c.egenDatabase;
}

TEST(KarakterMask, CommandsChangeOnlySchoolRows)
{
    const QList<KarakterMaskRaekke> rows = {national(10), skolens(11), national(20), skolens(21)};
    // The answer follows the order in which the rows were asked for, not the order of the list.
    EXPECT_EQ(KarakterMaskAendrbare(rows, {3, 0, 1, 2}), (QList<int>{3, 1}));
    EXPECT_TRUE(KarakterMaskAendrbare(rows, {0, 2}).isEmpty());
    // A row number past the end is skipped rather than read.
    EXPECT_TRUE(KarakterMaskAendrbare(rows, {9}).isEmpty());
}

TEST(KarakterMask, RefusedSubjectsAndDatabaseErrors)
{
    EXPECT_EQ(KarakterMaskFagFejl(51),
              "Det valgte fag kan ikke bruges i karaktermasken. Vælg et andet fag.");
    EXPECT_EQ(KarakterMaskFagFejl(2001), "");

    // The error is recognised by a part of its text, in upper or lower case. A text that matches
    // nothing is shown as it came, with both flags false.
    const struct
    {
        QString database;
        QString shown;
        bool cancel;
        bool foreignKey;
    } cases[] = {
        {"attempt to store duplicate value (visible to active transactions) in unique index "
         "\"UX_TKARAKTER_MASK\"",
         "Fejl\r\rDisciplinen findes allerede for dette fag.", true, false},
        {"Attempt To Store Duplicate Value", "Fejl\r\rDisciplinen findes allerede for dette fag.",
         true, false},
        {"violation of foreign key constraint \"FK_TKARAKTER_MASK\" on table \"TKARAKTER\"",
         "Fejl\r\rDer findes karakterer der bruger denne disciplin i dette fag.", true, true},
        {"lock conflict on no wait transaction", "lock conflict on no wait transaction", false,
         false},
    };
    for (const auto &c : cases) {
        const KarakterMaskFejl fejl = KarakterMaskFejlAf(c.database);
        EXPECT_EQ(fejl.Tekst, c.shown) << c.database.toStdString();
        EXPECT_EQ(fejl.Annuller, c.cancel) << c.database.toStdString();
        EXPECT_EQ(fejl.Fremmednoegle, c.foreignKey) << c.database.toStdString();
    }
}

} // namespace
