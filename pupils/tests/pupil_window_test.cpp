/*
 * Runs the whole pupil window against the demo database: the category tree, the pupil list, the
 * tabs and the log records they send. Moving in the tree or the list only starts a timer, and the
 * timer's handler does the loading, so tests call the handlers themselves instead of waiting.
 * Leaving a tab or a pupil, or closing the window, first settles the pending edits, and a refused
 * save keeps the user in place. Work on the window happens in a step given to the fixture, and
 * stored values are usually read after the window has closed. A second fixture adds a local CPR
 * service for the forced update.
 */
#include "classes/class_window.h"
#include "core/db/dataset.h"
#include "core/db/query.h"
#include "core/dm/dm.h"
#include "core/dm/dm_common.h"
#include "core/user/bruger.h"
#include "pupils/address_frames.h"
#include "pupils/events_frame.h"
#include "pupils/master_card.h"
#include "pupils/measures_frame.h"
#include "pupils/notes_frame.h"
#include "pupils/phone_frame.h"
#include "pupils/pupil_window.h"
#include "shell/grid/grid_view.h"
#include "shell/grid/tree_list.h"
#include "tests/support/cpr_sms_server.h"
#include "tests/support/log_test_service.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/scripted_modals.h"
#include "tests/support/test_database.h"
#include "util/cpr_number.h"

#include <functional>
#include <gtest/gtest.h>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

namespace {

using tests::workDate;

// The current user at the demo school (id 1, school year 2026/27 with id 102) on the demo
// database.
void signInAtDemoSchool(int schoolId, int schoolYearId, bool forvaltning)
{
    // The user is one shared object that the window reads its school, year and rights from, so it
    // has to be filled in before the window is opened.
    TBruger &bruger = Bruger();
    bruger.AktuelSkoleId = schoolId;
    bruger.Skole->Id = schoolId;
    bruger.Skole->Skolenavn = QStringLiteral("Skovbakkeskolen");
    bruger.Skole->KommuneNavn = QStringLiteral("Aarhus");
    bruger.Skole->Forvaltning = forvaltning;
    bruger.Skole->Hovedskole = false;
    bruger.Skole->Ejerforhold = 1;
    bruger.SkoleaarId = schoolYearId;
    // The year itself is fixed at 2026 whichever school year id is passed in, matching the fixed
    // working date.
    bruger.Skoleaar = 2026;
    bruger.Arbejdsdato = workDate;
}

// Puts back what a later test could otherwise pick up from the shared user: the real date, no
// school and no administration rights.
void signOut()
{
    TBruger &bruger = Bruger();
    bruger.Arbejdsdato = QDate::currentDate();
    bruger.AktuelSkoleId = 0;
    bruger.SkoleaarId = 0;
    bruger.Skole->Forvaltning = false;
}

TFPupils &pupils(QDialog &d)
{
    // The cast is unchecked, so pass only a dialog delivered for the name "FPupils".
    return static_cast<TFPupils &>(d);
}

// The ids come in the order the grid shows them, so comparing with a list checks the sorting as
// well as the contents.
QStringList gridIds(TFPupils &w)
{
    QStringList ids;
    for (const int row : w.cxgEleverdbtv->sourceRowsInViewOrder())
        ids << w.cxgEleverdbtv->value(row, "ID").toString();
    return ids;
}

// Chooses a node of the tree and lets the category timer fire.
void chooseCategory(TFPupils &w, const QString &caption)
{
    // A failed ASSERT leaves only this helper, not the test that called it. Moving the tree's data
    // set is what starts the timer; the expectation below it catches a node that was already
    // current.
    ASSERT_TRUE(w.Categories().locate("CAPTION", caption)) << caption.toStdString();
    EXPECT_TRUE(w.TimerCategories->isActive());
    w.TimerCategoriesTimer();
}

// Moves to the pupil and rests there until the pupil timer fires.
void restOnPupil(TFPupils &w, int id)
{
    ASSERT_TRUE(w.Pupils().locate("ID", id)) << id;
    // The timer is idle when the window already rests on that pupil, and then there is nothing to
    // load. The same applies when the move was refused and the window went back.
    if (w.timerPupils->isActive())
        w.timerPupilsTimer();
}

class PupilWindowTest : public tests::LogServiceTest
{
protected:
    void SetUp() override
    {
        // The base class is set up first and torn down last, so the log service covers the whole
        // life of the window.
        tests::LogServiceTest::SetUp();
        school.attach(dm.pFIBDatabase);
        signInAtDemoSchool(1, 102, false);
    }
    void TearDown() override
    {
        signOut();
        tests::LogServiceTest::TearDown();
    }

    // The §19 records with this short message, in the order sent.
    QList<QJsonObject> records(const QString &shortMessage) const
    {
        // Each received body is one JSON record. Filtering by the short message lets a test ignore
        // records of other kinds that the same steps produce.
        QList<QJsonObject> found;
        for (const QByteArray &line : received("/api/ZopLog/Paragraf19Log")) {
            const QJsonObject o = QJsonDocument::fromJson(line).object();
            if (o["short_message"].toString() == shortMessage)
                found << o;
        }
        return found;
    }
    static QStringList persons(const QJsonObject &record)
    {
        QStringList list;
        for (const QJsonValue &v : record["_persons"].toArray())
            list << v.toString();
        return list;
    }
    // The CPR number as a record of a shown list names it, and as a record of one person does.
    QString cprTextOf(int id)
    {
        return school.scalar(QStringLiteral("SELECT CPRNR FROM TPERSON WHERE ID = %1").arg(id))
            .toString();
    }
    QString cprOf(int id) { return cprTextOf(id).remove(u'-'); }

    void open(const std::function<void(TFPupils &)> &step, const QStringList *personIds = nullptr)
    {
        // The step is captured by reference, which is sound because ShowElever returns only after
        // the dialog has closed. A step may close the window itself; otherwise it is rejected
        // here, and a question about pending edits is raised at that moment, after the step's last
        // line.
        modals.expect("FPupils", [&step](QDialog &d) {
            step(pupils(d));
            if (d.isVisible())
                d.reject();
        });
        ShowElever(nullptr, personIds);
    }

    // Declared first and therefore destroyed last, so the database outlives the data module
    // connected to it.
    tests::TestDatabase school{local::SchemaKind::School, true};
    TDM dm;
    tests::ScriptedDialogs dialogs;
    tests::ScriptedModals modals;
};

} // namespace

TEST_F(PupilWindowTest, APersonListShowsExactlyThosePersonsAndIsLoggedOnce)
{
    const QStringList ids{"2003", "1001", "2013"};
    open(
        [&](TFPupils &w) {
            EXPECT_EQ(w.TimerCategories->interval(), 300);
            EXPECT_EQ(w.timerPupils->interval(), 300);
            // The list is shown when the category timer of the first tree load fires.
            EXPECT_TRUE(w.TimerCategories->isActive());
            w.TimerCategoriesTimer();
            // A window opened with a person list starts on the search result, the node the quick
            // search also switches to.
            EXPECT_EQ(w.CategoryParam(1), 1);
            // The grid keeps the order in which the caller passed the ids: 2003 comes before 1001.
            EXPECT_EQ(gridIds(w), ids);
            EXPECT_FALSE(w.TimerCategories->isActive());
        },
        &ids);
    const QList<QJsonObject> shown = records("Visning af udsøgte elever");
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(persons(shown[0]), (QStringList{cprTextOf(2003), cprTextOf(1001), cprTextOf(2013)}));
    EXPECT_EQ(shown[0]["full_message"].toString(),
              "Visning af udsøgte elever på kategorien Søgeresultat");
    EXPECT_EQ(shown[0]["_zop_Category"].toString(), "Søgeresultat");
    EXPECT_EQ(shown[0]["_zop_type"].toString(), "Grid");
    // The list is logged as a search result and must not be logged a second time as an ordinary
    // pupil list.
    EXPECT_TRUE(records("Visning af elevliste").isEmpty());
}

