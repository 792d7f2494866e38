/*
 * Checks what the enrolment list and label prints hand to the print engine, for the most part with
 * a recording engine in place of the real one. The first two tests need no database: one covers
 * how a stored value becomes printed text, the other which parents a record names. The rest share
 * a fixture that signs in an administration user and loads enrolments from a demo database. A test
 * there queues answers for the print dialogs, prints or opens a designer, and compares the
 * recorded rows, labels or samples and the log record. The last test prints to a real PDF and
 * reads its text back.
 */
#include "core/dataobjects/unit_of_work.h"
#include "core/dm/dm.h"
#include "core/user/bruger.h"
#include "enrolment/indskrivning.h"
#include "enrolment/indskrivning_populator.h"
#include "enrolment/indskrivning_udskrift.h"
#include "enrolment/print_def.h"
#include "enrolment/skole_indskrivning_form.h"
#include "enrolment/skole_sortering.h"
#include "enrolment/tests/indskrivning_fixture.h"
#include "printing/engine/value.h"
#include "printing/letters/brevflet_form.h"
#include "printing/letters/udskriv_hold.h"
#include "shell/grid/grid_view.h"
#include "tests/support/log_test_service.h"
#include "tests/support/recording_engines.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/scripted_modals.h"
#include "tests/support/scripted_print_dialogs.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_database.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QProcess>
#include <QSet>

