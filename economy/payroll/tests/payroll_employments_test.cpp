/*
 * Tests employments at three levels: the pure rules for rates, numbers and dates, the stored
 * procedures that delete, change and copy, and the page and dialog that use them. The page tests
 * open the staff overview, select a person in its list and then work on the page that follows that
 * selection. Edits reach the database when the window is saved, while deleting an employment
 * commits by itself. Procedures run on a separate connection that commits at once, and the dialog
 * test also uses that connection to hold a lock.
 */
#include "core/db/database.h"
#include "core/db/dataset.h"
#include "core/db/query.h"
#include "economy/core/okonomi_system.h"
#include "economy/core/tests/economy_fixture.h"
#include "economy/core/uvo_std_dialogs.h"
#include "economy/payroll/ansaettelser_page.h"
#include "economy/payroll/ansaettelser_rules.h"
#include "economy/payroll/personale_oversigt.h"
#include "shell/grid/grid_view.h"
#include "shell/modal_runner.h"
#include "tests/support/scripted_dialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>

// Its own namespace: the test programs are built in unity batches.
namespace employmentstest {

db::Decimal dec(const char *text)
{
    // The optional is dereferenced without a check, so the text must be a valid number.
    return *db::Decimal::fromString(QString::fromLatin1(text));
}

QString shown(const std::optional<db::Decimal> &v)
{
    // Comparing as text also pins the number of decimals: "102.0000" and "102.00" are different
    // results here.
    return v ? v->toString() : QStringLiteral("(none)");
}

// ---- Rules -------------------------------------------------------------------------------------

TEST(AnsaettelserRules, TheRegulatedRateFollowsAdvanceOrArrearsAndRoundsHalvesToEven)
{
    // Percentages for pay in advance and in arrears. 100.00 becomes 100 x 1.02 = 102.0000 in
    // advance and 100 x 1.015 = 101.5000 in arrears; -50.00 in arrears becomes -50.7500. Without
    // regulation the rate comes back unchanged with four decimals, and a null or zero rate gives
    // no result at all, regulated or not.
    const db::Decimal forud = dec("2.0000"), bagud = dec("1.5000");
    const struct
    {
        std::optional<db::Decimal> sats;
        bool reguleres, forudLoennet;
        const char *expected;
    } cases[] = {
        {dec("100.00"), true, true, "102.0000"},
        {dec("100.00"), true, false, "101.5000"},
        {dec("100.00"), false, true, "100.0000"},
        {dec("100.00"), false, false, "100.0000"},
        {dec("0.00"), true, true, "(none)"},
        {dec("0.00"), false, false, "(none)"},
        {std::nullopt, true, true, "(none)"},
        {dec("-50.00"), true, false, "-50.7500"},
        // 0.05 x 1.025 = 0.05125: the half goes to the even digit.
        {dec("0.05"), true, true, "0.0512"},
    };
    for (const auto &c : cases) {
        // The rounding case needs 2.5 percent to land on a half; with 2 percent, 0.05 would give
        // 0.0510 and nothing to round. Comparing with a std::string compares the characters and
        // not the pointers.
        const db::Decimal p = c.expected == std::string("0.0512") ? dec("2.5000") : forud;
        EXPECT_EQ(shown(LoenReguleretSats(c.sats, c.reguleres, c.forudLoennet, p, bagud)),
                  c.expected)
            << (c.sats ? c.sats->toString().toStdString() : "null") << " reguleres " << c.reguleres
            << " forud " << c.forudLoennet;
    }
}

TEST(AnsaettelserRules, NumbersAndDatesAsTypedAreTakenOrRefusedInDanish)
{
    QString fejl;
    // The dot groups thousands and the comma marks decimals, and the result has two decimals.
    // Empty text is no number but no error either, so the message string stays empty after all
    // three calls.
    EXPECT_EQ(shown(LoenParseTal("1.234,50", &fejl)), "1234.50");
    EXPECT_EQ(shown(LoenParseTal("37,5", &fejl)), "37.50");
    EXPECT_EQ(shown(LoenParseTal("", &fejl)), "(none)");
    EXPECT_TRUE(fejl.isEmpty());
    // "1,234" and "12,345" have three decimals, one more than allowed, and "1.2.3" has dots that
    // do not group thousands.
    for (const char *bad : {"abc", "1,234", "12,345", "1.2.3"}) {
        EXPECT_FALSE(LoenParseTal(QString::fromLatin1(bad), &fejl)) << bad;
        EXPECT_TRUE(fejl.contains("er ikke et tal")) << bad << ": " << fejl.toStdString();
    }

    EXPECT_EQ(LoenParseDato("01.08.2026", &fejl), QDate(2026, 8, 1));
    // Six digits are read as day, month and two-digit year, here in the 2000s.
    EXPECT_EQ(LoenParseDato("010826", &fejl), QDate(2026, 8, 1));
    // Empty text equals a null date and is accepted, whereas text that is not a date gives a
    // result that tests false, together with a message.
    EXPECT_EQ(LoenParseDato("", &fejl), QDate());
    EXPECT_FALSE(LoenParseDato("32.13.2026", &fejl));
    EXPECT_EQ(fejl, "\"32.13.2026\" er ikke en dato. Skriv datoen som dd.mm.åååå.");

    EXPECT_EQ(LoenDatoOrdenFejl(QDate(2026, 2, 1), QDate(2026, 1, 31)),
              "Fra dato 01.02.2026 ligger efter til dato 31.01.2026.");
    // A period of a single day is in order, and so is one with an open end.
    EXPECT_EQ(LoenDatoOrdenFejl(QDate(2026, 1, 31), QDate(2026, 1, 31)), "");
    EXPECT_EQ(LoenDatoOrdenFejl(QDate(2026, 2, 1), QDate()), "");
}

// The demo staff of Lærkehøj Friskole (set of books 1), by their staff ids, and their rows.
constexpr int skole = 7520;
// These are LARERX ids, not person ids. The payroll tables refer to PERSON_ID, so the helpers
// translate before they query.
constexpr int maja = 94101, lars = 94102, emma = 94103, henrik = 94104;
// Henrik Friis: teacher (main) and TAP; the TAP line's code locks its rate.
constexpr int henrikLaerer = 94134, henrikTap = 94135;

class PayrollEmploymentsTest : public economytest::EconomyTest
{
protected:
    void TearDown() override
    {
        // The handler is set globally and may have been replaced by a test, so it is cleared
        // before the next one runs. After that the window goes, then other visible windows, then
        // widgets waiting for deferred deletion, and the database last.
        shell::setModalHandler({});
        window.reset();
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible())
                w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        economytest::EconomyTest::TearDown();
    }
    static QString person(int larerId)
    {
        // Returns a subselect to be pasted into a larger statement; personId runs the same lookup
        // and returns the number for use in code.
        return QStringLiteral("(SELECT PERSON_ID FROM LARERX WHERE ID = %1)").arg(larerId);
    }
    int personId(int larerId)
    {
        return school
            .scalar(QStringLiteral("SELECT PERSON_ID FROM LARERX WHERE ID = %1").arg(larerId))
            .toInt();
    }
    int count(const QString &where)
    {
        // The argument is everything after FROM, so it starts with the table name and carries its
        // own WHERE.
        return school.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + where).toInt();
    }
    // The first column of a select that may write (a procedure), committed, as text.
    QString call(const QString &sql)
    {
        // The second connection is made on the first call and kept for the rest of the test,
        // separate from the one the windows use.
        if (!owner) {
            owner = std::make_unique<db::Database>();
            school.attach(*owner);
        }
        db::Transaction tr(*owner);
        tr.start();
        db::Query q(*owner, tr, sql);
        q.execQuery();
        // The value is copied out before the cursor is closed and the transaction committed. A
        // select without rows gives "(no row)", which differs from an empty field.
        const QString value = q.eof() ? QStringLiteral("(no row)") : q.field(0).asString();
        q.close();
        tr.commit();
        return value;
    }
    // The columns of a one-row select, joined by '|' in the select itself.
    QStringList row(const QString &sql) { return call(sql).split(u'|'); }
    TfrLoenAnsaettelser &openWindow()
    {
        TUvoConfig &c = open();
        // The school id and the registration of the page come before the window is created,
        // because Load and Side rely on them.
        c.SkoleId = skole;
        RegisterLoenAnsaettelserSide();
        window = std::make_unique<TfrmLoenPersonaleOversigt>();
        window->Load();
        auto *page =
            static_cast<TfrLoenAnsaettelser *>(window->Side(TLoenPersonaleSide::Ansaettelser));
        EXPECT_NE(page, nullptr);
        return *page;
    }
    void goTo(int larerId)
    {
        db::DataSet &ds = window->Personale();
        for (int r = 0; r < ds.recordCount(); ++r)
            if (ds.value(r, ds.fieldIndex("PERSON_ID")).toInt() == personId(larerId)) {
                // Moving the current row of the staff list is what makes the page load that
                // person; the page itself is not told directly.
                window->cxgPersonale->setCurrentSourceRow(r);
                return;
            }
        FAIL() << "not listed: " << larerId;
    }
    QStringList tabs(const TfrLoenAnsaettelser &page)
    {
        QStringList t;
        for (int i = 0; i < page.tcAnsaettelser->count(); ++i)
            t << page.tcAnsaettelser->tabText(i);
        return t;
    }
    int lineRow(const TfrLoenAnsaettelser &page, int lineId)
    {
        db::DataSet &ds = page.Linjer();
        for (int r = 0; r < ds.recordCount(); ++r)
            if (ds.value(r, ds.fieldIndex("ID")).toInt() == lineId)
                return r;
        // A missing line gives -1, which callers must rule out before using the row.
        return -1;
    }

    tests::ScriptedDialogs dialogs;
    std::unique_ptr<TfrmLoenPersonaleOversigt> window;
    std::unique_ptr<db::Database> owner;
};

