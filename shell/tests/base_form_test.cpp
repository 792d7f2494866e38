/*
 * Checks the base window by showing a small demo window and reading the results back from received
 * log records, saved layouts and grabbed pixels. The fixture connects the data module to a test
 * database and sets the current school on Bruger(), which is shared state that outlives a test.
 * Opening a window sends its log record and settles the look of its status bar, so host, school
 * and work date have to be set before openDemo is called. The record builders and the standard
 * style are tried on a bare TBaseForm, the style without database or log service.
 */
#include "core/db/db_error.h"
#include "core/dm/dm.h"
#include "core/log/log_format.h"
#include "core/net/rest_factory.h"
#include "core/user/bruger.h"
#include "shell/forms/base_form.h"
#include "shell/forms/seasons.h"
#include "shell/forms/styles.h"
#include "shell/grid/grid_view.h"
#include "tests/support/log_test_service.h"
#include "tests/support/temp_settings.h"
#include "tests/support/test_database.h"

#include "demo_window.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>

namespace {

const QString applicationLogPath = QStringLiteral("/api/ZopLog/ApplicationLog");

// The demo window against a test database, with the data module, the log service and user 4711
// at school 1 (code 280).
class BaseFormTest : public tests::LogServiceTest
{
protected:
    void SetUp() override
    {
        // The base fixture comes first here and last in TearDown, so the school values set below
        // lie within its lifetime.
        tests::LogServiceTest::SetUp();
        school.attach(dm.pFIBDatabase);
        TfrmDemo::CreateTable(school);
        Bruger().AktuelSkoleId = 1;
        Bruger().Skole->Id = 1;
    }
    void TearDown() override
    {
        // Bruger() lives on between tests, so a work date moved by the status bar test would
        // otherwise colour the windows of the next one.
        Bruger().Arbejdsdato = QDate::currentDate();
        Bruger().AktuelSkoleId = 0;
        tests::LogServiceTest::TearDown();
    }

    // The caller owns the window, and letting go of the pointer destroys it. Tests open it in a
    // block of its own where it must be gone before they read the log or the layouts.
    std::unique_ptr<TfrmDemo> openDemo()
    {
        auto w = std::make_unique<TfrmDemo>(nullptr, dm.pFIBDatabase, dm.pFIBTransactionRead);
        w->show();
        return w;
    }

    // Members are destroyed in reverse order, so dm goes before the database it is attached to.
    tests::TestDatabase school;
    TDM dm;
};

QJsonObject jsonOf(const QByteArray &line)
{
    // Text that is not valid JSON gives an empty object, whose fields read as empty strings;
    // nothing is thrown.
    return QJsonDocument::fromJson(line).object();
}

QColor colourAt(QWidget *widget, QPoint at)
{
    // grab() paints the widget itself into an image, so style sheets count and other windows lying
    // above it do not.
    return widget->grab().toImage().pixelColor(at);
}

// Whether the text of a label on the widget is drawn in white.
bool hasWhiteText(QWidget *widget, const QRect &label)
{
    const QImage image = widget->grab().toImage();
    // bottom() and right() of a QRect are the last row and column inside it, hence <=. A label
    // with top 3 and height 10 is scanned on rows 3 to 12.
    for (int y = label.top(); y <= label.bottom(); ++y)
        for (int x = label.left(); x <= label.right(); ++x)
            if (image.pixelColor(x, y) == QColor(Qt::white))
                return true;
    return false;
}

} // namespace

TEST_F(BaseFormTest, OpeningTheWindowSendsOneApplicationRecord)
{
    {
        // Hiding and showing the same window again must not send a second record.
        auto w = openDemo();
        w->hide();
        w->show();
    }
    const QList<QByteArray> lines = received(applicationLogPath);
    // ASSERT ends the test on a wrong count, since lines[0] below needs a record to be there.
    ASSERT_EQ(lines.size(), 1);
    const QJsonObject record = jsonOf(lines[0]);
    EXPECT_EQ(record["short_message"].toString(),
              "brugerid: 4711 fra aktuel skole 280 (skoleid: 1) - Har åbnet vindue TfrmDemo");
    EXPECT_FALSE(record.contains("_zop_WindowName"));
}

