/*
 * Runs label and letter jobs against the demo school and checks what reaches the report engine.
 * The dialogs are scripted before the job starts, the job runs through a recording engine, and the
 * tests then read back the variables of each printed label or the print record left behind.
 * Expected rows follow the job's sorting and not the order of the ids passed in. The last test
 * goes through the designer instead and collects the sample contents.
 */
#include "core/db/query.h"
#include "core/dm/dm.h"
#include "core/net/country_settings.h"
#include "core/user/bruger.h"
#include "printing/letters/tests/letter_print_fixture.h"
#include "printing/letters/udskrift_post.h"
#include "tests/support/recording_engines.h"
#include "tests/support/scripted_print_dialogs.h"
#include "tests/support/test_database.h"

#include <gtest/gtest.h>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <stdexcept>

namespace {

// The letters and labels on the demo school through the recording engine.
class UdskriftPostTest : public letters::testing::LetterPrintFixture
{
protected:
    // Prints labels to the ids and returns what each label's named variables held, a label a line.
    QStringList labels(const QStringList &ids, bool tilForaeldre, int siblingFilter = 0)
    {
        // The answers have to be in place before Print, which asks for the template and the
        // options while it runs.
        printDialogs.chooseTemplate(0, siblingFilter);
        printDialogs.answerOptions(2);
        TUdskriftEtiket etiket(nullptr, ids, tilForaeldre);
        etiket.Print();
        QStringList out;
        for (const report::RecordedEvent &e : engines.last().labels())
            out << QStringList{e.value("Modtager.Fornavn"), e.value("Modtager.Mor.Fornavn"),
                               e.value("Modtager.Far.Fornavn"), e.value("Modtager.Adresse1"),
                               e.value("Modtager.Mor.Adresse1")}
                       .join('|');
        // Each line holds five values in fixed order: the pupil's first name, the first names in
        // the Mor and Far fields, the pupil's address and the address in the Mor fields. An absent
        // value leaves its place empty, so "Lukas|||Lindevej 4|" is a pupil addressed without any
        // custodian.
        return out;
    }