// ---- Procedures --------------------------------------------------------------------------------

TEST_F(PayrollEmploymentsTest, AnEmploymentWithPayslipsOfARunIsNotDeletedOtherwiseItGoesWithItsRows)
{
    // The procedure answers with a status and a message, joined so that row() can split them.
    // Status 0 means deleted and 1 refused, with the reason as text.
    const QString slet =
        QStringLiteral("SELECT STATUS || '|' || FEJL_TEKST FROM SP_UVOLO_SLET_ANSAETTELSE(%1, 1)");
    // Puts a payslip of pay run 3 on Henrik's TAP employment, which is enough to block its
    // deletion.
    school.exec(QStringLiteral("INSERT INTO TUVOLO_LOENPOSTER_HOVED (ID, PERSON_ID, REGNSKABS_ID, "
                               "LOENKOERSEL_ID, ANSAET_TYPE_ID, ANSAETTELSE_ID) VALUES (1, %1, 1, "
                               "3, 3, %2)")
                    .arg(person(henrik))
                    .arg(henrikTap));
    EXPECT_EQ(
        row(slet.arg(henrikTap)),
        QStringList({"1", "Ansættelsen har lønsedler fra en lønkørsel og kan ikke slettes."}));
    EXPECT_EQ(
        count(QStringLiteral("TUVOLO_ANSAETTELSE WHERE ID = %1 AND DELETED = 0").arg(henrikTap)),
        1);
    EXPECT_EQ(row(slet.arg(henrikTap + 1000)), QStringList({"1", "Ansættelsen findes ikke."}));

    // A simulation's payslip (no run) does not count.
    school.exec("UPDATE TUVOLO_LOENPOSTER_HOVED SET LOENKOERSEL_ID = 0 WHERE ID = 1");
    EXPECT_EQ(row(slet.arg(henrikTap)), QStringList({"0", ""}));
    EXPECT_EQ(
        count(QStringLiteral("TUVOLO_ANSAETTELSE WHERE ID = %1 AND DELETED = 1").arg(henrikTap)),
        1);
    // Deleting is a flag on the employment and on its own degree and pay line. The rows of the
    // same person's teacher employment must stay live.
    EXPECT_EQ(count("TUVOLO_BESKAEF_GRAD WHERE ID = 94204 AND DELETED = 1"), 1);
    EXPECT_EQ(count("TUVOLO_LOENKLADDE WHERE ID = 94226 AND DELETED = 1"), 1);
    EXPECT_EQ(count("TUVOLO_LOENKLADDE WHERE ID = 94225 AND DELETED = 0"), 1)
        << "the teacher employment's line stays";
    EXPECT_EQ(count("TUVOLO_BESKAEF_GRAD WHERE ID = 94203 AND DELETED = 0"), 1);
    EXPECT_EQ(row(slet.arg(henrikTap)), QStringList({"1", "Ansættelsen findes ikke."}))
        << "deleted once";
}

