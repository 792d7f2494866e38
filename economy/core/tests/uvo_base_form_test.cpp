/*
 * Tests what windows built on TBaseFormUvo get from their base: popup mode and form style from the
 * settings row, colours when shown, and an audit record when opened. The fixture joins a log
 * service, which receives the audit records, with a school database opened through TDM. The
 * settings are read while a window is constructed, so each test writes them first and makes the
 * window after.
 */
#include "economy/core/uvo_base_form.h"

#include "core/dm/dm.h"
#include "core/user/bruger.h"
#include "economy/core/okonomi_system.h"
#include "shell/forms/styles.h"
#include "tests/support/log_test_service.h"
#include "tests/support/test_database.h"

#include <gtest/gtest.h>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>

// Named as a window of the program, outside any unnamed namespace, for its record.
class TfrmUvoDemo : public TBaseFormUvo
{
public:
    explicit TfrmUvoDemo(QWidget *Owner = nullptr)
        : TBaseFormUvo(Owner)
    {
        setObjectName("frmUvoDemo");
        silver = new QLineEdit(this);
        // A copy of the palette, reused below for the second edit with only the base colour
        // changed.
        QPalette p = silver->palette();
        // This exact grey is what the look replaces with the application's own base colour. The
        // yellow edit is there to show that other colours are left alone.
        p.setColor(QPalette::Base, QColor(192, 192, 192));
        silver->setPalette(p);
        yellow = new QLineEdit(this);
        p.setColor(QPalette::Base, Qt::yellow);
        yellow->setPalette(p);
        bar = new QStatusBar(this);
    }
    QLineEdit *silver;
    QLineEdit *yellow;
    QStatusBar *bar;
};

namespace {

const QString auditPath = QStringLiteral("/api/ZopLog/AuditLog");

// The demo books open, with the log service of the test; user 4711 at school code 280.
class UvoBaseFormTest : public tests::LogServiceTest
{
protected:
    void SetUp() override
    {
        tests::LogServiceTest::SetUp();
        school.attach(dm.pFIBDatabase);
        dm.pFIBTransactionRead.startIfNeeded();
        // Comes last, when the database is attached and the read transaction is running.
        TVindropOkonomiSystem::Initialize(7, dm.pFIBDatabase, 2, 1);
    }
    void TearDown() override
    {
        FreeOkonomiSystem();
        // The work date is shared by the whole program, so a test that moves it must not pass it
        // on to the next one.
        Bruger().Arbejdsdato = QDate::currentDate();
        tests::LogServiceTest::TearDown();
    }
    void settings(const QString &popup, const QString &style)
    {
        // The values go into the statement as SQL text, so "NULL" writes a null and not a word.
        // There is no condition, so each settings row is changed.
        school.exec(QStringLiteral("UPDATE TUVOSYS_INDSTILLINGER SET POPUPMODE = %1, FORM_STYLE = "
                                   "%2")
                        .arg(popup, style));
    }

    // Declared before dm and so destroyed after it, which keeps the database alive for as long as
    // dm has it attached.
    tests::TestDatabase school{local::SchemaKind::School, true};
    TDM dm;
};

} // namespace

TEST_F(UvoBaseFormTest, PopupModeAndFormStyleComeFromTheSettingsRow)
{
    using P = TBaseFormUvo::TPopupMode;
    using S = TBaseFormUvo::TFormStyle;
    // Unknown numbers fall out differently: popup mode 7 becomes None, but form style 7 becomes
    // StayOnTop.
    const struct
    {
        QString popup, style;
        P popupMode;
        S formStyle;
        bool onTop;
    } cases[] = {
        {"NULL", "NULL", P::None, S::Normal, false}, {"1", "0", P::Auto, S::Normal, false},
        {"2", "1", P::Explicit, S::StayOnTop, true}, {"7", "7", P::None, S::StayOnTop, true},
        {"0", "2", P::None, S::MDIChild, false},     {"0", "3", P::None, S::MDIForm, false},
    };
    for (const auto &c : cases) {
        settings(c.popup, c.style);
        TfrmUvoDemo w;
        EXPECT_EQ(w.PopupMode(), c.popupMode) << c.popup.toStdString();
        EXPECT_EQ(w.FormStyle(), c.formStyle) << c.style.toStdString();
        EXPECT_EQ(w.windowFlags().testFlag(Qt::WindowStaysOnTopHint), c.onTop)
            << c.style.toStdString();
        // FormStyle() gives Normal for both null and 0; only the stored value tells the two apart.
        EXPECT_EQ(w.StoredFormStyle().isNull(), c.style == "NULL");
    }
    settings("NULL", "NULL");
    // The dialog stays on top by itself, so a null setting and an explicit 0 now give different
    // windows.
    TfrmStdDlg dialog;
    EXPECT_TRUE(dialog.windowFlags().testFlag(Qt::WindowStaysOnTopHint))
        << "the dialog's own style stays without settings";
    settings("NULL", "0");
    TfrmStdDlg normal;
    EXPECT_FALSE(normal.windowFlags().testFlag(Qt::WindowStaysOnTopHint))
        << "the settings win over the dialog's own style";
}