TEST_F(BaseFormTest, WithoutAnApiHostNothingIsSentAndABadSchoolCodeStopsTheWindow)
{
    // An empty host switches the sending off, while the window still opens.
    RESTParams().ApiHost.clear();
    // Both sources of a school code are taken away: the school object here and the remembered text
    // below.
    Bruger().Skole.reset();
    Bruger().AktuelSkoleKode.clear(); // no school ever chosen
    {
        // The returned pointer is dropped at once, so the window is shown and destroyed in this
        // one statement.
        openDemo();
    }
    EXPECT_TRUE(received(applicationLogPath).isEmpty());

    // Before any school is chosen (the administrator's user administration) the window opens
    // and its record names no school.
    RESTParams().ApiHost = service->host();
    {
        openDemo();
    }
    const QList<QByteArray> lines = received(applicationLogPath);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(jsonOf(lines[0])["_institution_codes"].toString(), "") << lines[0].toStdString();

    Bruger().AktuelSkoleKode = "28O"; // a damaged remembered code
    // The last character of the code is the letter O, not a zero. The constructor itself throws,
    // so no window is left half open.
    EXPECT_THROW(TfrmDemo(nullptr, dm.pFIBDatabase, dm.pFIBTransactionRead), std::invalid_argument);
    Bruger().AktuelSkoleKode.clear();
    // SetUp writes through Bruger().Skole, so the school object must exist again when the test
    // ends.
    Bruger().Skole = std::make_unique<TSkole>(1);
    Bruger().Skole->Skolekode = 280;
}

TEST_F(BaseFormTest, TheLayoutIsSavedOnCloseAndRestoredOnShowAfterARestart)
{
    {
        auto w = openDemo();
        w->setGeometry(40, 50, 700, 420);
        QHeaderView *header = w->cxgElever->horizontalHeader();
        // moveSection takes visual positions while columnOfField gives the logical column, so the
        // position is looked up first.
        header->moveSection(header->visualIndex(w->cxgElever->columnOfField("KLASSE")), 0);
        w->cxgElever->setColumnWidth(w->cxgElever->columnOfField("NAVN"), 210);
        QTest::mouseClick(w->btnLuk, Qt::LeftButton);
        EXPECT_FALSE(w->isVisible());
    }
    // Saving, clearing and loading stand in for a restart. Without Clear the layout could come
    // from memory and the test would say nothing about what was stored.
    dm.SaveLayoutSettings();
    dm.Layouts.Clear();
    dm.LoadLayoutSettings();

    auto w = openDemo();
    EXPECT_EQ(w->geometry(), QRect(40, 50, 700, 420));
    const QList<int> columns = w->cxgElever->visibleColumnsInOrder();
    ASSERT_FALSE(columns.isEmpty());
    EXPECT_EQ(columns.first(), w->cxgElever->columnOfField("KLASSE"));
    // Widths go by logical column, so moving KLASSE to the front does not change which column is
    // asked for here.
    EXPECT_EQ(w->cxgElever->columnWidth(w->cxgElever->columnOfField("NAVN")), 210);
}

TEST_F(BaseFormTest, TheStatusBarTellsWhetherTheWorkDateIsPastTodayOrFuture)
{
    // One day and 400 days back share a colour: only the side of today counts, not the distance.
    const struct
    {
        int days;
        QColor colour;
    } cases[] = {
        {-1, QColor(0xB3, 0x58, 0x71)},
        {0, QColor(0x63, 0x8E, 0xA7)},
        {1, QColor(0x58, 0xB3, 0x71)},
        {-400, QColor(0xB3, 0x58, 0x71)},
    };
    for (const auto &c : cases) {
        // The date is set before the window is made, because the colour is chosen at opening.
        Bruger().Arbejdsdato = QDate::currentDate().addDays(c.days);
        auto w = openDemo();
        QStatusBar *bar = w->sbStatus;
        EXPECT_EQ(colourAt(bar, {bar->width() / 2, bar->height() / 2}), c.colour) << c.days;
        EXPECT_TRUE(hasWhiteText(bar, w->lblArbejdsdato->geometry())) << c.days;

        // Decided when the window opens: a later change of the work date leaves it.
        Bruger().Arbejdsdato = QDate::currentDate().addDays(c.days + 10);
        // The shift by ten days moves yesterday to nine days ahead and today to ten days ahead, so
        // a bar that followed the date would change colour here.
        EXPECT_EQ(colourAt(bar, {bar->width() / 2, bar->height() / 2}), c.colour) << c.days;
    }
}