TEST_F(PayrollEmploymentsTest, TheDatabaseRefusesASecondLiveEmploymentOfAType)
{
    const QString insert = QStringLiteral(
        "INSERT INTO TUVOLO_ANSAETTELSE (PERSON_ID, REGNSKABS_ID, ANSAET_TYPE_ID, DELETED) "
        "VALUES (%1, %2, 1, %3)");
    // Maja already has a live employment of type 1 in books 1, so a second one must be refused.
    EXPECT_ANY_THROW(school.exec(insert.arg(person(maja)).arg(1).arg(0)));
    school.exec(insert.arg(person(maja)).arg(1).arg(1)); // a deleted one beside it
    school.exec(insert.arg(person(maja)).arg(2).arg(0)); // another set of books
    // Changing a type is held to the same rule: Henrik's TAP employment cannot become type 1
    // beside his teacher employment.
    EXPECT_ANY_THROW(school.exec(QStringLiteral("UPDATE TUVOLO_ANSAETTELSE SET ANSAET_TYPE_ID = 1 "
                                                "WHERE ID = %1")
                                     .arg(henrikTap)));
    // The two are her original employment in books 1 and the new one in books 2; the deleted row
    // is not counted.
    EXPECT_EQ(count(QStringLiteral("TUVOLO_ANSAETTELSE WHERE PERSON_ID = %1 AND DELETED = 0")
                        .arg(person(maja))),
              2);
}

