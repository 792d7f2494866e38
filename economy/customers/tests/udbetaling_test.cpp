// The journal's bank-file command with the EDIFACT writer against the demo books.

#include "economy/core/kladde_posting_link.h"
#include "economy/core/kladde_window.h"
#include "economy/core/tests/economy_fixture.h"
#include "economy/customers/udbetaling.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/scripted_save_dialogs.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace udbetalingtest {

namespace {

// Prepares books whose journal 87213 holds one line ready for payment. The base class supplies the
// database and opens the books; this class adds the bank settings, a purchase invoice and the
// journal line that pays it.
class BankPaymentFileTest : public economytest::EconomyTest
{
protected:
    void SetUp() override
    {
        economytest::EconomyTest::SetUp();
        // Complete settings for the EDIFACT file. The export folder is the temporary directory, so
        // the proposed file name can be checked against it.
        school.exec(QString("UPDATE TUVOSYS_INDSTILLINGER SET KREDITOR_UDB_SNITFLADE = 1, "
                            "KREDITOR_EDI_SENDERID = '5790000000001', KREDITOR_EDI_MODTAGERID = "
                            "'5790000123456', KREDITOR_EDI_AFTALENR = 'AFT42', KREDITOR_KONTONR = "
                            "'12345678901234', KREDITOR_EKSPORTSTI_UDBETALING = '%1' WHERE ID = "
                            "87000")
                        .arg(dir.path()));
        // A purchase invoice of the FI card 73 creditor, due in five days.
        school.exec("INSERT INTO TUVOPA_BILAG (ID, REGNSKABS_ID, PARTNER_ID, BILAGSTYPE, "
                    "PARTNERNR, PARTNER_FORNAVN, PARTNER_POSTNR, KREDITOR_FAKTURANR, "
                    "ADVISERINGSTEKST, DELSYSTEM, DELETED) VALUES (87901, 1, 87322, 'K', "
                    "'40003', 'Fyrby Vandværk', 4800, 'V-7', 'Vand ?:+'' kvartal', 'K', 0)");
        // OPR_BILAG_ID ties the line to the invoice above, from which the advice text comes. The
        // amount is negative in the journal and appears as 250,50 in the file.
        school.exec("INSERT INTO TUVOFI_POSTKLADDELINJE (ID, POSTKLADDE_ID, REGNSKABS_ID, DATO, "
                    "BILAGSNR, MOD_KONTOTYPE_TILHOER, MOD_PARTNER_ID, MOD_KONTO_ID, "
                    "KONTOTYPE_TILHOER, KONTO_ID, TEKST, BELOB, MOMSTYPE_ID, BILAGS_LINJENR, "
                    "DELETED, OPR_BILAG_ID, FORFALDSDATO) VALUES (87902, 87213, 1, CURRENT_DATE, "
                    "501, 'K', 87322, 90012, 'B', 91006, 'Betaling', -250.50, 0, 9, 0, 87901, "
                    "CURRENT_DATE + 5)");
        // The books are opened only once the settings are stored; a test that changes them later
        // has to free and open the books again.
        open();
        RegisterBankPaymentFile();
    }
    void TearDown() override
    {
        // An empty function takes the command away again, so it can't be run by a later test.
        RegisterCreateBankPaymentFile({});
        // Objects waiting for deleteLater are deleted now, while the database and the books they
        // may use still exist.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        economytest::EconomyTest::TearDown();
    }
    int count(const QString &sql) { return school.scalar(sql).toInt(); }
    int sentToday()
    {
        // Counts over the whole journal, so a line marked by mistake is noticed too.
        return count("SELECT COUNT(*) FROM TUVOFI_POSTKLADDELINJE WHERE POSTKLADDE_ID = 87213 AND "
                     "SENDT_TIL_BANK = CURRENT_DATE");
    }
    qint64 reference()
    {
        // A step of 0 reads the generator without moving it, so looking at the reference doesn't
        // use one up.
        return school.scalar("SELECT GEN_ID(GEN_EDI_BETALING_BGM_REFNR, 0) FROM RDB$DATABASE")
            .toLongLong();
    }

