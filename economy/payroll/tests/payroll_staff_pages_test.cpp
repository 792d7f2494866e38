/*
 * Tests the payroll pages of the staff window, the stored procedures beneath them and the small
 * rule functions for percentages, deductions and the free card rest. A page test calls
 * openWindow(), which opens the books, loads the window, selects a person and returns one page; it
 * then edits cells or presses buttons, calls window->Save(false) where the page holds its changes
 * back, and checks the tables through `school`. Changes made outside the window go through run(),
 * which commits on a connection of its own.
 */
#include "core/db/database.h"
#include "core/db/dataset.h"
#include "core/db/query.h"
#include "economy/core/okonomi_system.h"
#include "economy/core/tests/economy_fixture.h"
#include "economy/payroll/personale_oversigt.h"
#include "economy/payroll/personale_rules.h"
#include "economy/payroll/personale_sider.h"
#include "shell/date_edit.h"
#include "shell/grid/grid_view.h"
#include "shell/modal_runner.h"
#include "tests/support/scripted_dialogs.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

// Its own namespace: the test programs are built in unity batches.
namespace staffpagestest {

// Dereferences the parse result unchecked, so the text must be a valid decimal.
db::Decimal dec(const char *text)
{
    return *db::Decimal::fromString(QString::fromLatin1(text));
}

TEST(PersonaleRules, TheFreeCardRestIsTheLimitLessTheUsedAmountsInOere)
{
    // The rest is limit minus used and may go below zero: 1000.00 less 1250.50 is -250.50. Half an
    // øre rounds up, 0.005 to 0.01. A limit that is missing, zero or negative gives no rest at
    // all, which is not the same as a rest of zero.
    const struct
    {
        std::optional<db::Decimal> graense;
        const char *brugt, *expected;
    } cases[] = {
        {dec("40000.00"), "15000.00", "25000.00"}, {dec("40000.00"), "0.00", "40000.00"},
        {dec("1000.00"), "1250.50", "-250.50"},    {dec("0.005"), "0.00", "0.01"},
        {dec("0.00"), "12500.00", "(none)"},       {dec("-5.00"), "0.00", "(none)"},
        {std::nullopt, "12500.00", "(none)"},
    };
    for (const auto &c : cases) {
        const auto rest = SkattekortAMaxIndkRest(c.graense, dec(c.brugt));
        EXPECT_EQ(rest ? rest->toString() : QStringLiteral("(none)"), c.expected)
            << (c.graense ? c.graense->toString().toStdString() : "null") << " - " << c.brugt;
    }
    // An empty string means the value is accepted. The upper bound itself passes, and 100.0001
    // shows that the check looks at all four decimals.
    EXPECT_EQ(PersonaleProcentFejl(dec("100.0000")), "");
    EXPECT_EQ(PersonaleProcentFejl(dec("100.0001")), "Procenten må højst være 100.");
    EXPECT_EQ(PersonaleProcentFejl(dec("-1")), "Procenten må ikke være negativ.");
    EXPECT_EQ(PersonaleFradragFejl(dec("-0.01")), "Fradraget må ikke være negativt.");
    EXPECT_EQ(PersonaleFradragFejl(dec("0.00")), "");
}

// The demo staff of Lærkehøj Friskole (set of books 1), by their staff ids.
constexpr int skole = 7520;
// These are LARERX ids. The payroll tables are keyed by PERSON_ID, so queries must go through
// personId() first.
constexpr int maja = 94101, emma = 94103, henrik = 94104;

class PayrollStaffPagesTest : public economytest::EconomyTest
{
protected:
    // The modal handler is cleared and the staff window destroyed before other visible windows are
    // closed. Deletions posted by close() are delivered by hand, as no event loop runs, and the
    // base class goes last, when the windows are gone.
    void TearDown() override
    {
        shell::setModalHandler({});
        window.reset();
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible())
                w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        economytest::EconomyTest::TearDown();
    }
    int personId(int larerId)
    {
        return school
            .scalar(QStringLiteral("SELECT PERSON_ID FROM LARERX WHERE ID = %1").arg(larerId))
            .toInt();
    }
    // `where` begins with the table name, since it is put straight after FROM; callers append
    // further AND conditions to it.
    int count(const QString &where)
    {
        return school.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + where).toInt();
    }
    // Runs a statement that may write, committed.
    void run(const QString &sql)
    {
        // Writes go through a second connection, attached at the first call and kept for the rest
        // of the test. The commit makes the change visible to later reads on other connections.
        if (!owner) {
            owner = std::make_unique<db::Database>();
            school.attach(*owner);
        }
        db::Transaction tr(*owner);
        tr.start();
        db::Query q(*owner, tr, sql);
        q.execQuery();
        q.close();
        tr.commit();
    }
    // Page must be the class that belongs to Side, as the cast is unchecked. The school id is set
    // before the window loads, and the person's row is selected before the page is fetched. If no
    // row matches, the selection stays as it was and the PersonId() check reports it.
    template <class Page> Page &openWindow(TLoenPersonaleSide Side, int LarerId)
    {
        TUvoConfig &c = open();
        c.SkoleId = skole;
        RegisterLoenPersonaleSider();
        window = std::make_unique<TfrmLoenPersonaleOversigt>();
        window->Load();
        db::DataSet &ds = window->Personale();
        for (int r = 0; r < ds.recordCount(); ++r)
            if (ds.value(r, ds.fieldIndex("PERSON_ID")).toInt() == personId(LarerId))
                window->cxgPersonale->setCurrentSourceRow(r);
        auto *page = static_cast<Page *>(window->Side(Side));
        EXPECT_NE(page, nullptr);
        EXPECT_EQ(page->PersonId(), personId(LarerId));
        return *page;
    }
    // Gives the first row with an equal value, or -1. Row numbers can change when a page reads its
    // data again, so look a row up by id rather than keep its index.
    static int rowOf(db::DataSet &ds, const char *field, const QVariant &value)
    {
        for (int r = 0; r < ds.recordCount(); ++r)
            if (ds.value(r, ds.fieldIndex(QString::fromLatin1(field))) == value)
                return r;
        return -1;
    }
    QString skattekort(int larerId)
    {
        return QStringLiteral("TUVOLO_SKATTEKORT WHERE PERSON_ID = %1 AND DELETED = 0")
            .arg(personId(larerId));
    }
    // The income year comes from a card in the test data and the expected dates are built from it,
    // so the tax card tests are not tied to a fixed year.
    int aar()
    {
        return school.scalar("SELECT INDKOMST_AAR FROM TUVOLO_SKATTEKORT WHERE ID = 94151").toInt();
    }

    tests::ScriptedDialogs dialogs;
    std::unique_ptr<TfrmLoenPersonaleOversigt> window;
    // Null until run() is first called.
    std::unique_ptr<db::Database> owner;
};