TEST_F(PayrollEmploymentsTest, AChangeOfEmploymentIsCheckedAndMovesTheLinesToTheNewType)
{
    // Asks the checking procedure, which answers with status and text. Status 1 refuses the
    // change, while status 0 comes with a summary of what will move along.
    const auto tjek = [&](int larerId, int type) {
        return row(QStringLiteral(
                       "SELECT STATUS || '|' || TEKST FROM SP_UVOLO_SKIFT_ANSAET_TJEK(%1, %2, 1)")
                       .arg(person(larerId))
                       .arg(type));
    };
    EXPECT_EQ(tjek(lars, 2), QStringList({"1", "Personalet er allerede ansat som SFO."}));
    EXPECT_EQ(tjek(henrik, 3).value(0), "1") << "he has a TAP employment already";
    EXPECT_EQ(tjek(lars, 999).value(1), "Ansættelsestypen findes ikke.");
    EXPECT_EQ(tjek(lars, 9),
              QStringList({"0", "Ansættelsen som SFO skiftes til Kontor. 2 faste lønlinjer, "
                                "beskæftigelsesgrader og løntrin flyttes med til den nye "
                                "ansættelse."}));

    // The saving procedure refuses on its own as well: called directly for Henrik and type 3, it
    // returns 1 and leaves his rows alone.
    const QString gem = QStringLiteral("SELECT STATUS FROM SP_UVOLO_SKIFT_ANSAET_GEM(%1, %2, 1)");
    EXPECT_EQ(call(gem.arg(person(henrik)).arg(3)).toInt(), 1);
    EXPECT_EQ(count("TUVOLO_ANSAETTELSE WHERE ID = 94134 AND ANSAET_TYPE_ID = 1"), 1)
        << "a refused change writes nothing";
    // Lars goes from type 2 to type 9. The employment keeps its id, and its two pay lines, degree
    // and pay step are changed to the new type with it, as is his main employment type in these
    // books.
    EXPECT_EQ(call(gem.arg(person(lars)).arg(9)).toInt(), 0);
    EXPECT_EQ(count("TUVOLO_ANSAETTELSE WHERE ID = 94132 AND ANSAET_TYPE_ID = 9"), 1);
    EXPECT_EQ(count("TUVOLO_LOENKLADDE WHERE ID IN (94222, 94223) AND ANSAET_TYPE_ID = 9"), 2);
    EXPECT_EQ(count("TUVOLO_BESKAEF_GRAD WHERE ID = 94202 AND ANSAET_TYPE_ID = 9"), 1);
    EXPECT_EQ(count("TUVOLO_LOENTRIN WHERE ID = 94212 AND ANSAET_TYPE_ID = 9"), 1);
    EXPECT_EQ(school
                  .scalar(QStringLiteral("SELECT HOVED_ANSAET_TYPE_ID FROM TUVOLO_PERSONALE WHERE "
                                         "PERSON_ID = %1 AND REGNSKABS_ID = 1")
                              .arg(person(lars)))
                  .toInt(),
              9);
    EXPECT_EQ(school
                  .scalar(QStringLiteral("SELECT HOVED_ANSAET_TYPE_ID FROM TUVOLO_PERSONALE WHERE "
                                         "PERSON_ID = %1 AND REGNSKABS_ID = 2")
                              .arg(person(lars)))
                  .toInt(),
              2)
        << "the other set of books keeps its own";
}

