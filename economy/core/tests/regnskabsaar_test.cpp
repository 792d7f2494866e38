/*
 * Tests the year-end closing at three levels: the procedure SP_UVO_AARSOPGOERELSE called as SQL,
 * the settings page and its new-year dialog worked by clicks, and the date rules as plain
 * functions. The page's fixture builds on the procedure's, so both judge a run by the same queries
 * for closing rows, voucher series and operating accounts left open. The demo books already hold
 * one closing, which is why counts are compared before and after a run. In the page tests
 * questions and dialogs are scripted before the click that raises them, as the click returns only
 * once the run is over.
 */
#include "core/db/database.h"
#include "core/db/db_error.h"
#include "core/db/query.h"
#include "economy/core/indstillinger_window.h"
#include "economy/core/regnskabsaar_frame.h"
#include "economy/core/regnskabsaar_rules.h"
#include "economy/core/tests/economy_fixture.h"
#include "economy/core/uvo_std_dialogs.h"
#include "shell/date_edit.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/scripted_modals.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDialog>
#include <QPointer>
#include <QPushButton>
#include <QStringList>
#include <QTest>
#include <QVariant>

// The year-end closing procedure, run as the client login on the demo's books. Up to 30 June of
// the demo year its operating accounts hold postings on 87101, 91002 and 91003; the blocked
// operating account 87102 has postings from August on.
namespace economytest {

namespace {

// The account that takes the counter-entry of a closing, so that the voucher sums to zero.
constexpr int Egenkapital = 90014;

class AarsopgoerelseTest : public EconomyTest
{
protected:
    void SetUp() override
    {
        EconomyTest::SetUp();
        open();
    }

    // The SELECT both runs the closing and returns its group number. The chained arg calls fill
    // the lowest marker left, so their order must stay account, set of books, date.
    static QString call(int konto, const char *dato, int regnskab = 1)
    {
        return QStringLiteral("SELECT BOGF_GRP FROM SP_UVO_AARSOPGOERELSE(%1, 'Årsopgørelse', %2, "
                              "'%3')")
            .arg(konto)
            .arg(regnskab)
            .arg(QLatin1String(dato));
    }

    // The closing in one transaction of the client's attachment: the group, or -1 with the error.
    int close(const char *dato, QString *error = nullptr, int konto = Egenkapital)
    {
        QVariant grp;
        const QString fejl = tests::errorOfStatements(dm.pFIBDatabase, {call(konto, dato)}, &grp);
        if (error)
            *error = fejl;
        // 0 is an ordinary answer and means there was nothing to close; that is why an error needs
        // -1.
        return fejl.isEmpty() ? grp.toInt() : -1;
    }

    // A null result becomes empty text, so a LIST over no rows can be compared with "".
    QString text(const QString &sql) { return school.scalar(sql).toString(); }
    int number(const QString &sql) { return school.scalar(sql).toInt(); }

    // Counts the demo's own closing as well, which is two rows before a test has run one.
    int closingRows()
    {
        return number("SELECT COUNT(*) FROM TUVOFI_POSTERING WHERE AARSOPGOERELSE = 1");
    }
    // The last voucher number drawn from series 87004; a refused or empty closing must leave it
    // where it was.
    int bilagSeries() { return number("SELECT NUMMER FROM TUVOSYS_SERIENUMMER WHERE ID = 87004"); }

