/*
 * Drives the window that sends one SMS to a list of persons, from the rows in a test database to
 * the request that reaches a local test server. The window is opened with person IDs, finds their
 * mobile numbers and shows a price that follows both the text and the receivers. Each test queues
 * a handler before ShowSendSMS, because that call blocks until the window closes. Afterwards the
 * test looks at the result and at what the server received.
 */
#include "core/dm/dm.h"
#include "shell/grid/grid_view.h"
#include "shell/sms/send_sms_window.h"
#include "tests/support/cpr_sms_server.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/scripted_modals.h"
#include "tests/support/test_database.h"

#include <gtest/gtest.h>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace {

class SendSmsWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The price for one message part to one number; the amounts expected in the tests are all
        // multiples of it.
        school.exec("INSERT INTO TAPPSETTINGS (KEYNAME, KEYVALUE) VALUES ('SMS_PRIS', '0.20')");
        // Six persons give three numbers to send to: Anna and Carl share one, Erik's is empty and
        // Finn's is "0".
        const char *const persons[] = {
            "(1, 'Anna', 'And', '20304050')", "(2, 'Bent', 'Bo', '30405060')",
            "(3, 'Carl', 'Cy', '20304050')", // the same phone as Anna
            "(4, 'Dora', 'Du', '40506070')",  "(5, 'Erik', 'Ek', '')",
            "(6, 'Finn', 'Fy', '0')"};
        for (const char *p : persons)
            school.exec(QStringLiteral("INSERT INTO TPERSON (ID, FORNAVN, EFTERNAVN, TLF_MOBIL) "
                                       "VALUES %1")
                            .arg(QLatin1String(p)));
        school.attach(dm.pFIBDatabase);
    }

    static QString price(QDialog &w) { return w.findChild<QLineEdit *>("edPris")->text(); }
    // Replaces the whole message, so the price afterwards depends on this text alone.
    static void type(QDialog &w, const QString &text)
    {
        w.findChild<QPlainTextEdit *>("memBesked")->setPlainText(text);
    }
    // Gives an empty object when the server has received nothing, so a comparison fails cleanly
    // instead of reading from an empty list.
    QJsonObject lastSmsBody() const
    {
        const auto requests = server.received();
        return requests.isEmpty() ? QJsonObject()
                                  : QJsonDocument::fromJson(requests.last().body).object();
    }

    // Members are destroyed in reverse order, so dm goes before the database it was attached to in
    // SetUp. Keep school declared first.
    tests::TestDatabase school;
    TDM dm;
    tests::CprSmsServer server{true};
    tests::ScriptedDialogs dialogs;
    tests::ScriptedModals modals;
};

TEST_F(SendSmsWindowTest, PriceCountsEachNumberOnceAndSendingPostsTheNumbers)
{
    modals.expect("frmSendSMS", [this](QDialog &w) {
        auto &sms = static_cast<TfrmSendSMS &>(w);
        // With no text there are no parts to pay for, so the price is zero although there are
        // three receivers.
        EXPECT_EQ(price(w), "0,00 kr.");
        EXPECT_FALSE(w.findChild<QPushButton *>("btnSendSms")->isEnabled());
        // Anna and Carl share a number; Erik has none and Finn's "0" gets no SMS.
        EXPECT_EQ(sms.Numbers(), (QStringList{"20304050", "30405060", "40506070"}));
        type(w, QString(200, u'x'));
        // 200 characters take two parts: 2 parts x 3 numbers x 0.20 = 1.20.
        EXPECT_EQ(price(w), "1,20 kr.");
        type(w, QString(160, u'x'));
        EXPECT_EQ(price(w), "1,20 kr."); // 160 characters are two parts
        type(w, QString(159, u'x'));
        // One character fewer fits in a single part: 1 x 3 x 0.20 = 0.60.
        EXPECT_EQ(price(w), "0,60 kr.");
        type(w, QString(900, u'x'));
        // Text set from code is cut to the limit too, not just typed text. The 900 characters
        // become 800, and the price is for the six parts left: 6 x 3 x 0.20 = 3.60.
        EXPECT_EQ(w.findChild<QPlainTextEdit *>("memBesked")->toPlainText().size(),
                  TfrmSendSMS::MaxLength);
        EXPECT_EQ(price(w), "3,60 kr."); // 800 characters are six parts
        type(w, "Husk madpakken");
        // A send that succeeds closes the window by itself, so no click on another button follows.
        tests::clickButton(w, "btnSendSms");
    });
    EXPECT_EQ(ShowSendSMS(nullptr, "1,2,3,4,5,6"), QDialog::Accepted);
    ASSERT_EQ(server.received().size(), 1);
    EXPECT_EQ(server.received()[0].path, "/REST/280/SMSBesked");
    EXPECT_EQ(server.received()[0].status, 200);
    // Compares the whole body, so an extra field or a number sent twice would fail as well.
    EXPECT_EQ(lastSmsBody(),
              (QJsonObject{{"Tekst", "Husk madpakken"},
                           {"Telefonnumre", QJsonArray{"20304050", "30405060", "40506070"}}}));
}

TEST_F(SendSmsWindowTest, ARefusedSendIsShownAndTheWindowStaysWithTheMessage)
{
    // The server now expects another code than the one the window sends, so it answers 401.
    server.signInWith("forkert-kode");
    dialogs.expectError("SMS'en blev ikke sendt: Unauthorized(401)");
    modals.expect("frmSendSMS", [this](QDialog &w) {
        type(w, "Husk madpakken");
        tests::clickButton(w, "btnSendSms");
        EXPECT_TRUE(w.isVisible());
        // The result is still 0 because the dialog has not been finished; the cancel button below
        // is what closes it.
        EXPECT_EQ(w.result(), 0);
        EXPECT_EQ(w.findChild<QPlainTextEdit *>("memBesked")->toPlainText(), "Husk madpakken");
        tests::clickButton(w, "btnAnnuller");
    });
    EXPECT_EQ(ShowSendSMS(nullptr, "1,2"), QDialog::Rejected);
    ASSERT_EQ(server.received().size(), 1);
    EXPECT_EQ(server.received()[0].status, 401);
}

TEST_F(SendSmsWindowTest, RemovingReceiversRecomputesThePrice)
{
    modals.expect("frmSendSMS", [this](QDialog &w) {
        auto &sms = static_cast<TfrmSendSMS &>(w);
        type(w, "Hej");
        EXPECT_EQ(price(w), "0,60 kr.");
        auto *grid = w.findChild<grid::GridView *>("cxgModtagere");
        // Rows are picked by person ID, so this takes out Anna and Bent whatever the sort order of
        // the grid.
        grid->selectIds({"1", "2"});
        sms.actFjernExecute();
        // Carl keeps Anna's number in the list.
        EXPECT_EQ(sms.Numbers(), (QStringList{"20304050", "40506070"}));
        // Two numbers are left and "Hej" is one part: 2 x 0.20 = 0.40.
        EXPECT_EQ(price(w), "0,40 kr.");
        grid->selectAllRows();
        sms.actFjernExecute();
        EXPECT_EQ(price(w), "0,00 kr.");
        tests::clickButton(w, "btnSendSms");
    });
    EXPECT_EQ(ShowSendSMS(nullptr, "1,2,3,4,5,6"), QDialog::Accepted);
    EXPECT_EQ(lastSmsBody(), (QJsonObject{{"Tekst", "Hej"}, {"Telefonnumre", QJsonArray{}}}));
}

} // namespace