TEST_F(PayrollEmploymentsTest, CopiedLinesGoToPersonsUnderTheAgreementOnce)
{
    // Lars's area supplement, under the TAP agreement, to Maja (teachers only) and Henrik (TAP).
    const QString kopier =
        QStringLiteral("SELECT ANTAL_KOPIERET FROM SP_UVOLO_KOPIER_LOENKODER(93002, '94223', "
                       "'%1, %2')")
            .arg(personId(maja))
            .arg(personId(henrik));
    // Two persons are named but one line is copied: Henrik has an employment under agreement 93002
    // and Maja has none.
    EXPECT_EQ(call(kopier).toInt(), 1);
    EXPECT_EQ(call(kopier).toInt(), 0) << "the second copy finds the line there";
    EXPECT_EQ(
        row(QStringLiteral(
                "SELECT ANSAET_TYPE_ID || '|' || SATS || '|' || ENHEDER FROM TUVOLO_LOENKLADDE "
                "WHERE PERSON_ID = %1 AND LOENKODE_ID = 93042 AND DELETED = 0")
                .arg(person(henrik))),
        QStringList({"3", "1200.00", "1.00"}))
        << "to the TAP employment";
    EXPECT_EQ(count(QStringLiteral("TUVOLO_LOENKLADDE WHERE PERSON_ID = %1 AND LOENKODE_ID = 93042")
                        .arg(person(maja))),
              0);
    // Another period is another line.
    school.exec("UPDATE TUVOLO_LOENKLADDE SET FRA_DAG = '2026-01-01' WHERE ID = 94223");
    // The new start date makes the source line differ from Henrik's earlier copy, so it is copied
    // once more.
    EXPECT_EQ(call(kopier).toInt(), 1);
    EXPECT_EQ(call("SELECT ANTAL_KOPIERET FROM SP_UVOLO_KOPIER_LOENKODER(93002, '', '')"), "0");
}

// ---- The page ----------------------------------------------------------------------------------

TEST_F(PayrollEmploymentsTest, TheTabsShowTheEmploymentsAndOpretReplacesNy)
{
    // Maja without her employment.
    school.exec("UPDATE TUVOLO_ANSAETTELSE SET DELETED = 1 WHERE ID = 94131");
    TfrLoenAnsaettelser &page = openWindow();
    goTo(henrik);
    EXPECT_EQ(tabs(page), QStringList({"Lærer", "TAP"}));
    // A newly selected person starts on the main employment; the second tab is chosen explicitly
    // below.
    EXPECT_EQ(page.AnsaettelseId(), henrikLaerer) << "the main employment";
    EXPECT_EQ(page.stSider->currentWidget(), page.pcSider);
    page.VaelgFane(1);
    EXPECT_EQ(page.AnsaettelseId(), henrikTap);
    EXPECT_EQ(page.Linjer().recordCount(), 1);
    // The pay lines follow the chosen tab, but the degrees are listed for all of the person's
    // types, hence one line and two degrees.
    EXPECT_EQ(page.Grader().recordCount(), 2) << "degrees of every employment type";

    goTo(maja);
    EXPECT_EQ(tabs(page), QStringList({"Ny"}));
    EXPECT_EQ(page.stSider->currentWidget(), page.tsOpret);
    const int laerer = page.cbOpretStilling->findData(1);
    ASSERT_GE(laerer, 0) << "a deleted employment frees its type";
    page.cbOpretStilling->setCurrentIndex(laerer);
    page.btnOpret->click();
    EXPECT_EQ(tabs(page), QStringList({"Lærer"}));
    EXPECT_EQ(page.stSider->currentWidget(), page.pcSider);
    // Once created, the type is no longer offered, in keeping with the rule of one live employment
    // per type.
    EXPECT_EQ(page.cbOpretStilling->findData(1), -1);
    EXPECT_TRUE(window->Changed());
    // The new employment is a pending change until this save, so the database is queried only
    // afterwards. The save also makes the new type the person's main one.
    window->Save(false);
    EXPECT_EQ(count(QStringLiteral("TUVOLO_ANSAETTELSE WHERE PERSON_ID = %1 AND DELETED = 0 AND "
                                   "ANSAET_TYPE_ID = 1 AND LOEN_FORM = 1")
                        .arg(person(maja))),
              1);
    EXPECT_EQ(school
                  .scalar(QStringLiteral("SELECT HOVED_ANSAET_TYPE_ID FROM TUVOLO_PERSONALE WHERE "
                                         "PERSON_ID = %1 AND REGNSKABS_ID = 1")
                              .arg(person(maja)))
                  .toInt(),
              1);
}

