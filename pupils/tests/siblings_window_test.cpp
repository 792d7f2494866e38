/*
 * Drives the window that lists a school's pupils with their rank among siblings, at the address
 * and over the whole school. The fixture attaches a database and sets school, year and work date
 * in the global Bruger(); this must come before a window is built, as the tests read its rows
 * right after construction. The tests then move the cursor, switch tabs and trigger actions, and
 * check the grid, the frames, the database and the log. Answers to dialogs are scripted before the
 * action that opens them.
 */
#include "core/db/dataset.h"
#include "core/dm/dm.h"
#include "core/user/bruger.h"
#include "economy/customers/abonnement_frame.h"
#include "economy/customers/vaelg_abon_typer.h"
#include "printing/engine/recording_engine.h"
#include "pupils/family_frame.h"
#include "pupils/siblings_window.h"
#include "shell/grid/grid_model.h"
#include "shell/grid/grid_view.h"
#include "tests/support/log_test_service.h"
#include "tests/support/recording_engines.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/scripted_modals.h"
#include "tests/support/scripted_print_dialogs.h"
#include "tests/support/test_database.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QJsonArray>
#include <QListWidget>
#include <QTabWidget>

namespace {

// Rønnebækskolen of the demo rows: Aske alone, Carl and Bella at one address with their brother
// Gorm elsewhere, Esben, Filippa and Dagmar at another.
class SiblingsWindowTest : public tests::LogServiceTest
{
protected:
    void SetUp() override
    {
        tests::LogServiceTest::SetUp();
        school.attach(dm.pFIBDatabase);
        TBruger &bruger = Bruger();
        bruger.AktuelSkoleId = 30300;
        // The school's id is held both here and in AktuelSkoleId, so the two must be changed
        // together.
        bruger.Skole->Id = 30300;
        bruger.Skole->Skolenavn = QStringLiteral("Rønnebækskolen");
        bruger.Skole->KommuneId = 30300;
        bruger.SkoleaarId = 30300;
        bruger.Skoleaar = 2026;
        bruger.Arbejdsdato = tests::workDate;
    }
    // The work date is global and would follow into later tests. The base class is torn down last,
    // as it was set up first.
    void TearDown() override
    {
        Bruger().Arbejdsdato = QDate::currentDate();
        tests::LogServiceTest::TearDown();
    }

    // Returns field names and not captions, so the checks hold when a heading is reworded.
    static QStringList visibleFields(const grid::GridView &g)
    {
        QStringList fields;
        for (const int c : g.visibleColumnsInOrder())
            fields << grid::fieldNameOf(g.sourceModel(), c);
        return fields;
    }
    QList<QJsonObject> records(const QString &message) const
    {
        return p19Records([&](const QJsonObject &o) { return o["short_message"] == message; });
    }
    // The page is found by its object name, the same name the log carries in _zop_page. Changing
    // the page from code emits the tab widget's change signal just as a click does, but choosing
    // the page already shown emits nothing.
    static void showTab(TfrmSoskendePerHusstand &w, const char *page)
    {
        w.pcMain->setCurrentWidget(w.pcMain->findChild<QWidget *>(QLatin1String(page)));
    }

