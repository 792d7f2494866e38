/*
 * Checks how persons and school data are handed to a print job as named fields or variables. The
 * order of calls is fixed: define the names, open the persons of one type, place the dataset on
 * its first row, then set the values for one exam. Defining first gives each name a hidden, empty
 * start, so an exam with fewer than two persons prints blanks. The recording job keeps the
 * definitions, which the tests read back by name.
 */
#include "core/db/dataset.h"
#include "exams/tests/exams_fixture.h"
#include "exams/udskrift_helper.h"
#include "printing/engine/recording_engine.h"

#include <stdexcept>

using report::DefinedName;

namespace {

class UdskriftHelperTest : public examstest::ExamsFixture
{
protected:
    void SetUp() override
    {
        ExamsFixture::SetUp();
        // The names are defined on an open job, so a job that fails to open ends the setup here.
        ASSERT_EQ(job.LlJobOpen(), 0);
    }
    // An undefined name gives "<undefined>", so the tests can tell a field that was never declared
    // from one declared empty.
    QString field(const QString &name) const
    {
        const DefinedName *d = job.definitions().find(DefinedName::Kind::Field, name);
        return d ? d->contents : QStringLiteral("<undefined>");
    }
    report::RecordingEngine job;
};

} // namespace

TEST_F(UdskriftHelperTest, DeclaredPersonsAreHiddenAndEmptyUnlessSamplesAreAsked)
{
    TUdskriftHelper::DefineCensorFields(&job, false);
    TUdskriftHelper::DefineLaererFields(&job, false);
    EXPECT_EQ(field("Censor.Vis"), "0");
    EXPECT_EQ(field("Censor2.Vis"), "0");
    // The second person is declared in full even though nobody fills it, so a layout naming it
    // finds an empty value.
    EXPECT_EQ(field("Censor2.Beskikket"), "");
    EXPECT_EQ(field("Lærer2.MobilTlfnr"), "");
    EXPECT_EQ(field("Censor.Initialer"), "<undefined>") << "a censor has no initials";

    // With samples asked for, a field's content is its own short name and Vis is "1", so the
    // layout shows something recognisable while it is edited.
    TUdskriftHelper::DefineLaererFields(&job, true);
    EXPECT_EQ(field("Lærer.Skolekode"), "Skolekode");
    EXPECT_EQ(field("Lærer2.Skolenavn"), "Skolenavn");
    EXPECT_EQ(field("Lærer2.Vis"), "1");

    TUdskriftHelper::DefineCensorFields(nullptr, true); // no job: nothing happens
}

TEST_F(UdskriftHelperTest, AnExamsFirstTwoPersonsInTheirOrderFillTheFields)
{
    // A third teacher of exam 2001 and a teacher of another exam between them.
    school.exec("INSERT INTO TPROVE_TILFORORDNET (ID, PROVE_ID, TILFORORDNET_TYPE_ID, SORTERING, "
                "FORNAVN, EFTERNAVN, POSTNR) VALUES (5600, 2001, 2, 2, 'Bo', 'Juhl', 8830)");
    // Sorted 5, after Bo's 2, this teacher is the third of the exam and must not appear in either
    // of the two sets of fields.
    school.exec("INSERT INTO TPROVE_TILFORORDNET (ID, PROVE_ID, TILFORORDNET_TYPE_ID, SORTERING, "
                "FORNAVN, EFTERNAVN) VALUES (5601, 2001, 2, 5, 'Tredje', 'Lærer')");
    school.exec("INSERT INTO TPROVE_TILFORORDNET (ID, PROVE_ID, TILFORORDNET_TYPE_ID, SORTERING, "
                "FORNAVN, EFTERNAVN) VALUES (5602, 2002, 2, 1, 'Anden', 'Prøve')");

    db::DataSet teachers(&dm.pFIBDatabase, &dm.pFIBTransactionRead);
    // Type 2 is teachers, type 1 censors. The empty id list opens the teachers of every exam, so
    // SetLaererFields itself has to pick those of 2001.
    TUdskriftHelper::OpenTilforordnede(2, {}, teachers);
    TUdskriftHelper::DefineLaererFields(&job, false);
    // The setter reads on from the current row, so the dataset is placed on the first one before
    // the call.
    teachers.first();
    TUdskriftHelper::SetLaererFields(&job, teachers, 2001);
    EXPECT_EQ(field("Lærer.Navn"), "Anne Holm");
    EXPECT_EQ(field("Lærer.Initialer"), "AH");
    EXPECT_EQ(field("Lærer.Vis"), "1");
    EXPECT_EQ(field("Lærer2.Navn"), "Bo Juhl");
    // The insert gave only the postcode 8830; the town is looked up from it and the two are joined
    // to one address line.
    EXPECT_EQ(field("Lærer2.Adresse2"), "8830 Fjordby");
    // Bo was inserted without initials, so this also shows that Anne's "AH" does not carry over to
    // the second teacher.
    EXPECT_EQ(field("Lærer2.Initialer"), "");

    db::DataSet censors(&dm.pFIBDatabase, &dm.pFIBTransactionRead);
    TUdskriftHelper::OpenTilforordnede(1, "2001", censors);
    TUdskriftHelper::DefineCensorFields(&job, false);
    censors.first();
    TUdskriftHelper::SetCensorFields(&job, censors, 2001);
    EXPECT_EQ(field("Censor.Navn"), "Karen Lind");
    EXPECT_EQ(field("Censor.Tlf"), "86 11 22 33");
    EXPECT_EQ(field("Censor2.Vis"), "0") << "a single censor leaves the second hidden";
    EXPECT_EQ(field("Censor2.Navn"), "");

    // The ids become part of the SQL text, so a list holding anything else is refused with an
    // exception before a query runs.
    EXPECT_THROW(TUdskriftHelper::OpenTilforordnede(1, "2001) OR (1=1", censors),
                 std::invalid_argument);
}