TEST_F(PayrollEmploymentsTest, TheLinesShowTheRegulatedRateAndLockedCellsTakeNoEdit)
{
    TfrLoenAnsaettelser &page = openWindow();
    goTo(lars); // paid in advance
    const db::DataSet &ds = page.Linjer();
    const int r = lineRow(page, 94223);
    ASSERT_GE(r, 0);
    const db::Decimal p = window->ReguleringForud();
    // With a percentage of zero the regulated rate would equal the base rate, and the comparison
    // below would prove nothing.
    ASSERT_NE(p.units, 0) << "the demo has a regulation";
    // Lars is paid in advance, so the arrears percentage has no effect and the same value can be
    // passed for both.
    EXPECT_EQ(ds.value(r, ds.fieldIndex("REGULERET")).value<db::Decimal>(),
              *LoenReguleretSats(dec("1200.00"), true, true, p, p));
    EXPECT_EQ(ds.value(r, ds.fieldIndex("REGULERES_MARKERING")).toString(), "R");

    // Henrik's TAP line: its code locks the rate.
    goTo(henrik);
    page.VaelgFane(1);
    const QAbstractItemModel *m = page.cxgLinjer->sourceModel();
    const int sats = page.cxgLinjer->columnOfField("SATS");
    const int enhed = page.cxgLinjer->columnOfField("ENHEDER");
    // The lock applies to the rate cell alone; the units of the same line stay editable.
    EXPECT_FALSE(m->flags(m->index(0, sats)) & Qt::ItemIsEditable);
    EXPECT_TRUE(m->flags(m->index(0, enhed)) & Qt::ItemIsEditable);

    // Bad input loses nothing; a good number is posted.
    dialogs.expectError("\"12,3x\" er ikke et tal. Skriv tallet med decimalkomma og højst to "
                        "decimaler, f.eks. 1.234,50.");
    EXPECT_FALSE(page.EditCell(page.Linjer(), 0, "ENHEDER", "12,3x"));
    EXPECT_TRUE(page.EditCell(page.Linjer(), 0, "ENHEDER", "2,5"));
    dialogs.expectError("Fra dato 01.02.2026 ligger efter til dato 31.01.2026.");
    // The end date goes in first, so the later start date is the one that breaks the order and is
    // refused. The saved row therefore has an end date and no start date.
    EXPECT_TRUE(page.EditCell(page.Linjer(), 0, "TIL_DAG", "31.01.2026"));
    EXPECT_FALSE(page.EditCell(page.Linjer(), 0, "FRA_DAG", "01.02.2026"));
    window->Save(false);
    EXPECT_EQ(
        row("SELECT ENHEDER || '|' || SATS || '|' || COALESCE(CAST(FRA_DAG AS VARCHAR(10)), '') || "
            "'|' || COALESCE(CAST(TIL_DAG AS VARCHAR(10)), '') FROM TUVOLO_LOENKLADDE WHERE "
            "ID = 94226"),
        QStringList({"2.50", "250.00", "", "2026-01-31"}));

    // "Beregn base sats" still writes the locked rate.
    shell::setModalHandler([](QDialog &d) {
        auto *dlg = qobject_cast<TfrmBeregnReguleretSats *>(&d);
        ASSERT_NE(dlg, nullptr);
        // Fills in the modal dialog and accepts it while BeregnBaseSats is waiting for it. The
        // amount of 300.00 must replace the rate that cannot be typed into the cell.
        dlg->edBaseBeloeb->SetValue(dec("300.00"));
        dlg->accept();
    });
    page.cxgLinjer->setCurrentSourceRow(0);
    page.BeregnBaseSats();
    EXPECT_EQ(page.Linjer().value(0, page.Linjer().fieldIndex("SATS")).value<db::Decimal>(),
              dec("300.00"));
}