namespace {

TEST(PrintDefField, ValuesAndEmptyValuesByType)
{
    // An invalid QVariant stands for an attribute with nothing stored. It is kept apart from an
    // empty string and an invalid QDate, which have cases of their own below.
    const QVariant null;
    // The same missing value prints differently by type: blank for 0, 2, 3 and 4, "0" for 1 and
    // "False" for 5. Type 5 thereby keeps three outcomes apart: true gives "1", false gives "0",
    // and null gives "False". Text that is not recognised as true, such as "ja", counts as false.
    const struct
    {
        quint8 type;
        QVariant attribute;
        QString expected;
    } cases[] = {
        {0, "Aaby Skole", "Aaby Skole"},
        {0, null, ""},
        {0, 1, "1"},
        {1, 7, "7"},
        {1, null, "0"},
        {1, "", "0"},
        {2, QDate(2027, 8, 9), "20270809"},
        {2, QDateTime(QDate(2027, 8, 9), QTime(10, 30)), "20270809"},
        {2, QDate(1899, 12, 30), ""}, // the zero date
        {2, QDate(), ""},
        {2, null, ""},
        {3, null, ""},
        {3, QDateTime(QDate(1899, 12, 30), QTime(0, 0)), ""},
        {4, null, ""},
        {5, true, "1"},
        {5, false, "0"},
        {5, "True", "1"},
        {5, "False", "0"},
        {5, "1", "1"},
        {5, "ja", "0"},
        {5, null, "False"},
    };
    for (const auto &c : cases) {
        TPrintDefField f{"Felt", "Felt", "", c.type};
        // quint8 is a character type, so without the cast a failure message would show an
        // unprintable character instead of the type number.
        EXPECT_EQ(f.Value(c.attribute), c.expected)
            << int(c.type) << " " << c.attribute.toString().toStdString();
    }
    // EmptyValue has to agree with what Value gives for null in the table above. Type 5 goes to
    // the engine as a number even though its empty value is the word "False".
    const struct
    {
        quint8 type;
        QString empty;
        int engineType;
    } kinds[] = {
        {0, "", report::TypeText}, {1, "0", report::TypeNumber}, {2, "", report::TypeDate},
        {3, "", report::TypeText}, {4, "", report::TypeText},    {5, "False", report::TypeNumber},
    };
    for (const auto &k : kinds) {
        TPrintDefField f{"Felt", "Felt", "", k.type};
        EXPECT_EQ(f.EmptyValue(), k.empty) << int(k.type);
        EXPECT_EQ(f.EngineType(), k.engineType) << int(k.type);
    }
    // A real date and time prints as text in the short format.
    EXPECT_FALSE(TPrintDefField({"Felt", "Felt", "", 3})
                     .Value(QDateTime(QDate(2026, 11, 2), QTime(10, 0)))
                     .isEmpty());
}

// The function returns one entry per record to print, and the entry tells which parents that
// record names. A list gives one entry whatever the parents' homes and post settings are. A label
// run may give two, one for each household, and there a parent who lives elsewhere needs the post
// flag to be named.
TEST(IndskrivningModtagere, ListsNameBothParentsLabelsSplitTheHousehold)
{
    using R = TForaelderRelation;
    // A default relation means there is no such parent. In the constants below the second flag
    // follows whether the parent receives post and the third whether the parent lives with the
    // child.
    const R none;
    const R homePost{true, true, true}, homeNoPost{true, false, true};
    const R awayPost{true, true, false}, awayNoPost{true, false, false};
    // The flags are mother, then father. ingen names neither, but it is still an entry: a child
    // without parents gets one record, not none.
    const TModtagere mor{true, false}, far{false, true}, begge{true, true}, ingen{};
    const struct
    {
        const char *what;
        R mor, far;
        // Tells whether the template uses any parent fields. If it does not, the two labels of a
        // split household would look the same, so homePost with awayPost gives {mor} instead of
        // {mor, far}.
        bool etiket, skabelonBrugerForaeldre;
        QList<TModtagere> expected;
    } cases[] = {
        {"list: both parents wherever they live", awayPost, awayPost, false, true, {begge}},
        {"list: only a father", none, homeNoPost, false, true, {far}},
        {"list: no parents", none, none, false, true, {ingen}},
        {"label: divorced, lives with the mother", homePost, awayPost, true, true, {mor, far}},
        {"label: the same without parent fields", homePost, awayPost, true, false, {mor}},
        {"label: both at home", homePost, homeNoPost, true, true, {begge}},
        {"label: both away, both receive post", awayPost, awayPost, true, true, {mor, far}},
        {"label: a mother at home without post still heads the first label",
         homeNoPost,
         awayPost,
         true,
         true,
         {mor, far}},
        {"label: only the father receives post", awayNoPost, awayPost, true, true, {far}},
        {"label: nobody receives post", awayNoPost, awayNoPost, true, true, {ingen}},
        {"label: no parents", none, none, true, true, {ingen}},
    };
    // The lists are compared element by element, so the order counts too: the mother's label comes
    // before the father's.
    for (const auto &c : cases)
        EXPECT_EQ(IndskrivningModtagere(c.mor, c.far, c.etiket, c.skabelonBrugerForaeldre),
                  c.expected)
            << c.what;
}

// Every name the list defines per record, from the definitions' tables.
QStringList expectedFieldNames()
{
    // These 13 names are used for the child, both parents and the siblings, so a field added here
    // is expected nine times per record.
    const QStringList person{"CPRNR",      "Fornavn", "Efternavn", "Skoledistrikt", "Adresse1",
                             "Adresse2",   "Postnr",  "ByNavn",    "TlfHjem",       "TlfMobil",
                             "TlfArbejde", "Email",   "Modersmål"};
    const QStringList skole{"Navn", "Skolekode", "Distrikt"};
    const QStringList klasse{"KlasseTrin", "KlasseSpor", "ElevTrin", "KlasseBetegnelse"};
    const QStringList indskrivning{"Kommentar",
                                   "Bornehave",
                                   "PladsfordelersNotat",
                                   "Oprettet_Tid",
                                   "IndskrevetTekst",
                                   "MaUdveksleMedBornehave",
                                   "SenesteOenskeAendring",
                                   "Sprogscreening",
                                   "Distriktskole",
                                   "FotoTilladelse",
                                   "TransportTilladelse",
                                   "FarveKode"};
    QStringList names;
    // The prefix carries its own final dot: "Mor.Person." and "Postnr" give "Mor.Person.Postnr".
    const auto add = [&](const QString &prefix, const QStringList &fields) {
        for (const QString &f : fields)
            names << prefix + f;
    };
    add("Person.", person);
    add("Mor.Person.", person);
    add("Far.Person.", person);
    add("Indskrivning.", indskrivning);
    // A wish adds 11 names: three for each of the school, the department and the alternative
    // department, one for the SFO and one for the start date. Three wishes make 33.
    for (int n = 1; n <= 3; ++n) {
        const QString w = QStringLiteral("Skoleønske%1.").arg(n);
        add(w + "Skole.", skole);
        add(w + "Afdeling.", skole);
        add(w + "AlternativAfdeling.", skole);
        add(w + "SFO.", {"Navn"});
        add(w + "Termin.", {"StartDato"});
    }
    add("AccepteretSkole.Skole.", skole);
    add("EtableretSkole.Skole.", skole);
    add("EtableretSkole.", klasse);
    // A sibling adds 20 names, so six make 120. With 39 for the child and parents, 12 for the
    // enrolment, 33 for the wishes and 10 for the accepted and established schools, the total is
    // 214.
    for (int n = 1; n <= 6; ++n) {
        const QString s = QStringLiteral("Søskende%1.").arg(n);
        add(s + "Person.", person);
        add(s + "Klasse.Skole.", skole);
        add(s + "Klasse.", klasse);
    }
    return names;
}

// Keeps duplicates and the order of the recording, so that a caller can compare the count with
// that of a set and discover a name sent twice.
QStringList namesOf(const report::RecordedEvent &e)
{
    QStringList names;
    for (const auto &v : e.values)
        names << v.first;
    return names;
}

// The demo's Lindby Kommune (860) in 2027/28, signed in at its administration, with the shared
// database's shipped templates.
class IndskrivningUdskriftTest : public tests::LogServiceTest
{
protected:
    void SetUp() override
    {
        // The base class is set up first and torn down last, because the tests read the log
        // records through it.
        tests::LogServiceTest::SetUp();
        school.attach(dm.pFIBDatabase);
        dm.pFIBDatabase.setDefaultTransaction(&dm.pFIBTransactionRead);
        shared.attach(dm.dbZOPShared);
        dm.AcquireSharedDb();
        // The prints are not handed a user, so the tests rely on the values set here. Skoleaar
        // 2027 comes out as Skole.Skoleår "2027/28", and the school's name as Skole.Navn
        // "Forvaltningen".
        TBruger &b = Bruger();
        b.Arbejdsdato = work;
        b.UdskriftDestination = -1;
        b.AktuelSkoleId = 6003;
        b.AktuelSkoleKode = "860900";
        b.Skoleaar = 2027;
        b.Skole = std::make_unique<TSkole>(6003);
        b.Skole->Skolekode = 860900;
        b.Skole->Skolenavn = "Forvaltningen";
        b.Skole->KommuneId = 860;
        b.Skole->AdminKommune = 860;
        b.Skole->Forvaltning = true;
        // The schools and the enrolments that load() fetches go through this one unit of work, so
        // they have the same lifetime within a test.
        unit = std::make_unique<TUnitOfWork>(dm.pFIBDatabase);
        TSkolePopulator schools(dm.pFIBDatabase, *unit);
        skoler = schools.LoadAll();
        TSkoleSortering::Sort(skoler, 860);
    }
    void TearDown() override
    {
        // The unit is dropped while the databases are still attached, and the shared database
        // acquired in SetUp is released after it.
        unit.reset();
        dm.ReleaseSharedDb();
        tests::LogServiceTest::TearDown();
    }

