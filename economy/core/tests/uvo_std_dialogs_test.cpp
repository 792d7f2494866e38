/*
 * Tests the small standard dialogs of the economy part together with the plain functions behind
 * them. The rule functions are checked directly from tables of inputs and expected results,
 * without a database or a window. The dialog tests run on the economy fixture: a script for the
 * dialog is queued first, then the blocking call opens the dialog, the script fills in fields and
 * closes it, and the test checks what the call returned or wrote back. What a cancelled dialog
 * leaves behind differs from dialog to dialog, so those results are pinned one by one. The last
 * tests cover the version numbers of code, database and update script.
 */
#include "economy/core/uvo_std_dialogs.h"

#include "economy/core/tests/economy_fixture.h"
#include "economy/core/uvo_dialog_rules.h"
#include "economy/core/uvo_version_info.h"
#include "shell/date_edit.h"
#include "shell/modal_runner.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/scripted_modals.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace {

// Opens the economy system on top of the base fixture, which has to be set up first. Tests that
// use only the rule functions do without this class and run as plain TEST cases.
class StdDialogsTest : public economytest::EconomyTest
{
protected:
    void SetUp() override
    {
        economytest::EconomyTest::SetUp();
        open();
    }

    // Sends the focus-out event straight to the field, so its leave handling runs although the
    // dialog is never shown and no field has real focus.
    static void leave(QWidget *field)
    {
        QFocusEvent out(QEvent::FocusOut);
        QApplication::sendEvent(field, &out);
    }

    // Read once when the test object is made, so all expectations within one test count from the
    // same day.
    const QDate today = QDate::currentDate();
};

// Takes the amount in øre and gives it two decimals: kr(123450) is 1234,50 and kr(5) is 0,05.
db::Decimal kr(qint64 ore)
{
    return db::Decimal(ore, 2);
}

} // namespace

// Fixes the order of the checks. An empty date is reported first, then a date before the minimum,
// then one before today. 1 November breaks both limits and gets the message about the minimum,
// while 30 November with a minimum of 1 November passes that limit and fails on today. A date
// equal to either limit is accepted.
TEST(UvoDialogRules, AngivDatoRefusesEmptyPastAndTooEarlyDates)
{
    const QDate today(2026, 12, 1);
    // The message writes the minimum date in the short format of the default locale, so the
    // expected text is built the same way instead of being spelled out.
    const QString min = QLocale().toString(QDate(2026, 12, 11), QLocale::ShortFormat);
    const struct
    {
        QDate date;
        QDate minDate;
        QString expected;
    } cases[] = {
        {QDate(), QDate(), "Datoen mangler"},
        {QDate(2026, 11, 30), QDate(), "Dato må ikke være tidligere end dagsdato."},
        {QDate(2026, 12, 1), QDate(), ""},
        {QDate(2026, 12, 6), QDate(2026, 12, 11), "Dato må ikke være tidligere end " + min + "."},
        {QDate(2026, 11, 1), QDate(2026, 12, 11), "Dato må ikke være tidligere end " + min + "."},
        {QDate(2026, 12, 11), QDate(2026, 12, 11), ""},
        {QDate(2026, 11, 30), QDate(2026, 11, 1), "Dato må ikke være tidligere end dagsdato."},
    };
    for (const auto &c : cases)
        EXPECT_EQ(UvoAngivDatoFejl(c.date, c.minDate, today), c.expected)
            << c.date.toString(Qt::ISODate).toStdString();
}

TEST(UvoDialogRules, RegulatedAmountsBothWaysInWholeOre)
{
    const struct
    {
        db::Decimal base;
        db::Decimal factor;
        db::Decimal regulated;
    } cases[] = {
        {kr(100000), {25000, 4}, kr(102500)},  {kr(0), {25000, 4}, kr(0)},
        {kr(12345), {19700, 4}, kr(12588)}, // 125.8819.. rounds to 125.88
        {kr(-20000), {100000, 4}, kr(-22000)}, {kr(100000), {0, 4}, kr(100000)},
        {kr(2), {250000, 4}, kr(3)}, // 0.025 exactly: the half goes away from zero
    };
    for (const auto &c : cases) {
        EXPECT_EQ(UvoReguleretBeloeb(c.base, c.factor), c.regulated)
            << c.base.toString().toStdString();
        // Dividing the rounded amount must lead back to the same base. 125,88 / 1.0197 is about
        // 123,448, which rounds to 123,45, and 0,03 / 1.25 is 0,024, which rounds to 0,02.
        EXPECT_EQ(UvoBaseBeloeb(c.regulated, c.factor).toString(), c.base.rescaled(2).toString())
            << "back from " << c.regulated.toString().toStdString();
    }
}