    QTemporaryDir dir;
    tests::ScriptedDialogs dialogs;
    tests::ScriptedSaveDialogs saveDialogs;
};

TEST_F(BankPaymentFileTest, ASavedFileMarksExactlyItsLinesAndACancelMarksNone)
{
    TfrmPosteringsKladde w;
    ASSERT_TRUE(w.VaelgKladde(87213));
    // The action's enabled state is brought up to date by hand, as no event loop runs here to do
    // it.
    w.UpdateActions();
    ASSERT_TRUE(w.actDanBetalingsfil->isEnabled());

    const qint64 before = reference();
    // Answers and expected messages are queued before the trigger, because the command runs
    // through its dialogs before trigger() returns.
    saveDialogs.cancelNext();
    dialogs.expectMessage("Danner betalingsfil til bank", shell::MessageKind::Information);
    dialogs.expectMessage("Betalingsfil blev ikke dannet!", shell::MessageKind::Information);
    w.actDanBetalingsfil->trigger();
    EXPECT_EQ(sentToday(), 0);
    EXPECT_EQ(reference(), before + 1) << "a cancelled file uses up its reference";

    const QString path = dir.filePath("betaling.edi");
    saveDialogs.choose(path, 1);
    dialogs.expectMessage("Danner betalingsfil til bank", shell::MessageKind::Information);
    dialogs.expectMessage("Betalings fil dannet!", shell::MessageKind::Information);
    w.actDanBetalingsfil->trigger();
    ASSERT_FALSE(saveDialogs.requests().empty());
    // The proposal joins the export folder from the settings with the writer's file name; the
    // user's choice, betaling.edi, replaces it.
    EXPECT_TRUE(saveDialogs.requests().back().fileName.startsWith(dir.path() + "/EDIBetaling."));
    EXPECT_EQ(reference(), before + 2);
    EXPECT_EQ(sentToday(), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM TUVOFI_POSTKLADDELINJE WHERE ID = 87902 AND "
                    "SENDT_TIL_BANK = CURRENT_DATE"),
              1)
        << "only the line of the purchase invoice is in the file";

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The cancelled attempt took before + 1, so this file carries before + 2, in BGM as well as in
    // UNZ.
    const QByteArray ref = QByteArray::number(before + 2);
    EXPECT_TRUE(bytes.startsWith("UNB+UNOC:3+5790000000001:ZZ+5790000123456:14+")) << bytes.data();
    EXPECT_TRUE(bytes.contains("'BGM+452+" + ref + "'"));
    // The short text drops the four special characters and leaves the blanks on both sides of
    // them, hence the two spaces. The FTX segment below keeps them in released form.
    EXPECT_TRUE(bytes.contains("'RFF+CR2:87901'RFF+AXX:Vand  kvartal'"));
    EXPECT_TRUE(bytes.contains("'MOA+9:250,50:DKK'FII+OR+12345678901234'"));
    EXPECT_TRUE(bytes.contains("'PAI+::IBK:::A73'NAD+BE+12345678:KRE'PRC+11'"
                               "FTX+PMD+++Vand ???:?+?' kvartal'GIS+37'"));
    // Three opening segments, 15 for a card 73 payment and UNT itself make 19.
    EXPECT_TRUE(bytes.endsWith("'UNT+19+1'UNZ+1+" + ref + "'")) << bytes.data();
    EXPECT_FALSE(bytes.contains('\n'));
}

TEST_F(BankPaymentFileTest, NoBankChosenOrAMissingSettingWritesNothing)
{
    // An unknown bank number, 7, is treated like 0, no bank chosen. The third case has a valid
    // bank and fails later, in the check of the settings.
    const struct
    {
        const char *set, *want;
    } cases[] = {
        {"KREDITOR_UDB_SNITFLADE = 0",
         "Der er ikke valgt hvilken bank der skal dannes udbetalinger til under indstillinger."},
        {"KREDITOR_UDB_SNITFLADE = 7",
         "Der er ikke valgt hvilken bank der skal dannes udbetalinger til under indstillinger."},
        {"KREDITOR_EDI_AFTALENR = NULL", "EDI aftalenr. er ikke sat under EDI indstillinger!"},
    };
    for (const auto &c : cases) {
        school.exec(QString("UPDATE TUVOSYS_INDSTILLINGER SET %1 WHERE ID = 87000").arg(c.set));
        // The books are freed and opened anew so that the command works with the settings just
        // changed.
        FreeOkonomiSystem();
        open();
        TfrmPosteringsKladde w;
        ASSERT_TRUE(w.VaelgKladde(87213));
        dialogs.expectMessage("Danner betalingsfil til bank", shell::MessageKind::Information);
        dialogs.expectError(QString::fromUtf8(c.want));
        w.actDanBetalingsfil->trigger();
        EXPECT_EQ(sentToday(), 0) << c.set;
        // The error must come before the user is asked for a file name.
        EXPECT_TRUE(saveDialogs.requests().empty()) << c.set;
        // Puts back both settings. Otherwise the bank number 7 would still be there in the third
        // case and hide the message about the agreement number.
        school.exec("UPDATE TUVOSYS_INDSTILLINGER SET KREDITOR_UDB_SNITFLADE = 1, "
                    "KREDITOR_EDI_AFTALENR = 'AFT42' WHERE ID = 87000");
    }
}

} // namespace

} // namespace udbetalingtest