// ---- Procedures --------------------------------------------------------------------------------

TEST_F(PayrollStaffPagesTest, TheSameTaxCardTwiceStaysOneCardAndANewCardEndsTheOldOne)
{
    const int p = personId(maja);
    const int y = aar();
    // arg() fills the lowest numbered place left, so person and year go in here and %3, the
    // monthly deduction, stays open for each run.
    const QString kort =
        QStringLiteral("EXECUTE PROCEDURE SP_UVO_SKATTEKORT(%1, 1, 1, %2, NULL, 180.00, 950.00, "
                       "%3, 37, 8, DATE '%2-07-01', CURRENT_DATE, 1900.00)")
            .arg(p)
            .arg(y);
    const int before = count(skattekort(maja));
    run(kort.arg(QStringLiteral("4100.00")));
    EXPECT_EQ(count(skattekort(maja)), before + 1);
    EXPECT_EQ(
        school.scalar(QStringLiteral("SELECT TIL_DATO FROM TUVOLO_SKATTEKORT WHERE ID = 94151"))
            .toDate(),
        QDate(y, 6, 30))
        << "the earlier main card ends the day before";
    run(kort.arg(QStringLiteral("4300.00")));
    EXPECT_EQ(count(skattekort(maja)), before + 1) << "read twice: no second card";
    // The repeat had the same start date but 4300.00 instead of 4100.00: it overwrote the card's
    // deduction and left its period running to 31 December.
    EXPECT_EQ(school
                  .scalar(QStringLiteral("SELECT MAANEDS_FRADRAG || '|' || TIL_DATO FROM "
                                         "TUVOLO_SKATTEKORT WHERE PERSON_ID = %1 AND DELETED = 0 "
                                         "AND IKRAFTDATO = DATE '%2-07-01'")
                              .arg(p)
                              .arg(y))
                  .toString(),
              QStringLiteral("4300.00|%1-12-31").arg(y));
    // Another type leaves the main card alone.
    run(QStringLiteral("EXECUTE PROCEDURE SP_UVO_SKATTEKORT(%1, 1, 2, %2, NULL, NULL, NULL, "
                       "NULL, 55, NULL, DATE '%2-09-01', CURRENT_DATE, NULL)")
            .arg(p)
            .arg(y));
    // The type 2 card starts on 1 September; had it counted as a successor, the main card would
    // end on 31 August instead of 31 December.
    EXPECT_EQ(count(skattekort(maja) + QStringLiteral(" AND SKATTEKORT_TYPE = 1 AND TIL_DATO = "
                                                      "DATE '%1-12-31'")
                                           .arg(y)),
              1);
}