    // Operating accounts of set of books 1 whose live postings up to the date do not sum to 0.
    QString openOperatingAccounts(const char *dato)
    {
        // An account without postings has a null sum, and null <> 0 is not true, so it does not
        // count as open.
        return text(
            QStringLiteral("SELECT LIST(K.ID) FROM TUVOFI_KONTO K WHERE K.REGNSKABS_ID = 1 "
                           "AND K.KONTOTYPE_ID = 2 AND K.DELETED = 0 AND (SELECT SUM(P.BELOB) "
                           "FROM TUVOFI_POSTERING P WHERE P.KONTO_ID = K.ID AND P.DELETED = "
                           "0 AND P.DATO <= '%1') <> 0")
                .arg(QLatin1String(dato)));
    }
};

} // namespace

TEST_F(AarsopgoerelseTest, TheDemoYearBeforeIsClosedByTheProcedureAsOneVoucher)
{
    // The operating account 91003 is emptied with 700.00 and the equity account takes -700.00.
    // Both lines carry voucher number 1.
    EXPECT_EQ(text("SELECT LIST(KONTO_ID || ':' || BELOB || ':' || BILAGSNR, ' ') FROM "
                   "(SELECT * FROM TUVOFI_POSTERING WHERE AARSOPGOERELSE = 1 ORDER BY KONTO_ID)"),
              "90014:-700.00:1 91003:700.00:1");
    EXPECT_EQ(openOperatingAccounts("2025-12-31"), "");
    EXPECT_EQ(bilagSeries(), 0) << "the demo's current year numbers its vouchers from 1";
}

TEST_F(AarsopgoerelseTest, AClosingIsOneVoucherThatSumsToZeroAndEmptiesTheOperatingAccounts)
{
    // A deleted posting and one of another set of books are not closed.
    school.exec("INSERT INTO TUVOFI_KONTO (ID, REGNSKABS_ID, KONTONR, BESKRIVELSE1, KONTOTYPE_ID, "
                "SPAERRET, DELETED) VALUES (99100, 2, 1010, 'SFO-indtægter', 2, 0, 0)");
    school.exec("INSERT INTO TUVOFI_POSTERING (ID, REGNSKABS_ID, KONTO_ID, BELOB, BILAGSNR, DATO, "
                "DELETED) VALUES (99101, 2, 99100, 555.00, 'S1', '2026-03-01', 0)");
    school.exec("INSERT INTO TUVOFI_POSTERING (ID, REGNSKABS_ID, KONTO_ID, BELOB, BILAGSNR, DATO, "
                "DELETED) VALUES (99102, 1, 91002, 999.00, 'D1', '2026-03-01', 1)");

    // Taken before the run so that the demo's earlier closing does not count as part of this one.
    const int before = closingRows();
    const int grp = close("2026-06-30");
    // Asserted, because the queries below look up their rows by this group number.
    ASSERT_GT(grp, 0);

    // The tail shared by the queries below. It starts with a space so it can follow a select list
    // directly.
    const QString ofGroup = QStringLiteral(" FROM TUVOFI_POSTERING WHERE BOGF_GRP = %1").arg(grp);
    // The group holds as many rows as the closing added, so no closing row has ended up outside
    // it.
    EXPECT_EQ(number("SELECT COUNT(*)" + ofGroup), closingRows() - before) << "one group";
    // Each operating account gets its balance with the sign turned. Those three lines sum to -2400
    // + 3000 - 200 = 400, so the equity account takes -400. The deleted 999.00 on 91002 would show
    // here if it had been included.
    EXPECT_EQ(text("SELECT LIST(KONTO_ID || ':' || BELOB, ' ') FROM (SELECT * " + ofGroup +
                   " ORDER BY KONTO_ID)"),
              "87101:-2400.00 90014:-400.00 91002:3000.00 91003:-200.00");
    EXPECT_EQ(text("SELECT CAST(SUM(BELOB) AS VARCHAR(20))" + ofGroup), "0.00");
    // One distinct voucher number, and that number is 1: the next after the series' 0.
    EXPECT_EQ(text("SELECT COUNT(DISTINCT BILAGSNR) || ':' || MIN(BILAGSNR)" + ofGroup), "1:1");
    // Counts the rows that differ from what a closing line should be, so 0 means none does. A
    // closing line has no partner and carries the closing date and the text given in the call.
    EXPECT_EQ(number("SELECT COUNT(*)" + ofGroup +
                     " AND (AARSOPGOERELSE <> 1 OR PARTNER_ID IS NOT NULL OR DATO <> '2026-06-30' "
                     "OR REGNSKABS_ID <> 1 OR TEKST <> 'Årsopgørelse')"),
              0);
    // One number is drawn for the voucher, not one for each of its four lines.
    EXPECT_EQ(bilagSeries(), 1);
    EXPECT_EQ(openOperatingAccounts("2026-06-30"), "");
    // The other set of books still has its whole balance.
    EXPECT_EQ(
        text("SELECT CAST(SUM(BELOB) AS VARCHAR(20)) FROM TUVOFI_POSTERING WHERE KONTO_ID = 99100"),
        "555.00");
    EXPECT_EQ(text("SELECT DELETED FROM TUVOFI_POSTERING WHERE ID = 99102"), "1");

    // Again for the same date: nothing has come onto the operating accounts since.
    EXPECT_EQ(close("2026-06-30"), 0);
    // A closing with nothing to move draws no voucher number, so the series has no gap.
    EXPECT_EQ(bilagSeries(), 1);

    // A later posting is all a second closing moves.
    school.exec("INSERT INTO TUVOFI_POSTERING (ID, REGNSKABS_ID, KONTO_ID, BELOB, BILAGSNR, DATO, "
                "DELETED) VALUES (99103, 1, 91002, 125.50, 'D2', '2026-06-01', 0)");
    const int again = close("2026-06-30");
    ASSERT_GT(again, grp);
    // Only the new 125.50 is moved, under the next voucher number, and the equity account takes
    // the other side. The first closing's own lines count in the balance, which keeps the old
    // amounts from being moved twice.
    EXPECT_EQ(text(QStringLiteral("SELECT LIST(KONTO_ID || ':' || BELOB || ':' || BILAGSNR, ' ') "
                                  "FROM (SELECT * FROM TUVOFI_POSTERING WHERE BOGF_GRP = %1 ORDER "
                                  "BY KONTO_ID)")
                       .arg(again)),
              "90014:125.50:2 91002:-125.50:2");
}

TEST_F(AarsopgoerelseTest, ARefusedClosingPostsNothingAndDrawsNoNumber)
{
    // The first two cases fail on the equity account itself. The last fails further in, where the
    // posting procedure meets a blocked account, and must leave just as little behind.
    const struct
    {
        const char *setup;
        const char *dato;
        const char *message;
    } cases[] = {
        {"UPDATE TUVOFI_KONTO SET SPAERRET = 1 WHERE ID = 90014", "2026-06-30",
         "Årsopgørelses kontoen er spærret eller slettet."},
        {"UPDATE TUVOFI_KONTO SET DELETED = 1 WHERE ID = 90014", "2026-06-30",
         "Årsopgørelses kontoen er spærret eller slettet."},
        // The blocked operating account 87102 holds postings by the end of the year; the posting
        // procedure refuses it, and the whole closing goes with it.
        {nullptr, "2026-12-31", "Kontoen findes ikke eller er spærret."},
    };
    for (const auto &c : cases) {
        // Each case gets a database of its own, since the set-up of one would otherwise still hold
        // in the next. It is declared before the client, so the client's connection is destroyed
        // first.
        tests::TestDatabase fresh{local::SchemaKind::School, true};
        db::Database client;
        fresh.attach(client, local::clientLogin);
        if (c.setup)
            fresh.exec(QLatin1String(c.setup));
        const QString fejl = tests::errorOfStatements(client, {call(Egenkapital, c.dato)});
        // The message is looked for within the error text, which may hold more than the message
        // itself.
        EXPECT_TRUE(fejl.contains(QString::fromUtf8(c.message))) << fejl.toStdString();
        // The two rows are the demo's own closing of the year before; the refused run has added
        // none.
        EXPECT_EQ(
            fresh.scalar("SELECT COUNT(*) FROM TUVOFI_POSTERING WHERE AARSOPGOERELSE = 1").toInt(),
            2)
            << c.dato;
        // A number drawn before the refusal must have gone back with the rest of the transaction.
        EXPECT_EQ(fresh.scalar("SELECT NUMMER FROM TUVOSYS_SERIENUMMER WHERE ID = 87004").toInt(),
                  0);
    }
}

TEST_F(AarsopgoerelseTest, TwoConnectionsClosingAtOnceGiveOneClosing)
{
    db::Database other;
    school.attach(other, local::clientLogin);
    const int before = closingRows();

    // Held open on purpose: until the commit below, the first closing is done but not yet seen by
    // the other connection.
    db::Transaction first(dm.pFIBDatabase);
    db::Query q(dm.pFIBDatabase, first, call(Egenkapital, "2026-06-30"));
    q.execQuery();
    // Asserted before the field is read, since without a row there would be no group number to
    // read.
    ASSERT_FALSE(q.eof());
    EXPECT_GT(q.field(0).asInteger(), 0);
    // The query is finished here, but its transaction, and with it the lock, lasts until the
    // commit.
    q.close();

    // The second finds the set of books locked while the first is open.
    EXPECT_FALSE(tests::errorOfStatements(other, {call(Egenkapital, "2026-06-30")}).isEmpty());
    first.commit();

    QVariant grp;
    // The same call now goes through. It sees the first closing's rows, finds the balances at zero
    // and answers with group 0.
    EXPECT_EQ(tests::errorOfStatements(other, {call(Egenkapital, "2026-06-30")}, &grp), "");
    EXPECT_EQ(grp.toInt(), 0) << "nothing left to close";
    // Four rows are one closing: 87101, 91002, 91003 and the equity account. A second one would
    // have made it more.
    EXPECT_EQ(closingRows() - before, 4);
}

namespace {

// Finds the settings window by its type among the visible top-level windows, or gives nullptr. A
// closed window that still waits to be deleted is passed over.
TfrmIndstillinger *openWindow()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *f = qobject_cast<TfrmIndstillinger *>(w); f && f->isVisible())
            return f;
    return nullptr;
}