TEST_F(PupilWindowTest, ClassListsCountAndCaptionWhileHeadingsLoadNothing)
{
    // A class without pupils is added before the window reads the tree, to reach the empty list
    // further down.
    school.exec("INSERT INTO THOLD (ID, SKOLEARID, BETEGNELSE, STAMKLASSE, KLASSETRIN) VALUES "
                "(160, 102, '9.X', 1, 9)");
    open([&](TFPupils &w) {
        w.TimerCategoriesTimer(); // the first node, a heading
        EXPECT_TRUE(gridIds(w).isEmpty());

        chooseCategory(w, "3.A");
        // Kim has no recorded sex: girls and boys do not add up to the total.
        EXPECT_EQ(gridIds(w), (QStringList{"2009", "2011", "2002", "2006"}));
        EXPECT_EQ(w.lblSamletAntal->text(), "4");
        EXPECT_EQ(w.lblAntalPiger->text(), "0");
        EXPECT_EQ(w.lblAntalDrenge->text(), "3");
        // isVisibleTo asks whether the label would show if the window did, so the result does not
        // depend on the window being on screen.
        EXPECT_TRUE(w.pGridCaption->isVisibleTo(&w));
        EXPECT_EQ(w.pGridCaption->text(), "Klasse: 3.A    lærer(e): Camilla Krogh");
        EXPECT_EQ(w.Pupils().fieldByName("KLASSEBETEGNELSE").asString(), "3.A");

        chooseCategory(w, "Klasser");
        EXPECT_EQ(gridIds(w).size(), 4); // the heading left the list as it was

        chooseCategory(w, "Tysk 7"); // a team shows the pupils' own classes
        EXPECT_EQ(gridIds(w), (QStringList{"2001", "2003"}));
        EXPECT_EQ(w.Pupils().fieldByName("KLASSEBETEGNELSE").asString(), "7.B");

        chooseCategory(w, "9.X");
        EXPECT_TRUE(gridIds(w).isEmpty());
        EXPECT_EQ(w.lblSamletAntal->text(), "0");
        EXPECT_EQ(w.lblAntalPiger->text(), "0");
        EXPECT_EQ(w.lblAntalDrenge->text(), "0");
        // With no pupil to rest on, the pupil timer's handler disables the tabs instead of leaving
        // the previous pupil open for editing.
        w.timerPupilsTimer();
        EXPECT_FALSE(w.pcMain->isEnabled());

        chooseCategory(w, "Observationsliste");
        EXPECT_EQ(gridIds(w), (QStringList{"2012"}));
    });
    // Each record is posted on a thread of its own, so they may arrive in any order.
    QStringList categories;
    for (const QJsonObject &r : records("Visning af elevliste")) {
        categories << r["_zop_Category"].toString();
        if (categories.last() == "3.A") {
            EXPECT_EQ(r["full_message"].toString(), "Visning af elevliste på kategorien 3.A");
            EXPECT_EQ(persons(r).size(), 4);
        }
    }
    categories.sort();
    // An empty list shows nobody and is not logged.
    EXPECT_EQ(categories, (QStringList{"3.A", "Observationsliste", "Tysk 7"}));
}

TEST_F(PupilWindowTest, TheRefreshNodeReloadsTheTreeWithTheOtherSchools)
{
    open([&](TFPupils &w) {
        // The parameter is null until the refresh node is chosen, and the foreign schools are
        // missing from the tree until then.
        EXPECT_TRUE(w.Categories().param("AOPTIONS").isNull());
        EXPECT_FALSE(w.Categories().locate("CAPTION", "Fremmede skoler"));
        w.TimerCategoriesTimer();
        chooseCategory(w, "Vis fremmede skoler");
        EXPECT_EQ(w.Categories().param("AOPTIONS"), QVariant(1));
        // The reload places the tree on the new heading. It does so without starting the category
        // timer, which would otherwise load for a node the user did not pick, and it leaves the
        // tree enabled.
        EXPECT_EQ(w.Categories().fieldByName("CAPTION").asString(), "Fremmede skoler");
        EXPECT_FALSE(w.TimerCategories->isActive());
        EXPECT_TRUE(w.cxtCategories->isEnabled());

        chooseCategory(w, "Søby Skole");
        EXPECT_EQ(gridIds(w), (QStringList{"2014", "2013"}));
    });
    // Only the list of the one school is logged; the headings and the refresh node show no
    // persons.
    EXPECT_EQ(records("Visning af elevliste").size(), 1);
}

TEST_F(PupilWindowTest, TheQuickSearchDescribesItselfPassesNullsAndIsLogged)
{
    open([&](TFPupils &w) {
        w.TimerCategoriesTimer();
        // F3 in the grid opens the search panel and moves the tree to the search result. That move
        // starts the category timer like any other, so its handler is run before typing.
        QTest::keyClick(w.cxgEleverdbtv, Qt::Key_F3);
        EXPECT_TRUE(w.pSearch->isVisibleTo(&w));
        EXPECT_EQ(w.CategoryParam(1), 1);
        w.TimerCategoriesTimer(); // the search node shows the search result

        QTest::keyClicks(w.edSearchKlassetrin, "5");
        QTest::keyClick(w.edSearchKlassetrin, Qt::Key_Return);
        EXPECT_EQ(w.StatusBar->currentMessage(), "Søgning: elev(er) på 5. trin");
        // Boxes left empty are passed as null, so they do not limit the search; an empty text
        // would be compared with the names.
        for (const char *name : {"AFORNAVN", "AEFTERNAVN", "ACPRNR"})
            EXPECT_TRUE(w.Pupils().param(name).isNull()) << name;
        EXPECT_EQ(w.Pupils().param("AKLASSETRIN"), QVariant(5));
        EXPECT_TRUE(gridIds(w).isEmpty()); // the demo school has no 5th grade

        w.edSearchKlassetrin->clear();
        QTest::keyClicks(w.edSearchEfternavn, "h*");
        // The same search can be started by Return in a box, as above, or by this action. Both
        // routes are logged, which gives the two records checked below.
        w.actQuickSearch->trigger();
        EXPECT_EQ(gridIds(w), (QStringList{"2001", "2002"}));
        EXPECT_EQ(w.lblSamletAntal->text(), "2");

        QTest::keyClick(w.edSearchEfternavn, Qt::Key_Escape);
        EXPECT_FALSE(w.pSearch->isVisibleTo(&w));
        EXPECT_TRUE(w.isVisible()); // Esc in a search box closes the panel, not the window
    });
    QList<QJsonObject> searches = records("Kviksøg");
    ASSERT_EQ(searches.size(), 2);
    // Posted on threads of their own: the search for a grade is the one without persons.
    if (!persons(searches[0]).isEmpty())
        std::swap(searches[0], searches[1]);
    EXPECT_EQ(searches[0]["_zop_search_criteria"].toString(),
              "Fornavn=\"\", Efternavn=\"\", Cprnr=\"\", Trin=\"5\"");
    // The typed "h*" is logged as it was searched for: with a capital letter and with the star
    // turned into the SQL wildcard %.
    EXPECT_EQ(searches[1]["_zop_search_criteria"].toString(),
              "Fornavn=\"\", Efternavn=\"H%\", Cprnr=\"\", Trin=\"\"");
    EXPECT_EQ(searches[1]["_zop_type"].toString(), "Søgning");
    EXPECT_EQ(persons(searches[1]), (QStringList{cprOf(2001), cprOf(2002)}));
}