    // As a fixture member it is in place before a test body starts its job, and each test gets a
    // fresh one.
    tests::RecordingEngines engines;
};

// A custodian who gets a letter alone stands in the Mor fields, whether mother or father: Jens and
// Peter both appear there, with Far left empty. Parents at the same address share one label, as
// Mette and Lars do.
TEST_F(UdskriftPostTest, LabelsToCustodiansGoWhereTheParentsLiveAndGetPost)
{
    // Emma: both parents at home. Freja: her mother at home, her father elsewhere with post.
    // Lukas: his parents elsewhere without post. Alexander: his mother has died.
    // By class, then name: Lukas has no class, Alexander is in 3.A, the girls in 7.B.
    EXPECT_EQ(labels({"2001", "2003", "2950", "2006"}, true),
              (QStringList{"Lukas|||Lindevej 4|", "Alex|Jens||Engvej 9|Engvej 9",
                           "Emma|Mette|Lars|Fjordvej 12|Fjordvej 12",
                           "Freja|Sofie||Bakkegade 3|Bakkegade 3",
                           "Freja|Peter||Bakkegade 3|Havnegade 7, 2. th"}));
    // Four ids give five labels because Freja's parents live apart and each gets one.
    EXPECT_EQ(engines.last().labels().size(), 5);
}

TEST_F(UdskriftPostTest, TheRecipientVariablesOfAPupil)
{
    // The job is run directly here, since labels() keeps only five of the variables.
    printDialogs.chooseTemplate();
    printDialogs.answerOptions(2);
    TUdskriftEtiket etiket(nullptr, {"2950", "2001"}, false);
    etiket.Print();
    const auto all = engines.last().labels();
    ASSERT_EQ(all.size(), 2);
    // Sorted by class, then name: Lukas has no class.
    const report::RecordedEvent &lukas = all[0];
    // The stored ten digits come out with a hyphen after the sixth. The first six are the day,
    // month and year of birth, so 100314 agrees with the date 20140310 below.
    EXPECT_EQ(lukas.value("Modtager.CPRnummer"), "100314-4069");
    EXPECT_EQ(lukas.value("Modtager.Postdistrikt"), "Fjordby");
    EXPECT_EQ(lukas.value("Modtager.Fødselsdato"), "20140310");
    const report::RecordedEvent &emma = all[1];
    EXPECT_EQ(emma.value("Modtager.CPRnummer"), "140313-4038");
    EXPECT_EQ(emma.value("Modtager.Klasse.Betegnelse"), "7.B");
    EXPECT_EQ(emma.value("Modtager.Klasse.Klassetrin"), "7");
    EXPECT_EQ(emma.value("Modtager.Klasse.Klassespor"), "B");
    EXPECT_EQ(emma.value("Modtager.Elevnummer"), "1");
    EXPECT_EQ(emma.value("UNI.LOGIN"), "emma1234");
    EXPECT_EQ(emma.value("Modtager.Mor.CPRnummer"), "120584-4038");
    EXPECT_EQ(emma.value("Skole.Navn"), "Fjordby Skole");
    // Her picture cannot be fetched here: the place stays empty and the labels are printed.
    EXPECT_EQ(emma.value("Modtager.Billede"), "");
}

TEST_F(UdskriftPostTest, TheSiblingFilterAppliesBeforeTheCustodiansAreFormed)
{
    // Emma and Oliver are siblings, and filter 1 leaves only Oliver of the two. His row is then
    // given both parents, which shows that the custodians are formed from the pupils that remain.
    EXPECT_EQ(labels({"2001", "2002"}, true, 1),
              (QStringList{"Oliver|Mette|Lars|Fjordvej 12|Fjordvej 12"}));
    ASSERT_NE(printDialogs.lastChooserRequest(), nullptr);
    EXPECT_TRUE(printDialogs.lastChooserRequest()->showSiblingFilter);
}

TEST_F(UdskriftPostTest, AnAdministrationIsOfferedNoSiblingFilter)
{
    // CreateController reads this flag to decide whether the filter is offered, so it has to be
    // set before the job runs. The printed labels do not matter here and are ignored.
    Bruger().Skole->Forvaltning = true;
    labels({"2001"}, false);
    ASSERT_NE(printDialogs.lastChooserRequest(), nullptr);
    EXPECT_FALSE(printDialogs.lastChooserRequest()->showSiblingFilter);
}

TEST_F(UdskriftPostTest, AnEmptyListPrintsOneLabelWithEmptyValues)
{
    // With no recipients the first row is already past the end, so each variable is defined as
    // empty and printing stops after that one label. Four separators are what five empty values
    // leave. No number was collected, so no record is written.
    const QStringList printed = labels({}, true);
    EXPECT_EQ(printed, (QStringList{"||||"}));
    EXPECT_TRUE(records("Udskrift af etiketter").isEmpty());
}

TEST_F(UdskriftPostTest, ThePrintRecordNamesThePupilsAndTheCustodiansAddressed)
{
    // Two pupils give four numbers: their own and those of Freja's two parents. Lukas's parents
    // get no post, so they are not named although the job is addressed to custodians.
    labels({"2003", "2950"}, true);
    const auto found = records("Udskrift af etiketter");
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(persons(found[0]),
              (QStringList{"1003144069", "1411794039", "2209134058", "2508884020"}));
}

TEST_F(UdskriftPostTest, AnIdThatIsNoWholeNumberPrintsNothing)
{
    // One bad id refuses the whole list, including the valid 2001. The exception leaves Print
    // before a row is fetched, so the engine has no labels.
    printDialogs.chooseTemplate();
    printDialogs.answerOptions(2);
    TUdskriftEtiket etiket(nullptr, {"2001", "2002 OR 1=1"}, false);
    EXPECT_THROW(etiket.Print(), std::invalid_argument);
    EXPECT_TRUE(engines.last().labels().isEmpty());
}

TEST_F(UdskriftPostTest, LettersCarryTheirTextAndTheDesignShowsTheSample)
{
    // Brevtekst is set before Print because it is read again for each recipient's variables.
    printDialogs.chooseTemplate();
    printDialogs.answerOptions(2);
    TUdskriftBrev brev(nullptr, {"2001"}, false);
    brev.Brevtekst = QStringLiteral("{\\rtf1 Hej}");
    brev.Print();
    const auto all = engines.last().labels();
    ASSERT_EQ(all.size(), 1);
    EXPECT_EQ(all[0].value("Brevtekst"), "{\\rtf1 Hej}");
    // The id depends both on the kind of print and on whether it goes to pupils or custodians:
    // letters use 2 and 51, labels 3 and 52.
    EXPECT_EQ(brev.GetUdskriftId(), 2);
    EXPECT_EQ(TUdskriftBrev(nullptr, true).GetUdskriftId(), 51);
    EXPECT_EQ(TUdskriftEtiket(nullptr, true).GetUdskriftId(), 52);
    EXPECT_EQ(TUdskriftEtiket(nullptr, false).GetUdskriftId(), 3);
    EXPECT_TRUE(engines.last().lines().contains("option 10 = 1"));
}

} // namespace

namespace {

TEST_F(UdskriftPostTest, TheDesignerShowsSamplesOfEveryName)
{
    // The callback fills this map by reference while DesignBreve runs, so the map is complete when
    // the call returns.
    QHash<QString, QString> samples;
    printDialogs.chooseTemplate();
    printDialogs.answerDesigner([&](printing::DesignRequest &request) {
        for (const report::DefinedName &n : request.names)
            samples.insert(n.name, n.contents);
    });
    DesignBreve(nullptr, true);
    // No pupil is loaded when designing, so these are the invented values. The number passes
    // through the same formatting as a real one: 0101141234 becomes 010114-1234. The school's name
    // is the exception and comes from the current school.
    EXPECT_EQ(samples.value("Brevtekst"), "Dette er indholdet af brevet.");
    EXPECT_EQ(samples.value("Modtager.CPRnummer"), "010114-1234");
    EXPECT_EQ(samples.value("Modtager.Fødselsdato"), "20140101");
    EXPECT_EQ(samples.value("Modtager.Klasse.Modtageklasse"), "True");
    EXPECT_EQ(samples.value("Modtager.Billede"), "");
    EXPECT_EQ(samples.value("Skole.Navn"), "Fjordby Skole");
    EXPECT_TRUE(samples.contains("Befordring.SkoleTilInstitution.Zoner"));
    EXPECT_TRUE(samples.contains("UNI.LOGIN_IS_FIXED"));
}

} // namespace