TEST_F(BaseFormTest, RecordBuildersCarryTheWindowAndTheCurrentSchool)
{
    TBaseForm w;
    w.setObjectName("frmBesked");
    w.setWindowTitle("Beskeder");

    // An empty full message is replaced by the short one, and the school code comes from the
    // current school.
    const auto p19 = w.CreateParagraf19LogEx("Viste elever", "");
    ASSERT_TRUE(p19);
    EXPECT_EQ(p19->ShortMessage, "Viste elever");
    EXPECT_EQ(p19->FullMessage, "Viste elever");
    EXPECT_EQ(p19->InstitutionCodes, QStringList{"280"});
    EXPECT_EQ(p19->FieldValue("WindowCaption"), "Beskeder");
    EXPECT_EQ(p19->FieldValue("WindowName"), "frmBesked");

    const auto audit = w.CreateAuditLogEx("Rettet", "Rettet navn");
    ASSERT_TRUE(audit);
    EXPECT_EQ(audit->FullMessage, "Rettet navn");
    EXPECT_EQ(audit->FieldValue("WindowName"), "frmBesked");

    // Here the caller names the school, and that code is used instead of the current 280.
    const auto application = w.CreateApplicationLog("101001", "Fejl", "Fejl i vinduet");
    ASSERT_TRUE(application);
    EXPECT_EQ(application->InstitutionCodes, QStringList{"101001"});
    EXPECT_EQ(application->FieldValue("WindowCaption"), "Beskeder");
    EXPECT_THROW(w.CreateApplicationLog("28O", "Fejl", ""), std::invalid_argument);

    // With neither a school object nor a remembered code, the builders that take no code have
    // nothing to name and throw instead of making a record without a school.
    Bruger().Skole.reset();
    Bruger().AktuelSkoleKode.clear();
    EXPECT_THROW(w.CreateParagraf19Log("Viste elever"), std::invalid_argument);
    EXPECT_THROW(w.CreateAuditLog("Rettet"), std::invalid_argument);
    Bruger().Skole = std::make_unique<TSkole>(1);
}

TEST_F(BaseFormTest, WriteStatsLogStoresTitleAndSchoolCodeAsGiven)
{
    WriteStatsLog("Novax Skole", "280");
    // The apostrophes must reach the table unchanged. They are doubled in the query below only
    // because SQL literals need it.
    WriteStatsLog("O'Hara's CSV", "28'0");
    EXPECT_EQ(school.scalar("SELECT COUNT(*) FROM ZOP_STATS_LOG WHERE CREATEDDATE = CURRENT_DATE")
                  .toInt(),
              2);
    EXPECT_EQ(school
                  .scalar("SELECT COUNT(*) FROM ZOP_STATS_LOG WHERE TITLE = 'O''Hara''s CSV' "
                          "AND SKOLEKODE = '28''0'")
                  .toInt(),
              1);

    dm.pFIBDatabase.disconnect(); // and no relay to connect through
    EXPECT_THROW(WriteStatsLog("DSI Tand", "280"), EDBException);
    // The count goes through the test database's own connection, which still works, and shows that
    // the failed call left no row.
    EXPECT_EQ(school.scalar("SELECT COUNT(*) FROM ZOP_STATS_LOG").toInt(), 2);
}

TEST(StandardStyle, SilverEditsTurnWindowColouredOthersKeepTheirColour)
{
    TBaseForm w;
    auto *silver = new QLineEdit(&w);
    auto *yellow = new QLineEdit(&w);
    // One palette copy serves all the edits; only its Base colour is changed between them.
    QPalette p = silver->palette();
    p.setColor(QPalette::Base, QColor(0xC0, 0xC0, 0xC0));
    silver->setPalette(p);
    p.setColor(QPalette::Base, QColor(Qt::yellow));
    yellow->setPalette(p);
    // Showing the window applies the standard style: the silver edit takes the application's Base
    // colour and the yellow one is left alone.
    w.show();
    EXPECT_EQ(silver->palette().color(QPalette::Base),
              QApplication::palette().color(QPalette::Base));
    EXPECT_EQ(yellow->palette().color(QPalette::Base), QColor(Qt::yellow));

    // Made after the window opened: styled only when the window asks for it.
    auto *later = new QLineEdit(&w);
    p.setColor(QPalette::Base, QColor(0xC0, 0xC0, 0xC0));
    later->setPalette(p);
    EXPECT_EQ(later->palette().color(QPalette::Base), QColor(0xC0, 0xC0, 0xC0));
    TBaseForm::ApplyStandardStyle(&w);
    EXPECT_EQ(later->palette().color(QPalette::Base),
              QApplication::palette().color(QPalette::Base));
}