TEST_F(PayrollStaffPagesTest, TheHolidayAccountReturnsEachRowsIdAndItsHolidayYear)
{
    // Each row becomes id, type, manual flag, year and group name, in id order, so one string
    // compares the whole result. The third row is the hand-entered one.
    const QString sql = QStringLiteral(
        "SELECT LIST(ID || ':' || FERIE_TYPE || ':' || MANUELT_INDTASTEDE || ':' || AAR_FRAVAER "
        "|| ':' || FERIE_GRUPPE_NAVN, ';') FROM (SELECT * FROM SP_UVOLO_VIS_FERIE(%1, 1) ORDER "
        "BY ID)");
    const int y = aar();
    EXPECT_EQ(school.scalar(sql.arg(personId(maja))).toString(),
              QStringLiteral("94351:1:0:%1:Ferie dage;94352:2:0:%1:Ferie fridage;94353:3:1:%1:"
                             "Ferie dage")
                  .arg(y - 1));
    EXPECT_TRUE(school.scalar(sql.arg(personId(emma))).isNull());
}

TEST_F(PayrollStaffPagesTest, StatisticsValuesComeWithAnEmptyRowPerMissingFieldOnlyForTheWindow)
{
    // COUNT(*) counts rows and COUNT(ID) just those with a stored value, so 6|2 is two values plus
    // four empty rows. %2 leaves the last argument out or sets it to 1, which drops the empty rows
    // and gives 2|2.
    const QString sql = QStringLiteral(
        "SELECT COUNT(*) || '|' || COUNT(ID) FROM SP_UVOLO_LOENSTAT_PERS(%1, DATE '2015-08-01'%2)");
    const int p = personId(maja);
    EXPECT_EQ(school.scalar(sql.arg(p).arg(QString())).toString(), "6|2");
    EXPECT_EQ(school.scalar(sql.arg(p).arg(", 1")).toString(), "2|2");
    // A null id inserts and an existing id updates: the first call adds a third value, the second
    // changes 94361 in place, so the count becomes 3 and not 4.
    run(QStringLiteral("EXECUTE PROCEDURE SP_UVOLO_LOENSTAT_PERS_IU(NULL, %1, 3, '1', 1, NULL, "
                       "NULL)")
            .arg(p));
    run(QStringLiteral(
            "EXECUTE PROCEDURE SP_UVOLO_LOENSTAT_PERS_IU(94361, %1, 1, '234100', 1, DATE "
            "'2015-08-01', NULL)")
            .arg(p));
    EXPECT_EQ(school.scalar(sql.arg(p).arg(", 1")).toString(), "3|3");
    EXPECT_EQ(
        school.scalar("SELECT FELT_VAERDI FROM TUVOLO_LOENSTAT_PERS WHERE ID = 94361").toString(),
        "234100");
}