TEST_F(PupilWindowTest, AnAdministrationShowsItsSchoolsAndHidesWhatIsNotItsOwn)
{
    // The administration is school 9, whose school year has an id of its own, read from the
    // database rather than assumed. Signing in again replaces the user the fixture set up.
    const int schoolYear = school.scalar("SELECT ID FROM TSKOLEAR WHERE SKOLEID = 9").toInt();
    signInAtDemoSchool(9, schoolYear, true);
    open([&](TFPupils &w) {
        EXPECT_FALSE(w.btnIndskrivElev->isVisibleTo(&w));
        // The button stays for an administration but under another caption, while enrolling is
        // hidden altogether.
        EXPECT_EQ(w.btnUdmeldElev->text(), "Overfør elev");
        EXPECT_FALSE(w.pcMain->isTabVisible(pgAULA));
        EXPECT_FALSE(w.pcMain->isTabVisible(pgHoldProever));
        EXPECT_FALSE(w.pcMain->isTabVisible(pgGrupper));
        EXPECT_TRUE(w.pcMain->isTabVisible(pgStamkort));
        EXPECT_FALSE(w.lblYngsteCaption->isVisibleTo(&w));
        EXPECT_TRUE(w.pTotaler->toolTip().isEmpty());
        // The administration opens on its last node, the search result.
        w.TimerCategoriesTimer();
        // The window opened on a node that shows a search result, so the choices below start from
        // a list without a school.
        EXPECT_EQ(w.Categories().fieldByName("CAPTION").asString(), "Søgeresultat");

        chooseCategory(w, "Skovbakkeskolen");
        EXPECT_EQ(gridIds(w).size(), 21); // with the three pupils of the export files
        EXPECT_FALSE(w.pGridCaption->isVisibleTo(&w));
        // Asta lives in the municipality and goes to another municipality's school.
        chooseCategory(w, "Anden kommunes folkeskole");
        EXPECT_EQ(gridIds(w), (QStringList{"2013"}));
        chooseCategory(w, "Bosat uden for kommunen");
        // One pupil who must be missing and one who must be present are checked, which leaves the
        // rest of the demo data free to grow.
        EXPECT_FALSE(gridIds(w).contains("2011"));
        EXPECT_TRUE(gridIds(w).contains("2001"));
    });
}

TEST_F(PupilWindowTest, ChangingPupilWithAnEditedMasterCardAsksAndFollowsTheAnswer)
{
    // Each row gives an answer with the nickname stored afterwards, the pupil the window ends on
    // and whether the card is still being edited. Only Yes stores the typed name.
    const struct
    {
        shell::Answer answer;
        QVariant stored;
        int currentAfter;
        bool stillEditing;
    } cases[] = {
        {shell::Answer::Yes, "Will", 2011, false},
        {shell::Answer::No, QVariant(), 2011, false},
        // Cancel keeps the edits and stays with the edited pupil.
        {shell::Answer::Cancel, QVariant(), 2009, true},
    };
    for (const auto &c : cases) {
        // The first round stores a nickname, so it is cleared before each round; otherwise the
        // answer No would seem to have saved it.
        school.exec("UPDATE TPERSON SET KALDENAVN = NULL WHERE ID = 2009");
        open([&](TFPupils &w) {
            w.TimerCategoriesTimer();
            chooseCategory(w, "3.A");
            restOnPupil(w, 2009);
            ASSERT_EQ(w.Stamkort->PersonId(), 2009);
            QTest::keyClicks(w.Stamkort->dbedKALDENAVN, "Will");
            EXPECT_TRUE(w.Stamkort->Editing());
            EXPECT_TRUE(w.Stamkort->btnStamkortGem->isEnabled());

            dialogs.expectQuestion("Der er ændringer, vil du gemme?", c.answer);
            // Locating succeeds for all three answers, Cancel included. Where the window ended up
            // is told by CurrentPupilId, which is back at 2009 after Cancel.
            ASSERT_TRUE(w.Pupils().locate("ID", 2011));
            EXPECT_EQ(w.CurrentPupilId(), c.currentAfter);
            EXPECT_EQ(w.Stamkort->Editing(), c.stillEditing);
            // The pupil timer runs only if the move was allowed. After Cancel it must be idle, or
            // it would load over the edits a moment later.
            EXPECT_EQ(w.timerPupils->isActive(), !c.stillEditing);
            if (c.stillEditing) {
                EXPECT_EQ(w.Stamkort->dbedKALDENAVN->text(), "Will");
                EXPECT_EQ(w.Stamkort->PersonId(), 2009);
                // The edits are given up by hand; otherwise closing the window would ask again and
                // no answer is scripted for that.
                w.Stamkort->btnStamkortAnnuller->click();
            } else {
                w.timerPupilsTimer();
                EXPECT_EQ(w.Stamkort->PersonId(), 2011);
            }
        });
        EXPECT_EQ(school.scalar("SELECT KALDENAVN FROM TPERSON WHERE ID = 2009"), c.stored)
            << int(c.answer);
        dialogs.verifyAndClear();
    }
}

TEST_F(PupilWindowTest, OnlyTheActiveTabIsLoadedOncePerRestAndLoggedOncePerVisit)
{
    open([&](TFPupils &w) {
        w.TimerCategoriesTimer();
        chooseCategory(w, "7.B");
        EXPECT_TRUE(w.timerPupils->isActive());
        // Filling the list loads no pupil; the card's data set is opened by the pupil timer's
        // handler.
        EXPECT_FALSE(w.Stamkort->dsStamdata.active());
        w.timerPupilsTimer();
        EXPECT_EQ(w.Stamkort->PersonId(), 2001);

        // Scrolling through the list loads nothing until the user rests.
        for (const int id : {2005, 2010, 2007}) {
            ASSERT_TRUE(w.Pupils().locate("ID", id));
            EXPECT_TRUE(w.timerPupils->isActive());
            EXPECT_EQ(w.Stamkort->PersonId(), 2001);
        }
        w.timerPupilsTimer();
        EXPECT_EQ(w.Stamkort->PersonId(), 2007);
        EXPECT_FALSE(w.Cpr->dsCPRInfo.active());

        w.pcMain->setCurrentIndex(pgCPR);
        // A change of tab loads at once, without a timer, and closes the data set of the tab that
        // was left.
        EXPECT_TRUE(w.Cpr->dsCPRInfo.active());
        EXPECT_FALSE(w.Stamkort->dsStamdata.active());
        w.pcMain->setCurrentIndex(pgStamkort);
        EXPECT_EQ(w.Stamkort->PersonId(), 2007);
        EXPECT_FALSE(w.Cpr->dsCPRInfo.active());
        w.pcMain->setCurrentIndex(pgFamilie); // a tab whose frame comes later loads nothing
        EXPECT_FALSE(w.Stamkort->dsStamdata.active());
        EXPECT_EQ(w.ElevData(), nullptr);
    });
    QStringList seen;
    for (const QJsonObject &r : records("Visning af faneblad")) {
        EXPECT_EQ(r["_zop_type"].toString(), "Faneblad");
        seen << r["_zop_page"].toString() + ":" + persons(r).join(",");
    }
    seen.sort(); // posted on threads of their own, in any order
    // The master card was opened twice for pupil 2007, before and after the CPR tab, but is
    // expected once. Pupils 2005 and 2010 were only passed over, so they have no record at all.
    QStringList expected{"tbsPersonData:" + cprOf(2001), "tbsPersonData:" + cprOf(2007),
                         "tbsCPR:" + cprOf(2007), "tbsFamily:" + cprOf(2007)};
    expected.sort();
    EXPECT_EQ(seen, expected);
}

