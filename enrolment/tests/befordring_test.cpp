/*
 * Tests the transport criteria and the lists and labels printed from them. The first tests need no
 * database: they check how criteria and filters become SQL conditions and how criteria are written
 * to and read from a file. The BefordringTest fixture then gives seven pupils known distances,
 * routes and danger flags, and compares the pupils printed with ids picked by hand. Prints go to a
 * recording engine, except in the last test, which reads a real PDF. Dialogs are scripted, so an
 * answer is queued before the call that asks for it.
 */
#include "core/dm/dm.h"
#include "core/user/bruger.h"
#include "enrolment/befordring_kriterier.h"
#include "enrolment/udskriv_befordring.h"
#include "printing/engine/recording_engine.h"
#include "tests/support/log_test_service.h"
#include "tests/support/recording_engines.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/scripted_print_dialogs.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_database.h"

#include <gtest/gtest.h>
#include <optional>
#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QTableWidget>

namespace {

// Builds a criterion from plain text fields. Valgt is left at its default, and the tests of the
// selection and the prints need that default to be ticked.
TKriterie kriterie(const char *fra, const char *til, const char *min, const char *max, bool hs,
                   bool si, bool farlig)
{
    TKriterie k;
    k.Beskrivelse = QStringLiteral("Test");
    k.FraTrin = QString::fromLatin1(fra);
    k.TilTrin = QString::fromLatin1(til);
    k.AfstandMin = QString::fromLatin1(min);
    k.AfstandMax = QString::fromLatin1(max);
    k.HjemSkole = hs;
    k.SkoleInstitution = si;
    k.FarligSkolevej = farlig;
    return k;
}

TEST(BefordringKriterier, TheUvmCriteriaFollowTheMinimumRules)
{
    // The order counts as well as the content: later tests take index 0 for levels 0 to 3, index 1
    // for levels 4 to 6 and index 4 for the dangerous route.
    const QList<TKriterie> uvm = UvmKriterier();
    ASSERT_EQ(uvm.size(), 5);
    const struct
    {
        const char *text, *fra, *til, *min;
        bool farlig;
    } cases[] = {
        {"UVM: 0-3. klasse, over 2,5 km.", "0", "3", "2.5", false},
        {"UVM: 4-6. klasse, over 6 km.", "4", "6", "6", false},
        {"UVM: 7-9. klasse, over 7 km.", "7", "9", "7", false},
        {"UVM: 10. klasse, over 9 km.", "10", "10", "9", false},
        {"UVM: Alle klasser, alle km., farlig skolevej", "", "", "", true},
    };
    for (int i = 0; i < 5; ++i) {
        const TKriterie &k = uvm[i];
        EXPECT_EQ(k.Beskrivelse, QString::fromUtf8(cases[i].text));
        EXPECT_EQ(k.FraTrin, cases[i].fra) << i;
        EXPECT_EQ(k.TilTrin, cases[i].til) << i;
        EXPECT_EQ(k.AfstandMin, cases[i].min) << i;
        EXPECT_EQ(k.AfstandMax, "") << i;
        EXPECT_TRUE(k.HjemSkole && k.SkoleInstitution && k.Valgt) << i;
        EXPECT_EQ(k.FarligSkolevej, cases[i].farlig) << i;
    }
}

TEST(BefordringKriterier, ConditionsBindEveryValueAndUseOnlyTheChosenLegs)
{
    using P = QList<QPair<QString, QVariant>>;
    // The parameters are compared as an ordered list. With both legs chosen K_MIN stands twice in
    // the statement but is bound once, and a decimal comma is accepted, so "4,5" is bound as 4.5.
    // An empty level or distance leaves out its part of the condition.
    const struct
    {
        TKriterie k;
        QString sql;
        P params;
    } cases[] = {
        {kriterie("0", "3", "2.5", "", true, true, false),
         "EH.ELEVKLASSETRIN >= :K_FRATRIN AND EH.ELEVKLASSETRIN <= :K_TILTRIN AND "
         "(EO.BEFORDRING_HS_KM >= :K_MIN OR EO.BEFORDRING_SI_KM >= :K_MIN)",
         P{{"K_FRATRIN", 0}, {"K_TILTRIN", 3}, {"K_MIN", 2.5}}},
        {kriterie("", "", "1", "4,5", false, true, false),
         "(EO.BEFORDRING_SI_KM >= :K_MIN) AND (EO.BEFORDRING_SI_KM <= :K_MAX)",
         P{{"K_MIN", 1.0}, {"K_MAX", 4.5}}},
        {kriterie("", "", "", "7", true, false, false), "(EO.BEFORDRING_HS_KM <= :K_MAX)",
         P{{"K_MAX", 7.0}}},
        // A distance without a leg is no condition.
        {kriterie("", "", "3", "9", false, false, false), "", P{}},
        {kriterie("", "", "", "", true, true, true), "EO.BEFORDRING_FARLIGSKOLEVEJ = 1", P{}},
        {kriterie("4", "", "", "", true, false, true),
         "EH.ELEVKLASSETRIN >= :K_FRATRIN AND EO.BEFORDRING_FARLIGSKOLEVEJ = 1",
         P{{"K_FRATRIN", 4}}},
        // Text typed where a number belongs never reaches the statement.
        {kriterie("1; DROP", "", "x' OR 1=1", "", true, false, false), "", P{}},
    };
    for (const auto &c : cases) {
        // The second argument is put in front of the parameter names; BuildSelection uses it to
        // keep the criteria apart, as K0_FRATRIN in a later test shows.
        const TBetingelse b = BuildCondition(c.k, "K_");
        EXPECT_EQ(b.Sql, c.sql);
        EXPECT_EQ(b.Params, c.params) << c.sql.toStdString();
    }
}

TEST(BefordringKriterier, RoutesZonesAndCodesFilterEitherLeg)
{
    // Blanks and commas alone count as no filter.
    EXPECT_TRUE(BuildFilter("", " , ", {}).isEmpty());
    // Both legs share the same parameters, so the two route numbers are bound once each although
    // the statement names them twice.
    const TBetingelse ruter = BuildFilter("12, 14", "", {});
    EXPECT_EQ(ruter.Sql, "(EO.BEFORDRING_HS_RUTENR IN (:RUTE0, :RUTE1) OR "
                         "EO.BEFORDRING_SI_RUTENR IN (:RUTE0, :RUTE1))");
    EXPECT_EQ(ruter.Params, (QList<QPair<QString, QVariant>>{{"RUTE0", "12"}, {"RUTE1", "14"}}));
    // The legs are joined by OR within one kind, and the kinds by AND. A pupil with route 7 on one
    // leg and zone 2 on the other therefore passes the first two parts.
    const TBetingelse alle = BuildFilter("7", "\"2\"", {3});
    EXPECT_EQ(alle.Sql, "(EO.BEFORDRING_HS_RUTENR IN (:RUTE0) OR EO.BEFORDRING_SI_RUTENR IN "
                        "(:RUTE0)) AND (EO.BEFORDRING_HS_ZONER IN (:ZONE0) OR "
                        "EO.BEFORDRING_SI_ZONER IN (:ZONE0)) AND (EO.BEFORDRING_HS_KODE IN "
                        "(:KODE0) OR EO.BEFORDRING_SI_KODE IN (:KODE0))");
    // The parameters follow the order of the conditions, so index 1 is the zone, here without its
    // double quotes.
    EXPECT_EQ(alle.Params.value(1).second, "2");

    // Splitting trims blanks and drops empty and repeated items. Double quotes are taken off but
    // single quotes stay, so '4' keeps its own.
    const struct
    {
        QString typed;
        QStringList items;
    } lists[] = {
        {"12, 14", {"12", "14"}},    {" 12 ,,14, ", {"12", "14"}},
        {"\"3\",'4'", {"3", "'4'"}}, {"", {}},
        {"A1,12", {"A1", "12"}},     {"12,12", {"12"}},
    };
    for (const auto &l : lists)
        EXPECT_EQ(SplitListe(l.typed), l.items) << l.typed.toStdString();
}

TEST(BefordringKriterier, TheSelectionJoinsTickedCriteriaByOrAndTheFilterByAnd)
{
    QList<TKriterie> list{kriterie("0", "", "", "", true, false, false),
                          kriterie("", "", "", "", true, false, true),
                          kriterie("5", "", "", "", true, false, false)};
    // Left out by its tick, so its level 5 must not appear in the statement below.
    list[2].Valgt = false;
    const TBetingelse sel = BuildSelection(list, BuildFilter("12", "", {}));
    EXPECT_EQ(sel.Sql, "((EH.ELEVKLASSETRIN >= :K0_FRATRIN) OR (EO.BEFORDRING_FARLIGSKOLEVEJ = 1)) "
                       "AND (EO.BEFORDRING_HS_RUTENR IN (:RUTE0) OR EO.BEFORDRING_SI_RUTENR IN "
                       "(:RUTE0))");
    // With nothing ticked the criteria add no condition: without a filter the result is empty, and
    // with one just the filter's single parameter is left.
    list[0].Valgt = list[1].Valgt = false;
    EXPECT_TRUE(BuildSelection(list, {}).isEmpty());
    EXPECT_EQ(BuildSelection(list, BuildFilter("12", "", {})).Params.size(), 1);
}

TEST(BefordringKriterier, TransportKindTexts)
{
    // A code without a text, here 6 and -1, gives an empty string and not the text of code 9.
    const std::pair<int, const char *> cases[] = {
        {0, "Ingen"},     {1, "Skolebus"}, {2, "Rutebil"}, {3, "Taxi"}, {4, "Cykelgodtgørelse"},
        {5, "Personbil"}, {9, "Andet"},    {6, ""},        {-1, ""}};
    for (auto [code, text] : cases)
        EXPECT_EQ(TransportKindText(code), QString::fromUtf8(text)) << code;
}

TEST(BefordringKriterier, TheFileRoundTripsAndTheFirstUseGivesTheUvmCriteria)
{
    tests::TempDir dir;
    const QString file = dir.file("file_befordring.ini");
    // The file does not exist yet, and that alone brings the UVM criteria, although the second
    // argument is false.
    TKriterieLaesning first = LoadCriteria(file, false);
    EXPECT_EQ(first.Kriterier, UvmKriterier());
    SaveCriteria(file, first.Kriterier);
    const QByteArray bytes = tests::fileBytes(file);
    // Sections are numbered from 0, so five criteria fill ITEM0 to ITEM4 and ITEM5 must be absent.
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(bytes.contains(QStringLiteral("[ITEM%1]").arg(i).toLatin1())) << i;
    EXPECT_FALSE(bytes.contains("[ITEM5]"));
    EXPECT_TRUE(bytes.contains("AFSTANDMIN=2.5"));
    EXPECT_TRUE(bytes.contains("FARLIGSKOLEVEJ=1"));

    QList<TKriterie> own{kriterie("2", "", "1.25", "", false, true, false)};
    own[0].Beskrivelse = QStringLiteral("Søndergårds elever");
    own[0].Valgt = false;
    // Saves one criterion over a file of five; the size check after reading back shows that no old
    // section survives.
    SaveCriteria(file, own);
    const TKriterieLaesning again = LoadCriteria(file, false);
    ASSERT_EQ(again.Kriterier.size(), 1);
    own[0].Valgt = true; // read back ticked
    EXPECT_EQ(again.Kriterier[0], own[0]);
    EXPECT_TRUE(again.Fejl.isEmpty());
    // "UVM" appends the five whatever is there.
    EXPECT_EQ(LoadCriteria(file, true).Kriterier.size(), 5);

    // A folder where the file should be: nothing is written and the message says so.
    EXPECT_THROW(SaveCriteria(dir.path(), own), std::runtime_error);
}

TEST(BefordringKriterier, AHandEditedFileGivesWhatIsSoundWithANotice)
{
    // The section numbers need be neither sorted nor complete: ITEM3 stands first and is read
    // first. ITEM7, ITEM8 and ITEM10 hold a distance that is text, a level far too large and a
    // distance far too large; all three are missing from the result, and three notices are
    // expected. The ANDET section and the broken lines at the end give no criterion either.
    const QByteArray text = "[ITEM3]\r\nBESKRIVELSE=Tredje\r\nFRATRIN=3\r\n"
                            "[ITEM0]\nBESKRIVELSE=Uden nøgler\n"
                            "[ITEM7]\nBESKRIVELSE=Tekst\nAFSTANDMIN=langt\n"
                            "[ANDET]\nBESKRIVELSE=Ikke et kriterie\n"
                            "[ITEM8]\nBESKRIVELSE=Stor\nTILTRIN=99999999999999\n"
                            "[ITEM9]\nBESKRIVELSE=Komma\nAFSTANDMAX= 4,5 \nHJEMSKOLE=1\n"
                            "SKOLEINSTITUTION=true\nFARLIGSKOLEVEJ=ja\n"
                            "[ITEM10]\nAFSTANDMIN=1e308\n"
                            "garbage line\n=\n[";
    const TKriterieLaesning read = ParseCriteria(text);
    QStringList names;
    for (const TKriterie &k : read.Kriterier)
        names << k.Beskrivelse;
    EXPECT_EQ(names, (QStringList{"Tredje", "Uden nøgler", "Komma"}));
    // Keys that are missing leave the texts empty and the flags false.
    const TKriterie &bare = read.Kriterier[1];
    EXPECT_TRUE(bare.FraTrin.isEmpty() && bare.AfstandMin.isEmpty());
    EXPECT_FALSE(bare.HjemSkole || bare.SkoleInstitution || bare.FarligSkolevej);
    // The blanks around the value are trimmed and the comma is stored as a dot.
    EXPECT_EQ(read.Kriterier[2].AfstandMax, "4.5");
    // The word "true" counts as yes, while "ja" does not.
    EXPECT_TRUE(read.Kriterier[2].SkoleInstitution);
    EXPECT_FALSE(read.Kriterier[2].FarligSkolevej);
    ASSERT_EQ(read.Fejl.size(), 3);
    EXPECT_TRUE(read.Fejl[0].contains("[ITEM7]"));
    EXPECT_TRUE(read.Fejl[0].contains("Afstand min."));
}

TEST(BefordringKriterier, CrLfAndALoneCrEndLinesAndTheFileReadsBackTheSame)
{
    // A line may end in LF, CR LF or a lone CR, and the three may be mixed in one file. In the
    // last case the CR cuts the description to "Nord", and the rest, "og syd", is dropped because
    // it is a line without a key.
    const struct
    {
        const char *name;
        QByteArray text;
        const char *beskrivelse, *fraTrin, *tilTrin;
        bool farlig;
    } cases[] = {
        {"CR LF", "[ITEM0]\r\nBESKRIVELSE=Nord\r\nFRATRIN=1\r\nTILTRIN=3\r\nFARLIGSKOLEVEJ=1\r\n",
         "Nord", "1", "3", true},
        {"CR only", "[ITEM0]\rBESKRIVELSE=Nord\rFRATRIN=1\rTILTRIN=3\rFARLIGSKOLEVEJ=1\r", "Nord",
         "1", "3", true},
        {"mixed", "[ITEM0]\nBESKRIVELSE=Nord\r\nFRATRIN=1\rTILTRIN=3\n\rFARLIGSKOLEVEJ=1", "Nord",
         "1", "3", true},
        // A CR inside what looks like one value starts the next key.
        {"CR inside a value", "[ITEM0]\nBESKRIVELSE=Nord\rFRATRIN=1\nTILTRIN=3\n", "Nord", "1", "3",
         false},
        {"CR in a description", "[ITEM0]\nBESKRIVELSE=Nord\rog syd\nTILTRIN=3\n", "Nord", "", "3",
         false},
    };
    for (const auto &c : cases) {
        const TKriterieLaesning read = ParseCriteria(c.text);
        ASSERT_EQ(read.Kriterier.size(), 1) << c.name;
        const TKriterie &k = read.Kriterier[0];
        EXPECT_EQ(k.Beskrivelse, QString::fromUtf8(c.beskrivelse)) << c.name;
        EXPECT_EQ(k.FraTrin, QString::fromUtf8(c.fraTrin)) << c.name;
        EXPECT_EQ(k.TilTrin, QString::fromUtf8(c.tilTrin)) << c.name;
        EXPECT_EQ(k.FarligSkolevej, c.farlig) << c.name;
        // Writing must settle after one pass: the written text reads back as the same criteria,
        // and writing those again gives the same bytes. Repeated loading and saving then cannot
        // alter the criteria, whatever line ends the file first had.
        const QByteArray written = FormatCriteria(read.Kriterier);
        EXPECT_EQ(ParseCriteria(written).Kriterier, read.Kriterier) << c.name;
        EXPECT_EQ(FormatCriteria(ParseCriteria(written).Kriterier), written) << c.name;
    }
}

// The demo school (Fjordby Skole, school year 2026/27) with transport facts laid out for the
// criteria: 0.A (level 0), 3.A (level 3), 7.B (level 7).
class BefordringTest : public tests::LogServiceTest
{
protected:
    void SetUp() override
    {
        tests::LogServiceTest::SetUp();
        school.attach(dm.pFIBDatabase);
        dm.pFIBDatabase.setDefaultTransaction(&dm.pFIBTransactionRead);
        shared.attach(dm.dbZOPShared);
        // Comes after the shared test database is attached; TearDown releases it again before the
        // base class cleans up.
        dm.AcquireSharedDb();
        TBruger &b = Bruger();
        // The current user is placed at school 1 in school year 102, the same year id that
        // skoleaar() and the windows in these tests are given.
        b.AktuelSkoleId = 1;
        b.Skole->Id = 1;
        b.Skole->Skolenavn = QStringLiteral("Fjordby Skole");
        b.Skole->Forvaltning = false;
        b.SkoleaarId = 102;
        b.Skoleaar = 2026;
        b.Arbejdsdato = tests::workDate;
        b.UdskriftDestination = -1;
        // Clears distances, routes and danger flags for all pupils, so that only the rows set
        // below can meet a criterion or filter on them. Codes and zones are not touched here.
        school.exec("UPDATE TELEVOPLYSNINGER SET BEFORDRING_HS_KM = NULL, BEFORDRING_SI_KM = NULL, "
                    "BEFORDRING_FARLIGSKOLEVEJ = 0, BEFORDRING_HS_RUTENR = NULL, "
                    "BEFORDRING_SI_RUTENR = NULL");
        // The text fields go into the statement as they stand, which is why NULL is a bare word
        // and a route number brings its own quotes. The distances lie close to the 2.5 km limit on
        // purpose: 2.4, 2.5 and 2.6 all occur.
        const struct
        {
            int id;
            const char *hs, *si, *hsRute, *siRute;
            int farlig;
        } facts[] = {
            {2004, "3.0", "NULL", "'12'", "NULL", 0}, // 0.A
            {2008, "2.0", "2.6", "NULL", "NULL", 0},  // 0.A, far on the second leg
            {2002, "2.5", "NULL", "NULL", "'14'", 0}, // 3.A, just far enough
            {2006, "1.0", "NULL", "NULL", "NULL", 1}, // 3.A, a dangerous route
            {2009, "2.4", "NULL", "'13'", "NULL", 0}, // 3.A, too near
            {2001, "8.0", "NULL", "'12'", "NULL", 0}, // 7.B, too old for 0-3
            {2003, "0.5", "NULL", "NULL", "NULL", 1}, // 7.B, a dangerous route
        };
        // Matching on ELEVID updates the pupil's row or inserts one when there is none, so the
        // facts hold either way.
        for (const auto &f : facts)
            school.exec(QStringLiteral("UPDATE OR INSERT INTO TELEVOPLYSNINGER (ELEVID, "
                                       "BEFORDRING_HS_KM, BEFORDRING_SI_KM, BEFORDRING_HS_RUTENR, "
                                       "BEFORDRING_SI_RUTENR, BEFORDRING_FARLIGSKOLEVEJ) VALUES "
                                       "(%1, %2, %3, %4, %5, %6) MATCHING (ELEVID)")
                            .arg(f.id)
                            .arg(f.hs, f.si, f.hsRute, f.siRute)
                            .arg(f.farlig));
    }
    void TearDown() override
    {
        dm.ReleaseSharedDb();
        tests::LogServiceTest::TearDown();
    }
    // Expected names are read from the database, so the tests can speak of pupils by id.
    QString name(int id)
    {
        return school.scalar(QStringLiteral("SELECT FORNAVN FROM TPERSON WHERE ID = %1").arg(id))
            .toString();
    }
    QStringList names(std::initializer_list<int> ids)
    {
        QStringList out;
        for (int id : ids)
            out << name(id);
        // Sorted in the same way as printed(), so a comparison ignores the order of printing but
        // still fails when a pupil is printed twice.
        out.sort();
        return out;
    }
    static QStringList printed(const QList<report::RecordedEvent> &events)
    {
        QStringList out;
        for (const report::RecordedEvent &r : events)
            out << r.value("Elev.Fornavn");
        out.sort();
        return out;
    }
    // A print for a whole school year: the flag is false and the ids are school years. In class
    // mode the flag is true and the ids are classes, where 102 stands for 3.A.
    static TBefordringsUdskrift skoleaar(QList<TKriterie> kriterier, TBetingelse filter = {})
    {
        return {false, {102}, std::move(kriterier), std::move(filter)};
    }

