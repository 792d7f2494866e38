/*
 * Drives the payroll setup windows for rates, rate regulation and date tables through their
 * widgets and public methods, then reads the outcome back with SQL through the fixture's `school`
 * object. Windows opened by a command or a Show function are found again among the top-level
 * widgets, while those built on the stack need Load() before they hold data. A message box is
 * scripted in `dialogs` before the action that raises it.
 */
#include "core/db/dataset.h"
#include "core/memtable/memtable.h"
#include "economy/core/okonomi_system.h"
#include "economy/core/tests/economy_fixture.h"
#include "economy/payroll/datotabeller.h"
#include "economy/payroll/loensatser_window.h"
#include "economy/payroll/regulering.h"
#include "shell/date_edit.h"
#include "shell/grid/grid_view.h"
#include "tests/support/scripted_dialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>

namespace {

// The cast is unchecked, as the class name is compared only as text, so className must name W
// itself. Hidden windows are skipped, which keeps a closed but not yet deleted window from being
// returned. Gives null when nothing matches.
template <typename W> W *openWindow(const char *className)
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && QByteArray(w->metaObject()->className()) == className)
            return static_cast<W *>(w);
    return nullptr;
}

int shownRows(grid::GridView *view)
{
    return view->gridModel()->rowCount();
}

class PayrollSetupTest : public economytest::EconomyTest
{
protected:
    // Windows go before the base class tears down, because a failed ASSERT can leave one open.
    // topLevelWidgets() returns a copy of the list, so closing inside the loop does not upset the
    // iteration.
    void TearDown() override
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible())
                w->close();
        // No event loop runs here, so deletions posted by close() have to be delivered by hand.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        economytest::EconomyTest::TearDown();
    }
    tests::ScriptedDialogs dialogs;
};

} // namespace

// --- Rates and supplements ----------------------------------------------------------------------

TEST_F(PayrollSetupTest, TheMenuOpensEveryRateReadOnlyOnTheDesignedPage)
{
    open();
    RegisterLoenOpsaetningCommands();
    ASSERT_TRUE(HasUvoCommand(63));
    RunUvoCommand(63, nullptr);
    auto *w = openWindow<TfrmLoenSatser>("TfrmLoenSatser");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "Satser og tillæg");
    EXPECT_EQ(w->pcSatser->currentWidget(), w->tsOmraadeTillaeg);
    EXPECT_EQ(shownRows(w->cxgOmraadeTillaeg), 2);
    // TestEnvironment is not set in this test, so inserting is disabled and the grid starts no
    // editor; the maintenance test sets the flag and expects the button enabled.
    EXPECT_FALSE(w->btnIndsaet->isEnabled());
    EXPECT_EQ(w->cxgOmraadeTillaeg->editTriggers(), QAbstractItemView::NoEditTriggers);
    w->pcSatser->setCurrentWidget(w->tsBasisloen);
    EXPECT_EQ(shownRows(w->cxgBasisloen), 4) << "the books' rows, ended ones too; not books 2";

    RunUvoCommand(63, nullptr); // a second opening brings the first to the front
    int windows = 0;
    for (QWidget *t : QApplication::topLevelWidgets())
        windows += t->isVisible() && t->windowTitle() == "Satser og tillæg";
    EXPECT_EQ(windows, 1);
    w->close();
    EXPECT_TRUE(dialogs.questionTexts().isEmpty()) << "nothing could be posted, so nothing asked";
}

TEST_F(PayrollSetupTest, APayCodeTurnsToItsPageAndAgreement)
{
    open();
    // The pay code picks both the page and the filter. Basic pay shows four rows when opened
    // without a code but three for 93041, whose agreement narrows the list.
    const struct
    {
        int loenKodeId;
        const char *page;
        int rows;
    } cases[] = {
        {93042, "tsOmraadeTillaeg", 1}, // "OmrådeTillæg", agreement TAP
        {93043, "tsUndervisning", 2},   // no agreement: every row
        {93041, "tsBasisloen", 3},      // agreement Lærere
    };
    for (const auto &c : cases) {
        TfrmLoenSatser w(nullptr, c.loenKodeId);
        w.Load();
        EXPECT_EQ(w.pcSatser->currentWidget()->objectName(), c.page) << c.loenKodeId;
        auto *view = w.pcSatser->currentWidget()->findChild<grid::GridView *>();
        EXPECT_EQ(shownRows(view), c.rows) << c.loenKodeId;
    }
}