TEST_F(UdskriftHelperTest, AnExamsPersonsAsVariablesAndTheSchoolHeader)
{
    // The same lookup as field(), but among the variables: the job keeps the two kinds apart, and
    // one name may exist in either.
    const auto variable = [&](const QString &name) {
        const DefinedName *d = job.definitions().find(DefinedName::Kind::Variable, name);
        return d ? d->contents : QStringLiteral("<undefined>");
    };
    db::DataSet censors(&dm.pFIBDatabase, &dm.pFIBTransactionRead);
    TUdskriftHelper::DefineCensorVariables(&job, false);
    TUdskriftHelper::OpenTilforordnede(1, "2002", censors);
    censors.first();
    TUdskriftHelper::SetCensorVariables(&job, censors, 2002);
    // The dataset is empty here, so the declared values have to stay as they were: hidden and
    // blank.
    EXPECT_EQ(variable("Censor.Vis"), "0") << "an exam without censor";
    EXPECT_EQ(variable("Censor2.Vis"), "0");
    EXPECT_EQ(variable("Censor.Navn"), "");
    EXPECT_EQ(field("Censor.Vis"), "<undefined>") << "variables, not fields";

    db::DataSet teachers(&dm.pFIBDatabase, &dm.pFIBTransactionRead);
    TUdskriftHelper::DefineLaererVariables(&job, true);
    EXPECT_EQ(variable("Lærer.Skolekode"), "Skolekode");
    TUdskriftHelper::OpenTilforordnede(2, "2001", teachers);
    teachers.first();
    // The names were declared with sample texts, and setting the exam's persons must replace them
    // with real values.
    TUdskriftHelper::SetLaererVariables(&job, teachers, 2001);
    EXPECT_EQ(variable("Lærer.Navn"), "Anne Holm");
    EXPECT_EQ(variable("Lærer.Vis"), "1");

    Bruger().Skole->Adresse1 = "Skovbakkevej 12";
    Bruger().Skole->Postnr = 8210;
    Bruger().AktuelSkoleNavn = "Demoskolen";
    TUdskriftHelper::DefineSkoleVariables(&job, Bruger());
    // The school code comes from the fixture's user, while the name, address and postcode are the
    // ones set just above. The numeric postcode arrives as plain text.
    EXPECT_EQ(variable("Skole.Skolekode"), "751001");
    EXPECT_EQ(variable("Skole.Navn"), "Demoskolen");
    EXPECT_EQ(variable("Skole.Skoleår"), "2026");
    EXPECT_EQ(variable("Skole.Adresse"), "Skovbakkevej 12");
    EXPECT_EQ(variable("Skole.Postnr"), "8210");
    EXPECT_EQ(variable("Skole.Leder.Navn"), "Birgit Leder");
    // The head's name is given under two variable names, and both must be filled alike.
    EXPECT_EQ(variable("Skole.Ledernavn"), "Birgit Leder");
    TUdskriftHelper::DefineSkoleVariables(nullptr, Bruger());
}
