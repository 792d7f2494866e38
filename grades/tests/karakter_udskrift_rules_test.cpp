/*
 * Checks the rules that prepare grade printouts: which printout a type uses, the exam averages,
 * the absence line, the average tables, the annex statements and the copies for each recipient.
 * Everything is called with plain values. Counting days is passed in as functions, so no calendar
 * or database is needed. Several rules return a list of names and values for the print engine, and
 * valueOf() looks up one name in it.
 */
#include "grades/karakter_udskrift_rules.h"
#include "printing/engine/value.h"

#include <gtest/gtest.h>
#include <stdexcept>

using namespace karakterudskrift;

namespace {

QString valueOf(const TPrintNavne &names, const QString &name)
{
    for (const TPrintNavn &n : names)
        if (n.navn == name)
            return n.vaerdi;
    // A missing name gets a text of its own, so the tests can tell it from a name whose value is
    // empty.
    return QStringLiteral("<undefined>");
}

TEST(KarakterUdskriftRules, EachPrintTypeHasItsPrintoutAndAnyOtherIsRefused)
{
    // The position is the print type. The numbers run from 21 to 29 and then jump, so type 9 gives
    // 128 and type 10 gives 130, and the id cannot be computed from the type.
    const int ids[] = {21, 22, 23, 24, 25, 26, 27, 28, 29, 128, 130};
    for (int type = 0; type <= 10; ++type)
        EXPECT_EQ(UdskriftId(type), ids[type]) << type;
    // -1 and 11 lie just outside the range. 128 is a printout id, which must not be accepted as a
    // type.
    for (const int bad : {-1, 11, 128}) {
        try {
            UdskriftId(bad);
            ADD_FAILURE() << bad;
        } catch (const std::invalid_argument &e) {
            EXPECT_EQ(QString::fromUtf8(e.what()),
                      QStringLiteral("Ukendt karakterudskriftstype (%1)").arg(bad));
        }
    }
}

TEST(KarakterUdskriftRules, PrintIdsAreWholeNumbers)
{
    // Spaces and a plus sign are dropped, so the result holds bare digits that can stand in an SQL
    // IN list.
    EXPECT_EQ(Ids({" 2203", "+2204", "2205 "}), QStringList({"2203", "2204", "2205"}));
    EXPECT_TRUE(Ids({}).isEmpty());
    for (const QString bad : {"", "22.5", "'2203'", "2203) OR (1=1", "abc"}) {
        try {
            // The first entry is valid, so this shows that a single bad one refuses the whole
            // list.
            Ids({"2203", bad});
            ADD_FAILURE() << bad.toStdString();
        } catch (const std::invalid_argument &e) {
            EXPECT_EQ(QString::fromUtf8(e.what()),
                      QStringLiteral("Ugyldig værdi i IN-liste: \"%1\"").arg(bad));
        }
    }
}

TEST(KarakterUdskriftRules, ExamAveragesCountOnlyWholeNumberGrades)
{
    // Texts that are not whole numbers are left out of both the sum and the count, so "U" does not
    // pull down the 7. -1 is left out too: "-1" and "12" give 12, not 5.5. -3 does count, as "-3"
    // and "3" give 0. With nothing to count the average is 0, not a division by zero.
    const struct
    {
        QStringList values;
        double average;
    } cases[] = {
        {{"02", "4", "7"}, 13.0 / 3}, {{"||", "", "U", "7"}, 7.0}, {{"-1", "12"}, 12.0},
        {{"-3", "3"}, 0.0},           {{"||", "", "ikke"}, 0.0},   {{}, 0.0},
    };
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(AverageOfValues(c.values), c.average) << c.values.join(' ').toStdString();
    EXPECT_EQ(Decimaltekst(0.0), "0");
    // The text has at most 15 significant digits, uses a point whatever the language, and drops
    // trailing zeros.
    EXPECT_EQ(Decimaltekst(13.0 / 3), "4.33333333333333");
    EXPECT_EQ(Decimaltekst(7.5), "7.5");
}

// The counts of the period are injected: pupil days from the calendar and the absence days.
TEST(KarakterUdskriftRules, TheGradeSheetShowsTheAbsenceOfDayAbsencePupilsWithPupilDays)
{
    const QDate today(2026, 12, 1);
    // The pupil has a start date but no end date, so the end of the period has to be worked out.
    const TElevdageRaekke pupil{9, QDate(2026, 8, 10), QDate(), 751001};
    QList<std::pair<QDate, QDate>> asked;
    // Notes the period it is asked about, so the test can check the dates later. The capture is by
    // reference, so the list must outlive the function.
    const TDagTaeller twoHundred = [&](const QDate &fra, const QDate &til) {
        asked.push_back({fra, til});
        return 200;
    };
    const TDagTaeller tenDays = [](const QDate &, const QDate &) { return 10; };
    // An empty function stands for a school without a calendar.
    const TDagTaeller none;

    // -1 means that there is no figure to print. The last case differs: the days were counted and
    // came to 0, so just the absence is missing, and no percentage can be taken of 0 days.
    const struct
    {
        const char *what;
        TElevdageRaekke row;
        int fravaerType;
        TDagTaeller elevdage;
        int elevdageExpected;
        int fravaerExpected;
    } cases[] = {
        {"day absence", pupil, 1, twoHundred, 200, 10},
        {"lesson absence", pupil, 0, twoHundred, -1, -1},
        {"month absence", pupil, 2, twoHundred, -1, -1},
        {"another school", {9, QDate(2026, 8, 10), QDate(), 751002}, 1, twoHundred, -1, -1},
        {"no calendar", pupil, 1, none, -1, -1},
        {"no class", {0, QDate(), QDate(), 751001}, 1, twoHundred, -1, -1},
        {"class starts later", {9, QDate(2026, 12, 2), QDate(), 751001}, 1, twoHundred, -1, -1},
        {"no pupil days", pupil, 1, [](const QDate &, const QDate &) { return 0; }, 0, -1},
    };
    for (const auto &c : cases) {
        const TElevdageOgFravaer d =
            ElevdageOgFravaer(c.row, c.fravaerType, 751001, today, c.elevdage, tenDays);
        EXPECT_EQ(d.elevdage, c.elevdageExpected) << c.what;
        EXPECT_EQ(d.fravaersdage, c.fravaerExpected) << c.what;
    }

    // The period: to the membership's end, else to 31 July of its school year, never after today.
    asked.clear();
    // Today is past the end of the school year, so the period stops at 31 July 2027. In the next
    // call the membership ends first, on 20 November, and in the third today comes first.
    ElevdageOgFravaer(pupil, 1, 751001, QDate(2027, 8, 3), twoHundred, tenDays);
    ElevdageOgFravaer({9, QDate(2026, 8, 10), QDate(2026, 11, 20), 751001}, 1, 751001, today,
                      twoHundred, tenDays);
    ElevdageOgFravaer(pupil, 1, 751001, today, twoHundred, tenDays);
    // tenDays records nothing, so each call leaves one entry, and the positions below match the
    // three calls.
    ASSERT_EQ(asked.size(), 3);
    EXPECT_EQ(asked[0].second, QDate(2027, 7, 31));
    EXPECT_EQ(asked[1].second, QDate(2026, 11, 20));
    EXPECT_EQ(asked[2].second, today);
    EXPECT_EQ(asked[2].first, QDate(2026, 8, 10));

    // The percentage is absence days divided by pupil days, with one decimal: 10 of 200 is 5,0 and
    // 1 of 3 is 33,3. A remark of just white space counts as empty, so no blank lines come before
    // the percentage. Line ends become \n, and those at the end are dropped. Without pupil days
    // the remark stands alone.
    const struct
    {
        QString remark;
        TElevdageOgFravaer days;
        QString expected;
    } texts[] = {
        {"God til dansk.", {200, 10}, "God til dansk.\n\nFraværsprocent: 5,0%"},
        {"", {200, 10}, "Fraværsprocent: 5,0%"},
        {"  \r\n", {200, 10}, "Fraværsprocent: 5,0%"},
        {"Linje 1\r\nLinje 2\r\n", {3, 1}, "Linje 1\nLinje 2\n\nFraværsprocent: 33,3%"},
        {"God til dansk.", {-1, -1}, "God til dansk."},
        {"God til dansk.", {0, -1}, "God til dansk."},
        {"", {180, 0}, "Fraværsprocent: 0,0%"},
    };
    for (const auto &t : texts)
        EXPECT_EQ(KarakterbladBemaerkning(t.remark, t.days, u','), t.expected)
            << t.remark.toStdString();
    // The decimal sign is the caller's choice.
    EXPECT_EQ(KarakterbladBemaerkning("", {200, 10}, u'.'), "Fraværsprocent: 5.0%");
}

TEST(KarakterUdskriftRules, TheTeamAveragesFillTenRows)
{
    // Twelve rows are two more than the table holds. The fourth value, for SP2, is a null average.
    QList<TGennemsnitHoldRaekke> twelve;
    for (int i = 1; i <= 12; ++i)
        twelve << TGennemsnitHoldRaekke{
            QStringLiteral("D%1").arg(i), i, 7.0, QVariant(), 4.25, 2.0, 0};
    const TPrintNavne all = GennemsnitVariabler(twelve, u',');
    // Ten rows of seven names each. Rows 11 and 12 are left out without an error.
    EXPECT_EQ(all.size(), 70);
    EXPECT_EQ(valueOf(all, "Gennemsnit.Row10.Disciplin"), "D10");
    EXPECT_EQ(valueOf(all, "Gennemsnit.Row11.Disciplin"), "<undefined>");
    EXPECT_EQ(valueOf(all, "Gennemsnit.Row1.SP1"), "7,00");
    EXPECT_EQ(valueOf(all, "Gennemsnit.Row1.SP2"), "") << "a NULL average is empty";
    EXPECT_EQ(valueOf(all, "Gennemsnit.Row1.SPS"), "4,25");
    EXPECT_EQ(valueOf(all, "Gennemsnit.Row1.FSA"), "0");

    const TPrintNavne three = GennemsnitVariabler(twelve.mid(0, 3), u',');
    // No value at all, as opposed to an empty list, still has to define the names, or the printout
    // would refer to unknown ones.
    const TPrintNavne unopened = GennemsnitVariabler(std::nullopt, u',');
    for (const TPrintNavne *names : {&three, &unopened}) {
        // With three teams the empty rows start at 4, and with no data at row 1.
        const int firstEmpty = names == &three ? 4 : 1;
        for (int row = firstEmpty; row <= 10; ++row) {
            const QString r = QStringLiteral("Gennemsnit.Row%1").arg(row);
            EXPECT_EQ(valueOf(*names, r + ".Disciplin"), "") << r.toStdString();
            EXPECT_EQ(valueOf(*names, r + ".DisciplinId"), "0") << r.toStdString();
            EXPECT_EQ(valueOf(*names, r + ".PRV"), "") << r.toStdString();
            // An empty row gets 1 here, while the filled rows above have 0, so this field cannot
            // be used to tell whether a row has an average.
            EXPECT_EQ(valueOf(*names, r + ".FSA"), "1") << r.toStdString();
        }
    }
    EXPECT_EQ(valueOf(three, "Gennemsnit.Row3.DisciplinId"), "3");
}

TEST(KarakterUdskriftRules, AveragesFieldsForPresentAndMissingAveragesAndCounts)
{
    // The three pairs are an average and its count for ST, FP9 and FP10. The middle one is
    // missing, and the leading 1 becomes the column number in the names.
    const TPrintNavne f =
        GennemsnitFelter(1, 9, "Dansk - Orden", {7.5, 20}, {QVariant(), QVariant()}, {4.0, 3});
    // A present average is the same under both names, as FS10 and FP10 show with 4. A missing one
    // is not: FSA gets -100 and FP9 gets 0. ER_UDFYLDT is what separates a missing average from a
    // real 0.
    const struct
    {
        const char *name;
        const char *value;
    } cases[] = {
        {"Karakter.Kolonne1_ST", "7.5"},
        {"Karakter.Kolonne1_ST_ER_UDFYLDT", "TRUE"},
        {"Karakter.Kolonne1_ST_ANTAL", "20"},
        {"Karakter.Kolonne1_FSA", "-100"},
        {"Karakter.Kolonne1_FP9", "0"},
        {"Karakter.Kolonne1_FP9_ER_UDFYLDT", "FALSE"},
        {"Karakter.Kolonne1_FP9_ANTAL", "0"},
        {"Karakter.Kolonne1_FS10", "4"},
        {"Karakter.Kolonne1_FP10", "4"},
        {"Karakter.Kolonne1_FP10_ER_UDFYLDT", "TRUE"},
        {"Karakter.Kolonne1_FP10_ANTAL", "3"},
        {"Karakter.Klassetrin", "9"},
        {"Karakter.Karaktertype", "Dansk - Orden"},
        {"Karakter.Disciplintekst", "Dansk - Orden"},
    };
    // Comparing the sizes also catches a field that is produced but not listed here.
    ASSERT_EQ(f.size(), qsizetype(std::size(cases)));
    for (const auto &c : cases)
        EXPECT_EQ(valueOf(f, c.name), c.value) << c.name;
    EXPECT_EQ(GennemsnitDisciplintekst("Dansk", "Orden"), "Dansk - Orden");
    // Without a discipline the dash is left out as well.
    EXPECT_EQ(GennemsnitDisciplintekst("Dansk", ""), "Dansk");

    // Which sets print and with which level: a team gives its rows its own level.
    const struct
    {
        int holdId, holdtrin;
        bool tiende;
        QList<int> sets;
        QList<int> levels;
    } sets[] = {
        {0, 0, true, {0, 1}, {9, 10}}, {0, 0, false, {0}, {9}},   {2011, 9, true, {0}, {9}},
        {2011, 10, true, {1}, {10}},   {2011, 10, false, {}, {}}, {2012, 0, true, {0}, {9}},
    };
    // Team 0 means no team, and then set 0 is level 9 and set 1 is level 10, if there is a tenth
    // level. A team prints one set: a level 10 team uses set 1, or nothing when the tenth level is
    // off. A team with level 0 is printed as level 9.
    for (const auto &s : sets) {
        const QList<int> got = GennemsnitDatasaet(s.holdId, s.holdtrin, s.tiende);
        EXPECT_EQ(got, s.sets) << s.holdId << "/" << s.holdtrin;
        QList<int> levels;
        for (const int k : got)
            levels << GennemsnitKlassetrin(s.holdId, s.holdtrin, k);
        EXPECT_EQ(levels, s.levels) << s.holdId << "/" << s.holdtrin;
    }
}

TEST(KarakterUdskriftRules, TheAnnexPrintsTheStatementsThatHaveText)
{
    // Every statement is filled in and ticked, so what drops out below depends on the level, a
    // tick or an empty text.
    TBilagElev all;
    all.idretVedlagt = all.oblOpg9Vedlagt = all.friOpg9Vedlagt = all.oblOpg10Vedlagt =
        all.bilagVedlagt = true;
    all.idret = "I";
    all.projektopgave = "P9";
    all.projektopgaveFri = "F9";
    all.projektopgaveOso = "O10";
    all.afgangsbevisbilag = "B9";
    all.afgangsbevisbilag10 = "B10";
    // Tysk has no text, so it must not print a title with nothing under it.
    const QList<TBilagFagUdtalelse> fag = {{"Dansk", "D"}, {"Tysk", ""}};

    TBilagElev ninth = all;
    ninth.klassetrin = 9;
    TBilagElev tenth = all;
    tenth.klassetrin = 10;
    TBilagElev unticked = ninth;
    // The texts are still there. Just the ticks are removed, which must be enough to keep the two
    // statements out.
    unticked.idretVedlagt = unticked.bilagVedlagt = false;
    // The order matters, since the lists are compared entry by entry: subjects first, then idræt,
    // then the project statements and the annex text last. The annex text has no title.
    const struct
    {
        const char *what;
        TBilagElev elev;
        QList<TUdtalelse> expected;
    } cases[] = {
        {"9th class",
         ninth,
         {{"Udtalelse i faget Dansk", "D"},
          {"Udtalelse i faget idræt", "I"},
          {"Udtalelse i obligatorisk projektopgave 9. klasse", "P9"},
          {"Udtalelse i fri selvvalgt opgave 9. klasse", "F9"},
          {"", "B9"}}},
        {"10th class",
         tenth,
         {{"Udtalelse i faget Dansk", "D"},
          {"Udtalelse i faget idræt", "I"},
          {"Udtalelse i obligatorisk selvvalgt opgave 10. klasse", "O10"},
          {"", "B10"}}},
        {"unticked",
         unticked,
         {{"Udtalelse i faget Dansk", "D"},
          {"Udtalelse i obligatorisk projektopgave 9. klasse", "P9"},
          {"Udtalelse i fri selvvalgt opgave 9. klasse", "F9"}}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(BilagUdtalelser(c.elev, fag), c.expected) << c.what;

    const TPrintNavne titled = UdtalelseFelter({"Udtalelse i faget Dansk", "D"});
    // The title and the text are joined with \r in one field.
    EXPECT_EQ(valueOf(titled, "Udtalelse.Tekst"), "Udtalelse i faget Dansk\rD");
    EXPECT_EQ(valueOf(titled, "Udtalelse.Titel"), "Udtalelse i faget Dansk");
    const TPrintNavne untitled = UdtalelseFelter({"", "B9"});
    // Without a title the joined field stays empty, and the text is found in TekstUdenTitel. A
    // layout can print both fields without showing the text twice.
    EXPECT_EQ(valueOf(untitled, "Udtalelse.Tekst"), "");
    EXPECT_EQ(valueOf(untitled, "Udtalelse.TekstUdenTitel"), "B9");
}

TEST(KarakterUdskriftRules, EachExamPrintsACopyForEachRecipient)
{
    // All recipients of the first exam come before the second exam. The last value is the copy's
    // position as a share of 100: the third of four copies has index 2, and 2 * 100 / 4 is 50.
    const QList<TKopi> expected = {
        {0, "Lærer", 0}, {0, "Censor", 25}, {1, "Lærer", 50}, {1, "Censor", 75}};
    EXPECT_EQ(ProvelisteKopier(2, {"Lærer", "Censor"}), expected);
    // Without recipients there are no copies, so there is nothing to divide by either.
    EXPECT_TRUE(ProvelisteKopier(2, {}).isEmpty());
    // The recipient text is passed on whole, including the part before the colon.
    EXPECT_EQ(ProvelisteKopier(1, {"Andre:Forældre"}), QList<TKopi>({{0, "Andre:Forældre", 0}}));
}

TEST(KarakterUdskriftRules, TheDesignersSampleRemarksNameTheCountrysCertificate)
{
    EXPECT_EQ(BemaerkningEksempler(false),
              QStringList({"Bilag til prøvebevis", "Bilag til prøvebevis på 10. klassetrin",
                           "Bemærkninger til prøvebevis 7. til 8. klasse",
                           "Bemærkninger til prøvebevis 9. klasse",
                           "Bemærkninger til prøvebevis 10. klasse"}));
    // The flag swaps the word prøvebevis for afgangsbevis. The first and last entries stand for
    // the rest of the list.
    EXPECT_EQ(BemaerkningEksempler(true).first(), "Bilag til afgangsbevis");
    EXPECT_EQ(BemaerkningEksempler(true).last(), "Bemærkninger til afgangsbevis 10. klasse");
}

} // namespace