TEST(UvoDialogRules, AmountsAreWrittenAndReadTheDanishWay)
{
    // Written amounts have two decimals, a comma before them and a point between groups of three
    // digits, also when the amount is below one krone.
    EXPECT_EQ(UvoAmountText(kr(123450)), "1.234,50");
    EXPECT_EQ(UvoAmountText(kr(-700)), "-7,00");
    EXPECT_EQ(UvoAmountText(kr(123456789)), "1.234.567,89");
    EXPECT_EQ(UvoAmountText(kr(5)), "0,05");

    // "." is only a thousands mark before groups of three digits; every other text is refused.
    const std::optional<db::Decimal> none;
    // An empty text counts as 0,00, and spaces around the number are ignored. More than two
    // decimals are rounded with the half going away from zero, so "-0,125" gives -0,13 and
    // "12,345" gives 12,35. "1.234" is 1234,00, but "0.500" is refused because a lone zero cannot
    // lead a thousands group. The largest amount taken is 9.999.999.999.999,99, and the next whole
    // krone is too much.
    const struct
    {
        QString text;
        std::optional<db::Decimal> amount;
    } cases[] = {
        {"1.234,5", kr(123450)},
        {" 300 ", kr(30000)},
        {"-0,125", kr(-13)},
        {"", kr(0)},
        {"12a", none},
        {"12.5", none},
        {"1.2", none},
        {"1.234,50", kr(123450)},
        {"1.234.567,89", kr(123456789)},
        {"12,345", kr(1235)},
        {",5", kr(50)},
        {"1.23.4", none},
        {"1.234", kr(123400)},
        {"-1.234,50", kr(-123450)},
        {"0.500", none},
        {".500", none},
        {"1.234,5.0", none},
        {"1,2,3", none},
        {"abc", none},
        {"9.999.999.999.999,99", kr(999999999999999)},
        {"10.000.000.000.000", none},
        {"-10000000000000", none},
        {"99999999999999999999", none},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(UvoAmountFromText(c.text), c.amount) << c.text.toStdString();
        // The error function must agree with the parser on every row: its text is empty exactly
        // when an amount could be read.
        EXPECT_EQ(UvoAmountTextError(c.text).isEmpty(), c.amount.has_value())
            << c.text.toStdString();
    }
    EXPECT_EQ(UvoAmountTextError("12.5"),
              QString::fromUtf8("\"12.5\" er ikke et beløb. Skriv ører efter komma og eventuelt "
                                "punktum mellem tusinder, f.eks. 1.234,50."));
    // This number does not fit in 64 bits, while the next one does and only passes the amount
    // limit. Both must give the "for stort" message and not the one about how an amount is
    // written.
    EXPECT_EQ(UvoAmountTextError("99999999999999999999"),
              QString::fromUtf8("Beløbet \"99999999999999999999\" er for stort."));
    EXPECT_EQ(UvoAmountTextError("10.000.000.000.000"),
              QString::fromUtf8("Beløbet \"10.000.000.000.000\" er for stort."));
}