TEST_F(PayrollEmploymentsTest, F8CopiesTheFieldAboveAndEnterOnTilAppendsALine)
{
    TfrLoenAnsaettelser &page = openWindow();
    goTo(lars);
    page.pcSider->setCurrentWidget(page.tsLoenkoder);
    db::DataSet &ds = page.Linjer();
    ASSERT_EQ(ds.recordCount(), 2);
    const auto value = [&](int r, const char *field) {
        return ds.value(r, ds.fieldIndex(QString::fromLatin1(field)));
    };
    page.cxgLinjer->setCurrentCell(1, "SATS");
    // Copies the rate of row 0, 26800.00, into row 1 and then moves one column to the right, to
    // REGULERET.
    page.actKopierHoejre->trigger();
    EXPECT_EQ(value(1, "SATS").value<db::Decimal>(), dec("26800.00"));
    EXPECT_EQ(page.cxgLinjer->currentField(), "REGULERET");
    page.cxgLinjer->setCurrentCell(0, "ENHEDER");
    page.actKopierNed->trigger();
    EXPECT_EQ(page.cxgLinjer->currentSourceRow(), 0) << "nothing above the first line";

    page.cxgLinjer->setCurrentCell(1, "TIL_DAG");
    // Enter is sent as a real key event while the last row stands on its end date. The appended
    // line starts at the pay-code column and already carries the person and employment type.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(page.cxgLinjer, &enter);
    ASSERT_EQ(ds.recordCount(), 3);
    EXPECT_EQ(page.cxgLinjer->currentField(), "LOENKODE_ID");
    const int ny = page.cxgLinjer->currentSourceRow();
    EXPECT_EQ(value(ny, "ANSAET_TYPE_ID").toInt(), 2);
    EXPECT_EQ(value(ny, "PERSON_ID").toInt(), personId(lars));
    EXPECT_TRUE(window->Changed());
    window->Save(false);
    // A line may be saved before a pay code is chosen, so the new one is recognised by its null
    // code.
    EXPECT_EQ(count(QStringLiteral("TUVOLO_LOENKLADDE WHERE PERSON_ID = %1 AND DELETED = 0 AND "
                                   "ANSAET_TYPE_ID = 2 AND LOENKODE_ID IS NULL")
                        .arg(person(lars))),
              1);
    EXPECT_EQ(
        school.scalar("SELECT CAST(SATS AS VARCHAR(20)) FROM TUVOLO_LOENKLADDE WHERE ID = 94223")
            .toString(),
        "26800.00");
}

TEST_F(PayrollEmploymentsTest, PastingNeedsCopiedLinesAndAPerson)
{
    TfrLoenAnsaettelser &page = openWindow();
    dialogs.expectError("Intet er kopieret.");
    page.IndsaetKopieretLoenkoder(false);
    EXPECT_EQ(dialogs.shown().back().caption, "Fejl ved kopiering");
    // The window's paste action stays disabled until lines have been copied, but calling the page
    // directly still gives the message.
    EXPECT_FALSE(window->actIndsaetKopieretLoenkoder->isEnabled());

    goTo(lars);
    page.cxgLinjer->selectIds({"94223"});
    page.KopierLoenkoder();
    EXPECT_TRUE(window->actIndsaetKopieretLoenkoder->isEnabled());
    // The clipboard keeps the line ids together with their agreement, since pasting works on
    // persons employed under that agreement.
    EXPECT_EQ(page.Udklip().LinjeIds(), "94223");
    EXPECT_EQ(page.Udklip().OverenskomstId().toInt(), 93002);

    // goTo left a person selected, so the selection is cleared to reach the message for a missing
    // person.
    window->cxgPersonale->clearSelectedRows();
    dialogs.expectError("Der er ikke valgt en person");
    page.IndsaetKopieretLoenkoder(false);

    // The target persons come from the rows selected in the staff list, here two at once.
    window->cxgPersonale->selectIds(
        {QString::number(personId(henrik)), QString::number(personId(emma))});
    window->actIndsaetKopieretLoenkoder->trigger();
    EXPECT_EQ(count(QStringLiteral("TUVOLO_LOENKLADDE WHERE PERSON_ID = %1 AND LOENKODE_ID = "
                                   "93042 AND DELETED = 0")
                        .arg(person(henrik))),
              1);
    // A paste uses up the copied lines, so the second trigger finds nothing to insert.
    dialogs.expectError("Intet er kopieret.");
    window->actIndsaetKopieretLoenkoder->trigger();
}