namespace {

// Pixels of the grabbed widget clearly darker than the window colour behind it: with no text, only
// the box's frame can draw them.
int darkPixels(QWidget &w)
{
    const QImage image = w.grab().toImage();
    // Both sides are compared as grey levels, so one threshold serves coloured skins too. With a
    // background of 240, a pixel counts when it is below 210.
    const int background = qGray(w.palette().color(QPalette::Window).rgb());
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < background - 30)
                ++count;
    return count;
}

} // namespace

TEST(StandardStyle, UntickedCheckBoxesAndRadioButtonsShowTheirBoxInEveryStyleAndSkin)
{
    QStyle *original = QApplication::style();
    // The name is copied now because setStyle deletes the previous style object, after which the
    // original pointer must not be used.
    const QString originalName = original->name();
    for (const QString &styleName : QStyleFactory::keys()) {
        QApplication::setStyle(styleName);
        for (const QString &skin : {QString(), styles::DefaultSkin, styles::XmasSkin}) {
            TBaseForm w;
            w.setStyleSheet(styles::SkinStyleSheet(skin));
            auto *check = new QCheckBox(&w);
            auto *radio = new QRadioButton(&w);
            check->move(10, 10);
            radio->move(10, 50);
            w.resize(100, 100);
            w.show();
            // The boxes lie in no layout, so they get their size by hand, after show, when the
            // style and skin under test decide the size hint.
            check->resize(check->sizeHint());
            radio->resize(radio->sizeHint());
            EXPECT_GT(darkPixels(*check), 8) << qPrintable(styleName) << " " << qPrintable(skin);
            EXPECT_GT(darkPixels(*radio), 8) << qPrintable(styleName) << " " << qPrintable(skin);
        }
    }
    // The style belongs to the whole application; left as it is, later tests would run in the last
    // style tried.
    QApplication::setStyle(originalName);
}

TEST(StandardStyle, ChristmasLookOnlyOnTodayInDecemberWhenSwitchedOn)
{
    tests::TempSettings settings;
    const QDate december(2024, 12, 10), november(2024, 11, 30);
    EXPECT_FALSE(TSeasons::GetUseXmasSkin());
    EXPECT_FALSE(TSeasons::IsXmasSeasonAt(december));
    TSeasons::SetUseXmasSkin(true);
    EXPECT_TRUE(TSeasons::GetUseXmasSkin());
    EXPECT_TRUE(TSeasons::IsXmasSeasonAt(december));
    EXPECT_FALSE(TSeasons::IsXmasSeasonAt(november));
    TSeasons::SetUseXmasSkin(false);
    EXPECT_FALSE(TSeasons::IsXmasSeasonAt(december));

    using styles::StatusBarLook;
    // A work date other than today wins over Christmas: 9 December seen from 10 December gives
    // LastSchoolYear even with xmas set. One day off is enough, whatever the names say about
    // school years.
    const struct
    {
        int days;
        bool xmas;
        StatusBarLook look;
    } cases[] = {
        {0, true, StatusBarLook::Xmas},
        {-1, true, StatusBarLook::LastSchoolYear},
        {1, true, StatusBarLook::FutureSchoolYear},
        {0, false, StatusBarLook::PresentSchoolYear},
        {-1, false, StatusBarLook::LastSchoolYear},
    };
    for (const auto &c : cases)
        EXPECT_EQ(styles::StatusBarLookOf(december.addDays(c.days), december, c.xmas), c.look)
            << c.days << c.xmas;
    EXPECT_EQ(styles::StatusBarColourStyleName(StatusBarLook::PresentSchoolYear),
              "cxsPresentSchoolYear");
    EXPECT_FALSE(styles::SkinStyleSheet(styles::XmasSkin).isEmpty());
}