TEST_F(PupilWindowTest, SavingTheHomePhoneAsksOnceAndUpdatesTheHousehold)
{
    open([&](TFPupils &w) {
        w.TimerCategoriesTimer();
        chooseCategory(w, "7.B");
        restOnPupil(w, 2001);
        TStamkortPage &card = *w.Stamkort;

        // Only the work phone: no question about the household.
        QTest::keyClicks(card.edtStamTlfArb, "86 00 00 01");
        EXPECT_TRUE(card.Editing());
        card.btnStamkortGem->click();
        EXPECT_FALSE(card.Editing());
        EXPECT_TRUE(dialogs.questionTexts().isEmpty());

        // keyClicks adds to the text in the box, so the stored number is cleared first.
        card.edtStamTlfHjem->clear();
        QTest::keyClicks(card.edtStamTlfHjem, "98 77 66 55");
        dialogs.expectQuestion(
            "Telefon hjem er ændret. \r\nSkal Telefon hjem ændres for alle på samme adresse?",
            shell::Answer::Yes);
        card.btnStamkortGem->click();
        // Only this second save has asked: the count is still one although the card was saved
        // twice, because the first save left the home number alone.
        EXPECT_EQ(dialogs.questionTexts().size(), 1);

        // A bad e-mail address is refused with the validator's message and nothing is written.
        QTest::keyClicks(card.dbedEMAIL, "ikke en adresse");
        card.btnStamkortGem->click();
        // A refused save leaves the card in editing. The bad address is then dropped with the
        // cancel button, so closing the window has nothing to ask about.
        EXPECT_TRUE(card.Editing());
        ASSERT_FALSE(dialogs.messageTexts().isEmpty());
        EXPECT_TRUE(dialogs.messageTexts().last().startsWith("Email adressen er ugyldig"));
        card.btnStamkortAnnuller->click();
        EXPECT_FALSE(card.Editing());
    });
    EXPECT_EQ(school.scalar("SELECT TLF_ARB FROM TPERSON WHERE ID = 2001").toString(),
              "86 00 00 01");
    // Emma, her parents and her brother live at Fjordvej 12; Freja lives elsewhere.
    for (const int id : {2001, 1001, 1002, 2002})
        EXPECT_EQ(
            school.scalar(QStringLiteral("SELECT TLF_HJEM FROM TPERSON WHERE ID = %1").arg(id))
                .toString(),
            "98 77 66 55")
            << id;
    EXPECT_TRUE(school.scalar("SELECT TLF_HJEM FROM TPERSON WHERE ID = 2003").isNull());
    // The refused address must not have reached the table, and the earlier saves of the phone
    // numbers must not have been undone with it.
    EXPECT_TRUE(school.scalar("SELECT EMAIL FROM TPERSON WHERE ID = 2001").isNull());
}

TEST_F(PupilWindowTest, TheMasterCardHidesSecretNumbersAndProtectedAddresses)
{
    // The start dates are set relative to the database's current date, one day ahead and one day
    // back, so the test gives the same result whenever it runs.
    school.exec("UPDATE TPERSON SET NVNADRBESKHAENSTART = CURRENT_DATE + 1 WHERE ID = 2010");
    school.exec("UPDATE TPERSON SET NVNADRBESKHAENSTART = CURRENT_DATE - 1 WHERE ID = 2005");
    open([&](TFPupils &w) {
        w.TimerCategoriesTimer();
        chooseCategory(w, "7.B");
        TStamkortPage &card = *w.Stamkort;
        restOnPupil(w, 2005);
        // Protection covers the phone numbers as well as the address, and the tooltip tells the
        // user why a box shows dots.
        for (QLineEdit *phone : {card.edtStamTlfHjem, card.edtStamTlfMobil, card.edtStamTlfArb}) {
            EXPECT_EQ(phone->echoMode(), QLineEdit::Password);
            EXPECT_EQ(phone->toolTip(), "Hemmeligt nummer");
        }
        EXPECT_EQ(card.dbedADRESSE1->echoMode(), QLineEdit::Password);
        EXPECT_EQ(card.dbedPOSTNR->toolTip(), "Hemmelig adresse");
        // Hovering shows one box at a time.
        QEvent enter(QEvent::Enter);
        // The events are sent straight to the box, so no real mouse is needed. Entering unmasks
        // that box alone, and leaving must mask it again.
        QApplication::sendEvent(card.edtStamTlfMobil, &enter);
        EXPECT_EQ(card.edtStamTlfMobil->echoMode(), QLineEdit::Normal);
        EXPECT_EQ(card.edtStamTlfHjem->echoMode(), QLineEdit::Password);
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(card.edtStamTlfMobil, &leave);
        EXPECT_EQ(card.edtStamTlfMobil->echoMode(), QLineEdit::Password);

        // Moving on must also remove the masks and tooltips set for the pupil before, as the same
        // boxes are used for everybody.
        restOnPupil(w, 2010); // protected from tomorrow
        EXPECT_EQ(card.dbedADRESSE1->echoMode(), QLineEdit::Normal);
        EXPECT_EQ(card.edtStamTlfMobil->echoMode(), QLineEdit::Normal);
        EXPECT_TRUE(card.dbedADRESSE1->toolTip().isEmpty());
        EXPECT_EQ(card.lblStamkortCPR_UPDATE->text(), "INAKTIV");
        EXPECT_FALSE(card.dbedFORNAVN->isReadOnly());

        chooseCategory(w, "3.A");
        restOnPupil(w, 2002); // kept up to date from the register
        EXPECT_EQ(card.lblStamkortCPR_UPDATE->text(), "AKTIV");
        // Name, address and CPR number come from the register for this pupil, so they cannot be
        // typed over; for the inactive pupil above the first name was open for editing.
        EXPECT_TRUE(card.dbedFORNAVN->isReadOnly());
        EXPECT_TRUE(card.dbedADRESSE1->isReadOnly());
        EXPECT_TRUE(card.dbmedCPRNR->isReadOnly());
        EXPECT_EQ(card.lblTPROpdateres->text(), "Opdateres fra CPR");
    });
}

TEST_F(PupilWindowTest, TheTabChoiceIsStoredAndTheYoungestOldestSwitchIsRemembered)
{
    // Stored before the window opens, since the window takes the switch from the user settings.
    dm.SetUserSetting("ElevTotaler", "1");
    open([&](TFPupils &w) {
        EXPECT_FALSE(w.pcMain->isTabVisible(pgNotat));
        EXPECT_FALSE(w.pcMain->isTabVisible(pgAULA));
        EXPECT_FALSE(w.pcMain->isTabVisible(pgAbonnement)); // no economy link
        EXPECT_EQ(w.pcMain->currentIndex(), pgStamkort);
        w.TabChooserItems[pgNotat]->trigger();
        // The choice is written when the menu item is ticked, not when the window closes.
        EXPECT_EQ(dm.GetUserSetting("ElevPageControl"), "262143");
        EXPECT_TRUE(w.pcMain->isTabVisible(pgNotat));

        // Unticking AULA while it is the active tab moves to the master card.
        w.TabChooserItems[pgAULA]->trigger();
        w.pcMain->setCurrentIndex(pgAULA);
        w.TabChooserItems[pgAULA]->trigger();
        EXPECT_EQ(w.pcMain->currentIndex(), pgStamkort);
        EXPECT_FALSE(w.pcMain->isTabVisible(pgAULA));

        // Ctrl+Right and Ctrl+Left skip hidden tabs ("Abonnement" without the economy link).
        w.pcMain->setCurrentIndex(pgTelefonnumre);
        // The move lands on the next visible tab in either direction, so Right followed by Left
        // returns to the start.
        QTest::keyClick(w.pcMain, Qt::Key_Right, Qt::ControlModifier);
        EXPECT_EQ(w.pcMain->currentIndex(), pgBetalingskommuner);
        QTest::keyClick(w.pcMain, Qt::Key_Left, Qt::ControlModifier);
        EXPECT_EQ(w.pcMain->currentIndex(), pgTelefonnumre);

        // The youngest and oldest counts of a class; an only child counts in both.
        w.TimerCategoriesTimer();
        EXPECT_TRUE(w.lblYngsteCaption->isVisibleTo(&w));
        EXPECT_TRUE(w.lblAntalYngste->text().isEmpty()); // a heading is no class
        chooseCategory(w, "7.B");
        EXPECT_EQ(w.lblAntalYngste->text(), "2");
        EXPECT_EQ(w.lblAntalAeldste->text(), "5");
        chooseCategory(w, "Tysk 7");
        // A team is not a class, so the counts are blanked and not left over from 7.B. Going back
        // to the class must then bring them out again.
        EXPECT_TRUE(w.lblAntalYngste->text().isEmpty());
        chooseCategory(w, "7.B"); // counted before: shown again
        EXPECT_EQ(w.lblAntalAeldste->text(), "5");

        // A double click on the totals turns the switch off. The stored "1" from the top of the
        // test has become "0" after closing.
        QTest::mouseDClick(w.pTotaler, Qt::LeftButton);
        EXPECT_FALSE(w.VisYngsteAeldste);
        EXPECT_FALSE(w.lblYngsteCaption->isVisibleTo(&w));
    });
    EXPECT_EQ(dm.GetUserSetting("ElevTotaler"), "0");
}