// The page "Aktuelt regnskabsår" of the settings window on the demo's books.
class RegnskabsaarPageTest : public AarsopgoerelseTest
{
protected:
    // The window goes before the base class's tear-down. If the test has closed it already, the
    // QPointer is null and nothing is deleted twice.
    void TearDown() override
    {
        if (window)
            delete window.data();
        AarsopgoerelseTest::TearDown();
    }

    // Opens the settings window and gives its year page. The checks are EXPECT because ASSERT
    // needs a function that returns void. The reference is good until the window is closed or
    // deleted.
    TfrIndstillingerStartRegnskab &show()
    {
        ShowIndstillinger(&owner);
        window = openWindow();
        EXPECT_TRUE(window);
        EXPECT_TRUE(window->ShowPage(QStringLiteral("Finans/Aktuelt regnskabsår")));
        auto *frame = qobject_cast<TfrIndstillingerStartRegnskab *>(
            window->Frame(QStringLiteral("Finans/Aktuelt regnskabsår")));
        EXPECT_TRUE(frame);
        EXPECT_TRUE(frame->isEnabled());
        return *frame;
    }
    void closeWindow()
    {
        window->close();
        // The window is freed by a deferred delete, which has to be delivered by hand as no event
        // loop is running.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The year's dates as one text, so a test can compare the whole state before and after. A
    // single null would make the joined text null, hence the COALESCE on the year id, which may be
    // missing.
    QString regnskab()
    {
        return text("SELECT START_REGNSKABSAAR || ' ' || SLUT_REGNSKABSAAR || ' ' || "
                    "POSTERINGSDATO || ' ' || FORRIGE_SLUT_REGNSKABSAAR || ' ' || "
                    "COALESCE(AKT_REGNSKABSAR_ID, 0) FROM TUVOFI_REGNSKAB WHERE ID = 1");
    }
    int years() { return number("SELECT COUNT(*) FROM TUVOFI_REGNSKABSAR"); }
    // The demo year's dates as stored.
    TRegnskabsaarDatoer demoYear()
    {
        // The values go in by position: start, earliest posting date, end.
        return {
            school.scalar("SELECT START_REGNSKABSAAR FROM TUVOFI_REGNSKAB WHERE ID = 1").toDate(),
            school.scalar("SELECT POSTERINGSDATO FROM TUVOFI_REGNSKAB WHERE ID = 1").toDate(),
            school.scalar("SELECT SLUT_REGNSKABSAAR FROM TUVOFI_REGNSKAB WHERE ID = 1").toDate()};
    }
    // Presses "Nyt Regnskab" and accepts the proposed dates.
    void nytRegnskab(tests::ScriptedDialogs &dialogs, TfrIndstillingerStartRegnskab &frame)
    {
        // The page goes by today's date, so whether it warns depends on the day the test runs.
        // Asking the same rule here keeps the script in step with it.
        if (AdvarVedNytRegnskabsaar(demoYear(), QDate::currentDate()))
            dialogs.expectQuestion(NytRegnskabsaarAdvarsel, shell::Answer::Ok);
        // The dialog's handler must be in place before the click, which does not return until the
        // dialog has closed.
        tests::ScriptedModals modals;
        modals.expect("frmIndtastNytRegnskabsAar",
                      [](QDialog &d) { tests::clickButton(d, "btnOk"); });
        QTest::mouseClick(frame.btnNytRegnskab, Qt::LeftButton);
        EXPECT_EQ(modals.windowsShown(), 1);
    }

    QWidget owner;
    // A QPointer, because the window can free itself on closing; the pointer then turns null
    // instead of dangling.
    QPointer<TfrmIndstillinger> window;
};

} // namespace