    // The databases are declared before dm, so they are destroyed after it and still exist while
    // dm is torn down.
    tests::TestDatabase school{local::SchemaKind::School, true};
    tests::TestDatabase shared{local::SchemaKind::Shared};
    TDM dm;
    tests::ScriptedDialogs dialogs;
    tests::ScriptedPrintDialogs printDialogs;
    // Optional so that a test can drop the recording engines and print for real.
    std::optional<tests::RecordingEngines> engines{std::in_place};
};

TEST_F(BefordringTest, TheListPrintsExactlyThePupilsMeetingTheTickedCriteria)
{
    QList<TKriterie> uvm = UvmKriterier();
    for (TKriterie &k : uvm)
        k.Valgt = false;
    // Ticks one criterion in a copy, so uvm itself stays wholly unticked from case to case.
    const auto only = [&](int i) {
        QList<TKriterie> list = uvm;
        list[i].Valgt = true;
        return list;
    };
    TKriterie farlig = kriterie("", "", "", "", false, false, true);
    // The first case takes 2004 at 3.0 km, 2008 by its second leg of 2.6 and 2002 at exactly 2.5,
    // as the limit is inclusive. It leaves out 2009 at 2.4 and 2001, who has 8.0 km but is in
    // level 7. In the route case the criterion sets no condition of its own, so the filter alone
    // decides, and 2002 comes in by route 14 on the second leg.
    const struct
    {
        const char *what;
        TBefordringsUdskrift udskrift;
        QStringList pupils;
    } cases[] = {
        {"UVM 0-3", skoleaar(only(0)), names({2004, 2008, 2002})},
        {"farlig skolevej", skoleaar({farlig}), names({2006, 2003})},
        {"UVM alle, farlig", skoleaar(only(4)), names({2006, 2003})},
        {"route 12 or 14",
         skoleaar({kriterie("", "", "", "", true, false, false)}, BuildFilter("12, 14", "", {})),
         names({2004, 2002, 2001})},
        {"UVM 0-3 on route 12", skoleaar(only(0), BuildFilter("12", "", {})), names({2004})},
        // Two criteria met by one pupil print the pupil once.
        {"0-3 and dangerous", skoleaar({kriterie("0", "3", "", "", true, false, false), farlig}),
         names({2004, 2008, 2002, 2006, 2009, 2003})},
    };
    for (const auto &c : cases) {
        printDialogs.answerOptions(2);
        PrintBefordringsliste(nullptr, c.udskrift);
        EXPECT_EQ(printed(engines->last().rows()), c.pupils) << c.what;
    }
    // The last recording is still that of the final case, so the log entry checked below must name
    // its six pupils.
    const auto rows = engines->last().rows();
    ASSERT_FALSE(rows.isEmpty());
    EXPECT_EQ(engines->last().lines("variable Skole.Navn = Fjordby Skole").size(), 1);
    const auto found = p19Records(
        [](const QJsonObject &o) { return o["short_message"] == "Udskrift af befordringsliste"; });
    ASSERT_FALSE(found.isEmpty());
    EXPECT_EQ(persons(found.last()).size(), 6);
}

TEST_F(BefordringTest, ClassModePrintsAPagePerClassWithPupilsAndTheFieldsOfEachPupil)
{
    school.exec("UPDATE TELEVOPLYSNINGER SET BEFORDRING_HS_KODE = 1, BEFORDRING_SI_KODE = 4, "
                "BEFORDRING_HS_ZONER = '2' WHERE ELEVID = 2004");
    printDialogs.answerOptions(2);
    // Takes all three classes with every UVM criterion ticked. Of the seven pupils only 2009 stays
    // out, with 2.4 km against the 2.5 needed. 2001 comes in by 8.0 km against 7, and 2006 and
    // 2003 by their dangerous routes.
    PrintBefordringsliste(nullptr, {true, {103, 101, 102}, UvmKriterier(), {}});
    const report::Recording &rec = engines->last();
    EXPECT_EQ(printed(rec.rows()), names({2004, 2008, 2002, 2006, 2001, 2003}));
    EXPECT_EQ(rec.lines("variable Klasse.Betegnelse = 0.A").size(), 1);
    EXPECT_EQ(rec.lines("variable Klasse.Betegnelse = 7.B").size(), 1);
    EXPECT_FALSE(
        printDialogs.progressTexts().filter("Udskriver befordringsliste for 3.A").isEmpty());
    report::RecordedEvent row;
    for (const report::RecordedEvent &r : rec.rows())
        if (r.value("Elev.Fornavn") == name(2004))
            row = r;
    // Codes 1 and 4, set at the start of this test, are printed as their texts and not as numbers.
    EXPECT_EQ(row.value("Befordring.HS_Kode"), "Skolebus");
    EXPECT_EQ(row.value("Befordring.SI_Kode"), "Cykelgodtgørelse");
    EXPECT_EQ(row.value("Befordring.HS_Zoner"), "2");
    EXPECT_EQ(row.value("Befordring.HS_Rutenr"), "12");
    EXPECT_EQ(row.value("Befordring.Farlig_Skolevej"), "0");
    EXPECT_EQ(row.value("Elev.Stamklasse"), "0.A");
    // Position 6, counted from 0, is the dash after the first six digits.
    EXPECT_EQ(row.value("Elev.CPR").mid(6, 1), "-");

    // A class without selected pupils prints no page.
    printDialogs.answerOptions(2);
    // Class 102 is 3.A, so a criterion starting at level 7 finds nobody in it.
    PrintBefordringsliste(nullptr,
                          {true, {102}, {kriterie("7", "", "", "", true, false, false)}, {}});
    EXPECT_TRUE(engines->last().rows().isEmpty());
    EXPECT_TRUE(engines->last().lines("variable Klasse.Betegnelse = 3.A").isEmpty());
}

TEST_F(BefordringTest, LabelsPrintOnePerPupilAndMissingCriteriaAreReported)
{
    printDialogs.answerOptions(2);
    // The same classes and criteria as in the class list above, so the same six pupils are
    // expected, one label each.
    PrintBefordringsetikette(nullptr, {true, {101, 102, 103}, UvmKriterier(), {}});
    QStringList labels;
    for (const report::RecordedEvent &l : engines->last().labels())
        labels << l.value("Elev.Fornavn");
    labels.sort();
    EXPECT_EQ(labels, names({2004, 2008, 2002, 2006, 2001, 2003}));

    printDialogs.answerOptions(2);
    // Route 13 belongs to 2009 alone, whose 2.4 km meets no criterion. The filter and the criteria
    // together leave nobody, and since criteria are ticked no message is expected.
    PrintBefordringsetikette(nullptr, skoleaar(UvmKriterier(), BuildFilter("13", "", {})));
    EXPECT_TRUE(engines->last().labels().isEmpty());

    QList<TKriterie> none = UvmKriterier();
    for (TKriterie &k : none)
        k.Valgt = false;
    printDialogs.answerOptions(2);
    dialogs.expectMessage("Du skal opsætte et eller flere kriterier for udskriften",
                          shell::MessageKind::Information);
    PrintBefordringsetikette(nullptr, skoleaar(none));
    EXPECT_TRUE(engines->last().labels().isEmpty());
    // The wording differs by case: the list says "vælge" when criteria exist but none is ticked,
    // and "opsætte" when there are none at all. The labels say "opsætte" already when none is
    // ticked.
    dialogs.expectMessage("Du skal vælge et eller flere kriterier for udskriften",
                          shell::MessageKind::Information);
    PrintBefordringsliste(nullptr, skoleaar(none));
    dialogs.expectMessage("Du skal opsætte et eller flere kriterier for udskriften",
                          shell::MessageKind::Information);
    PrintBefordringsliste(nullptr, skoleaar({}));
    EXPECT_EQ(dialogs.shown().back().caption, "Befordringsudskrift");
    dialogs.verifyAndClear();
}

TEST_F(BefordringTest, TheWindowKeepsTheCriteriaInItsFileAndEditsThem)
{
    tests::TempDir dir;
    const QString file = dir.file("file_befordring.ini");
    {
        // The file does not exist yet, so the window opens with the five UVM criteria. The
        // enclosing block destroys the window before the file is read back at the end.
        TfrmUdskrivBefordring w(nullptr, false, {102}, file);
        EXPECT_EQ(w.windowTitle(), "Udskriv befordring");
        ASSERT_EQ(w.clbKriterier->count(), 5);
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(w.clbKriterier->item(i)->checkState(), Qt::Checked);
        EXPECT_FALSE(w.btnGem->isEnabled());

        // Editing without a chosen criterion.
        w.edAfstandMin->setText("3");
        // Setting the text from code does not emit textEdited, so the signal is sent by hand to
        // stand for the user's typing.
        Q_EMIT w.edAfstandMin->textEdited("3");
        EXPECT_TRUE(w.btnGem->isEnabled());
        dialogs.expectMessage("Du har ikke markeret et kriterie til redigering",
                              shell::MessageKind::Information);
        w.btnGem->click();

        // "2,5" typed is kept as "2.5"; a distance that is no number is refused.
        w.clbKriterier->setCurrentRow(1);
        // Choosing a row from code makes no click, so the handler is called directly to load the
        // criterion into the fields.
        w.clbKriterierClick();
        EXPECT_EQ(w.edFraTrin->text(), "4");
        w.edAfstandMin->setText("langt");
        Q_EMIT w.edAfstandMin->textEdited("langt");
        dialogs.expectError("Kriteriet \"UVM: 4-6. klasse, over 6 km.\": Afstand min. \"langt\" er "
                            "ikke et gyldigt tal.");
        w.btnGem->click();
        // The refused text must leave the stored distance as it was.
        EXPECT_EQ(w.Kriterier()[1].AfstandMin, "6");
        w.edAfstandMin->setText("2,5");
        Q_EMIT w.edAfstandMin->textEdited("2,5");
        w.btnGem->click();
        EXPECT_EQ(w.Kriterier()[1].AfstandMin, "2.5");
        EXPECT_FALSE(w.btnGem->isEnabled());

        // Moving on with pending edits asks first.
        w.edTilTrin->setText("8");
        Q_EMIT w.edTilTrin->textEdited("8");
        // The pending level 8 belongs to row 1, although row 2 is already the current one when the
        // question comes. "Yes" must store it in row 1 before the fields show row 2, whose levels
        // start at 7.
        dialogs.expectQuestion("Der er ændringer.\r\nØnsker du at gemme?", shell::Answer::Yes);
        w.clbKriterier->setCurrentRow(2);
        w.clbKriterierClick();
        EXPECT_EQ(w.Kriterier()[1].TilTrin, "8");
        EXPECT_EQ(w.edFraTrin->text(), "7");

        // Adding asks for a name, so the answer is queued before the button is clicked. The new
        // criterion goes to the end of the list and becomes the current row.
        dialogs.expectText("Giv evt. kriteriet et beskrivende navn", QString("Langt væk"));
        w.edFraTrin->setText("1");
        w.btnTilfoej->click();
        ASSERT_EQ(w.clbKriterier->count(), 6);
        EXPECT_EQ(w.clbKriterier->currentRow(), 5);
        EXPECT_EQ(w.Kriterier()[5].Beskrivelse, "Langt væk");

        w.btnUVM->click();
        EXPECT_EQ(w.clbKriterier->count(), 11);
        // Leaves just the edited row 1 and the added row 5 unticked. The remove button takes away
        // the ticked ones, so 9 of the 11 go and these two stay.
        for (int i = 0; i < w.clbKriterier->count(); ++i)
            w.clbKriterier->item(i)->setCheckState(i == 5 || i == 1 ? Qt::Unchecked : Qt::Checked);
        w.cbKoder->setChecked(true);
        EXPECT_FALSE(w.grdKoder->isHidden());
        w.grdKoder->selectRow(0);
        w.btnFjern->click();
        EXPECT_EQ(w.clbKriterier->count(), 2);
        // Removing also puts the fields back to their starting state: the code grid is hidden
        // again, and the code row selected above no longer counts in the filter.
        EXPECT_TRUE(w.cbHjemSkole->isChecked());
        EXPECT_TRUE(w.grdKoder->isHidden());
        EXPECT_TRUE(w.Filter().isEmpty());
        // Leaving the window by reject still keeps the edited criteria, as the file read below
        // shows.
        w.reject();
        dialogs.verifyAndClear();
    }
    const TKriterieLaesning saved = LoadCriteria(file, false);
    ASSERT_EQ(saved.Kriterier.size(), 2);
    EXPECT_EQ(saved.Kriterier[0].AfstandMin, "2.5");
    EXPECT_EQ(saved.Kriterier[1].Beskrivelse, "Langt væk");
}

TEST_F(BefordringTest, TheTransportCodesAreThoseValidInTheSchoolYear)
{
    tests::TempDir dir;
    TfrmUdskrivBefordring w(nullptr, false, {102}, dir.file("k.ini"));
    QStringList koder;
    // The grid is filled when the window opens, even though it stays hidden until the codes are
    // switched on.
    for (int i = 0; i < w.grdKoder->rowCount(); ++i)
        koder << w.grdKoder->item(i, 0)->text();
    EXPECT_EQ(koder, (QStringList{"Bus", "Taxa"}));
    EXPECT_TRUE(w.grdKoder->isHidden());
}

// The shipped label template on the real engine: the chosen pupils read back from the PDF.
TEST_F(BefordringTest, TheShippedLabelsPrintToAReadablePdf)
{
    engines.reset();
    school.exec("UPDATE TELEVOPLYSNINGER SET BEFORDRING_HS_ZONER = '2', BEFORDRING_HS_KODE = 1 "
                "WHERE ELEVID = 2004");
    tests::TempDir out;
    const QString pdf = out.file("befordring.pdf");
    printDialogs.answerOptions(1, pdf);
    QList<TKriterie> uvm = UvmKriterier();
    // Leaves only the first criterion ticked, so the pupils expected are 2004, 2008 and 2002, as
    // in the list test.
    for (int i = 1; i < uvm.size(); ++i)
        uvm[i].Valgt = false;
    PrintBefordringsetikette(nullptr, skoleaar(uvm));
    QProcess p;
    // Needs the pdftotext program on the machine; if it cannot be started, the wait below fails
    // the test. The final dash sends the text to standard output.
    p.start("pdftotext", {"-layout", pdf, "-"});
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    for (int id : {2004, 2008, 2002})
        EXPECT_TRUE(text.contains(name(id))) << id << "\n" << text.toStdString();
    // The blank after the name keeps a longer name that begins with the same letters from counting
    // as a match.
    EXPECT_FALSE(text.contains(name(2001) + u' ')) << text.toStdString();
    // Both values are those of pupil 2004: route 12 comes from SetUp and zone 2 from the update at
    // the start of this test.
    EXPECT_TRUE(text.contains("Rute 12, zone 2")) << text.toStdString();
    EXPECT_TRUE(text.contains("Skolebus")) << text.toStdString();
}

} // namespace