TEST_F(PupilWindowTest, TheCprTabSavesItsSettingsAndKnowsAPupilWhoMovedAway)
{
    // The status marks the pupil as moved away. Neither a forced update nor automatic updates can
    // be chosen for such a pupil, so both controls are disabled and a label explains it.
    school.exec("UPDATE TPERSON SET STATUS = 100 WHERE ID = 2009");
    open([&](TFPupils &w) {
        w.TimerCategoriesTimer();
        chooseCategory(w, "3.A");
        w.pcMain->setCurrentIndex(pgCPR);
        TCprPage &cpr = *w.Cpr;
        restOnPupil(w, 2009);
        EXPECT_FALSE(cpr.btnGennemtvingCPR->isEnabled());
        EXPECT_FALSE(cpr.dbcbCPR_AUTOUPDATE->isEnabled());
        EXPECT_TRUE(cpr.lblFraflyttetTPR->isVisibleTo(&w));

        restOnPupil(w, 2002);
        // The second pupil shows that the buttons and the label are set afresh for each pupil
        // rather than only switched off once.
        EXPECT_TRUE(cpr.btnGennemtvingCPR->isEnabled());
        EXPECT_FALSE(cpr.lblFraflyttetTPR->isVisibleTo(&w));
        EXPECT_EQ(cpr.dbedLAST_UPDATE->text(), "30-11-2026");
        EXPECT_EQ(cpr.dbedTILFLYTDTO->text(), "2. jun. 2017");
        EXPECT_FALSE(cpr.btnCPRGem->isEnabled());
        cpr.dbcbNVNADRBESK_LISTER->click();
        EXPECT_TRUE(cpr.btnCPRGem->isEnabled());
        cpr.btnCPRGem->click();
        EXPECT_FALSE(cpr.Editing());
        // Saving must not lose the user's place in the list.
        EXPECT_EQ(w.CurrentPupilId(), 2002);

        // A pending change asks when the tab changes; Cancel keeps the tab.
        cpr.dbcbCPR_AUTOUPDATE->click();
        dialogs.expectQuestion("Der er ændringer, vil du gemme?", shell::Answer::Cancel);
        w.pcMain->setCurrentIndex(pgStamkort);
        // The page control has already switched when the question is asked, so Cancel has to bring
        // it back to the CPR tab with the edit still pending.
        EXPECT_EQ(w.pcMain->currentIndex(), pgCPR);
        EXPECT_TRUE(cpr.Editing());
        dialogs.expectQuestion("Der er ændringer, vil du gemme?", shell::Answer::No);
        w.pcMain->setCurrentIndex(pgStamkort);
        EXPECT_EQ(w.pcMain->currentIndex(), pgStamkort);
    });
    EXPECT_EQ(school.scalar("SELECT NVNADRBESK_LISTER FROM TPERSON WHERE ID = 2002").toInt(), 1);
    // The first click was saved with the button, the second answered with No. The automatic update
    // is therefore still 1 in the table although its box was unticked on screen.
    EXPECT_EQ(school.scalar("SELECT CPR_AUTOUPDATE FROM TPERSON WHERE ID = 2002").toInt(), 1);
}

namespace {

// The forced CPR update against the local CPR service.
class ForcedCprUpdateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        school.attach(dm.pFIBDatabase);
        signInAtDemoSchool(1, 102, false);
        // The school code becomes part of the path of the forced update request, checked below as
        // 280.
        Bruger().Skole->Skolekode = 280;
    }
    void TearDown() override { signOut(); }

    tests::TestDatabase school{local::SchemaKind::School, true};
    TDM dm;
    // The local service has to run before the window is opened, so it is a member and not made
    // inside the script.
    tests::CprSmsServer server{true};
    tests::ScriptedDialogs dialogs;
    tests::ScriptedModals modals;
};

} // namespace

TEST_F(ForcedCprUpdateTest, ThePupilIsPostedToTheRestHostAndARefusalIsShown)
{
    modals.expect("FPupils", [&](QDialog &d) {
        TFPupils &w = pupils(d);
        w.TimerCategoriesTimer();
        chooseCategory(w, "3.A");
        w.pcMain->setCurrentIndex(pgCPR);
        restOnPupil(w, 2006);
        w.Cpr->btnGennemtvingCPR->click();
        // The button is usable again after the request, whether it was accepted or, as below,
        // refused; otherwise a refusal could not be followed by a new try.
        EXPECT_TRUE(w.Cpr->btnGennemtvingCPR->isEnabled());

        // From here on the window signs in with a code the service does not accept. The same click
        // now gets 401, and the user sees the status text as an error.
        server.signInWith("forkert-kode");
        dialogs.expectError("Unauthorized(401)");
        w.Cpr->btnGennemtvingCPR->click();
        EXPECT_TRUE(w.Cpr->btnGennemtvingCPR->isEnabled());
        d.reject();
    });
    ShowElever(nullptr, nullptr);
    const auto requests = server.received();
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests[0].method, "POST");
    // The pupil is named in the query string and the request body is empty.
    EXPECT_EQ(requests[0].path, "/REST/280/TprUpdate/?cprnr=1212164077");
    EXPECT_EQ(requests[0].status, 200);
    EXPECT_TRUE(requests[0].body.isEmpty());
    EXPECT_EQ(requests[1].status, 401);
}

TEST_F(PupilWindowTest, TheEventsTabShowsTheEventsOfThePupilRestedOn)
{
    open([&](TFPupils &w) {
        w.TimerCategoriesTimer();
        chooseCategory(w, "7.B");
        w.timerPupilsTimer();
        EXPECT_FALSE(w.frHaendelser->dsHaendelser.active()); // not loaded while not shown
        w.pcMain->setCurrentIndex(pgHaendelser);
        // The frame must sit on its own page of the tab control; a frame with another parent would
        // load but not be seen there.
        EXPECT_EQ(w.frHaendelser->parentWidget(), w.pcMain->widget(pgHaendelser));
        EXPECT_EQ(w.frHaendelser->PersonId, 2001);
        EXPECT_EQ(w.frHaendelser->dsHaendelser.recordCount(), 2);
        // The events tab stays open while the pupil changes, so the shown tab has to follow the
        // list: two events for the first pupil, one for the second.
        restOnPupil(w, 2007);
        EXPECT_EQ(w.frHaendelser->PersonId, 2007);
        EXPECT_EQ(w.frHaendelser->dsHaendelser.recordCount(), 1);
        EXPECT_TRUE(w.frHaendelser->actFjern->isEnabled());
    });
}