// TfrmVaelgBeloeb shows the amount with the opposite sign and turns it back on OK: -250,00 opens
// as 250,00, and a typed 300 returns -300,00. An empty title falls back to "Indtast beløb".
// TfrmVaelgBelob, spelled with one letter less, turns no sign.
TEST_F(StdDialogsTest, AnAmountIsEditedWithItsSignTurned)
{
    tests::ScriptedModals modals;
    // The script is queued before Execute because Execute does not return until the dialog is
    // closed, and the dialog is closed from inside this lambda.
    modals.expect("frmVaelgBeloeb", [](QDialog &d) {
        auto &w = static_cast<TfrmVaelgBeloeb &>(d);
        EXPECT_EQ(w.edBeloeb->text(), "250,00");
        EXPECT_EQ(w.windowTitle(), "Indtast beløb");
        w.edBeloeb->setText("300");
        tests::clickButton(d, "btnOk");
    });
    EXPECT_EQ(TfrmVaelgBeloeb::Execute(nullptr, "", kr(-25000)), kr(-30000));
    modals.expect("frmVaelgBeloeb", [](QDialog &d) {
        EXPECT_EQ(d.windowTitle(), "Depositum");
        static_cast<TfrmVaelgBeloeb &>(d).edBeloeb->setText("300");
        d.reject();
    });
    // Rejecting gives 0,00, neither the typed 300 nor the -250,00 passed in, so a caller cannot
    // tell a cancel from an entered zero.
    EXPECT_EQ(TfrmVaelgBeloeb::Execute(nullptr, "Depositum", kr(-25000)), kr(0));
    modals.expect("frmVaelgBelob", [](QDialog &d) {
        static_cast<TfrmVaelgBelob &>(d).edBeloeb->setText("12,5");
        d.reject();
    });
    EXPECT_EQ(TfrmVaelgBelob::Execute(nullptr), kr(1250)) << "whatever closed it";
}

TEST_F(StdDialogsTest, TheAmountDialogsRefuseATextThatIsNoAmountOnOk)
{
    tests::ScriptedModals modals;
    tests::ScriptedDialogs dialogs;
    // Each dialog is given "abc" and "12.5" first: both are refused and the dialog stays open,
    // then "1.234,50" is taken.
    const auto typeAndOk = [&dialogs](QDialog &d, TUvoAmountEdit *edit) {
        for (const QString typo : {"abc", "12.5"}) {
            edit->setText(typo);
            // The warning comes up during the click on OK, so it must be announced before the
            // click.
            dialogs.expectMessage(UvoAmountTextError(typo), shell::MessageKind::Warning);
            tests::clickButton(d, "btnOk");
            EXPECT_TRUE(d.isVisible()) << typo.toStdString();
            // A result of 0 together with a visible window shows that OK was stopped, and not that
            // the dialog was closed as rejected.
            EXPECT_EQ(d.result(), 0);
        }
        edit->setText("1.234,50");
        tests::clickButton(d, "btnOk");
    };
    modals.expect("frmVaelgBelob",
                  [&](QDialog &d) { typeAndOk(d, static_cast<TfrmVaelgBelob &>(d).edBeloeb); });
    EXPECT_EQ(TfrmVaelgBelob::Execute(nullptr), kr(123450));
    modals.expect("frmVaelgBeloeb",
                  [&](QDialog &d) { typeAndOk(d, static_cast<TfrmVaelgBeloeb &>(d).edBeloeb); });
    // The typed 1.234,50 comes back negative because this dialog turns the sign, unlike the one
    // before it.
    EXPECT_EQ(TfrmVaelgBeloeb::Execute(nullptr, "", kr(0)), kr(-123450));
    modals.expect("frmBeregnReguleretSats", [&](QDialog &d) {
        auto &w = static_cast<TfrmBeregnReguleretSats &>(d);
        typeAndOk(d, w.edBaseBeloeb);
    });
    {
        // This dialog is run directly instead of through an Execute call, so the object is still
        // alive after closing and its field can be read.
        TfrmBeregnReguleretSats w;
        ASSERT_EQ(shell::runModal(w), QDialog::Accepted);
        EXPECT_EQ(w.edBaseBeloeb->Value(), kr(123450));
    }
    // Closed another way on a typo, the plain amount dialog gives nothing, not 0,00.
    modals.expect("frmVaelgBelob", [](QDialog &d) {
        static_cast<TfrmVaelgBelob &>(d).edBeloeb->setText("12.5");
        d.reject();
    });
    // After a reject this dialog still reads its field. "12,5" gave 12,50 in the test above, but
    // "12.5" cannot be read as an amount, so the result is empty.
    EXPECT_EQ(TfrmVaelgBelob::Execute(nullptr), std::nullopt);
}