    // The enrolments in the order given, with their class history and the district schools.
    QList<TIndskrivning *> load(const QStringList &ids)
    {
        // The order of what LoadByIds returns is not relied on. The loops below rebuild it from
        // ids, which lets the tests address rows by position. An id that is not found is left out
        // without an error, so the tests check the number of rows first where they index into
        // them.
        TIndskrivningPopulator loader(dm.pFIBDatabase, *unit);
        QList<TIndskrivning *> list = loader.LoadByIds(860, ids);
        loader.LoadKlasseHistorik(list, QDate(2027, 8, 1));
        QList<TIndskrivning *> ordered;
        for (const QString &id : ids)
            for (TIndskrivning *i : list)
                if (i->Id.toInt() == id.toInt())
                    ordered << i;
        // Printing the list fails with "DistriktsSkoleSource is nil" if this is not set. The
        // enrolments get the address of the fixture's own list, which lives until the test is
        // over.
        for (TIndskrivning *i : ordered)
            i->SetDistriktSkoleSource(&skoler);
        return ordered;
    }
    QStringList printedCpr() const
    {
        const auto found = p19Records(
            [](const QJsonObject &o) { return o["short_message"] == "Udskrift af Indskrivning"; });
        // EXPECT_EQ lets the function go on after a failure, so the return below has to cope with
        // an empty list before it takes the first record.
        EXPECT_EQ(found.size(), 1);
        return found.isEmpty() ? QStringList() : persons(found[0]);
    }
    // Lene Holm's further children: Asta then has Bo and these as siblings.
    void addSiblingsOfAsta(int count)
    {
        // The numbers are built from n to stay unique: n = 2 gives ID 71002, the name Barn3 and
        // the CPR number 0101170002.
        for (int n = 0; n < count; ++n) {
            const int id = 71000 + n;
            // One of them has no postcode.
            school.exec(QStringLiteral("INSERT INTO TPERSON (ID, FORNAVN, EFTERNAVN, CPRNR, KON, "
                                       "ADRESSE1, POSTNR) VALUES (%1, 'Barn%2', 'Holm', "
                                       "'01011%3', 1, 'Lindevej 1', %4)")
                            .arg(id)
                            .arg(n + 1)
                            .arg(70000 + n)
                            .arg(n == 0 ? QStringLiteral("NULL") : QStringLiteral("6860")));
            // The children become siblings by sharing person 6201, Asta's mother. The relation row
            // takes the child's own ID as its key, so no second number series is needed.
            school.exec(QStringLiteral("INSERT INTO TPERSONRELATION (ID, HOVEDPERSONID, "
                                       "AFLEDTPERSONID, RELATIONSTYPE, FORALDRE, POSTMODTAGER) "
                                       "VALUES (%1, %1, 6201, 'Mor', 1, 1)")
                            .arg(id));
        }
    }