TEST_F(PupilWindowTest, TheMeasureAddressAndPayingTabsLoadThePupilAndLeaveWithoutAQuestion)
{
    open([&](TFPupils &w) {
        w.TimerCategoriesTimer();
        chooseCategory(w, "7.B");
        w.timerPupilsTimer();
        // The table is built inside the step because it holds pointers into the open window, which
        // do not exist before.
        const struct
        {
            int page;
            TfrBaseFrame *frame;
            db::DataSet *rows;
            int emmasRows;
        } tabs[] = {
            {pgTiltag, w.frTiltag, &w.frTiltag->dsTiltag, 3},
            {pgAdresse, w.frAdresse, &w.frAdresse->dsAdresse, 2},
            {pgBetalingskommuner, w.frBetalingsKommuner,
             &w.frBetalingsKommuner->dsHistorikBetalingskommuner, 2},
        };
        for (const auto &t : tabs) {
            EXPECT_FALSE(t.rows->active()) << t.page; // not loaded while not shown
            // A tab may be hidden by the user's tab choice, so it is made visible before it is
            // selected.
            w.pcMain->setTabVisible(t.page, true);
            w.pcMain->setCurrentIndex(t.page);
            EXPECT_EQ(w.pcMain->currentIndex(), t.page);
            EXPECT_EQ(t.frame->parentWidget(), w.pcMain->widget(t.page));
            EXPECT_EQ(t.frame->PersonId, 2001) << t.page;
            EXPECT_EQ(t.rows->recordCount(), t.emmasRows) << t.page;
            // Every change is written when its dialog closes: nothing is pending when the pupil
            // changes, so nothing is asked.
            EXPECT_FALSE(t.frame->HasPendingEdits());
            restOnPupil(w, 2007);
            EXPECT_EQ(t.frame->PersonId, 2007) << t.page;
            // This pupil has no rows in these three tabs, so a count of 0 proves that the first
            // pupil's rows were replaced and not left standing.
            EXPECT_EQ(t.rows->recordCount(), 0) << t.page;
            // Back to the first pupil, because the next tab of the loop expects to load her on
            // opening.
            restOnPupil(w, 2001);
        }
        TfrKommune *kommune = w.frBetalingsKommuner->frKommune;
        ASSERT_NE(kommune, nullptr);
        restOnPupil(w, 2007);
        // The inner frame is kept when the pupil changes and only given the new person, so
        // pointers to it stay valid while the window is open.
        EXPECT_EQ(w.frBetalingsKommuner->frKommune, kommune);
        EXPECT_EQ(kommune->PersonId, 2007);
    });
    EXPECT_TRUE(dialogs.questionTexts().isEmpty());
}

TEST_F(PupilWindowTest, ThePhoneTabLoadsThePupilAndSavesWhenLeft)
{
    open([&](TFPupils &w) {
        w.TimerCategoriesTimer();
        chooseCategory(w, "3.A");
        restOnPupil(w, 2009);
        w.pcMain->setCurrentIndex(pgTelefonnumre);
        ASSERT_EQ(w.pcMain->currentIndex(), pgTelefonnumre);
        TfrTelefon &frame = *w.Telefon;
        EXPECT_EQ(frame.PersonId, 2009);
        EXPECT_TRUE(frame.isVisibleTo(&w));
        QAbstractItemModel &model = *frame.cxgTelefonnumre->model();
        int mobile = -1;
        // Column 2 holds the name, 3 the type and 4 the number. The row is searched for by its
        // contents, so the test does not depend on the order of the persons in the grid.
        for (int row = 0; row < model.rowCount(); ++row)
            if (model.index(row, 2).data().toString() == "William Andersen" &&
                model.index(row, 3).data().toString() == "Mobil")
                mobile = row;
        ASSERT_GE(mobile, 0);

        // An invalid number keeps the user on the tab.
        model.setData(model.index(mobile, 4), "1212;1212", Qt::EditRole);
        // Leaving the phone tab for another tab saves without a question. The number fails the
        // check, so the tab control goes back and one message names the type and the number.
        w.pcMain->setCurrentIndex(pgStamkort);
        EXPECT_EQ(w.pcMain->currentIndex(), pgTelefonnumre);
        ASSERT_EQ(dialogs.messageTexts().size(), 1);
        EXPECT_TRUE(dialogs.messageTexts()[0].contains("Mobil, 1212;1212\r\n"));

        model.setData(model.index(mobile, 4), "30 11 22 44", Qt::EditRole);
        w.pcMain->setCurrentIndex(pgStamkort);
        EXPECT_EQ(w.pcMain->currentIndex(), pgStamkort);
        EXPECT_TRUE(dialogs.questionTexts().isEmpty());
    });
    EXPECT_EQ(school.scalar("SELECT TLF_MOBIL FROM TPERSON WHERE ID = 2009").toString(),
              "30 11 22 44");
}

namespace {

// The question asked before pending edits are left, shared by the tests below so that they expect
// exactly the same text.
const QString aendringer = QStringLiteral("Der er ændringer, vil du gemme?");

// The row of the phone grid with the person's number of the type.
int phoneRow(TfrTelefon &frame, const QString &navn, const QString &type)
{
    QAbstractItemModel &model = *frame.cxgTelefonnumre->model();
    for (int row = 0; row < model.rowCount(); ++row)
        if (model.index(row, 2).data().toString() == navn &&
            model.index(row, 3).data().toString() == type)
            return row;
    // A result of -1 means that the person has no such row; the callers expect the row to exist.
    return -1;
}

} // namespace

TEST_F(PupilWindowTest, LeavingATabChecksAndSavesTheTabThatWasLeft)
{
    open([&](TFPupils &w) {
        w.TimerCategoriesTimer();
        chooseCategory(w, "7.B");
        restOnPupil(w, 2001);
        TStamkortPage &card = *w.Stamkort;
        // One valid and one invalid edit are typed together. The check that fails on the address
        // must keep the phone number too, and must not store it on its own.
        QTest::keyClicks(card.edtStamTlfArb, "86 00 00 02");
        QTest::keyClicks(card.dbedEMAIL, "ikke en adresse");

        // Yes checks the master card, not the tab being opened: the user stays with every edit.
        dialogs.expectQuestion(aendringer, shell::Answer::Yes);
        w.pcMain->setCurrentIndex(pgCPR);
        EXPECT_EQ(w.pcMain->currentIndex(), pgStamkort);
        ASSERT_EQ(dialogs.messageTexts().size(), 1);
        EXPECT_TRUE(dialogs.messageTexts()[0].startsWith("Email adressen er ugyldig"));
        EXPECT_TRUE(card.Editing());
        EXPECT_EQ(card.edtStamTlfArb->text(), "86 00 00 02");
        EXPECT_EQ(card.dbedEMAIL->text(), "ikke en adresse");
        EXPECT_FALSE(w.Cpr->dsCPRInfo.active()); // the new tab was not loaded
        // The window still hands out the master card's data set, so other parts keep working on
        // the pupil being edited.
        EXPECT_EQ(w.ElevData(), &card.dsStamdata);

        // With only the address corrected, the same move goes through, and the phone number from
        // the first attempt is saved with it.
        card.dbedEMAIL->clear();
        QTest::keyClicks(card.dbedEMAIL, "emma@example.dk");
        dialogs.expectQuestion(aendringer, shell::Answer::Yes);
        w.pcMain->setCurrentIndex(pgCPR);
        EXPECT_EQ(w.pcMain->currentIndex(), pgCPR);
        EXPECT_TRUE(w.Cpr->dsCPRInfo.active());
    });
    EXPECT_EQ(school.scalar("SELECT TLF_ARB FROM TPERSON WHERE ID = 2001").toString(),
              "86 00 00 02");
    EXPECT_EQ(school.scalar("SELECT EMAIL FROM TPERSON WHERE ID = 2001").toString(),
              "emma@example.dk");
}