// ---- Pages -------------------------------------------------------------------------------------

TEST_F(PayrollStaffPagesTest, TheTaxCardPageShowsTheFreeCardRestAndAddsAnExtraWithholding)
{
    auto &page = openWindow<TfrLoenSkattekort>(TLoenPersonaleSide::Skattekort, emma);
    db::DataSet &ds = page.Skattekort();
    const int r = rowOf(ds, "ID", 94153);
    ASSERT_GE(r, 0);
    EXPECT_EQ(page.cxgSkattekort->displayText(
                  r, page.cxgSkattekort->columnOfField(QStringLiteral("AMAXINDK_REST"))),
              "25.000,00");

    // Bad input first: nothing is stored.
    const int before = count(skattekort(emma));
    // The percentage is checked before the date: 0 is refused first, then 10 passes and the empty
    // date is refused.
    dialogs.expectError("Ekstra træk procent skal udfyldes med en værdi større end 0");
    page.edEkstraProcent->setText("0");
    page.btnTilfoej->click();
    dialogs.expectError("Ekstra træk procent dato skal udfyldes.");
    page.edEkstraProcent->setText("10");
    page.deEkstraFra->setValue(QDate());
    page.btnTilfoej->click();
    EXPECT_EQ(count(skattekort(emma)), before);

    const int y = aar();
    page.deEkstraFra->setValue(QDate(y, 3, 1));
    page.btnTilfoej->click();
    // No Save() comes before this count: the button stores the card at once.
    EXPECT_EQ(count(skattekort(emma) + QStringLiteral(" AND SKATTEKORT_TYPE = 100 AND TRAEKPCT = "
                                                      "10 AND INDKOMST_AAR = %1 AND IKRAFTDATO = "
                                                      "DATE '%1-03-01'")
                                           .arg(y)),
              1);
    EXPECT_GE(rowOf(ds, "SKATTEKORT_TYPE", 100), 0) << "the grid shows it after the re-read";

    // A negative deduction and a "Til" before "Fra" are refused in the cell.
    dialogs.expectError("Fradraget må ikke være negativt.");
    EXPECT_FALSE(page.EditCell(ds, r, "MAANEDS_FRADRAG", "-100,00"));
    dialogs.expectError(
        QStringLiteral("Fra dato 01.01.%1 ligger efter til dato 31.12.%2.").arg(y).arg(y - 1));
    EXPECT_FALSE(page.EditCell(ds, rowOf(ds, "ID", 94153), "TIL_DATO",
                               QStringLiteral("31.12.%1").arg(y - 1)));
    dialogs.expectError("Procenten må højst være 100.");
    EXPECT_FALSE(page.EditCell(ds, rowOf(ds, "ID", 94153), "TRAEKPCT", "101"));
    EXPECT_EQ(school.scalar("SELECT TIL_DATO FROM TUVOLO_SKATTEKORT WHERE ID = 94153").toDate(),
              QDate(y, 12, 31));
}

TEST_F(PayrollStaffPagesTest, ChoosingAPensionSchemeCopiesItsDefaults)
{
    auto &page = openWindow<TfrLoenPension>(TLoenPersonaleSide::Pension, emma);
    EXPECT_EQ(page.Ordninger().recordCount(), 2);
    EXPECT_EQ(page.Pensioner().recordCount(), 0);
    page.NyPension();
    db::DataSet &ds = page.Pensioner();
    ASSERT_EQ(ds.recordCount(), 1);
    // Setting the scheme also fills amount and percentage from the scheme's defaults; neither was
    // typed.
    EXPECT_TRUE(page.EditCell(ds, 0, "PENSIONS_ORDNING_ID", 94312));
    EXPECT_EQ(ds.fieldByName("INDBETAL_BELOEB").asDecimal(2).toString(), "500.00");
    EXPECT_EQ(ds.fieldByName("INDBETAL_PROCENT").asDecimal(4).toString(), "8.0000");
    dialogs.expectError("Procenten må højst være 100.");
    EXPECT_FALSE(page.EditCell(ds, 0, "INDBETAL_PROCENT", "100,5"));
    EXPECT_TRUE(window->Changed());
    window->Save(false);
    // The refused 100,5 left the copied 8 in place, and that is what is stored.
    EXPECT_EQ(count(QStringLiteral("TUVOLO_PENSION WHERE PERSON_ID = %1 AND DELETED = 0 AND "
                                   "PENSIONS_ORDNING_ID = 94312 AND INDBETAL_PROCENT = 8")
                        .arg(personId(emma))),
              1);
}