// Runs the dialog with validation on and a minimum ten days ahead, which is also the date it opens
// with. A date five days ahead is after today but before the minimum, so OK shows a message and
// keeps the dialog open.
TEST_F(StdDialogsTest, AngivDatoStaysOpenOnARefusedDate)
{
    tests::ScriptedModals modals;
    tests::ScriptedDialogs dialogs;
    const QDate min = today.addDays(10);
    modals.expect("frmAngivDato", [&](QDialog &d) {
        auto &w = static_cast<TfrmAngivDato &>(d);
        EXPECT_EQ(w.edDato->value(), min);
        EXPECT_EQ(w.lblTekst->text(), "Rykkes efter");
        w.edDato->setValue(today.addDays(5));
        tests::clickButton(d, "btnOk");
        EXPECT_TRUE(w.isVisible()) << "refused";
        // Stops the script here when no message was shown, since the next lines index the first
        // entry.
        ASSERT_EQ(dialogs.shown().size(), 1u);
        EXPECT_EQ(dialogs.shown()[0].text, "Dato må ikke være tidligere end " +
                                               QLocale().toString(min, QLocale::ShortFormat) + ".");
        EXPECT_EQ(dialogs.shown()[0].caption, "Ugyldig dato");
        QTest::keyClick(&w, Qt::Key_Escape);
        EXPECT_TRUE(w.isVisible()) << "Escape is blocked after a refusal";
        // A refusal sets BlockClose, which makes Escape do nothing. The flag is cleared when the
        // date field gets focus, and the event is sent by hand so that this does not depend on
        // real window focus.
        QFocusEvent in(QEvent::FocusIn);
        QApplication::sendEvent(w.edDato, &in);
        EXPECT_FALSE(w.BlockClose);
        w.edDato->setValue(today.addDays(12));
        tests::clickButton(d, "btnOk");
    });
    EXPECT_EQ(TfrmAngivDato::Execute(nullptr, "Rykkes efter", true, min), today.addDays(12));

    modals.expect("frmAngivDato", [](QDialog &d) {
        auto &w = static_cast<TfrmAngivDato &>(d);
        EXPECT_EQ(w.lblTekst->text(), "Skal først rykkes efter ");
        EXPECT_TRUE(w.edDato->isEmpty());
        tests::clickButton(d, "btnAnnuller");
    });
    // Cancel gives no value at all. That differs from the next case, where OK on an empty field
    // gives a value holding an empty date.
    EXPECT_EQ(TfrmAngivDato::Execute(nullptr, "", true, QDate()), std::nullopt);

    modals.expect("frmAngivDato", [](QDialog &d) { tests::clickButton(d, "btnOk"); });
    EXPECT_EQ(TfrmAngivDato::Execute(nullptr, "", false, QDate()), QDate())
        << "without validation an empty date is taken";
}

// These dialogs hand back the date on screen however they are closed. The caller's variable is
// both the start value and the result, and for AskBogforingsdato only the returned bool tells
// whether the user confirmed.
TEST_F(StdDialogsTest, PostingDateDialogsReturnTheDateShown)
{
    tests::ScriptedModals modals;
    QDate dato;
    modals.expect("frmVaelgBogforingsdato", [&](QDialog &d) {
        auto &w = static_cast<TfrmVaelgBogforingsdato &>(d);
        EXPECT_EQ(w.windowTitle(), "Bogfør");
        // An empty date passed in opens the dialog on today.
        EXPECT_EQ(w.edDato->value(), today);
        w.edDato->setValue(QDate(2026, 12, 24));
        QTest::keyClick(&w, Qt::Key_Escape);
    });
    EXPECT_FALSE(AskBogforingsdato(nullptr, "Bogfør", dato));
    EXPECT_EQ(dato, QDate(2026, 12, 24)) << "changed although not confirmed";
    modals.expect("frmVaelgBogforingsdato", [&](QDialog &d) {
        // The date left behind by the cancelled call is the start value of this one.
        EXPECT_EQ(static_cast<TfrmVaelgBogforingsdato &>(d).edDato->value(), QDate(2026, 12, 24));
        tests::clickButton(d, "btnOk");
    });
    EXPECT_TRUE(AskBogforingsdato(nullptr, "Bogfør", dato));
    modals.expect("frmVaelgBogforingsdato", [&](QDialog &d) { d.reject(); });
    EXPECT_EQ(TfrmVaelgBogforingsdato::Execute(nullptr, "Dato"), today);

    // The from date passed in is not shown: the field opens empty although fra is 2020-01-01. Both
    // variables are overwritten even though the dialog is rejected.
    QDate fra(2020, 1, 1), til;
    modals.expect("frmUvoVaelgPeriode", [&](QDialog &d) {
        auto &w = static_cast<TfrmUvoVaelgPeriode &>(d);
        EXPECT_TRUE(w.edFraDato->isEmpty());
        EXPECT_EQ(w.edTilDato->value(), today);
        w.edFraDato->setValue(QDate(2026, 1, 1));
        d.reject();
    });
    TfrmUvoVaelgPeriode::Execute(nullptr, fra, til);
    EXPECT_EQ(fra, QDate(2026, 1, 1));
    EXPECT_EQ(til, today);
}