TEST_F(PupilWindowTest, AFailedSaveBehindYesKeepsTheUserOnTheEditedPupilWithEverythingTyped)
{
    // The register settings of William cannot be written, as a database may refuse any save.
    school.exec("CREATE EXCEPTION E_TEST_AFVIST 'Afvist af databasen'");
    // The trigger refuses one change for one pupil, so all other saves in the test work as usual.
    // IS DISTINCT FROM also counts a step from null to a value as a change, which a plain
    // comparison would not.
    school.exec("CREATE TRIGGER TPERSON_TEST_AFVIS FOR TPERSON BEFORE UPDATE AS BEGIN "
                "IF (NEW.ID = 2009 AND NEW.NVNADRBESK_LISTER IS DISTINCT FROM "
                "OLD.NVNADRBESK_LISTER) THEN EXCEPTION E_TEST_AFVIST; END");
    // Each row holds an edit that cannot be saved, the message it leads to and a check that the
    // typed value is still there for the same pupil. Three are stopped by a check in the program,
    // the CPR row by the database trigger.
    const struct
    {
        const char *name;
        int page;
        std::function<void(TFPupils &)> edit;
        bool asked; // the phones are saved without a question when left
        const char *shown;
        std::function<bool(TFPupils &)> stillTyped;
    } cases[] = {
        {"master card", pgStamkort,
         [](TFPupils &w) { QTest::keyClicks(w.Stamkort->dbedEMAIL, "ikke en adresse"); }, true,
         "Email adressen er ugyldig",
         [](TFPupils &w) {
             return w.Stamkort->Editing() && w.Stamkort->PersonId() == 2009 &&
                    w.Stamkort->dbedEMAIL->text() == "ikke en adresse";
         }},
        {"CPR tab", pgCPR, [](TFPupils &w) { w.Cpr->dbcbNVNADRBESK_LISTER->click(); }, true,
         "Afvist af databasen",
         [](TFPupils &w) {
             return w.Cpr->Editing() && w.Cpr->dbcbNVNADRBESK_LISTER->isChecked() &&
                    w.Cpr->dsCPRInfo.fieldByName("ID").asInteger() == 2009;
         }},
        {"notes", pgNotat,
         [](TFPupils &w) {
             // The note gets text but no category, which is what its save refuses. The rule is
             // checked when saving, so the text can be entered first.
             w.frNotat->OpretNotat();
             w.frNotat->IndholdEntered("Uden kategori");
         },
         true, "Kategori mangler for at gemme notatet.",
         [](TFPupils &w) {
             return w.frNotat->HasPendingEdits() && w.frNotat->ElevId == 2009 &&
                    w.frNotat->dsElevNotat.fieldByName("INDHOLD").asString() == "Uden kategori";
         }},
        {"phones", pgTelefonnumre,
         [](TFPupils &w) {
             w.Telefon->SetNumber(phoneRow(*w.Telefon, "William Andersen", "Mobil"), "1212;1212");
         },
         false, "Mobil, 1212;1212",
         [](TFPupils &w) {
             return w.Telefon->HasPendingEdits() && w.Telefon->PersonId == 2009 &&
                    w.Telefon->Number(phoneRow(*w.Telefon, "William Andersen", "Mobil")) ==
                        "1212;1212";
         }},
    };
    for (const auto &c : cases) {
        open([&](TFPupils &w) {
            w.TimerCategoriesTimer();
            chooseCategory(w, "3.A");
            w.pcMain->setTabVisible(c.page, true);
            w.pcMain->setCurrentIndex(c.page);
            restOnPupil(w, 2009);
            c.edit(w);
            // The phones are saved on leaving without asking, so an expected question would stay
            // unanswered there.
            if (c.asked)
                dialogs.expectQuestion(aendringer, shell::Answer::Yes);
            ASSERT_TRUE(w.Pupils().locate("ID", 2011));
            EXPECT_EQ(w.CurrentPupilId(), 2009) << c.name;
            // An idle timer matters here: if it ran, it would load the next pupil over the edits
            // that were just kept.
            EXPECT_FALSE(w.timerPupils->isActive()) << c.name;
            ASSERT_FALSE(dialogs.messageTexts().isEmpty()) << c.name;
            EXPECT_TRUE(dialogs.messageTexts().last().contains(QString::fromUtf8(c.shown)))
                << c.name << ": " << dialogs.messageTexts().last().toStdString();
            EXPECT_TRUE(c.stillTyped(w)) << c.name;
            // The refused save must have ended its write transaction. Left open, it could carry
            // half-made changes into the next save or hold locks on the rows.
            EXPECT_FALSE(dm.pFIBTransactionWrite.active()) << c.name;
            // Closing asks once more; No gives the edits up.
            dialogs.expectQuestion(aendringer, shell::Answer::No);
        });
        dialogs.verifyAndClear();
    }
    // The note was refused when leaving and given up when closing, so no row may remain.
    EXPECT_EQ(school.scalar("SELECT COUNT(*) FROM TELEVNOTAT WHERE ELEVID = 2009").toInt(), 0);
}

TEST_F(PupilWindowTest, EveryFramesEditsAreAskedForWhenTheTabIsLeftOrTheWindowCloses)
{
    const struct
    {
        const char *name;
        int page;
        // When set, the step ends on the edited tab and the fixture's closing of the window raises
        // the question; otherwise the step changes tab itself.
        bool closeWindow;
        shell::Answer answer;
        const char *stored; // the number or note text found afterwards; empty: none
    } cases[] = {
        {"phones on closing, Yes", pgTelefonnumre, true, shell::Answer::Yes, "30 99 88 77"},
        {"phones on closing, No", pgTelefonnumre, true, shell::Answer::No, ""},
        {"notes on leaving, Yes", pgNotat, false, shell::Answer::Yes, "Ny note"},
        {"notes on leaving, No", pgNotat, false, shell::Answer::No, ""},
        {"notes on closing, Yes", pgNotat, true, shell::Answer::Yes, "Ny note"},
    };
    for (const auto &c : cases) {
        // Number and notes are cleared before each round, so a value found afterwards can only
        // come from that round.
        school.exec("UPDATE TPERSON SET TLF_MOBIL = NULL WHERE ID = 2009");
        school.exec("DELETE FROM TELEVNOTAT WHERE ELEVID = 2009");
        open([&](TFPupils &w) {
            w.TimerCategoriesTimer();
            chooseCategory(w, "3.A");
            w.pcMain->setTabVisible(c.page, true);
            w.pcMain->setCurrentIndex(c.page);
            restOnPupil(w, 2009);
            if (c.page == pgTelefonnumre) {
                w.Telefon->SetNumber(phoneRow(*w.Telefon, "William Andersen", "Mobil"),
                                     "30 99 88 77");
            } else {
                w.frNotat->OpretNotat();
                // This note has both category and text, so it passes the check that refuses one
                // without a category.
                w.frNotat->KategoriEntered("Trivsel");
                w.frNotat->IndholdEntered("Ny note");
            }
            dialogs.expectQuestion(aendringer, c.answer);
            if (!c.closeWindow) {
                w.pcMain->setCurrentIndex(pgStamkort);
                EXPECT_EQ(w.pcMain->currentIndex(), pgStamkort) << c.name;
            }
        });
        dialogs.verifyAndClear();
        const QVariant found =
            c.page == pgTelefonnumre
                ? school.scalar("SELECT TLF_MOBIL FROM TPERSON WHERE ID = 2009")
                : school.scalar("SELECT INDHOLD FROM TELEVNOTAT WHERE ELEVID = 2009");
        // Null turns into an empty text, so an empty expectation covers both a number that was not
        // stored and a note that does not exist.
        EXPECT_EQ(found.toString(), QString::fromUtf8(c.stored)) << c.name;
    }
}

TEST_F(PupilWindowTest, ANewHomePhoneIsSavedAndAskedForAfterTheBoxWasLeftAndEnteredAgain)
{
    open([&](TFPupils &w) {
        w.TimerCategoriesTimer();
        chooseCategory(w, "7.B");
        restOnPupil(w, 2001);
        TStamkortPage &card = *w.Stamkort;
        card.edtStamTlfHjem->clear();
        QTest::keyClicks(card.edtStamTlfHjem, "98 11 11 11");
        // The user goes on to the e-mail box and back.
        for (const QEvent::Type type : {QEvent::FocusOut, QEvent::FocusIn}) {
            // Focus events are sent directly, so the order is fixed and no window needs to be
            // active. If entering the box again took the typed number as the old one, no change
            // would be noticed and neither the question nor the save would follow.
            QFocusEvent focus(type);
            QApplication::sendEvent(card.edtStamTlfHjem, &focus);
        }
        dialogs.expectQuestion(
            "Telefon hjem er ændret. \r\nSkal Telefon hjem ændres for alle på samme adresse?",
            shell::Answer::No);
        card.btnStamkortGem->click();
        EXPECT_FALSE(card.Editing());
    });
    dialogs.verifyAndClear();
    // Answering No limits the new number to this pupil; it does not cancel the save.
    EXPECT_EQ(school.scalar("SELECT TLF_HJEM FROM TPERSON WHERE ID = 2001").toString(),
              "98 11 11 11");
    EXPECT_EQ(school.scalar("SELECT TLF_HJEM FROM TPERSON WHERE ID = 2002").toString(),
              "98 12 34 56"); // the household was left alone
}