TEST_F(RegnskabsaarPageTest, TheDatesAreLockedAfterOpeningAndTheDemoYearIsShown)
{
    TfrIndstillingerStartRegnskab &frame = show();
    const TRegnskabsaarDatoer year = demoYear();
    EXPECT_EQ(frame.edStartDato->value(), year.Start);
    EXPECT_EQ(frame.edSlutDato->value(), year.Slut);
    EXPECT_EQ(frame.edPosteringsDato->value(), year.Tidligst);
    EXPECT_EQ(frame.cbAarsopgKonto->currentData().toInt(), Egenkapital);
    EXPECT_TRUE(frame.chkDatoLaast->isChecked());
    EXPECT_FALSE(frame.edStartDato->isEnabled());
    // The demo has one recorded year, the count from which the new-year tests go on.
    EXPECT_EQ(frame.qryRegnskabsAar->recordCount(), 1);
    EXPECT_FALSE(window->Modified()) << "opening reports no change";

    // Unlocking opens the date fields for editing without counting as a change to the settings.
    frame.chkDatoLaast->click();
    EXPECT_TRUE(frame.edSlutDato->isEnabled());
    EXPECT_FALSE(window->Modified()) << "the lock is not stored";
    // One day off the stored end date, so the value read back after Gem shows that the edit was
    // written.
    frame.edSlutDato->setValue(year.Slut.addDays(-1));
    EXPECT_TRUE(window->Modified());
    window->Gem();
    EXPECT_EQ(school.scalar("SELECT SLUT_REGNSKABSAAR FROM TUVOFI_REGNSKAB WHERE ID = 1").toDate(),
              year.Slut.addDays(-1));
}