// The two dates are put in order when a field is left, and the field just left wins. Leaving the
// to date at 1 March pulls a from date of 10 March down to 1 March. When the dates are already in
// order, as with 1 April and 1 May, neither is moved.
TEST_F(StdDialogsTest, TheDateIntervalKeepsFromBeforeTo)
{
    TfrmDatointervalDlg w;
    EXPECT_EQ(w.GetFraDato(), today);
    EXPECT_EQ(w.GetTilDato(), today);
    w.SetFraDato(QDate(2026, 3, 10));
    w.SetTilDato(QDate(2026, 3, 1));
    leave(w.edTilDato);
    EXPECT_EQ(w.GetFraDato(), QDate(2026, 3, 1)) << "the to date pulls the from date down";
    w.SetFraDato(QDate(2026, 4, 1));
    leave(w.edFraDato);
    EXPECT_EQ(w.GetTilDato(), QDate(2026, 4, 1)) << "the from date pushes the to date up";
    w.SetTilDato(QDate(2026, 5, 1));
    leave(w.edTilDato);
    EXPECT_EQ(w.GetFraDato(), QDate(2026, 4, 1));
}

TEST_F(StdDialogsTest, TheRegulatedRateFollowsEitherField)
{
    // The demo's regulation of April 2026 is in force.
    TfrmBeregnReguleretSats w;
    EXPECT_EQ(w.windowTitle(), "Beregn Basebeløb");
    EXPECT_EQ(w.Faktor, db::Decimal(25000, 4));
    // The field is emptied first because key clicks add to the text already there. No focus change
    // is sent, so the other field has to follow the typing itself: 1000 * 1.025 is 1025, and the
    // other way 2050 / 1.025 is 2000.
    w.edBaseBeloeb->clear();
    QTest::keyClicks(w.edBaseBeloeb, "1000");
    EXPECT_EQ(w.edReguleretBeloeb->text(), "1.025,00");
    w.edReguleretBeloeb->clear();
    QTest::keyClicks(w.edReguleretBeloeb, "2050");
    EXPECT_EQ(w.edBaseBeloeb->text(), "2.000,00");
}

TEST_F(StdDialogsTest, WithoutARegulationTheRateDialogIsNotMade)
{
    // Marks every regulation as deleted instead of removing the rows, so the lookup must skip
    // deleted ones. The constructor then fails with the message checked here.
    school.exec("UPDATE TUVOLO_REGULERINGSFAKTOR SET DELETED = 1");
    EXPECT_EQ(economytest::messageOf([] { TfrmBeregnReguleretSats w; }),
              "Regulerings faktor ikke fundet.");
}