TEST_F(PupilWindowTest, TheGridShowsBirthDatesAndTheCardTenDigitCprNumbers)
{
    open([&](TFPupils &w) {
        w.TimerCategoriesTimer();
        chooseCategory(w, "7.B");
        restOnPupil(w, 2001);
        const int row = w.cxgEleverdbtv->currentSourceRow();
        // The grid column is looked up by field name, so the check survives columns being moved.
        // The text is what the user sees, formatted as day-month-year.
        EXPECT_EQ(w.cxgEleverdbtv->displayText(row, w.cxgEleverdbtv->columnOfField("FOEDEDATO")),
                  "14-03-2013");
        EXPECT_EQ(w.Stamkort->dbmedCPRNR->text(), "140313-4038");
    });
    // Every demo number is ten digits that pass the check, as the register hands them out.
    db::Transaction tr(school.database(), db::Transaction::readParams);
    db::Query q(school.database(), tr, "SELECT ID, CPRNR FROM TPERSON WHERE CPRNR IS NOT NULL");
    int count = 0;
    for (q.execQuery(); !q.eof(); q.next(), ++count) {
        const QString cpr = q.fieldByName("CPRNR").asString();
        // Removing everything but digits must change nothing, so the numbers are stored bare. The
        // hyphen shown on the card is added for display only.
        EXPECT_EQ(TPersonNummerHelper::DigitsOnly(cpr), cpr) << cpr.toStdString();
        EXPECT_TRUE(TPersonNummerHelper::IsValid(cpr)) << cpr.toStdString();
    }
    // Without this lower limit the loop above would also pass on a table with no numbers at all.
    EXPECT_GT(count, 20);
}

TEST_F(PupilWindowTest, EveryEditorTakesNoMoreThanItsColumnHolds)
{
    // Asks Firebird's system tables for the declared length in characters, not bytes. A misspelt
    // table or column gives null and thus 0, which fails the comparisons that follow.
    const auto columnLength = [&](const char *table, const char *column) {
        return school
            .scalar(QStringLiteral("SELECT F.RDB$CHARACTER_LENGTH FROM RDB$RELATION_FIELDS R "
                                   "JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = R.RDB$FIELD_SOURCE "
                                   "WHERE R.RDB$RELATION_NAME = '%1' AND R.RDB$FIELD_NAME = '%2'")
                        .arg(QLatin1String(table), QLatin1String(column)))
            .toInt();
    };
    open([&](TFPupils &w) {
        TStamkortPage &card = *w.Stamkort;
        const struct
        {
            QLineEdit *box;
            const char *column;
            int size; // as the master card's fields are
        } boxes[] = {
            {card.dbedFORNAVN, "FORNAVN", 50},     {card.dbedEFTERNAVN, "EFTERNAVN", 50},
            {card.dbedKALDENAVN, "KALDENAVN", 50}, {card.dbedADRESSE1, "ADRESSE1", 50},
            {card.dbedADRESSE2, "ADRESSE2", 50},   {card.dbedEMAIL, "EMAIL", 255},
            {card.edtStamTlfHjem, "TLF_HJEM", 30}, {card.edtStamTlfMobil, "TLF_MOBIL", 30},
            {card.edtStamTlfArb, "TLF_ARB", 30},
        };
        for (const auto &b : boxes) {
            // The box has to match the field size exactly, while the column may be wider. What can
            // be typed therefore always fits when it is stored.
            EXPECT_EQ(b.box->maxLength(), b.size) << b.column;
            EXPECT_GE(columnLength("TPERSON", b.column), b.size) << b.column;
        }
        EXPECT_EQ(columnLength("TPERSON", "EMAIL"), 255);

        w.TimerCategoriesTimer();
        chooseCategory(w, "7.B");
        restOnPupil(w, 2001);
        // A QPlainTextEdit has no maximum length of its own, so the window has to cut the text: of
        // 600 characters 500 remain, and the save that follows succeeds.
        card.dbmKOMMENTAR->setPlainText(QString(600, u'x'));
        EXPECT_EQ(card.dbmKOMMENTAR->toPlainText().size(), 500);
        EXPECT_GE(columnLength("TPERSON", "KOMMENTAR"), 500);
        card.btnStamkortGem->click();
        EXPECT_FALSE(card.Editing());

        // The grids' editors: a note's category and a phone number.
        const auto editorLength = [](QAbstractItemView &view, int column) {
            // Declared before the editor, so the editor is deleted first. In the other order the
            // parent would delete its child and the unique_ptr would delete it again.
            QWidget parent;
            const QModelIndex index = view.model()->index(0, column);
            std::unique_ptr<QWidget> editor(
                view.itemDelegateForIndex(index)->createEditor(&parent, {}, index));
            auto *line = qobject_cast<QLineEdit *>(editor.get());
            // A cell may be edited in a combo box, whose line edit carries the limit. If there is
            // no line edit the result is -1, which matches no column length.
            if (auto *combo = qobject_cast<QComboBox *>(editor.get()))
                line = combo->lineEdit();
            return line ? line->maxLength() : -1;
        };
        w.pcMain->setTabVisible(pgNotat, true);
        w.pcMain->setCurrentIndex(pgNotat);
        // These editors must allow exactly what the column holds: less would cut off valid input,
        // more would let the save fail.
        EXPECT_EQ(editorLength(*w.frNotat->cxgNotat, 0), columnLength("TELEVNOTAT", "KATEGORI"));
        w.pcMain->setCurrentIndex(pgTelefonnumre);
        EXPECT_EQ(editorLength(*w.Telefon->cxgTelefonnumre, 4),
                  columnLength("TPERSON", "TLF_MOBIL"));
    });
    EXPECT_EQ(school.scalar("SELECT CHAR_LENGTH(KOMMENTAR) FROM TPERSON WHERE ID = 2001").toInt(),
              500);
}

TEST_F(PupilWindowTest, EditingClassesOpensTheClassesWindowAndTakesTheStatusBarBack)
{
    school.exec("UPDATE TSCHOOLSETTINGS SET KEYVALUE = '1' WHERE KEYNAME = 'BRUG_IKKE_PLOVI'");
    // The fixture has no common data module of its own. It is made before the window opens and
    // lives until after it has closed, since the window registers its status bar there.
    TDMCommon common;
    open([&](TFPupils &w) {
        // The popup handler decides which items are shown, so it is called directly instead of
        // opening the menu.
        w.pmKlasserPopup();
        EXPECT_TRUE(w.miRedigerKlasser->isVisible());
        QObject *shown = nullptr;
        modals.expect("frmKlasser", [&shown](QDialog &d) {
            // Read while the classes window is open, because the registered status bar changes
            // back once that window has closed.
            shown = TDMCommon::Instance()->StatusBar;
            EXPECT_EQ(static_cast<TfrmKlasser &>(d).Klasser().recordCount(), 10);
            d.reject();
        });
        w.miRedigerKlasser->trigger();
        EXPECT_NE(shown, w.StatusBar);
        // The pupil window must register its own bar again; otherwise later messages would go to
        // the bar of a window that is closed.
        EXPECT_EQ(TDMCommon::Instance()->StatusBar, w.StatusBar);

        // Turning on administration is the only change between the two popups, so it alone hides
        // the menu item.
        Bruger().Skole->Forvaltning = true;
        w.pmKlasserPopup();
        EXPECT_FALSE(w.miRedigerKlasser->isVisible());
        Bruger().Skole->Forvaltning = false;
    });
}