TEST_F(RegnskabsaarPageTest, NytRegnskabCommitsTheNewYearWithItsClosing)
{
    // The blocked operating account holds postings of the demo year; open it so the year closes.
    school.exec("UPDATE TUVOFI_KONTO SET SPAERRET = 0 WHERE ID = 87102");
    // Read before the run, because the run overwrites these dates with those of the new year.
    const TRegnskabsaarDatoer year = demoYear();
    TfrIndstillingerStartRegnskab &frame = show();
    const int before = closingRows();
    {
        tests::ScriptedDialogs dialogs;
        nytRegnskab(dialogs, frame);
        const QStringList shown = dialogs.messageTexts();
        ASSERT_EQ(shown.size(), 1) << shown.join('|').toStdString();
        EXPECT_TRUE(shown.first().startsWith("Årsafslutning foretaget. Drift poster indsat på "
                                             "journalnr. "));
    }
    const QString end = year.Slut.toString(Qt::ISODate);
    // The old year's end date is used here; up to it the operating accounts must be empty.
    EXPECT_EQ(openOperatingAccounts(end.toLatin1().constData()), "");
    EXPECT_GT(closingRows(), before);
    // The pieces stand in the same order as in regnskab(): start, end, earliest posting date, end
    // of the previous year. The old end date is now the previous one. The id of the new year is
    // not known in advance, so the comparison stops before it.
    const QString nyt = QStringLiteral("%1 %2 %3 %4 ")
                            .arg(year.Start.addYears(1).toString(Qt::ISODate),
                                 year.Slut.addYears(1).toString(Qt::ISODate),
                                 year.Tidligst.addMonths(12).toString(Qt::ISODate), end);
    EXPECT_TRUE(regnskab().startsWith(nyt)) << regnskab().toStdString();
    EXPECT_EQ(years(), 2);
    // The set of books must point at a recorded year with the same dates as its own; a count of 1
    // shows that both places agree.
    EXPECT_EQ(number("SELECT COUNT(*) FROM TUVOFI_REGNSKAB R JOIN TUVOFI_REGNSKABSAR A ON A.ID = "
                     "R.AKT_REGNSKABSAR_ID WHERE R.ID = 1 AND A.STARTDATO = R.START_REGNSKABSAAR "
                     "AND A.SLUTDATO = R.SLUT_REGNSKABSAAR"),
              1);
    EXPECT_EQ(frame.edStartDato->value(), year.Start.addYears(1)) << "the row is read again";
    EXPECT_FALSE(window->Modified());

    // Closing without "&Gem" keeps it all.
    const QString stored = regnskab();
    // Nothing is scripted here, so the empty list below shows that closing the window raised no
    // question.
    tests::ScriptedDialogs none;
    closeWindow();
    EXPECT_TRUE(none.shown().empty());
    EXPECT_EQ(regnskab(), stored);
    EXPECT_EQ(years(), 2);
}