TEST_F(PayrollEmploymentsTest, DeletingAnEmploymentAsksAndReloads)
{
    TfrLoenAnsaettelser &page = openWindow();
    goTo(henrik);
    page.VaelgFane(1);
    dialogs.expectQuestion("Du er ved at slette en ansættelse, vil du fortsætte?",
                           shell::Answer::No);
    page.btnSletAnsaettelse->click();
    // Answering No leaves both tabs in place.
    EXPECT_EQ(tabs(page).size(), 2);
    dialogs.expectQuestion("Du er ved at slette en ansættelse, vil du fortsætte?",
                           shell::Answer::Yes);
    dialogs.expectMessage("Ansættelse slettet!", shell::MessageKind::Information);
    page.btnSletAnsaettelse->click();
    EXPECT_EQ(tabs(page), QStringList({"Lærer"}));
    // No Save is called in this test: the deletion commits by itself once the question is answered
    // with Yes.
    EXPECT_EQ(
        count(QStringLiteral("TUVOLO_ANSAETTELSE WHERE ID = %1 AND DELETED = 1").arg(henrikTap)), 1)
        << "committed";
}

TEST_F(PayrollEmploymentsTest, TheChangeOfEmploymentDialogChecksSavesAndReportsFailure)
{
    open();
    TfrmLoenSkiftAnsaettelse dlg(nullptr, personId(lars));
    EXPECT_EQ(dlg.windowTitle(), "Skift ansættelse");
    EXPECT_EQ(dlg.lblTekst->text(), "Vælg en ny ansættelse.");
    EXPECT_FALSE(dlg.btnOk->isEnabled());
    dlg.cbStilling->setCurrentIndex(dlg.cbStilling->findData(2));
    // Tjek is called directly with the chosen type and decides both the text and whether OK is
    // enabled: type 2 is what Lars already has, type 9 is free.
    dlg.Tjek(2);
    EXPECT_EQ(dlg.lblTekst->text(), "Personalet er allerede ansat som SFO.");
    EXPECT_FALSE(dlg.btnOk->isEnabled());
    dlg.cbStilling->setCurrentIndex(dlg.cbStilling->findData(9));
    dlg.Tjek(9);
    EXPECT_TRUE(dlg.btnOk->isEnabled());

    // A database error while saving (another user holds the employment) is reported and counts
    // as not saved.
    call("SELECT 1 FROM RDB$DATABASE");
    db::Transaction blocker(*owner);
    blocker.start();
    // Writes the column to itself, which changes no data but keeps the row locked until the
    // transaction ends.
    db::Query hold(*owner, blocker,
                   "UPDATE TUVOLO_ANSAETTELSE SET LOEN_FORM = LOEN_FORM WHERE ID = 94132");
    hold.execQuery();
    EXPECT_FALSE(dlg.Gem());
    ASSERT_FALSE(dialogs.shown().empty());
    EXPECT_TRUE(dialogs.shown().back().text.startsWith("Fejl ved gem af ansættelse skift\n\n"))
        << dialogs.shown().back().text.toStdString();
    EXPECT_EQ(dialogs.shown().back().caption, "Fejl ved gem");
    // Rolling back releases the row. The employment is still type 2 after the failed save, and the
    // same dialog can then save successfully.
    blocker.rollback();
    EXPECT_EQ(count("TUVOLO_ANSAETTELSE WHERE ID = 94132 AND ANSAET_TYPE_ID = 2"), 1);
    EXPECT_TRUE(dlg.Gem());
    EXPECT_EQ(count("TUVOLO_ANSAETTELSE WHERE ID = 94132 AND ANSAET_TYPE_ID = 9"), 1);
}

} // namespace employmentstest