    tests::TestDatabase school{local::SchemaKind::School, true};
    TDM dm;
    tests::ScriptedDialogs dialogs;
};

TEST_F(SiblingsWindowTest, TheHouseholdsOfTheSchoolAreNumbered)
{
    TfrmSoskendePerHusstand w;
    db::DataSet &ds = w.Siblings();
    // "household rank, siblings at the address oldest and youngest first, over the school oldest
    // and youngest first, siblings in the household, payer".
    const struct
    {
        int pupil;
        const char *numbers;
    } cases[] = {
        {30301, "1 1 1 1 1 1 1"}, // alone, his mother pays
        {30303, "1 1 2 1 3 2 0"}, {30302, "2 2 1 3 1 2 0"},
        {30307, "1 1 1 2 2 1 0"}, // lives with the father, apart from Carl and Bella
        {30305, "1 1 3 1 3 3 0"}, {30306, "2 2 2 2 2 3 0"},
        {30304, "3 3 1 3 1 3 0"},
    };
    // Gorm (30307) shows how the two scopes differ: alone at his address he is number 1 of 1, but
    // over the school he is 2 from either end, since Carl is older and Bella younger.
    for (const auto &c : cases) {
        ASSERT_TRUE(ds.locate("PERSON_ID", c.pupil)) << c.pupil;
        QStringList numbers;
        for (const char *f : {"ELEV_PR_HUSSTAND_NR", "SOSKENDENR", "SOSKENDENR_YNGSTE_BARN_FOERST",
                              "SOSKENDENR_IALT", "SOSKENDENR_YNGSTE_BARN_F_IALT",
                              "IALT_SOSKENDE_PR_HUSTAND", "HAR_BETALER"})
            numbers << ds.fieldByName(QString::fromLatin1(f)).asString();
        EXPECT_EQ(numbers.join(' '), c.numbers) << c.pupil;
    }
    // The pupil who left and the one of status 90 at the work date are not pupils of the list.
    EXPECT_FALSE(ds.locate("PERSON_ID", 30308));
    // The table covers seven of the eight rows, so the count also catches a row too many.
    EXPECT_EQ(ds.recordCount(), 8);
}

TEST_F(SiblingsWindowTest, TheUserSettingChoosesTheAddressNumbering)
{
    // Just one of the two address rankings may be visible, and an unset setting must act like "0",
    // oldest first. The setting leaves the rankings over the school alone: oldest first stays
    // visible and youngest first hidden.
    const struct
    {
        const char *setting;
        const char *shown, *hidden;
    } cases[] = {
        {"1", "SOSKENDENR_YNGSTE_BARN_FOERST", "SOSKENDENR"},
        {"0", "SOSKENDENR", "SOSKENDENR_YNGSTE_BARN_FOERST"},
        {"", "SOSKENDENR", "SOSKENDENR_YNGSTE_BARN_FOERST"},
    };
    for (const auto &c : cases) {
        // Stored before the window is built, and a new window is made for each row so that the
        // setting is read afresh.
        dm.SetUserSetting("SoskendePrHustandVisYngsteFoerst", QString::fromLatin1(c.setting));
        TfrmSoskendePerHusstand w;
        w.show(); // the saved layout is restored
        const QStringList fields = visibleFields(*w.cxgSoskende);
        EXPECT_TRUE(fields.contains(c.shown)) << c.setting;
        EXPECT_FALSE(fields.contains(c.hidden)) << c.setting;
        EXPECT_TRUE(fields.contains("SOSKENDENR_IALT"));
        EXPECT_FALSE(fields.contains("SOSKENDENR_YNGSTE_BARN_F_IALT"));
        EXPECT_FALSE(fields.contains("CPRNR"));
    }
}

TEST_F(SiblingsWindowTest, EachTabIsLoggedOncePerLoadAndAFamilyChangeReloads)
{
    {
        // The window opens on the subscription tab, so that page counts as shown without any
        // switch. The block closes the window before the log is read.
        TfrmSoskendePerHusstand w;
        EXPECT_EQ(w.pcMain->currentWidget(), w.tsAbonnement);
        const int current = w.Siblings().fieldByName("PERSON_ID").asInteger();
        EXPECT_EQ(w.frAbonnement->PupilId(), current);
        showTab(w, "tsFamilie");
        EXPECT_EQ(w.frFamilie->ElevId, current);
        showTab(w, "tsAbonnement");
        showTab(w, "tsFamilie");
        // The cursor takes the family along, and the subscriptions when their tab is shown.
        w.cxgSoskende->locateId(30305);
        EXPECT_EQ(w.frFamilie->ElevId, 30305);
        // A hidden subscription tab keeps its old pupil until it is shown again, whereas the
        // family frame has already moved to 30305.
        EXPECT_EQ(w.frAbonnement->PupilId(), current);

        ASSERT_TRUE(w.frFamilie->OnChanged);
        // Stands in for an edit in the family frame. The list is loaded again, and the cursor must
        // return to 30305 and not stay on the first row.
        w.frFamilie->OnChanged(*w.frFamilie);
        EXPECT_EQ(w.Siblings().fieldByName("PERSON_ID").asInteger(), 30305);
        showTab(w, "tsAbonnement");
    }
    // One record for the first load and one for the reload.
    EXPECT_EQ(records("Visning af søskende pr. husstand").size(), 2);
    QStringList pages;
    for (const QJsonObject &r : records("Visning af faneblad")) {
        pages << r["_zop_page"].toString() + '/' + r["_zop_page_caption"].toString();
        EXPECT_EQ(r["_zop_type"].toString(), "Faneblad");
    }
    // Two loads with two pages each give four records. Going back and forth within the first load
    // adds none; after the reload the family page, still in front, and then the subscription page
    // are logged once more. Sorting keeps the check free of the order of the records.
    pages.sort();
    EXPECT_EQ(pages, (QStringList{"tsAbonnement/Abonnement", "tsAbonnement/Abonnement",
                                  "tsFamilie/Familie", "tsFamilie/Familie"}));
}

TEST_F(SiblingsWindowTest, ThePrintoutTakesTheSelectedPupilsOrAllOfThem)
{
    tests::TestDatabase shared{local::SchemaKind::Shared};
    shared.attach(dm.dbZOPShared);
    // shared is local to this test while dm belongs to the fixture, so dm must release it before
    // the test ends.
    dm.AcquireSharedDb();
    tests::ScriptedPrintDialogs printDialogs;
    tests::RecordingEngines engines;
    const struct
    {
        QStringList selected;
        int rows;
    } cases[] = {{{}, 8}, {{"30302", "30307"}, 2}};
    for (const auto &c : cases) {
        // The answer to the print options must be waiting before the action is triggered, once for
        // each printout.
        printDialogs.answerOptions(2);
        TfrmSoskendePerHusstand w;
        // A window may start with a selected row, which would narrow the printout. With nothing
        // selected, all eight pupils are printed.
        w.cxgSoskende->clearSelectedRows();
        if (!c.selected.isEmpty())
            w.cxgSoskende->selectIds(c.selected);
        w.actUdskrivSoskende->trigger();
        // last() is the engine of the newest printout, so rows of the case before are not counted.
        const QList<report::RecordedEvent> rows = engines.last().rows();
        EXPECT_EQ(rows.size(), c.rows) << c.selected.join(',').toStdString();
        QStringList names;
        for (const report::RecordedEvent &r : rows)
            names << r.value("Person.Fornavn");
        names.sort();
        if (!c.selected.isEmpty())
            EXPECT_EQ(names, (QStringList{"Bella", "Gorm"}));
    }
    dm.ReleaseSharedDb();
    EXPECT_TRUE(dialogs.messageTexts().isEmpty()) << dialogs.messageTexts().join(' ').toStdString();
    const QList<QJsonObject> printed = records("Udskrift af søskende per husstand");
    ASSERT_EQ(printed.size(), 2);
    QList<int> persons;
    for (const QJsonObject &r : printed)
        persons << int(r["_persons"].toArray().size());
    // There is one log record per printout, with one entry in _persons for each printed pupil;
    // sorting makes the order of the records irrelevant.
    std::sort(persons.begin(), persons.end());
    EXPECT_EQ(persons, (QList<int>{2, 8}));
}

} // namespace