TEST_F(RegnskabsaarPageTest, AFailingClosingLeavesTheYearAsItWas)
{
    // The blocked operating account's postings cannot be closed: the run fails whole.
    const QString stored = regnskab();
    TfrIndstillingerStartRegnskab &frame = show();
    const int before = closingRows();
    {
        // A new year that leaves a gap is asked about; No starts nothing.
        tests::ScriptedDialogs dialogs;
        // Again expected only when today falls in the demo year, and it comes before the dialog
        // opens.
        if (AdvarVedNytRegnskabsaar(demoYear(), QDate::currentDate()))
            dialogs.expectQuestion(NytRegnskabsaarAdvarsel, shell::Answer::Ok);
        dialogs.expectQuestion(NytRegnskabsaarSpring, shell::Answer::No);
        tests::ScriptedModals modals;
        modals.expect("frmIndtastNytRegnskabsAar", [](QDialog &d) {
            auto &w = static_cast<TfrmIndtastNytRegnskabsAar &>(d);
            // With the proposed start moved on by a month, the new year no longer begins the day
            // after the old one ends.
            w.edStartDato->setValue(w.edStartDato->value().addMonths(1));
            tests::clickButton(d, "btnOk");
        });
        QTest::mouseClick(frame.btnNytRegnskab, Qt::LeftButton);
        EXPECT_TRUE(dialogs.messageTexts().isEmpty());
    }
    // The answer No comes after the dialog was accepted, and even then nothing may be stored.
    EXPECT_EQ(regnskab(), stored);
    {
        tests::ScriptedDialogs dialogs;
        dialogs.expectError("Fejl ved årsafslutningskørsel.");
        // This time the proposed dates are accepted, so the run gets as far as the closing and
        // fails there.
        nytRegnskab(dialogs, frame);
    }
    // The new year and its closing stand or fall together: the dates, the number of years, the
    // closing rows and the voucher series are as they were before.
    EXPECT_EQ(regnskab(), stored);
    EXPECT_EQ(years(), 1);
    EXPECT_EQ(closingRows(), before);
    EXPECT_EQ(bilagSeries(), 0);
    EXPECT_EQ(frame.edStartDato->value(), demoYear().Start);
    EXPECT_FALSE(window->Modified());
}