TEST_F(PayrollStaffPagesTest, OnlyHandEnteredHolidayRowsAreEditedOrDeletedAndANewOneIsStoredAtOnce)
{
    auto &page = openWindow<TfrLoenFerieRegnskab>(TLoenPersonaleSide::FerieRegnskab, maja);
    db::DataSet &ds = page.Ferie();
    ASSERT_EQ(ds.recordCount(), 3);
    const int optjent = rowOf(ds, "ID", 94351);
    EXPECT_FALSE(page.Manuel(optjent));
    // SletFerieDag() works on the grid's current row, so the row is made current first.
    page.cxgFerie->locateId(94351);
    dialogs.expectError("Kun manuelt indtastede ferie dage kan slettes.");
    page.SletFerieDag();
    dialogs.expectError("Kun manuelt indtastede ferie dage kan rettes.");
    EXPECT_FALSE(page.EditCell(ds, optjent, "ANTAL_DAGE", "3,00"));
    EXPECT_EQ(count("TUVOLO_FERIE WHERE ID = 94351 AND DELETED = 0 AND ANTAL = 8.32"), 1);

    page.NyFerieDag();
    EXPECT_EQ(ds.recordCount(), 4);
    // The new row has its id at once although it is uncommitted: the count through `school` stays
    // 0 until Save() commits.
    const QVariant id = page.cxgFerie->value(page.cxgFerie->currentSourceRow(), "ID");
    EXPECT_GT(id.toInt(), 94353);
    const QString ny = QStringLiteral("TUVOLO_FERIE WHERE ID = %1 AND DELETED = 0").arg(id.toInt());
    EXPECT_EQ(count(ny + " AND FERIE_TYPE = 3 AND LOENKOERSEL_ID = 0 AND DATO = CURRENT_DATE"), 0)
        << "not committed yet";
    window->Save(false);
    EXPECT_EQ(count(ny + " AND FERIE_TYPE = 3 AND LOENKOERSEL_ID = 0 AND DATO = CURRENT_DATE"), 1);
    const int r = rowOf(ds, "ID", id);
    EXPECT_TRUE(page.EditCell(ds, r, "ANTAL_DAGE", "-2,00"));
    page.cxgFerie->locateId(94353);
    page.SletFerieDag();
    window->Save(false);
    EXPECT_EQ(count(ny + " AND ANTAL = -2"), 1) << "the edit reached its row by id";
    // Deletion sets the DELETED flag; the row stays in the table.
    EXPECT_EQ(count("TUVOLO_FERIE WHERE ID = 94353 AND DELETED = 1"), 1);
}

