/*
 * Checks the bulk change of exams both as plain rules and through its dialog. The rule tests call
 * the functions that build the UPDATE, turn the typed fields into a row and validate them. The
 * dialog tests register a callback that fills in the modal window and closes it, call
 * ShowProveMasseAendring, and then read the database. The two tabs save differently: exam fields
 * are written on OK, while a censor or teacher is added at once by its own button and stays even
 * if the dialog is cancelled.
 */
#include "core/dm/dm.h"
#include "core/user/bruger.h"
#include "exams/prove_masse_aendring.h"
#include "exams/prove_masse_aendring_rules.h"
#include "exams/tests/exams_fixture.h"
#include "shell/date_edit.h"
#include "shell/validator.h"
#include "tests/support/scripted_modals.h"

#include <gtest/gtest.h>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

namespace {

// Each ticked box adds its own assignment, always in the same order. A date box stands for three
// columns, the date with its start and end time, so ticking Dato2 alone sets DATO2, START_KL2 and
// SLUT_KL2.
TEST(ProveMasseTildelinger, TheTickedBoxesInTheirFixedOrder)
{
    const struct
    {
        TProveMasseValg valg;
        QString forventet;
    } cases[] = {
        {{}, ""},
        {{.Betegnelse = true}, "BETEGNELSE = :BETEGNELSE"},
        {{.Dato2 = true}, "DATO2 = :DATO2,START_KL2 = :START_KL2,SLUT_KL2 = :SLUT_KL2"},
        {{true, true, true, true, true, true},
         "BETEGNELSE = :BETEGNELSE, PROVETERMIN = :PROVETERMIN, PROVELOKALER = :PROVELOKALER, "
         "FORBEREDELSESLOKALER = :FORBEREDELSESLOKALER, DATO = :DATO,START_KL = :START_KL,"
         "SLUT_KL = :SLUT_KL, DATO2 = :DATO2,START_KL2 = :START_KL2,SLUT_KL2 = :SLUT_KL2"},
        {{.Forberedelseslokaler = true, .Dato1 = true},
         "FORBEREDELSESLOKALER = :FORBEREDELSESLOKALER, DATO = :DATO,START_KL = :START_KL,"
         "SLUT_KL = :SLUT_KL"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ProveMasseTildelinger(c.valg), c.forventet) << c.forventet.toStdString();

    // The ids are written into the statement as numbers, while the new values stay parameters.
    EXPECT_EQ(ProveMasseUpdateSql({.Provetermin = true}, {7, 62001}),
              "UPDATE TPROVE SET PROVETERMIN = :PROVETERMIN WHERE (ID IN (7,62001))");
    // No ticked box or no exam gives an empty text, so no UPDATE with an empty SET or an empty IN
    // list is ever built.
    EXPECT_EQ(ProveMasseUpdateSql({}, {7}), "");
    EXPECT_EQ(ProveMasseUpdateSql({.Betegnelse = true}, {}), "");
}

TEST(TilforordnetRaekke, TypeSchoolTeacherPhonesAndPostcode)
{
    // Formatting is stripped only where the school has a phone format.
    QString &format = Bruger().Skole->TelefonFormat;
    // The reference reaches into the user's school, which other tests share, so the old format is
    // kept and put back at the end. The loop uses only EXPECT, which does not return early, so a
    // failed comparison does not skip the restoring.
    const QString formatFoer = format;
    format = QStringLiteral("xx xx xx xx");
    const QVariant ingen;
    const struct
    {
        // The box that is shown decides which id is kept: the first case carries both school 3 and
        // teacher 101, but only the school box is visible, so the teacher becomes null. With no
        // type chosen the type is 0 and both ids are null. The postcode is kept only if it is a
        // number once trimmed: " 8000 " gives 8000, while "80a0" gives null.
        TTilforordnetInput input;
        int type;
        QVariant skole, laerer, postnr;
        QString tlf, mobil;
    } cases[] = {
        {{.TypeValgt = true,
          .SkoleVist = true,
          .SkoleId = 3,
          .LarerId = 101,
          .Postnr = "8830",
          .Telefon = "86 11 22 33",
          .Mobil = "20\t30 40 50"},
         1,
         3,
         ingen,
         8830,
         "86112233",
         "20304050"},
        {{.TypeValgt = true, .LaererVist = true, .SkoleId = 3, .LarerId = 101, .Postnr = "Århus"},
         2,
         ingen,
         101,
         ingen,
         "",
         ""},
        {{.TypeValgt = true, .SkoleVist = true, .Postnr = " 8000 "}, 1, ingen, ingen, 8000, "", ""},
        {{.SkoleId = 3, .LarerId = 101, .Postnr = "80a0", .Telefon = "+45 12"},
         0,
         ingen,
         ingen,
         ingen,
         "+4512",
         ""},
    };
    for (const auto &c : cases) {
        const TTilforordnetRaekke r = TilforordnetRaekke(c.input);
        EXPECT_EQ(r.Type, c.type);
        // Null is compared on its own, because toInt turns a null into 0 and would hide the
        // difference between a missing id and a stored 0.
        EXPECT_EQ(r.SkoleId.isNull(), c.skole.isNull());
        EXPECT_EQ(r.SkoleId.toInt(), c.skole.toInt());
        EXPECT_EQ(r.LarerId.isNull(), c.laerer.isNull());
        EXPECT_EQ(r.LarerId.toInt(), c.laerer.toInt());
        EXPECT_EQ(r.Postnr.isNull(), c.postnr.isNull()) << c.input.Postnr.toStdString();
        EXPECT_EQ(r.Postnr.toInt(), c.postnr.toInt());
        // Spaces and tabs are removed but a leading plus stays: "+45 12" becomes "+4512".
        EXPECT_EQ(r.Telefon, c.tlf);
        EXPECT_EQ(r.Mobil, c.mobil);
    }
    format = formatFoer;
}

// Only the first problem is reported. The first case has a bad email and a bad phone number and
// must name the email. Blank fields pass, so the fourth case gets as far as the missing type.
TEST(TilfoejKontrol, EmailThenPhoneThenMobileThenType)
{
    const struct
    {
        TTilforordnetInput input;
        TTilfoejFejl::Felt felt;
    } cases[] = {
        {{.TypeValgt = true, .Telefon = "1-2", .Email = "ikke en adresse"}, TTilfoejFejl::Email},
        {{.TypeValgt = true, .Telefon = "12-12-12-12", .Mobil = "x", .Email = "a@b.dk"},
         TTilfoejFejl::Telefon},
        {{.TypeValgt = true, .Telefon = "45 12341234", .Mobil = "1212;1212"}, TTilfoejFejl::Mobil},
        {{.Telefon = "  ", .Mobil = "", .Email = " "}, TTilfoejFejl::Type},
        {{.TypeValgt = true, .Telefon = "+46 12 34 12 34", .Email = "a.b@skole.dk"},
         TTilfoejFejl::Ingen},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TilfoejKontrol(c.input).felt, c.felt) << c.input.Email.toStdString();

    const QStringList email = ProveMasseEmailFejl().split("\r\n");
    // Fifteen pieces, because the text ends with a line break and the split leaves an empty piece
    // after it.
    ASSERT_EQ(email.size(), 15);
    EXPECT_EQ(email[0], "Email adressen er ugyldig, det indtastede adresse skal enten rettes eller "
                        "slettes.");
    EXPECT_EQ(email[2], "Her er nogle regler for Email adressens format:");
    EXPECT_EQ(email[9], "En gyldig Email adresse overholder international standarder for email "
                        "formattet. ");
    EXPECT_TRUE(email[12].startsWith("Eksempel på en gyldig email adresse: "));
    // Both lead-in texts are 37 characters long, so mid(37) leaves just the examples. Running them
    // through the validator keeps the help text in step with the rule it explains.
    EXPECT_TRUE(TValidator::IsValidEmail(email[12].mid(37)));
    EXPECT_TRUE(email[13].startsWith("Eksempel på ugyldige email adresser: "));
    for (const QString &ugyldig : email[13].mid(37).split(", "))
        EXPECT_FALSE(TValidator::IsValidEmail(ugyldig)) << ugyldig.toStdString();
    EXPECT_EQ(email[14], ""); // the final line break
    // No type is chosen here either, yet the mobile number is reported, since it is checked first.
    EXPECT_EQ(TilfoejKontrol({.Mobil = "1212;1212"}).tekst.split("\r\n").first(),
              "Ugyldigt telefonnummer.");
}

// Three exams of the demo school's 2026/27 made for these tests, with dates, times and rooms.
class ProveMasseTest : public examstest::DemoSchoolYearTest
{
protected:
    // The body runs after the members declared below are initialised, so ids is already filled.
    // START_KL2 and SLUT_KL2 are left out and start as NULL.
    ProveMasseTest()
    {
        for (int id : ids)
            school.exec(QString("INSERT INTO TPROVE (ID, SKOLEARID, PROVEBEKENDTGORELSEID, "
                                "BETEGNELSE, DATO, START_KL, SLUT_KL, DATO2, PROVETERMIN, "
                                "PROVELOKALER) VALUES (%1, 102, 2001, 'Hold %1', '2027-05-04', "
                                "'09:00', '12:00', '2027-05-06', 'Maj', 'Aulaen')")
                            .arg(id));
    }
    QVariant value(const QString &sql) { return school.scalar(sql); }
    // Joins one expression over the test's own exams into a single text, which lets a test compare
    // before and after. A NULL makes the whole || expression NULL, so it is used with columns that
    // the constructor has filled.
    QString exams(const QString &columns)
    {
        return value("SELECT LIST(X, '|') FROM (SELECT " + columns +
                     " AS X FROM TPROVE WHERE ID >= 62000 AND ID < 63000 ORDER BY ID)")
            .toString();
    }
    // Counts the whole table, demo rows included, so the tests compare with a count taken at their
    // start.
    int censors() { return count("SELECT COUNT(*) FROM TPROVE_TILFORORDNET"); }

    const QList<int> ids{62001, 62002, 62003};
    tests::ScriptedModals modals;
};

TEST_F(ProveMasseTest, OkWithNothingTickedWritesNothingAndReturnsTrue)
{
    const QString foer = exams("BETEGNELSE || DATO || START_KL || PROVETERMIN");
    // The callback must be registered before the dialog is opened, because ShowProveMasseAendring
    // returns only once the callback has closed it.
    modals.expect("frmProveMasseAendring", [](QDialog &d) {
        EXPECT_EQ(d.windowTitle(), "Masseprøve ændring/masse tilføj...");
        auto &w = static_cast<TfrmProveMasseAendring &>(d);
        EXPECT_EQ(w.pcMasse->currentIndex(), 0);
        EXPECT_EQ(w.pcMasse->tabText(0), "Prøve");
        EXPECT_EQ(w.pcMasse->tabText(1), "Censor/Lærer");
        EXPECT_FALSE(w.edBetegnelse->isEnabled());
        // Setting text from code works on a disabled field too. The text must still not be
        // written, since the tick decides and not the content.
        w.edBetegnelse->setText("Ikke skrevet");
        EXPECT_EQ(w.cbProvetermin_Tekst->count(), 2);
        w.btnOk->click();
    });
    EXPECT_TRUE(ShowProveMasseAendring(nullptr, ids, {"Maj/juni", "December"}));
    // Nothing ticked is no error: the dialog answers true and the exams read as before.
    EXPECT_EQ(exams("BETEGNELSE || DATO || START_KL || PROVETERMIN"), foer);
}

// Ticks some boxes and leaves others, to show that a ticked empty field erases the old value while
// an unticked one keeps it.
TEST_F(ProveMasseTest, TickedFieldsAreWrittenOnEveryExamAndEmptyDatesAndTimesAsNull)
{
    modals.expect("frmProveMasseAendring", [](QDialog &d) {
        auto &w = static_cast<TfrmProveMasseAendring &>(d);
        w.cbDato1->setChecked(true);
        EXPECT_TRUE(w.deDato1->isEnabled());
        // An empty date with its box ticked means NULL. The times beside it are empty as well, so
        // the 09:00 and 12:00 from the constructor must go too.
        w.deDato1->setValue(QDate());
        w.cbDato2->setChecked(true);
        w.deDato2->setValue(QDate(2027, 6, 9));
        // Typed without a leading zero and expected in the database as 08:30.
        w.edStartKl2->setText("8:30");
        w.cbProvetermin->setChecked(true);
        w.cbProvetermin_Tekst->setCurrentText("December");
        w.cbBetegnelse->setChecked(true);
        // The apostrophe would end a quoted SQL text, so it shows that the value reaches the
        // database intact.
        w.edBetegnelse->setText("9.A's hold");
        w.btnOk->click();
    });
    EXPECT_TRUE(ShowProveMasseAendring(nullptr, ids));
    // All conditions sit in one count, so each of the three exams must meet every one.
    // PROVELOKALER was not ticked and must still be Aulaen.
    EXPECT_EQ(count("SELECT COUNT(*) FROM TPROVE WHERE ID IN (62001, 62002, 62003) AND DATO IS "
                    "NULL AND START_KL IS NULL AND SLUT_KL IS NULL AND DATO2 = '2027-06-09' AND "
                    "START_KL2 = '08:30' AND SLUT_KL2 IS NULL AND PROVETERMIN = 'December' AND "
                    "BETEGNELSE = '9.A''s hold' AND PROVELOKALER = 'Aulaen'"),
              3);
    // Exams not given are left alone.
    EXPECT_EQ(value("SELECT DATO FROM TPROVE WHERE ID = 2001").toDate(), QDate(2027, 5, 4));
}

// Shows the two ways of saving side by side: the censor is in the database while the dialog is
// still open, and cancelling afterwards drops the pending exam change but not the censor.
TEST_F(ProveMasseTest, TilfoejAddsTheCensorAtOnceAndAnnullerChangesNoExam)
{
    const int foer = censors();
    const QString proverFoer = exams("BETEGNELSE || DATO");
    modals.expect("frmProveMasseAendring", [&](QDialog &d) {
        auto &w = static_cast<TfrmProveMasseAendring &>(d);
        w.pcMasse->setCurrentIndex(1);
        EXPECT_TRUE(w.cbSkole->isHidden());
        EXPECT_TRUE(w.cbLaerer->isHidden());
        w.cbType->setCurrentIndex(0); // "Censor": the school is asked for
        // Qt emits activated only when a user picks an entry, not on setCurrentIndex. The test
        // therefore emits it itself, which makes the window show the school box.
        w.cbType->activated(0);
        EXPECT_FALSE(w.cbSkole->isHidden());
        EXPECT_TRUE(w.cbLaerer->isHidden());
        w.cbSkole->setCurrentIndex(w.cbSkole->findData(3));
        w.edFornavn->setText("Karen");
        w.edEfternavn->setText("Lind");
        w.edPostnr->setText("88a0"); // letters: no error, the postcode is stored as NULL
        w.edTelefon->setText("86 11 22 33");
        w.edEmail->setText("karen.lind@demo.invalid");
        // The answer must be waiting before the click, since the question is asked and answered
        // inside it.
        dialogs.expectQuestion("Vil du tilføje denne lærer eller censor?\rNB! Denne handling kan "
                               "ikke fortrydes!",
                               shell::Answer::Yes);
        w.btnTilfoej->click();
        // One row for each of the three exams, already visible before the dialog closes.
        EXPECT_EQ(censors(), foer + 3);
        // The fields and the type are cleared.
        EXPECT_EQ(w.cbType->currentIndex(), -1);
        EXPECT_TRUE(w.edFornavn->text().isEmpty());
        EXPECT_TRUE(w.cbSkole->isHidden());

        w.pcMasse->setCurrentIndex(0);
        w.cbBetegnelse->setChecked(true);
        w.edBetegnelse->setText("Ikke skrevet");
        w.btnAnnuller->click();
    });
    // Cancelling returns false, even though the three censor rows have been added.
    EXPECT_FALSE(ShowProveMasseAendring(nullptr, ids));
    EXPECT_TRUE(dialogs.messageTexts().isEmpty());
    // The phone number keeps its spaces, because they are stripped only for a school that has a
    // phone format. The unused teacher id is stored as NULL and not as 0.
    EXPECT_EQ(count("SELECT COUNT(*) FROM TPROVE_TILFORORDNET WHERE PROVE_ID IN (62001, 62002, "
                    "62003) AND TILFORORDNET_TYPE_ID = 1 AND SORTERING = 0 AND FORNAVN = 'Karen' "
                    "AND EFTERNAVN = 'Lind' AND SKOLEID = 3 AND LARERID IS NULL AND POSTNR IS NULL "
                    "AND TLF = '86 11 22 33' AND EMAIL = 'karen.lind@demo.invalid'"),
              3);
    EXPECT_EQ(exams("BETEGNELSE || DATO"), proverFoer);
}

// The teacher's side of the same tab: the second type shows the teacher box in place of the school
// box and stores type 2 with a teacher id and no school.
TEST_F(ProveMasseTest, ChoosingATeacherFillsThePersonAndAddsATeacherRow)
{
    modals.expect("frmProveMasseAendring", [&](QDialog &d) {
        auto &w = static_cast<TfrmProveMasseAendring &>(d);
        w.cbType->setCurrentIndex(1); // "Lærer" in the place of "Skole"
        w.cbType->activated(1);
        EXPECT_TRUE(w.cbSkole->isHidden());
        EXPECT_FALSE(w.cbLaerer->isHidden());
        const int laerer = w.cbLaerer->findData(101);
        ASSERT_GE(laerer, 0);
        // Here setCurrentIndex is enough: the names are filled in when the index changes, without
        // activated being emitted.
        w.cbLaerer->setCurrentIndex(laerer);
        EXPECT_FALSE(w.edFornavn->text().isEmpty());
        EXPECT_FALSE(w.edEfternavn->text().isEmpty());
        dialogs.expectQuestion("", shell::Answer::Yes);
        w.btnTilfoej->click();
        // No exam box is ticked, so OK only closes the dialog with true. The teacher row was added
        // by the click before it.
        w.btnOk->click();
    });
    EXPECT_TRUE(ShowProveMasseAendring(nullptr, {62002}));
    EXPECT_EQ(count("SELECT COUNT(*) FROM TPROVE_TILFORORDNET WHERE PROVE_ID = 62002 AND "
                    "TILFORORDNET_TYPE_ID = 2 AND LARERID = 101 AND SKOLEID IS NULL"),
              1);
}

// Both the email and the phone number are wrong, and the test mends the first to reach the second,
// following the order of TilfoejKontrol.
TEST_F(ProveMasseTest, TilfoejWithABadFieldShowsItsBoxAndAddsNothing)
{
    const int foer = censors();
    modals.expect("frmProveMasseAendring", [&](QDialog &d) {
        auto &w = static_cast<TfrmProveMasseAendring &>(d);
        w.cbType->setCurrentIndex(0);
        w.cbType->activated(0);
        w.edFornavn->setText("Karen");
        w.edTelefon->setText("12-12-12-12");
        w.edEmail->setText("karen lind@demo");
        w.btnTilfoej->click();
        // One entry means that only the error was shown. The fields are checked before the
        // question, so the user is never asked to confirm input that cannot be added.
        ASSERT_EQ(dialogs.shown().size(), 1u);
        EXPECT_EQ(dialogs.shown()[0].text, ProveMasseEmailFejl());
        EXPECT_EQ(dialogs.shown()[0].kind, shell::MessageKind::Error);
        // The focus moves to the field that has to be corrected.
        EXPECT_EQ(d.focusWidget(), w.edEmail);

        // An empty email is accepted, so the next click goes on to the phone number.
        w.edEmail->clear();
        w.btnTilfoej->click();
        ASSERT_EQ(dialogs.shown().size(), 2u);
        EXPECT_TRUE(dialogs.shown()[1].text.startsWith("Ugyldigt telefonnummer.\r\n"));
        EXPECT_EQ(d.focusWidget(), w.edTelefon);
        // Nothing was asked, nothing cleared.
        EXPECT_EQ(w.edFornavn->text(), "Karen");
        EXPECT_EQ(censors(), foer);
        w.btnAnnuller->click();
    });
    EXPECT_FALSE(ShowProveMasseAendring(nullptr, ids));
    EXPECT_EQ(censors(), foer);
}

// Shows that the rows are added exam by exam and do not stand or fall together.
TEST_F(ProveMasseTest, ADatabaseErrorStopsTilfoejAndKeepsTheRowsAddedBeforeIt)
{
    // The trigger refuses the second of the three exams only, which leaves one exam before the
    // failure and one after it.
    school.exec("CREATE TRIGGER TEST_TILFORORDNET_NEJ FOR TPROVE_TILFORORDNET BEFORE INSERT AS "
                "BEGIN IF (NEW.PROVE_ID = 62002) THEN EXCEPTION E_PRV_OPRET_GUIDE 'Nej.'; END");
    const int foer = censors();
    modals.expect("frmProveMasseAendring", [&](QDialog &d) {
        auto &w = static_cast<TfrmProveMasseAendring &>(d);
        w.cbType->setCurrentIndex(0);
        w.cbType->activated(0);
        w.edFornavn->setText("Karen");
        dialogs.expectQuestion("", shell::Answer::Yes);
        w.btnTilfoej->click();
        // The first entry is the question and the second the error from the database.
        ASSERT_EQ(dialogs.shown().size(), 2u);
        EXPECT_EQ(dialogs.shown()[1].kind, shell::MessageKind::Error);
        // After an error the fields keep their content, whereas a successful addition clears them.
        EXPECT_EQ(w.edFornavn->text(), "Karen");
        w.btnAnnuller->click();
    });
    EXPECT_FALSE(ShowProveMasseAendring(nullptr, ids));
    // One row more, not three and not none: 62001 was stored before the failure and stays, 62002
    // was refused, and 62003 was not added after it.
    EXPECT_EQ(censors(), foer + 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM TPROVE_TILFORORDNET WHERE PROVE_ID = 62001 AND "
                    "FORNAVN = 'Karen'"),
              1);
}

} // namespace