TEST_F(RegnskabsaarPageTest, ARunAsksToSaveFirstAndStopsOnNo)
{
    TfrIndstillingerStartRegnskab &frame = show();
    // This is the query, not its value; it is run again after each click to see what is stored at
    // that point.
    const QString stored =
        "SELECT COALESCE(STANDARD_BUDGET_ID, 0) FROM TUVOSYS_INDSTILLINGER WHERE "
        "ID = 87000";
    const int before = number(stored);
    // Picks an entry other than the current one, so that there is a real change. The assert below
    // guards against a list with a single budget.
    const int index = frame.cbBudget->currentIndex() == 0 ? 1 : 0;
    ASSERT_LT(index, frame.cbBudget->count());
    const int budget = frame.cbBudget->itemData(index).toInt();
    frame.cbBudget->setCurrentIndex(index);
    // Qt sends activated for a choice made by the user and not for setCurrentIndex, so it is
    // emitted by hand.
    emit frame.cbBudget->activated(index);
    ASSERT_TRUE(window->Modified());
    {
        tests::ScriptedDialogs dialogs;
        dialogs.expectQuestion("Der er ændringer vil du gemme?", shell::Answer::No);
        QTest::mouseClick(frame.btnGenberegn, Qt::LeftButton);
        EXPECT_TRUE(dialogs.messageTexts().isEmpty()) << "nothing run";
    }
    // After No the change is still pending, neither saved nor dropped.
    EXPECT_TRUE(window->Modified());
    EXPECT_EQ(number(stored), before);
    {
        // Saved on Yes; right after the demo's own closing there is nothing more to close.
        tests::ScriptedDialogs dialogs;
        dialogs.expectQuestion("Der er ændringer vil du gemme?", shell::Answer::Yes);
        dialogs.expectMessage("Intet at opdatere.", shell::MessageKind::Information);
        QTest::mouseClick(frame.btnGenberegn, Qt::LeftButton);
    }
    // Yes saves before the run, so the budget is stored even though the run found nothing to
    // close.
    EXPECT_EQ(number(stored), budget);
    EXPECT_FALSE(window->Modified());
}

TEST_F(RegnskabsaarPageTest, APreconditionMissingRunsNothing)
{
    const struct
    {
        const char *setup;
        const char *message;
    } cases[] = {
        {"UPDATE TUVOFI_REGNSKAB SET FORRIGE_SLUT_REGNSKABSAAR = NULL WHERE ID = 1",
         "Systemet kan ikke finde forrige regnskabsår til regnskabs afslutningen!"},
        {"UPDATE TUVOSYS_INDSTILLINGER SET AARSOPG_KONTO_ID = NULL WHERE ID = 87000",
         "Årsopgørelses kontoen skal udfyldes inden der kan køres årsafslutning!"},
    };
    // The cases share one database, so in the second the previous year's end is still null as
    // well. The message about the account is expected all the same, which means the account has to
    // be checked first.
    for (const auto &c : cases) {
        school.exec(QLatin1String(c.setup));
        TfrIndstillingerStartRegnskab &frame = show();
        const int before = closingRows();
        {
            tests::ScriptedDialogs dialogs;
            dialogs.expectError(QString::fromUtf8(c.message));
            QTest::mouseClick(frame.btnGenberegn, Qt::LeftButton);
            // The error is the one thing shown: no question before it and no result after it.
            EXPECT_EQ(dialogs.shown().size(), 1u) << c.message;
        }
        EXPECT_EQ(closingRows(), before);
        tests::ScriptedDialogs none;
        // Closed on each round, so that the next show() finds a new window and not this one.
        closeWindow();
    }
}

TEST_F(RegnskabsaarPageTest, TheNewYearDialogRefusesDatesThatMakeNoYear)
{
    const struct
    {
        QDate start, tidligst, slut;
        const char *message;
    } cases[] = {
        {{2027, 1, 1}, {2027, 1, 1}, {2026, 12, 31}, "Slutdato skal være efter startdato."},
        {{2027, 1, 1},
         {2028, 1, 1},
         {2027, 12, 31},
         "Tidligst posteringsdato skal ligge før slutdato."},
    };
    for (const auto &c : cases) {
        tests::ScriptedDialogs dialogs;
        dialogs.expectError(QString::fromUtf8(c.message));
        tests::ScriptedModals modals;
        bool stayedOpen = false;
        modals.expect("frmIndtastNytRegnskabsAar", [&](QDialog &d) {
            tests::clickButton(d, "btnOk");
            // Read between the two clicks, because the cancel that follows closes the dialog in
            // either case. Without that cancel the refused dialog would stay open and the call
            // below would not return.
            stayedOpen = d.result() != QDialog::Accepted && !d.isHidden();
            tests::clickButton(d, "btnAnnuller");
        });
        QDate start = c.start, tidligst = c.tidligst, slut = c.slut;
        // Cancelling gives false, which tells the caller not to use the dates.
        EXPECT_FALSE(TfrmIndtastNytRegnskabsAar::Execute(nullptr, start, tidligst, slut));
        EXPECT_TRUE(stayedOpen) << c.message;
    }
}