TEST_F(PayrollStaffPagesTest, TheOpeningBalancePageDeletesOnlyOpeningBalances)
{
    auto &page = openWindow<TfrLoenPrimosaldi>(TLoenPersonaleSide::Primosaldi, maja);
    EXPECT_FALSE(page.Summer().active()) << "opened when the page is entered";
    // The page opens its data when it is entered, so the tab is selected, the window shown and the
    // pending events processed.
    window->pcMain->setCurrentWidget(window->tsPrimosaldi);
    window->show();
    QApplication::processEvents();
    ASSERT_TRUE(page.Summer().active());
    EXPECT_EQ(page.Summer().recordCount(), 1);
    EXPECT_EQ(page.Optjent().recordCount(), 2);

    // Hours and net pay are columns of their own.
    db::DataSet &ds = page.Summer();
    // Reads as 1480 hours; the net pay in the same row must not change.
    EXPECT_TRUE(page.EditCell(ds, 0, "ANTAL_TIMER", "1.480,00"));
    EXPECT_EQ(ds.fieldByName("NETTO_LOEN").asDecimal(2).toString(), "36550.00");

    // A payslip of a run under the same id cannot be reached by the page's delete.
    page.NySum();
    const int nyId = ds.fieldByName("ID").asInteger();
    EXPECT_EQ(ds.fieldByName("ANSAETTELSE_ID").asInteger(), 94131);
    EXPECT_EQ(ds.fieldByName("ANSAET_TYPE_ID").asInteger(), 1);
    window->Save(false);
    // Saved first so that the row exists for the second connection. The type is then changed
    // behind the page, which still lists the row: its delete has to leave this one alone, while
    // the opening balance 94341 is flagged as deleted.
    run(QStringLiteral("UPDATE TUVOLO_LOENPOSTER_HOVED SET HOVED_TYPE_ID = 0 WHERE ID = %1")
            .arg(nyId));
    page.cxgSummer->locateId(nyId);
    page.SletSum();
    page.cxgSummer->locateId(94341);
    page.SletSum();
    window->Save(false);
    EXPECT_EQ(
        count(QStringLiteral("TUVOLO_LOENPOSTER_HOVED WHERE ID = %1 AND DELETED = 0").arg(nyId)),
        1);
    EXPECT_EQ(count("TUVOLO_LOENPOSTER_HOVED WHERE ID = 94341 AND DELETED = 1 AND ANTAL_TIMER = "
                    "1480"),
              1);

    page.NyOptjent();
    db::DataSet &f = page.Optjent();
    EXPECT_TRUE(page.EditCell(f, f.recNo(), "DATO", "01.02.2026"));
    EXPECT_TRUE(page.EditCell(f, f.recNo(), "FERIE_TYPE", 1));
    window->Save(false);
    // The period is derived from the date entered: 01.02.2026 becomes 202602.
    EXPECT_EQ(count("TUVOLO_FERIE WHERE HOVED_TYPE_ID = 2 AND AAR_MAANED = 202602 AND FERIE_TYPE "
                    "= 1 AND DELETED = 0"),
              1);
}

TEST_F(PayrollStaffPagesTest, TheStatisticsPageShowsEveryFieldAndStoresAValueThroughTheProcedure)
{
    auto &page = openWindow<TfrLoenLoenstatistik>(TLoenPersonaleSide::Loenstatistik, henrik);
    db::DataSet &ds = page.Vaerdier();
    EXPECT_EQ(ds.recordCount(), 6);
    // Field 5 has no stored value for this person, so its row has a null id. Saving has to insert
    // it, and the second edit must replace the first instead of adding a row.
    const int tom = rowOf(ds, "LOENSTAT_ID", 5);
    ASSERT_GE(tom, 0);
    EXPECT_TRUE(ds.value(tom, ds.fieldIndex("ID")).isNull());
    EXPECT_EQ(ds.value(tom, ds.fieldIndex("GYLDIG_FRA")).toDate(), QDate(2010, 8, 1))
        << "from the employment's start";
    EXPECT_TRUE(page.EditCell(ds, tom, "FELT_VAERDI", "30"));
    EXPECT_TRUE(page.EditCell(ds, tom, "FELT_VAERDI", "32"));
    window->Save(false);
    EXPECT_EQ(count(QStringLiteral("TUVOLO_LOENSTAT_PERS WHERE PERSON_ID = %1 AND LOENSTAT_ID = "
                                   "5 AND DELETED = 0 AND FELT_VAERDI = '32' AND REGNSKABS_ID = 1")
                        .arg(personId(henrik))),
              1)
        << "one row, edited twice";
}

} // namespace staffpagestest