TEST_F(PayrollSetupTest, MaintenanceModeInsertsBasicPayAndAsksOnClose)
{
    open().TestEnvironment = true;
    // Cancel has to come first: its pass expects a count of 0, which would already be 1 if the Ok
    // pass had stored its row before.
    for (bool gem : {false, true}) {
        ShowLoenSatser(nullptr, 0);
        auto *w = openWindow<TfrmLoenSatser>("TfrmLoenSatser");
        ASSERT_NE(w, nullptr);
        w->pcSatser->setCurrentWidget(w->tsBasisloen);
        ASSERT_TRUE(w->btnIndsaet->isEnabled());
        QTest::mouseClick(w->btnIndsaet, Qt::LeftButton);
        db::DataSet &ds = *w->DataSetOf(TLoenSatsSide::Basisloen);
        ds.setFieldValue("OVERENSKOMST_ID", 93001);
        ds.setFieldValue("ANSAET_TYPE_ID", 1);
        ds.setFieldValue("BASIS_LOEN_TRIN", 7);
        // Unscaled 123456 with two decimals is 1234.56, the amount the query below looks for.
        ds.setFieldValue("BELOEB", QVariant::fromValue(db::Decimal(123456, 2)));
        dialogs.expectQuestion("Der er ændringer vil du gemme?",
                               gem ? shell::Answer::Ok : shell::Answer::Cancel);
        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(school
                      .scalar("SELECT COUNT(*) FROM TUVOLO_BASISLOEN WHERE BASIS_LOEN_TRIN = 7 "
                              "AND BELOEB = 1234.56 AND REGNSKABS_ID = 1")
                      .toInt(),
                  gem ? 1 : 0);
    }
}

// --- Rate regulation ----------------------------------------------------------------------------

TEST_F(PayrollSetupTest, RatesInForceAndTheRegulationAtTheEdgesOfTheirPeriods)
{
    const auto ids = [this](const char *dato) {
        return school
            .scalar(QStringLiteral("SELECT LIST(ID, ',') FROM (SELECT ID FROM "
                                   "SP_UVOLO_REGULERE_SATSER_S(1, '%1', 1) ORDER BY ID)")
                        .arg(QLatin1String(dato)))
            .toString();
    };
    // Both ends of a period count as inside it: 93104 is still in force on 31 March, and the next
    // three take over on 1 April with no gap or shared day.
    EXPECT_EQ(ids("2025-03-31"), "93104");
    EXPECT_EQ(ids("2025-04-01"), "93101,93102,93103");
    EXPECT_EQ(ids("2024-03-31"), "");
    const auto faktor = [this](const char *dato) {
        return school.scalar(
            QStringLiteral(
                "SELECT CAST(FAKTOR AS DOUBLE PRECISION) FROM SP_UVOLO_HENT_REGULERINGS_FAKT(0, "
                "'%1')")
                .arg(QLatin1String(dato)));
    };
    EXPECT_DOUBLE_EQ(faktor("2026-03-31").toDouble(), 1.8);
    EXPECT_DOUBLE_EQ(faktor("2026-04-01").toDouble(), 2.5);
    EXPECT_TRUE(faktor("2024-03-31").isNull()) << "no regulation before the first";
}