TEST_F(UvoBaseFormTest, AWindowIsNotMadeWhenTheSettingsCannotBeRead)
{
    // Without an economy system there are no settings to read, and the constructor throws instead
    // of falling back on defaults.
    FreeOkonomiSystem();
    try {
        TfrmUvoDemo w;
        FAIL() << "made without an economy system";
    } catch (const std::runtime_error &e) {
        EXPECT_STREQ(e.what(), "Fejl ved hent af indstillinger!");
    }
}

TEST_F(UvoBaseFormTest, TheLookColoursSilverEditsAndTheStatusBarByWorkDate)
{
    Bruger().Arbejdsdato = QDate::currentDate().addDays(-1);
    TfrmUvoDemo w;
    // The colours are compared after this call, as the look is put on when the window is shown.
    w.show();
    EXPECT_EQ(w.silver->palette().color(QPalette::Base),
              QApplication::palette().color(QPalette::Base));
    EXPECT_EQ(w.yellow->palette().color(QPalette::Base), QColor(Qt::yellow));
    const QColor last = dm.Styles.value("cxsLastSchoolYear").Color;
    EXPECT_EQ(w.bar->styleSheet(), styles::ColouredStatusBarStyleSheet(last));
    EXPECT_TRUE(w.bar->styleSheet().contains("white"));
}

TEST_F(UvoBaseFormTest, OneAuditRecordPerOpenedWindowWhileAnApiHostIsSet)
{
    {
        TfrmUvoDemo w;
        w.show();
        // Hiding and showing the same window again must not add a second record.
        w.hide();
        w.show();
    }
    const QList<QByteArray> lines = received(auditPath);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(QJsonDocument::fromJson(lines[0]).object()["short_message"].toString(),
              "anne (brugerid: 4711) fra aktuel skole 280 - Har åbnet vindue TfrmUvoDemo");

    // RESTParams() gives access to values shared by the program, so a copy is kept and put back
    // after the window without a host.
    const TRESTParams saved = RESTParams();
    RESTParams().ApiHost.clear();
    {
        TfrmUvoDemo w;
        w.show();
    }
    RESTParams() = saved;
    // The count still includes the record from the first half of the test, so 1 means that nothing
    // was added.
    EXPECT_EQ(received(auditPath).size(), 1) << "no record without an API host";
}

TEST_F(UvoBaseFormTest, EnterAndEscapeClickTheButtonsOfTheStandardDialog)
{
    TfrmStdDlg dialog;
    EXPECT_EQ(dialog.size(), QSize(426, 293));
    dialog.show();
    // The key goes to the dialog itself, not to a button, so the dialog has to pass it on.
    QTest::keyClick(&dialog, Qt::Key_Return);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    dialog.show();
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

TEST_F(UvoBaseFormTest, BringOwnerToFrontTakesOnlyWindowsAndFrames)
{
    QWidget owner;
    owner.show();
    TBaseFrameUvo frame(&owner);
    QObject other;
    // Nothing to check but that each kind is taken without harm.
    TBaseFormUvo::BringOwnerToFront(&owner);
    TBaseFormUvo::BringOwnerToFront(&frame);
    TBaseFormUvo::BringOwnerToFront(&other);
    TBaseFormUvo::BringOwnerToFront(nullptr);
    frame.show();
    EXPECT_TRUE(frame.property("zopStandardStyle").toBool()) << "a frame takes the look when shown";
}