TEST_F(SiblingsWindowTest, SubscriptionsGoToTheSelectedPupilsWithAPayerAndTheOthersAreNamed)
{
    // Aske (30301) is paid for by Berit (30350), a customer; Bella (30302) has no payer.
    school.exec("INSERT INTO TUVOPA_PARTNER (ID, REGNSKABS_ID, SYSTEM_ID, SYSTEM_EKSTERN_ID, "
                "PARTNERNR) VALUES (86120, 1, 'ZOPBETALER', 30350, '30350')");
    tests::ScriptedModals modals;
    // Makes the script that is run with the open dialog: pick "Kantine", move it to the chosen
    // types and press OK or cancel. The cast relies on the name given to modals.expect. A failed
    // ASSERT_EQ leaves only the lambda, so no button is then pressed.
    const auto choose = [](bool ok) {
        return [ok](QDialog &d) {
            auto &w = static_cast<TfrmVaelgAbonTyper &>(d);
            const auto items = w.lbAlle->findItems("Kantine", Qt::MatchExactly);
            ASSERT_EQ(items.size(), 1);
            items.first()->setSelected(true);
            w.MoveRight();
            tests::clickButton(d, ok ? "btnOK" : "btnAnnuller");
        };
    };
    // The condition is appended after an AND, so one with OR in it would need its own brackets.
    const auto rows = [&](const QString &where) {
        return school.scalar("SELECT COUNT(*) FROM TABONNEMENT WHERE DELETED = 0 AND " + where)
            .toInt();
    };
    TfrmSoskendePerHusstand w;
    // One pupil with a payer and one without, so a single run must both create a subscription and
    // name the pupil left out.
    w.cxgSoskende->selectIds({"30301", "30302"});
    dialogs.expectMessage("Der kan ikke tilføjes abonnementer for nedenstående elever fordi de "
                          "ikke har en betaler:\r\nBella Dam",
                          shell::MessageKind::Information);
    modals.expect("frmVaelgAbonTyper", choose(true));
    w.actTildelAbonnement->trigger();
    // The payer is turned into a customer through SYSTEM_EKSTERN_ID: Berit's 30350 leads to
    // partner 86120, and that id is what the subscription stores.
    EXPECT_EQ(rows("ELEV_ID = 30301 AND ABONNEMENTSTYPE_ID = 86202 AND PARTNER_ID = 86120 AND "
                   "STARTDATO = '2026-12-01'"),
              1);
    EXPECT_EQ(rows("ELEV_ID = 30302"), 0);
    // Checks that the message came and clears it, so that it cannot count for the removal below.
    dialogs.verifyAndClear();

    modals.expect("frmVaelgAbonTyper", choose(true));
    w.actFjernAbonnement->trigger();
    // Removing ends the subscription and does not delete it: the row still has DELETED = 0 and
    // gets an end date.
    EXPECT_EQ(rows("ELEV_ID = 30301 AND SLUTDATO = '2026-12-01'"), 1);
    const int current = w.Siblings().fieldByName("PERSON_ID").asInteger();
    // After both actions the frame still shows the pupil under the cursor, whichever pupils were
    // selected.
    EXPECT_EQ(w.frAbonnement->PupilId(), current);
}