// Walks the wizard forward with input that fails one check at a time: no factor, a factor that is
// not a number, then no date. The result page, index 2, is reached once a date is set.
TEST_F(PayrollSetupTest, ARegulationSplitsTheChosenRatesAtTheDate)
{
    open();
    ShowLoenRegulereSatser(nullptr);
    auto *w = openWindow<TfrmLoenRegulereSatser>("TfrmLoenRegulereSatser");
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->cbSatsType->isEnabled()) << "a school regulates basic pay only";
    EXPECT_EQ(w->SatsTypeId(), 1);
    EXPECT_EQ(w->mtSatser->recordCount(), 3);

    QTest::mouseClick(w->btnVaelgFaktor, Qt::LeftButton);
    EXPECT_EQ(w->pcWizard->currentIndex(), 1);
    // Scripted before the click and cleared by verifyAndClear() after it, so each message is tied
    // to its own click.
    dialogs.expectError("Der skal indsættes en regulerings faktor");
    QTest::mouseClick(w->btnBeregn, Qt::LeftButton);
    EXPECT_EQ(w->pcWizard->currentIndex(), 1);
    dialogs.verifyAndClear();
    w->edProcent->setText("2.5%");
    dialogs.expectError("Reguleringsfaktoren skal være et tal");
    QTest::mouseClick(w->btnBeregn, Qt::LeftButton);
    EXPECT_EQ(w->pcWizard->currentIndex(), 1) << "nothing is computed";
    dialogs.verifyAndClear();
    w->edProcent->setText("2,5");
    dialogs.expectError("Der skal indsættes en per dato, hvor perioden skal indsættes fra");
    QTest::mouseClick(w->btnBeregn, Qt::LeftButton);
    dialogs.verifyAndClear();

    w->deSplitDato->setValue(QDate(2027, 4, 1));
    QTest::mouseClick(w->btnBeregn, Qt::LeftButton);
    ASSERT_EQ(w->pcWizard->currentIndex(), 2);
    // Three rates were listed and one is zero; the other two give two rows each, the period that
    // ends and the one that starts, which makes four.
    EXPECT_EQ(w->mtResultat->recordCount(), 4) << "the zero rate is left out";
    QTest::mouseClick(w->btnKlar, Qt::LeftButton);
    dialogs.expectMessage("Satser er gemt", shell::MessageKind::Information);
    QTest::mouseClick(w->btnGem, Qt::LeftButton);
    dialogs.verifyAndClear();

    EXPECT_EQ(school.scalar("SELECT TIL_DATO FROM TUVOLO_BASISLOEN WHERE ID = 93101").toDate(),
              QDate(2027, 3, 31));
    // The old row keeps its amount; only its end date moved, to the day before the split.
    // Comparing as text checks the exact decimals.
    EXPECT_EQ(
        school.scalar("SELECT CAST(BELOEB AS VARCHAR(20)) FROM TUVOLO_BASISLOEN WHERE ID = 93101")
            .toString(),
        "1000.00");
    // The new open-ended rows carry the raised amounts: 1000.00 plus 2.5 percent is 1025.00.
    EXPECT_EQ(school
                  .scalar("SELECT LIST(CAST(BELOEB AS VARCHAR(20)), ';') FROM (SELECT BELOEB FROM "
                          "TUVOLO_BASISLOEN "
                          "WHERE FRA_DATO = '2027-04-01' AND TIL_DATO IS NULL ORDER BY BELOEB)")
                  .toString(),
              "1025.00;2050.01");
    EXPECT_EQ(school
                  .scalar("SELECT COUNT(*) FROM TUVOLO_BASISLOEN WHERE ID = 93102 AND "
                          "TIL_DATO IS NULL")
                  .toInt(),
              1);
}

// Covers changing a rate in its own row instead of splitting its period, first with an amount and
// then with no factor.
TEST_F(PayrollSetupTest, UpdatingInPlaceWritesOnlyChangedRates)
{
    open().TestEnvironment = true;
    TfrmLoenRegulereSatser w(nullptr);
    w.Load();
    EXPECT_TRUE(w.cbSatsType->isEnabled());
    w.cbSatsType->setCurrentIndex(w.cbSatsType->findData(3)); // teaching supplement
    ASSERT_EQ(w.mtSatser->recordCount(), 2);
    // Clears the ticks and then sets one on the first row, so one of the two rates is computed and
    // the other must stay as it was.
    w.SetAllChecked(false);
    w.mtSatser->first();
    w.mtSatser->edit();
    w.mtSatser->setFieldValue("CHECKED", 1);
    w.mtSatser->post();
    w.rbOpdatere->setChecked(true);
    w.edBeloeb->setText("-10");
    ASSERT_TRUE(w.BeregnNyeSatser());
    ASSERT_EQ(w.mtResultat->recordCount(), 1);
    dialogs.expectMessage("Satser er gemt", shell::MessageKind::Information);
    w.GemNyeSatser();
    EXPECT_EQ(school
                  .scalar("SELECT LIST(CAST(SATS AS VARCHAR(20)), ';') FROM (SELECT SATS FROM "
                          "TUVOLO_UNDERVISN_TILLAEG ORDER BY ID)")
                  .toString(),
              "15.00;30.00");

    // No factor, in place: the rate does not change and the procedure leaves it.
    w.edBeloeb->clear();
    // The box is ticked while insert mode is selected and the mode is switched back afterwards, so
    // the run combines no factor with updating in place.
    w.rbIndsaetNy->setChecked(true);
    w.cbUdenFaktor->setChecked(true);
    w.rbOpdatere->setChecked(true);
    ASSERT_TRUE(w.BeregnNyeSatser());
    ASSERT_EQ(w.mtResultat->recordCount(), 1);
    // The row is in the result but has no new rate, and saving it must leave 15.00 rather than
    // overwrite the rate with null.
    EXPECT_TRUE(w.mtResultat->value(0, w.mtResultat->fieldIndex("NY_SATS")).isNull());
    dialogs.expectMessage("Satser er gemt", shell::MessageKind::Information);
    w.GemNyeSatser();
    EXPECT_EQ(
        school
            .scalar(
                "SELECT CAST(SATS AS VARCHAR(20)) FROM TUVOLO_UNDERVISN_TILLAEG WHERE ID = 93401")
            .toString(),
        "15.00");
}