TEST(RegnskabsaarRules, TheProposalsAreTwelveCalendarMonthsOn)
{
    // The second case crosses a leap year: 29 February 2024 has no match in 2025 and becomes 28
    // February. In the third the earliest posting date is missing and stays missing.
    const struct
    {
        QDate start, tidligst, slut, nyStart, nyTidligst, nySlut;
    } cases[] = {
        {{2023, 8, 1}, {2023, 8, 1}, {2024, 7, 31}, {2024, 8, 1}, {2024, 8, 1}, {2025, 7, 31}},
        {{2023, 3, 1}, {2023, 3, 15}, {2024, 2, 29}, {2024, 3, 1}, {2024, 3, 15}, {2025, 2, 28}},
        {{2026, 1, 1}, {}, {2026, 12, 31}, {2027, 1, 1}, {}, {2027, 12, 31}},
    };
    for (const auto &c : cases) {
        const TRegnskabsaarDatoer nyt = ForeslaaNytRegnskabsaar({c.start, c.tidligst, c.slut});
        EXPECT_EQ(nyt.Start, c.nyStart);
        EXPECT_EQ(nyt.Tidligst, c.nyTidligst);
        EXPECT_EQ(nyt.Slut, c.nySlut) << c.slut.toString(Qt::ISODate).toStdString();
    }
}

TEST(RegnskabsaarRules, TheWarningIsAskedOnlyWithinTheCurrentYear)
{
    const TRegnskabsaarDatoer year{{2026, 1, 1}, {2026, 1, 1}, {2026, 12, 31}};
    // Both ends of the year count as inside it: 1 January and 31 December ask, while the day
    // before the start does not.
    const struct
    {
        QDate idag;
        bool asked;
    } cases[] = {
        {{2026, 3, 15}, true},  {{2026, 1, 1}, true},    {{2026, 12, 31}, true},
        {{2027, 1, 10}, false}, {{2025, 12, 31}, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(AdvarVedNytRegnskabsaar(year, c.idag), c.asked)
            << c.idag.toString(Qt::ISODate).toStdString();
    EXPECT_FALSE(AdvarVedNytRegnskabsaar({}, {2026, 3, 15})) << "no year recorded";
}

TEST(RegnskabsaarRules, TheDialogsChecksAndTheResultMessage)
{
    EXPECT_EQ(NytRegnskabsaarFejl({{2027, 1, 1}, {2027, 1, 1}, {2027, 12, 31}}), "");
    EXPECT_EQ(NytRegnskabsaarFejl({{2027, 1, 1}, {2026, 12, 1}, {2027, 12, 31}}), "")
        << "an earliest date before the start is allowed";
    // Here the end lies one day before the start; in the check after it, the earliest posting date
    // is one day past the end.
    EXPECT_EQ(NytRegnskabsaarFejl({{2027, 1, 1}, {2027, 1, 1}, {2026, 12, 31}}),
              "Slutdato skal være efter startdato.");
    EXPECT_EQ(NytRegnskabsaarFejl({{2027, 1, 1}, {2028, 1, 1}, {2027, 12, 31}}),
              "Tidligst posteringsdato skal ligge før slutdato.");

    // The new year follows on only if it starts the day after the old one ends. A gap of a month
    // does not do, and neither does starting on the old end date itself.
    EXPECT_TRUE(NytRegnskabsaarFoelgerEfter({2026, 12, 31}, {2027, 1, 1}));
    EXPECT_FALSE(NytRegnskabsaarFoelgerEfter({2026, 12, 31}, {2027, 2, 1}));
    EXPECT_FALSE(NytRegnskabsaarFoelgerEfter({2026, 12, 31}, {2026, 12, 31}));

    // A missing group, 0 and a negative number are all reported as nothing to update. A positive
    // number is taken as the journal number and put at the end of the message.
    const struct
    {
        QVariant grp;
        const char *message;
    } cases[] = {
        {QVariant(), "Intet at opdatere."},
        {0, "Intet at opdatere."},
        {-1, "Intet at opdatere."},
        {90012, "Årsafslutning foretaget. Drift poster indsat på journalnr. 90012"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(AarsafslutningResultat(c.grp), QString::fromUtf8(c.message));
}

} // namespace economytest
