/*
 * Prints the waiting list overview into recording engines and checks the rows it would put on
 * paper. The fixture points the current user at school 6050, print() runs one printout for school
 * year 2027 with the two hide flags and flattens the recorded rows to strings, and the test
 * compares those with the expected counts.
 */
#include "core/user/bruger.h"
#include "enrolment/venteliste_oversigt.h"
#include "printing/letters/tests/letter_print_fixture.h"
#include "tests/support/recording_engines.h"

#include <gtest/gtest.h>

namespace {

// The overview of Skovbrynet Skole's waiting list, from the shared database's template.
class VentelisteOversigtTest : public letters::testing::LetterPrintFixture
{
protected:
    void SetUp() override
    {
        LetterPrintFixture::SetUp();
        Bruger().AktuelSkoleId = 6050;
        Bruger().Skole->Id = 6050;
        Bruger().Skole->Skolenavn = QStringLiteral("Skovbrynet Skole");
    }
    QStringList print(bool skjulOptaget, bool skjulSenere)
    {
        printDialogs.answerOptions(2);
        TVenteListeOversigtUdskrift udskrift(nullptr, 121);
        udskrift.Skoleaar = 2027;
        udskrift.SkjulOptaget = skjulOptaget;
        udskrift.SkjulSenereStartaar = skjulSenere;
        udskrift.Print();
        QStringList rows;
        // The expected strings in the test depend on this order of the seven values and on the
        // single space between them.
        for (const report::RecordedEvent &r : engines.last().rows())
            rows << QStringList{r.value("Klassetrin"),
                                r.value("AntalAktive"),
                                r.value("AntalAktiveDrenge"),
                                r.value("AntalAktivePiger"),
                                r.value("AntalPassive"),
                                r.value("AntalPassivePiger"),
                                r.value("Total")}
                        .join(' ');
        return rows;
    }
    tests::RecordingEngines engines;
};

TEST_F(VentelisteOversigtTest, CountsByLevelHonourTheTwoHideFlags)
{
    // level, active, active boys, active girls, passive, passive girls, total; Kim has no sex.
    const struct
    {
        bool skjulOptaget, skjulSenere;
        QStringList rows;
    } cases[] = {
        {false, false, {"-1 1 1 0 0 0 1", "0 4 1 2 1 1 5"}},
        {true, false, {"-1 1 1 0 0 0 1", "0 3 0 2 1 1 4"}},
        {false, true, {"0 3 1 1 1 1 4"}},
    };
    // Hiding admitted children drops one boy at level 0, so its total goes from 5 to 4; hiding
    // later starts drops the whole -1 row and one active girl at level 0.
    for (const auto &c : cases)
        EXPECT_EQ(print(c.skjulOptaget, c.skjulSenere), c.rows) << c.skjulOptaget << c.skjulSenere;
    QStringList years;
    for (const report::RecordedEvent &e : engines.last().events)
        if (e.line.startsWith("print ->"))
            years << e.value("Skoleår");
    EXPECT_TRUE(years.contains("2027/2028")) << years.join(',').toStdString();
}

} // namespace