// --- Date tables --------------------------------------------------------------------------------

TEST_F(PayrollSetupTest, AnEmptyDateTableStartsWithOneEntryThatIsNoChange)
{
    open();
    ShowDatoTabel(nullptr, 93702, "Tom tabel");
    auto *w = openWindow<TfrmDatoTabel>("TfrmDatoTabel");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->lblNavn->text(), "Tom tabel");
    // The starting entry lives only in the window: it has no date and does not count as a change,
    // so closing asks nothing and stores nothing.
    EXPECT_EQ(w->Entries().recordCount(), 1);
    EXPECT_TRUE(w->Entries().fieldByName("DATO").isNull());
    EXPECT_FALSE(w->Changed());
    w->close();
    EXPECT_TRUE(dialogs.questionTexts().isEmpty());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(
        school.scalar("SELECT COUNT(*) FROM TUVOSYS_DATO_TABEL WHERE DATO_ID = 93702").toInt(), 0);
}

TEST_F(PayrollSetupTest, DateTableEntriesAreAddedAndDeletedForGood)
{
    open();
    {
        TfrmDatoTabel w(nullptr, 93701, "Helligdage");
        w.Load();
        ASSERT_EQ(w.Entries().recordCount(), 2) << "the deleted entry is not shown";
        w.cxgDatoTabel->setCurrentSourceRow(1);
        QTest::keyClick(w.cxgDatoTabel, Qt::Key_Return);
        ASSERT_EQ(w.Entries().recordCount(), 3);
        w.Entries().edit();
        w.Entries().setFieldValue("DATO", QDate(2026, 12, 31));
        w.Entries().post();
        // The grid's current row is moved to the located record too, so that record and grid agree
        // on 93711 when DeleteEntry() runs.
        w.Entries().locate("ID", 93711);
        w.cxgDatoTabel->setCurrentSourceRow(w.Entries().recNo());
        w.DeleteEntry();
        dialogs.expectQuestion("Der er ændringer vil du gemme?", shell::Answer::Yes);
        w.reject(); // the window's X
    }
    EXPECT_EQ(school
                  .scalar("SELECT LIST(CAST(DATO AS VARCHAR(10)), ';') FROM (SELECT DATO FROM "
                          "TUVOSYS_DATO_TABEL "
                          "WHERE DATO_ID = 93701 AND DELETED = 0 ORDER BY DATO)")
                  .toString(),
              "2026-12-25;2026-12-31");
    // No filter on DELETED here: the row itself must be gone, not just flagged.
    EXPECT_EQ(school.scalar("SELECT COUNT(*) FROM TUVOSYS_DATO_TABEL WHERE ID = 93711").toInt(), 0);

    dialogs.verifyAndClear();
    TfrmDatoTabel w(nullptr, 93701, "Helligdage");
    w.Load();
    QTest::keyClick(w.cxgDatoTabel, Qt::Key_Return);
    QTest::mouseClick(w.btnAnnuller, Qt::LeftButton);
    EXPECT_TRUE(dialogs.questionTexts().isEmpty()) << "after Annuller nothing is asked";
    // Counts flagged rows too: the two dates saved above plus the deleted entry the window does
    // not show. The entry added with Return was dropped by the cancel.
    EXPECT_EQ(
        school.scalar("SELECT COUNT(*) FROM TUVOSYS_DATO_TABEL WHERE DATO_ID = 93701").toInt(), 3);
}