// Covers two unrelated dialogs. The memo is turned into a plain message window: the yes button is
// hidden, the no button reads "Ok" and the lines are joined with line breaks. The accounting year
// dialog writes its dates back only on OK, so after Escape slut is still 31 December.
TEST_F(StdDialogsTest, LinesMemoAndNewAccountingYear)
{
    tests::ScriptedModals modals;
    modals.expect("frmMemoDlg", [](QDialog &d) {
        auto &w = static_cast<TfrmMemoDlg &>(d);
        EXPECT_EQ(w.windowTitle(), "Periodiserings status");
        EXPECT_FALSE(w.btnJa->isVisible());
        EXPECT_EQ(w.btnNej->text(), "Ok");
        EXPECT_EQ(w.mmTekst->toPlainText(), "linje 1\nlinje 2");
        tests::clickButton(d, "btnNej");
    });
    TfrmMemoDlg::ShowLines(nullptr, "Periodiserings status", {"linje 1", "linje 2"});

    QDate start(2027, 1, 1), tidligst(2026, 12, 1), slut(2027, 12, 31);
    modals.expect("frmIndtastNytRegnskabsAar", [](QDialog &d) {
        auto &w = static_cast<TfrmIndtastNytRegnskabsAar &>(d);
        EXPECT_EQ(w.windowTitle(), "Nyt Regnskabsår");
        EXPECT_EQ(w.edTidligstDato->value(), QDate(2026, 12, 1));
        w.edSlutDato->setValue(QDate(2027, 6, 30));
        QTest::keyClick(&w, Qt::Key_Escape);
    });
    EXPECT_FALSE(TfrmIndtastNytRegnskabsAar::Execute(nullptr, start, tidligst, slut));
    EXPECT_EQ(slut, QDate(2027, 12, 31));
    modals.expect("frmIndtastNytRegnskabsAar", [](QDialog &d) {
        static_cast<TfrmIndtastNytRegnskabsAar &>(d).edSlutDato->setValue(QDate(2027, 6, 30));
        tests::clickButton(d, "btnOk");
    });
    EXPECT_TRUE(TfrmIndtastNytRegnskabsAar::Execute(nullptr, start, tidligst, slut));
    EXPECT_EQ(slut, QDate(2027, 6, 30));
    EXPECT_EQ(start, QDate(2027, 1, 1));
}

// The version is made from all digits of the last line that has "//" and a digit, not just from
// its leading number. "12//ALTER TABLE A ADD F2 INTEGER" therefore gives 122. A "//##" line
// without digits is passed over, a letter before the number does not matter, and a script without
// step lines gives 0.
TEST(UvoVersionInfo, TheExpectedVersionIsTheDigitsOfTheLastStepLine)
{
    const struct
    {
        QStringList lines;
        int expected;
    } cases[] = {
        {{"1//CREATE TABLE A (X INTEGER)", "", "12//ALTER TABLE A ADD F2 INTEGER"}, 122},
        {{"5//##CREATE PROCEDURE P", "AS BEGIN END", "^", ""}, 5},
        {{"7//X", "//300##CREATE TABLE B (", "Y INTEGER)", "^"}, 300},
        {{"M40//X", "T41//Y", "I42//Z"}, 42},
        {{"8//X", "//##", "  "}, 8},
        {{"CREATE TABLE A (X INTEGER)", "^"}, 0},
        {{}, 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TUvoVersionInfo::ExpectedVersionOf(c.lines), c.expected)
            << c.lines.join(" | ").toStdString();
}

TEST_F(StdDialogsTest, TheVersionsOfCodeDatabaseAndCarriedScript)
{
    TUvoVersionInfo &v = OkonomiSystem()->GetVersionInfo();
    EXPECT_EQ(v.CodeVersion(), 10);
    EXPECT_GT(v.ExpectedDatabaseVersion(), 0);
    EXPECT_EQ(v.DatabaseVersion(), v.ExpectedDatabaseVersion())
        << "the schema records the last step of the carried script";
    school.exec("DELETE FROM TUVOSYS_DBVERSION");
    // The open read transaction is ended and started again, so that the next read begins after the
    // delete.
    dm.pFIBTransactionRead.commit();
    dm.pFIBTransactionRead.start();
    // -1 stands for a database without a version row, and the information lines show it as it is.
    EXPECT_EQ(v.DatabaseVersion(), -1);
    EXPECT_EQ(v.VersionLines().value(1), "Aktuel databaseversion: -1");
    EXPECT_EQ(v.VersionLines().value(0), "Kodeversion: 10");
}