    const QDate work{2027, 9, 1};
    // Members are destroyed in reverse order, so dm goes before the two databases it is attached
    // to. Keep the databases declared above it.
    tests::TestDatabase school{local::SchemaKind::School, true};
    tests::TestDatabase shared{local::SchemaKind::Shared};
    TDM dm;
    tests::ScriptedDialogs dialogs;
    tests::ScriptedPrintDialogs printDialogs;
    std::unique_ptr<TUnitOfWork> unit;
    // Filled and sorted in SetUp before any enrolment is loaded. The enrolments point to this
    // list, so it must not be replaced while they are in use.
    QList<Skole::TSkole *> skoler;
};

TEST_F(IndskrivningUdskriftTest, TheListPrintsOneRecordPerChildWithEveryNameOnce)
{
    // Asta's mother has moved and her new postcode is not known yet.
    school.exec("UPDATE TPERSON SET ADRESSE1 = 'Ny vej 1', POSTNR = NULL WHERE ID = 6201");
    tests::RecordingEngines engines;
    printDialogs.answerOptions(2);
    // Asta wished her district school where her brother goes; Carl has not begun and has no
    // parents, wishes or permissions; Gustav is established at Dalby.
    TIndskrivningUdskrift::CreateForList(nullptr, load({"6001", "6002", "6006"}))->Print();
    const QList<report::RecordedEvent> rows = engines.last().rows();
    ASSERT_EQ(rows.size(), 3);
    QStringList expected = expectedFieldNames();
    for (const report::RecordedEvent &row : rows) {
        QStringList names = namesOf(row);
        // A name sent twice makes the list longer than the set. The comparison that follows is
        // made on sorted copies, since the order of the fields within a record is not under test.
        EXPECT_EQ(names.size(), QSet<QString>(names.begin(), names.end()).size());
        names.sort();
        expected.sort();
        EXPECT_EQ(names, expected);
    }

    const report::RecordedEvent &asta = rows[0];
    // The blank cases matter as much as the filled ones: a missing postcode has to print as
    // nothing and not as 0, and the town goes blank with it. Wishes and siblings that do not exist
    // still send their names, with empty values.
    const struct
    {
        const char *name, *value;
    } astas[] = {
        {"Person.Fornavn", "Asta"},
        {"Person.Skoledistrikt", "1"},
        {"Person.ByNavn", "Lindby"},
        {"Mor.Person.Fornavn", "Lene"},
        {"Mor.Person.Postnr", ""},
        {"Mor.Person.ByNavn", ""},
        {"Far.Person.Fornavn", "Mads"}, // no post for him, and on a list that does not matter
        {"Indskrivning.Kommentar", "Vil gerne gå med storebror"},
        {"Indskrivning.MaUdveksleMedBornehave", "1"},
        {"Indskrivning.Distriktskole", "Aaby Skole"},
        {"Indskrivning.FarveKode", "9755823"}, // accepted: the first wish is the district school
        {"Skoleønske1.Skole.Navn", "Aaby Skole"},
        {"Skoleønske1.Skole.Skolekode", "860001"},
        {"Skoleønske1.SFO.Navn", "SFO Aaby"},
        {"Skoleønske2.Skole.Navn", ""},
        {"AccepteretSkole.Skole.Navn", "Aaby Skole"},
        {"EtableretSkole.Skole.Navn", ""},
        {"Søskende1.Person.Fornavn", "Bo"},
        {"Søskende1.Klasse.Skole.Navn", "Aaby Skole"},
        {"Søskende1.Klasse.KlasseBetegnelse", "2.A"},
        {"Søskende2.Person.Fornavn", ""},
    };
    for (const auto &a : astas)
        EXPECT_EQ(asta.value(QString::fromUtf8(a.name)), QString::fromUtf8(a.value)) << a.name;

    const report::RecordedEvent &carl = rows[1];
    // "False" is what a type 5 field gives for null. A stored no would print as "0", so the two
    // stay distinguishable on paper.
    const struct
    {
        const char *name, *value;
    } carls[] = {
        {"Person.Fornavn", "Carl"},
        {"Mor.Person.Fornavn", ""},
        {"Indskrivning.FotoTilladelse", "False"}, // no answer stored for him
        {"Indskrivning.TransportTilladelse", "False"},
        {"Indskrivning.FarveKode", "9803995"}, // not begun
        {"Skoleønske1.Termin.StartDato", ""},
        {"Søskende1.Person.CPRNR", ""},
    };
    for (const auto &c : carls)
        EXPECT_EQ(carl.value(QString::fromUtf8(c.name)), QString::fromUtf8(c.value)) << c.name;
    // The expected text is built with the locale of the machine that runs the test, because the
    // short date format differs between locales.
    EXPECT_EQ(
        carl.value("Indskrivning.Oprettet_Tid"),
        QLocale().toString(QDateTime(QDate(2026, 11, 2), QTime(10, 5)), QLocale::ShortFormat));

    const report::RecordedEvent &gustav = rows[2];
    EXPECT_EQ(gustav.value("EtableretSkole.Skole.Navn"), "Dalby Skole");
    EXPECT_EQ(gustav.value("EtableretSkole.KlasseBetegnelse"), "1.B");
    EXPECT_EQ(gustav.value("Indskrivning.IndskrevetTekst"), "Dalby Skole");
    EXPECT_EQ(gustav.value("Indskrivning.FarveKode"), "0"); // established: no colour

    EXPECT_EQ(engines.last().lines("variable Skole.Skoleår = 2027/28").size(), 2);
    // Five persons: the three children and Asta's two parents. Her brother Bo is printed in her
    // row as a sibling but is not among those logged.
    EXPECT_EQ(printedCpr(),
              (QStringList{"0103214009", "0303850007", "0404860003", "0508214006", "1504214008"}));
}

TEST_F(IndskrivningUdskriftTest, AChildWithSevenSiblingsPrintsTheFirstSix)
{
    // Bo is already there, so six more make seven, one above the number of sibling groups in a
    // record.
    addSiblingsOfAsta(6);
    tests::RecordingEngines engines;
    printDialogs.answerOptions(2);
    TIndskrivningUdskrift::CreateForList(nullptr, load({"6001"}))->Print();
    const QList<report::RecordedEvent> rows = engines.last().rows();
    ASSERT_EQ(rows.size(), 1);
    int filled = 0;
    QStringList postnumre;
    for (int n = 1; n <= 6; ++n) {
        // The comparison adds 1 for each slot with the family name. Bo shares it, so six filled
        // slots give 6.
        filled += rows[0].value(QStringLiteral("Søskende%1.Person.Efternavn").arg(n)) == "Holm";
        postnumre << rows[0].value(QStringLiteral("Søskende%1.Person.Postnr").arg(n));
    }
    EXPECT_EQ(filled, 6);
    // One of the added siblings has NULL as postcode, which must come out blank and not be
    // converted to the number 0.
    EXPECT_FALSE(postnumre.contains("0"));
    for (const QString &name : namesOf(rows[0]))
        EXPECT_FALSE(name.startsWith(QString::fromUtf8("Søskende7"))) << name.toStdString();
}

TEST_F(IndskrivningUdskriftTest, LabelsGoToEachParentOfASplitHouseholdWhenTheTemplateNamesThem)
{
    // Frida lives with her mother Nina; her father Otto lives elsewhere; both receive post.
    // Asta lives with both parents.
    const struct
    {
        // The field names the recording engine reports for the template. With nullopt the outcome
        // is the same as for a template that uses the parents: Frida gets two labels. The second
        // case lists only fields of the child, so Frida gets one label, with her mother. Asta gets
        // one in both cases.
        std::optional<QStringList> usedNames;
        QStringList labels; // child:mother:father
    } cases[] = {
        {std::nullopt, {"Frida:Nina:", "Frida::Otto", "Asta:Lene:Mads"}},
        {QStringList{"Person.Fornavn", "Person.Adresse1"}, {"Frida:Nina:", "Asta:Lene:Mads"}},
    };
    for (const auto &c : cases) {
        report::RecordingSettings settings;
        settings.usedNames = c.usedNames;
        // Created anew for each case, because the settings are given at construction and last()
        // should refer to this case's run.
        tests::RecordingEngines engines(settings);
        printDialogs.chooseTemplate();
        printDialogs.answerOptions(2);
        TIndskrivningUdskriftEtiket::CreateForList(nullptr, load({"6005", "6001"}))->Print();
        QStringList labels;
        for (const report::RecordedEvent &e : engines.last().labels())
            labels << e.value("Person.Fornavn") + ":" + e.value("Mor.Person.Fornavn") + ":" +
                          e.value("Far.Person.Fornavn");
        EXPECT_EQ(labels, c.labels);
    }
    // Each run's record names every child and parent once, the two-label child too.
    const auto found = p19Records(
        [](const QJsonObject &o) { return o["short_message"] == "Udskrift af Indskrivning"; });
    ASSERT_EQ(found.size(), 2);
    // Both runs expect the same six persons, two children and four parents. In the second run Otto
    // is on no label, but the record names him all the same.
    for (const QJsonObject &o : found)
        EXPECT_EQ(persons(o), (QStringList{"0103214009", "0303850007", "0404860003", "0505870018",
                                           "0606880006", "1107214018"}));
}

TEST_F(IndskrivningUdskriftTest, NoChildrenOrAChildWithoutDistrictSchoolsStartsNoJob)
{
    tests::RecordingEngines engines;
    TIndskrivningUdskrift::CreateForList(nullptr, {})->Print();
    TIndskrivningUdskriftEtiket::CreateForList(nullptr, {})->Print();
    EXPECT_TRUE(engines.recordings().isEmpty());
    QList<TIndskrivning *> list = load({"6001"});
    // Undoes what load() has set, to reach the check that comes before a job is started.
    list[0]->SetDistriktSkoleSource(nullptr);
    EXPECT_EQ(
        tests::messageOf([&] { TIndskrivningUdskrift::CreateForList(nullptr, list)->Print(); }),
        "DistriktsSkoleSource is nil");
    EXPECT_TRUE(engines.recordings().isEmpty());
}

TEST_F(IndskrivningUdskriftTest, AFullPageTakesTheRecordAgainOnTheNext)
{
    report::RecordingSettings settings;
    // With room for one row the page is full when Carl's turn comes. The record that did not fit
    // has to be sent again after the page break; if the print moved on instead, Carl would be
    // missing.
    settings.rowsPerPage = 1;
    tests::RecordingEngines engines(settings);
    printDialogs.answerOptions(2);
    TIndskrivningUdskrift::CreateForList(nullptr, load({"6001", "6002"}))->Print();
    QStringList rows;
    for (const report::RecordedEvent &e : engines.last().rows())
        rows << QString::number(e.page) + ":" + e.value("Person.Fornavn");
    EXPECT_EQ(rows, (QStringList{"1:Asta", "2:Carl"}));

    // One label a sheet: Frida's second label, to her father, goes on the next sheet.
    printDialogs.chooseTemplate();
    printDialogs.answerOptions(2);
    TIndskrivningUdskriftEtiket::CreateForList(nullptr, load({"6005"}))->Print();
    QStringList labels;
    // Each of these labels names one parent and leaves the other blank, so joining the two fields
    // gives just "Nina" or "Otto".
    for (const report::RecordedEvent &e : engines.last().labels())
        labels << QString::number(e.page) + ":" + e.value("Mor.Person.Fornavn") +
                      e.value("Far.Person.Fornavn");
    EXPECT_EQ(labels, (QStringList{"1:Nina", "2:Otto"}));
}

TEST_F(IndskrivningUdskriftTest, TheDesignersOpenWithTheSamples)
{
    tests::RecordingEngines engines;
    for (const bool etiket : {false, true}) {
        QHash<QString, QString> samples;
        printDialogs.chooseTemplate();
        // The callback stands in for the designer window and copies the names with their sample
        // contents while the request exists. In the hash a repeated name would overwrite the
        // earlier one and lower the count checked below.
        printDialogs.answerDesigner([&](printing::DesignRequest &request) {
            for (const auto &n : request.names)
                samples.insert(n.name, n.contents);
        });
        if (etiket)
            TIndskrivningUdskriftEtiket::Create(nullptr)->Design();
        else
            TIndskrivningUdskrift::Create(nullptr)->Design();
        EXPECT_EQ(samples.value("Indskrivning.Kommentar"),
                  QString::fromUtf8("Forældres kommentar til indskrivning"));
        EXPECT_EQ(samples.value("Indskrivning.PladsfordelersNotat"),
                  "Pladsfordelers notat til indskrivning");
        EXPECT_EQ(samples.value(QString::fromUtf8("Mor.Person.Modersmål")), "Spansk");
        EXPECT_EQ(samples.value(QString::fromUtf8("Skoleønske3.Skole.Skolekode")), "100050");
        EXPECT_EQ(samples.value(QString::fromUtf8("Søskende6.Klasse.KlasseBetegnelse")), "7A");
        EXPECT_EQ(samples.value("Indskrivning.FotoTilladelse"), "True");
        EXPECT_EQ(samples.value("Indskrivning.FarveKode"), "0");
        // The school year and the school name are those of the signed-in user, not made-up samples
        // like the values above.
        EXPECT_EQ(samples.value(QString::fromUtf8("Skole.Skoleår")), "2027/28");
        EXPECT_EQ(samples.value("Skole.Navn"), "Forvaltningen");
        // The 214 record fields plus eight more, which include Skole.Skoleår and Skole.Navn, give
        // 222. Both designers must offer the same number.
        EXPECT_EQ(samples.size(), expectedFieldNames().size() + 8) << etiket;
    }
}

TEST_F(IndskrivningUdskriftTest, TheOverviewPrintsTheSelectionInTheGridsOrder)
{
    tests::RecordingEngines engines;
    auto w = TfrmSkoleIndskrivning::CreateForMunicipality(nullptr, work, 860, dm.pFIBDatabase);
    w->Open();
    // Nothing chosen: no job.
    w->cxgIndskrivning->selectIds({});
    w->findChild<QAction *>("actUdskrivListe")->trigger();
    w->findChild<QAction *>("actIndskrivningsetiket")->trigger();
    EXPECT_TRUE(engines.recordings().isEmpty());

    // Descending by first name puts Carl before Asta, the reverse of the order in which the ids
    // are selected below. The expected names can therefore only come from the grid's order.
    w->cxgIndskrivning->sortByField("FORNAVN", Qt::DescendingOrder);
    // The grid selects by person id, unlike load(), which takes enrolment ids: Asta is 6101 here
    // and 6001 there.
    w->cxgIndskrivning->selectIds({"6101", "6102"});
    printDialogs.answerOptions(2);
    w->findChild<QAction *>("actUdskrivListe")->trigger();
    QStringList names;
    for (const report::RecordedEvent &row : engines.last().rows())
        names << row.value("Person.Fornavn") + ":" + row.value("Indskrivning.FarveKode");
    EXPECT_EQ(names, (QStringList{"Carl:9803995", "Asta:9755823"}));

    // A child without an enrolment gets one first; the letters go to the chosen children.
    school.exec("INSERT INTO TPERSON (ID, FORNAVN, EFTERNAVN, CPRNR, FOEDDTO, KOMKOD, SKOLEKOD) "
                "VALUES (71100, 'Ida', 'Ny', '0101224000', '2022-01-01', 860, 1)");
    // The child was inserted behind the window's back, so the grid has to reload before she can be
    // selected.
    w->LoadIndskrivninger();
    w->cxgIndskrivning->selectIds({"71100", "6105"});
    tests::ScriptedModals modals;
    QStringList personer;
    bool tilForaeldre = false;
    // The handler gets the form while it is open, so what the test needs is copied out here.
    // Rejecting it closes the form without a letter being made.
    modals.expect("FormUdskrivHold", [&](QDialog &d) {
        auto &letter = static_cast<TFormUdskrivHold &>(d);
        personer = letter.PersonIds;
        tilForaeldre = letter.TilForaeldre;
        d.reject();
    });
    w->findChild<QAction *>("actForaeldreadresseret")->trigger();
    personer.sort();
    EXPECT_EQ(personer, (QStringList{"6105", "71100"}));
    EXPECT_TRUE(tilForaeldre);
    // Counts the rows instead of asking whether one exists, so that a second enrolment for the
    // same child, year and municipality would fail as well.
    EXPECT_EQ(school
                  .scalar("SELECT COUNT(*) FROM TINDSKRIVNING WHERE PERSON_ID = 71100 AND "
                          "SKOLEAR = 2027 AND KOMMUNE_ID = 860")
                  .toInt(),
              1);

    // The mail merge gets the chosen children as they are.
    QStringList flettes;
    modals.expect("frmBrevflet", [&](QDialog &d) {
        flettes = static_cast<TfrmBrevflet &>(d).PersonIds;
        d.reject();
    });
    w->findChild<QAction *>("actBrevflet")->trigger();
    flettes.sort();
    EXPECT_EQ(flettes, (QStringList{"6105", "71100"}));
}

// The shipped list template on the real engine: the demo's children read back from the PDF.
TEST_F(IndskrivningUdskriftTest, TheShippedListPrintsToAReadablePdf)
{
    tests::TempDir out;
    const QString pdf = out.file("indskrivning.pdf");
    printDialogs.answerOptions(1, pdf);
    TIndskrivningUdskrift::CreateForList(nullptr, load({"6001", "6005", "6006"}))->Print();
    QProcess p;
    // Needs pdftotext on the machine. The layout option keeps text that stands on one line of the
    // page together, which the fragments below rely on, and "-" sends the result to standard
    // output. If the program cannot start, waitForFinished returns false and the test stops there.
    p.start("pdftotext", {"-layout", pdf, "-"});
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    // The fragments are spread over the three children: Asta's wishes and brother, Frida's father
    // and Gustav's class. On a failure the whole text is shown, since a missing fragment alone
    // says little.
    for (const char *expected :
         {"Indskrivning 2027/28 Forvaltningen", "Barn: Asta Holm, 0103214009", "Mor: Lene Holm",
          "1. ønske: Aaby Skole (860001, distrikt 1), SFO Aaby", "Søskende 1: Bo Holm",
          "Accepteret: Dalby Skole", "Far: Otto Dal", "3. ønske: Dalby Skole", "start 09.08.2027",
          "Etableret: Dalby Skole (860005, distrikt 2) 1.B"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n"
                                                                << text.toStdString();
}

} // namespace
