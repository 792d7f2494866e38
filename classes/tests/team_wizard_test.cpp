/*
 * Drives the team wizard and its service against a demo school database and then reads the tables
 * back. A typical test registers the message it expects, opens the window, picks a way with
 * choose(), ticks entries and lets run() walk the last pages and start the job. The results are
 * read in a separate transaction, so they show what was committed. The two ways through the wizard
 * are new teams from classes and subjects, and teams rolled forward to the next school year.
 * Failures, the Greenland variant and the start from the teams window are covered as well.
 */
#include "classes/team_window.h"
#include "classes/team_wizard.h"
#include "classes/team_wizard_service.h"
#include "classes/tests/classes_fixture.h"
#include "core/db/dataset.h"
#include "core/db/query.h"
#include "core/memtable/memtable.h"
#include "shell/grid/grid_view.h"

#include <functional>
#include <gtest/gtest.h>
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTest>
#include <stdexcept>

namespace {

using Side = THoldGuideSide;
using IntList = QList<int>;

// Nordfjord Skole (1460) in its school year 2026/27 (row 1460), on 1 December 2026.
class TeamWizardTest : public tests::DemoSchoolWindowTest
{
protected:
    // The school and its school year share the number 1460, and so do a pupil and a teacher below;
    // the column or parameter decides which is meant.
    static constexpr int skole = 1460;
    static constexpr int skoleaar = 1460;
    static constexpr int naesteSkoleaar = 1461;

    // The window type is a parameter so that the Greenland variant opens with the same school,
    // year and work date. The window is not shown here; the tests work on its widgets directly.
    template <class Window = TfrmHoldoprettelsesguide> std::unique_ptr<Window> guide()
    {
        return std::make_unique<Window>(nullptr, dm.pFIBDatabase, skole, skoleaar,
                                        QDate(2026, 12, 1));
    }
    // A disabled QPushButton ignores click(), so the assertion turns a silent no-op into a
    // failure. A fatal assertion leaves just this helper; the calling test goes on.
    static void click(QPushButton *b)
    {
        ASSERT_TRUE(b->isEnabled()) << b->objectName().toStdString();
        b->click();
    }
    static void clickNamed(QWidget &w, const QString &name)
    {
        auto *b = w.findChild<QPushButton *>(name);
        ASSERT_NE(b, nullptr) << name.toStdString();
        click(b);
    }
    static QStringList entries(const QListWidget *l)
    {
        QStringList out;
        for (int i = 0; i < l->count(); ++i)
            out << l->item(i)->text();
        return out;
    }
    // Exactly one entry must have this text, so a missing or repeated entry fails here. Changing
    // the check state makes the list emit itemChanged, as a user's tick does.
    static void tick(QListWidget *l, const QString &text, bool on = true)
    {
        const auto found = l->findItems(text, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << text.toStdString();
        found.first()->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    }
    // Ticks the roll-forward row of the team as a click in the grid's tick column does.
    static void tickTeam(TfrmHoldoprettelsesguide &w, int holdId, bool on = true)
    {
        memtable::MemTable &t = w.FremskrivTabel();
        for (int r = 0; r < t.recordCount(); ++r) {
            // The edit goes through the grid's source model instead of straight into the table,
            // with the table's row and field index used as the model's row and column. A true
            // result from setData means that the edit was accepted, not that the tick stays: a
            // team that cannot be rolled forward ends up unticked.
            if (t.value(r, t.fieldIndex("ID")).toInt() == holdId) {
                QAbstractItemModel *m = w.cxgFremskriv->sourceModel();
                ASSERT_TRUE(m->setData(m->index(r, t.fieldIndex("CHECKED")), on ? 1 : 0));
                return;
            }
        }
        FAIL() << holdId;
    }
    // An id without a row gives an invalid QVariant, which reads as 0 or as an empty text.
    static QVariant cell(TfrmHoldoprettelsesguide &w, int holdId, const char *field)
    {
        memtable::MemTable &t = w.FremskrivTabel();
        for (int r = 0; r < t.recordCount(); ++r)
            if (t.value(r, t.fieldIndex("ID")).toInt() == holdId)
                return t.value(r, t.fieldIndex(field));
        return {};
    }
    // Gives the text the grid displays for STATUS, where the service's query has 0 or 1.
    static QString statusText(TfrmHoldoprettelsesguide &w, int holdId)
    {
        memtable::MemTable &t = w.FremskrivTabel();
        for (int r = 0; r < t.recordCount(); ++r)
            if (t.value(r, t.fieldIndex("ID")).toInt() == holdId)
                return w.cxgFremskriv->displayText(r, w.cxgFremskriv->columnOfField("STATUS"));
        return {};
    }
    // From the first page through the radio to the page of the chosen way.
    void choose(TfrmHoldoprettelsesguide &w, QRadioButton *radio)
    {
        // The radio comes first, because Next is disabled on the first page until a way is chosen.
        radio->click();
        click(w.btnNaeste);
    }
    // From the page after the lists on to the last page, and "Udfør".
    void run(TfrmHoldoprettelsesguide &w, bool web = false)
    {
        // Next must already be enabled here, so the caller has to tick classes and subjects, or
        // teams, beforehand. The expected message must also be registered by then, because the
        // last click starts the job that brings it up.
        click(w.btnNaeste);
        ASSERT_EQ(w.SideVist(), Side::Diverse);
        w.chkKarakterViaWeb->setChecked(web);
        click(w.btnNaeste);
        ASSERT_EQ(w.SideVist(), Side::Afslut);
        click(w.btnUdfoer);
    }
    QList<QVariantList> rows(const QString &sql)
    {
        // A transaction of its own, started anew for this call, sees what the wizard has committed
        // and not what another transaction still holds.
        db::Transaction read(school.database(), db::Transaction::readParams);
        read.start();
        db::DataSet ds(&school.database(), &read);
        ds.setSelectSQL(sql);
        ds.open();
        QList<QVariantList> out;
        for (int r = 0; r < ds.recordCount(); ++r) {
            QVariantList row;
            for (int c = 0; c < ds.fieldCount(); ++c)
                row << ds.value(r, c);
            out << row;
        }
        return out;
    }
    // Takes the first column of the result; NULL reads as 0.
    IntList ints(const QString &sql)
    {
        IntList out;
        for (const QVariantList &r : rows(sql))
            out << r.value(0).toInt();
        return out;
    }
    // There is no DISTINCT, so a pupil put on the team twice would be listed twice and break the
    // comparison. The sorting makes the order fixed.
    IntList pupils(int holdId)
    {
        return ints(QStringLiteral("SELECT ELEVID FROM TELEVTILHOLD WHERE HOLDID = %1 ORDER BY "
                                   "ELEVID")
                        .arg(holdId));
    }
    // THOLD holds the classes as well as the teams; STAMKLASSE = 0 leaves the classes out.
    int teamCount(int skoleArId)
    {
        return school
            .scalar(
                QStringLiteral("SELECT COUNT(*) FROM THOLD WHERE STAMKLASSE = 0 AND SKOLEARID = %1")
                    .arg(skoleArId))
            .toInt();
    }
    // Expects exactly one team of that name in the year. Without a match the test is marked as
    // failed and 0 is returned.
    int teamId(int skoleArId, const QString &navn)
    {
        const IntList ids = ints(QStringLiteral("SELECT ID FROM THOLD WHERE SKOLEARID = %1 AND "
                                                "STAMKLASSE = 0 AND BETEGNELSE = '%2'")
                                     .arg(skoleArId)
                                     .arg(navn));
        EXPECT_EQ(ids.size(), 1) << navn.toStdString();
        return ids.value(0);
    }
};

} // namespace

TEST_F(TeamWizardTest, TheServiceListsClassesSubjectsAndTeamsWithTheirStatus)
{
    THoldoprettelsesguideService service(dm.pFIBDatabase, skole, skoleaar, QDate(2026, 12, 1));
    EXPECT_EQ(service.HentKlasser(),
              (TNavnVaerdiListe{{"14602", "3a"}, {"14600", "7a"}, {"14601", "7b"}}));
    const auto klasser = service.HentKlasseListe();
    // Fatal, because the lines below index into the list.
    ASSERT_EQ(klasser.size(), 3u);
    EXPECT_EQ(klasser[0].Klassetrin, 3);
    EXPECT_EQ(klasser[2].Betegnelse, "7b");
    // The following school year has no classes yet, and both lists must then be empty instead of
    // failing.
    THoldoprettelsesguideService tomt(dm.pFIBDatabase, skole, naesteSkoleaar, QDate(2026, 12, 1));
    EXPECT_TRUE(tomt.HentKlasser().isEmpty());
    EXPECT_TRUE(tomt.HentKlasseListe().empty());

    // The standard subjects and the school's own, by name; not another school's or an old one.
    QStringList fag;
    for (const auto &[id, navn] : service.HentFag())
        fag << navn;
    EXPECT_TRUE(fag.contains("Fjordkundskab"));
    EXPECT_TRUE(fag.contains("Dansk"));
    EXPECT_FALSE(fag.contains("Filosofi"));
    EXPECT_FALSE(fag.contains("Hjemkundskab"));
    QStringList sorteret = fag;
    sorteret.sort();
    EXPECT_EQ(fag, sorteret);

    // Among these teams, status 1 goes with a single level other than 10: 7 to 7 and 0 to 0 pass,
    // while 7 to 9 and 10 to 10 do not. Of the subject, the loop compares just whether it is null.
    const struct
    {
        int id;
        int fra, til, status;
        QVariant fag;
    } teams[] = {
        {14610, 7, 7, 1, 2001},       {14611, 7, 9, 0, 2003}, {14612, 10, 10, 0, 2004},
        {14613, 0, 0, 1, QVariant()}, {14614, 7, 7, 1, 2004},
    };
    std::unique_ptr<db::Query> q = service.AabnFremskrivHold();
    int n = 0;
    // Rows are matched by id, so their order does not matter here; the count after the loop
    // catches a team left out.
    for (; !q->eof(); q->next(), ++n) {
        const int id = q->fieldByName("ID").asInteger();
        const auto *t = std::find_if(std::begin(teams), std::end(teams),
                                     [id](const auto &t) { return t.id == id; });
        ASSERT_NE(t, std::end(teams)) << id;
        EXPECT_EQ(q->fieldByName("FRA_KLASSETRIN").asInteger(), t->fra) << id;
        EXPECT_EQ(q->fieldByName("TIL_KLASSETRIN").asInteger(), t->til) << id;
        EXPECT_EQ(q->fieldByName("STATUS").asInteger(), t->status) << id;
        EXPECT_EQ(q->fieldByName("FAG_ID").isNull(), t->fag.isNull()) << id;
    }
    EXPECT_EQ(n, 5);
}

TEST_F(TeamWizardTest, TheServiceRefusesWhatItCannotMake)
{
    THoldoprettelsesguideService service(dm.pFIBDatabase, skole, skoleaar, QDate(2026, 12, 1));
    db::TransactionGuard guard(dm.pFIBTransactionWrite);
    // Turns the exception's text into a value to compare. Without an exception the result is
    // empty, which matches none of the expected messages. std::invalid_argument is not a
    // runtime_error, so the list checks at the end use EXPECT_THROW instead.
    const auto failure = [](const std::function<void()> &f) {
        try {
            f();
        } catch (const std::runtime_error &e) {
            return QString::fromUtf8(e.what());
        }
        return QString();
    };
    EXPECT_EQ(failure([&] { service.OpretHoldFraKlasse(999999, 2001, false); }),
              "Holdoprettelse fejlede af ukendte årsager.");
    EXPECT_EQ(failure([&] { service.OpretHoldFraKlasse(14600, 999999, false); }),
              "Holdoprettelse fejlede af ukendte årsager.");
    EXPECT_EQ(failure([&] { service.FremskrivHold(999999, "X"); }),
              "Fremskrivning fejlede af ukendte årsager.");
    // A class is no team to roll forward.
    EXPECT_EQ(failure([&] { service.FremskrivHold(14600, "8a"); }),
              "Fremskrivning fejlede af ukendte årsager.");
    // A blank after the comma, a semicolon and a letter are refused. KlasseIdTekst writes its ids
    // without blanks, as in "1460,12,7".
    for (const QString &liste :
         {QString("14600, 14601"), QString("14600;14601"), QString("14600,x")})
        EXPECT_THROW(service.HentGroenlandFag(liste), std::invalid_argument) << liste.toStdString();
}

TEST_F(TeamWizardTest, NextFollowsTheChoiceAndBackReturnsToTheChosenWay)
{
    auto w = guide();
    EXPECT_EQ(w->windowTitle(), "Holdoprettelsesguide");
    // A school year is named by the calendar year it starts in, so 2026/27 is written as 2026.
    EXPECT_EQ(w->chkNyeHold->text(), "&Opret nye hold i skoleåret 2026");
    EXPECT_EQ(w->chkFremskriv->text(), "&Fremskriv hold fra skoleåret 2026 til skoleåret 2027");
    EXPECT_EQ(w->SideVist(), Side::Holdoprettelse);
    EXPECT_FALSE(w->btnNaeste->isEnabled());
    EXPECT_FALSE(w->btnForrige->isEnabled());
    EXPECT_EQ(w->OprettelsesType, otIngen);

    choose(*w, w->chkNyeHold);
    EXPECT_EQ(w->SideVist(), Side::NyeHoldKlasser);
    EXPECT_EQ(w->OprettelsesType, otNyeHold);
    EXPECT_EQ(entries(w->clbKlasser), (QStringList{"3a", "7a", "7b"}));
    EXPECT_FALSE(w->btnNaeste->isEnabled());
    // The select buttons are named by a prefix and the list they act on; the grid for rolling
    // forward follows the same pattern.
    clickNamed(*w, "btnVaelgAlle_clbKlasser");
    EXPECT_TRUE(w->btnNaeste->isEnabled());
    clickNamed(*w, "btnVaelgIngen_clbKlasser");
    EXPECT_FALSE(w->btnNaeste->isEnabled());
    tick(w->clbKlasser, "7a");
    click(w->btnNaeste);
    EXPECT_EQ(w->SideVist(), Side::NyeHoldFag);
    EXPECT_TRUE(w->btnNaeste->isEnabled()); // before any tick
    tick(w->clbFag, "Dansk");
    // No subject is ticked after this, just as on arrival, but the ticks have now been changed, so
    // Next goes from enabled to disabled.
    tick(w->clbFag, "Dansk", false);
    EXPECT_FALSE(w->btnNaeste->isEnabled());
    tick(w->clbFag, "Dansk");
    click(w->btnNaeste);
    EXPECT_EQ(w->SideVist(), Side::Diverse);
    click(w->btnForrige);
    EXPECT_EQ(w->SideVist(), Side::NyeHoldFag);

    // Two steps back reach the first page, which clears the chosen way, so that the other radio
    // can lead somewhere else.
    click(w->btnForrige);
    click(w->btnForrige);
    EXPECT_EQ(w->OprettelsesType, otIngen);
    choose(*w, w->chkFremskriv);
    EXPECT_EQ(w->SideVist(), Side::Fremskriv);
    EXPECT_EQ(w->OprettelsesType, otFremskriv);
    EXPECT_FALSE(w->btnNaeste->isEnabled());
    tickTeam(*w, 14610);
    click(w->btnNaeste);
    EXPECT_EQ(w->SideVist(), Side::Diverse);
    click(w->btnNaeste);
    EXPECT_EQ(w->lblAfslut->text(),
              "Når du klikker på knappen Udfør i bunden af denne guide, vil fremskrivningen "
              "begynde.");
    EXPECT_FALSE(w->btnNaeste->isEnabled());
    // From Diverse, Back now leads to the page for rolling forward, where it led to the subjects
    // in the first half of the test.
    click(w->btnForrige);
    click(w->btnForrige);
    EXPECT_EQ(w->SideVist(), Side::Fremskriv);
}

TEST_F(TeamWizardTest, NewTeamsForTwoClassesAndTwoSubjectsGetTheClassesPupilsAndNoTeachers)
{
    // Registered before the run, since the message comes up while run() is still working.
    dialogs.expectMessage("Oprettelsen er afsluttet.", shell::MessageKind::Information);
    auto w = guide();
    choose(*w, w->chkNyeHold);
    tick(w->clbKlasser, "7a");
    tick(w->clbKlasser, "7b");
    click(w->btnNaeste);
    tick(w->clbFag, "Engelsk");
    tick(w->clbFag, "Fjordkundskab");
    run(*w, true);
    EXPECT_EQ(w->result(), QDialog::Accepted);
    // One step for each pair of class and subject: 2 x 2 = 4.
    EXPECT_EQ(w->pbUdfoer->value(), 4);

    // The demo data has 5 teams in this school year, and the run adds 4.
    EXPECT_EQ(teamCount(skoleaar), 5 + 4);
    const struct
    {
        QString navn;
        IntList elever;
    } nye[] = {
        // Carl left 7a before the work date.
        {"7a Engelsk", {1460, 1461}},
        {"7a Fjordkundskab", {1460, 1461}},
        {"7b Engelsk", {1463}},
        {"7b Fjordkundskab", {1463}},
    };
    for (const auto &n : nye) {
        const int id = teamId(skoleaar, n.navn);
        EXPECT_EQ(pupils(id), n.elever) << n.navn.toStdString();
        // Levels 7 to 7 match the class, the web flag is 1 because run() was called with true, and
        // the last column is the number of teachers.
        EXPECT_EQ(rows(QStringLiteral("SELECT FRA_KLASSETRIN, TIL_KLASSETRIN, WEB_KARAKTER_AKTIV, "
                                      "(SELECT COUNT(*) FROM THOLDTILLARER L WHERE L.HOLDID = "
                                      "H.ID) FROM THOLD H WHERE ID = %1")
                           .arg(id)),
                  (QList<QVariantList>{{7, 7, 1, 0}}))
            << n.navn.toStdString();
        // The memberships span the whole school year, 1 August to 31 July, although the work date
        // is 1 December. A single DISTINCT row shows that the pupils of the team share the same
        // period.
        EXPECT_EQ(rows(QStringLiteral("SELECT DISTINCT FRA_DATO, TIL_DATO FROM TELEVTILHOLD WHERE "
                                      "HOLDID = %1")
                           .arg(id)),
                  (QList<QVariantList>{{QDate(2026, 8, 1), QDate(2027, 7, 31)}}));
    }
}

TEST_F(TeamWizardTest, TeamsThatCannotBeRolledForwardStayUnticked)
{
    auto w = guide();
    choose(*w, w->chkFremskriv);
    EXPECT_EQ(cell(*w, 14611, "TRIN").toString(), "7 til 9");
    EXPECT_EQ(statusText(*w, 14611), "Kan ikke fremskrives");
    EXPECT_EQ(cell(*w, 14612, "TRIN").toString(), "10");
    EXPECT_EQ(statusText(*w, 14612), "Kan ikke fremskrives");
    EXPECT_EQ(cell(*w, 14613, "TRIN").toString(), "0");
    EXPECT_EQ(statusText(*w, 14613), "Kan fremskrives");
    // Those that can be rolled forward first, then by name.
    IntList order;
    memtable::MemTable &t = w->FremskrivTabel();
    for (int r = 0; r < t.recordCount(); ++r)
        order << t.value(r, t.fieldIndex("ID")).toInt();
    // The first three are 7a Dansk, Fysik 7x1 and Kor, in order of name; the two with status 0
    // follow.
    EXPECT_EQ(order, (IntList{14610, 14614, 14613, 14611, 14612}));

    // The model accepts the edit, but the tick does not stay, so Next remains disabled.
    tickTeam(*w, 14611);
    EXPECT_EQ(cell(*w, 14611, "CHECKED").toInt(), 0);
    EXPECT_FALSE(w->btnNaeste->isEnabled());
    // Select all must leave the current record where it was, so that the user keeps the place in
    // the grid.
    t.setRecNo(2);
    clickNamed(*w, "btnVaelgAlle_cxgFremskriv");
    EXPECT_EQ(t.recNo(), 2);
    for (int id : {14610, 14614, 14613})
        EXPECT_EQ(cell(*w, id, "CHECKED").toInt(), 1) << id;
    for (int id : {14611, 14612})
        EXPECT_EQ(cell(*w, id, "CHECKED").toInt(), 0) << id;
    EXPECT_TRUE(w->btnNaeste->isEnabled());
    w->show();
    shoot(*w, "team_wizard_fremskriv.png");
    clickNamed(*w, "btnVaelgIngen_cxgFremskriv");
    EXPECT_FALSE(w->btnNaeste->isEnabled());
}

TEST_F(TeamWizardTest, RollingForwardCarriesTeachersAndPupilsAndASecondRunOnlyAddsNewPupils)
{
    dialogs.expectMessage("Fremskrivningen er afsluttet.", shell::MessageKind::Information);
    {
        // The block destroys the first window before the results are checked and a second window
        // is opened.
        auto w = guide();
        choose(*w, w->chkFremskriv);
        clickNamed(*w, "btnVaelgAlle_cxgFremskriv");
        run(*w);
        EXPECT_EQ(w->result(), QDialog::Accepted);
    }
    // Kor was rolled forward before: only Dina, who joined since, is added to that team.
    EXPECT_EQ(teamCount(naesteSkoleaar), 3);
    // 14620 is next year's Kor, which had pupil 1460 before the run. Together with the two teams
    // made now, it gives the 3 counted above.
    EXPECT_EQ(pupils(14620), (IntList{1460, 1463}));
    const int dansk = teamId(naesteSkoleaar, "8a Dansk");
    const int fysik = teamId(naesteSkoleaar, "Fysik 8x1");
    EXPECT_EQ(pupils(dansk), (IntList{1460, 1461}));
    EXPECT_EQ(pupils(fysik), (IntList{1461}));
    // The subject is carried over, the level goes from 7 to 8, and the teacher follows along with
    // the primary mark.
    EXPECT_EQ(rows(QStringLiteral("SELECT H.FAGID, H.FRA_KLASSETRIN, H.TIL_KLASSETRIN, "
                                  "L.LARERID, L.PRIMAER FROM THOLD H INNER JOIN THOLDTILLARER L "
                                  "ON L.HOLDID = H.ID WHERE H.ID = %1")
                       .arg(dansk)),
              (QList<QVariantList>{{2001, 8, 8, 1460, 1}}));
    // The memberships get the dates of the new school year instead of a copy of the old ones.
    EXPECT_EQ(rows(QStringLiteral("SELECT DISTINCT FRA_DATO, TIL_DATO FROM TELEVTILHOLD WHERE "
                                  "HOLDID = %1")
                       .arg(dansk)),
              (QList<QVariantList>{{QDate(2027, 8, 1), QDate(2028, 7, 31)}}));

    // Emil joins 7a Dansk and Kor; the second run adds him and makes no team.
    school.exec(
        "INSERT INTO TELEVTILHOLD (ELEVID, HOLDID, FRA_DATO, TIL_DATO) VALUES (1464, 14610, "
        "'2026-12-01', '2027-07-31')");
    school.exec(
        "INSERT INTO TELEVTILHOLD (ELEVID, HOLDID, FRA_DATO, TIL_DATO) VALUES (1464, 14613, "
        "'2026-12-01', '2027-07-31')");
    // The second run brings up its own message, so the expectation is set once more.
    dialogs.expectMessage("Fremskrivningen er afsluttet.", shell::MessageKind::Information);
    {
        auto w = guide();
        choose(*w, w->chkFremskriv);
        tickTeam(*w, 14610);
        tickTeam(*w, 14613);
        run(*w);
        EXPECT_EQ(w->result(), QDialog::Accepted);
    }
    // Still 3, because the second run reuses the teams it finds. The pupils who were already on
    // them are listed once below, so they were not added again.
    EXPECT_EQ(teamCount(naesteSkoleaar), 3);
    EXPECT_EQ(pupils(dansk), (IntList{1460, 1461, 1464}));
    EXPECT_EQ(pupils(14620), (IntList{1460, 1463, 1464}));
}

TEST_F(TeamWizardTest, TheLookUpSeesOnlyTeamsCommittedBeforeTheRun)
{
    // Two teams that both become "8a Dansk": the run cannot see the first one's new team.
    school.exec("UPDATE THOLD SET BETEGNELSE = '7a dansk', FAGID = 2001 WHERE ID = 14614");
    dialogs.expectMessage("Fremskrivningen er afsluttet.", shell::MessageKind::Information);
    auto w = guide();
    choose(*w, w->chkFremskriv);
    tickTeam(*w, 14610);
    tickTeam(*w, 14614);
    run(*w);
    // The new names can differ in case, as the old ones do, hence UPPER. A count of 1 would mean
    // that the second team had been matched with the one made earlier in the same run.
    EXPECT_EQ(ints("SELECT COUNT(*) FROM THOLD WHERE SKOLEARID = 1461 AND UPPER(BETEGNELSE) = "
                   "'8A DANSK'"),
              (IntList{2}));
}

TEST_F(TeamWizardTest, AFailureInTheMiddleOfARunLeavesNoTeamOfIt)
{
    dialogs.expectError("Holdoprettelse fejlede af ukendte årsager.");
    auto w = guide();
    choose(*w, w->chkNyeHold);
    tick(w->clbKlasser, "7a");
    tick(w->clbKlasser, "7b");
    click(w->btnNaeste);
    tick(w->clbFag, "Dansk");
    // 7b goes away while the wizard is open: its team cannot be made after 7a's was.
    school.exec("DELETE FROM TELEVTILHOLD WHERE HOLDID = 14601");
    school.exec("DELETE FROM THOLD WHERE ID = 14601");
    run(*w);
    // 5 is the number before the run, so the team made for 7a was undone together with the failed
    // one.
    EXPECT_EQ(teamCount(skoleaar), 5);
    // The window stays open on its last page with the buttons enabled again, so the user can
    // retry, go back or cancel.
    EXPECT_EQ(w->SideVist(), Side::Afslut);
    EXPECT_TRUE(w->btnUdfoer->isEnabled());
    EXPECT_TRUE(w->btnAnnuller->isEnabled());
    EXPECT_TRUE(w->btnForrige->isEnabled());
    // The window is not shown in this test, so isVisible() would be false in either case.
    // isVisibleTo() tells whether the label would appear if the window did.
    EXPECT_FALSE(w->lblArbejder->isVisibleTo(w.get()));
}

TEST_F(TeamWizardTest, ANewNameTooLongIsRefusedBeforeTheRun)
{
    // This makes 100 characters, and raising 9 to 10 gives 101. The update sets the level to 9 as
    // well, because the number in the name is raised just when it equals the level.
    const QString navn = QStringLiteral("9") + QString(99, QLatin1Char('a'));
    school.exec(QStringLiteral("UPDATE THOLD SET BETEGNELSE = '%1', FRA_KLASSETRIN = 9, "
                               "TIL_KLASSETRIN = 9 WHERE ID = 14614")
                    .arg(navn));
    dialogs.expectError("Holdet \"" + navn +
                        "\" kan ikke fremskrives, fordi det nye navn bliver længere end 100 tegn.");
    auto w = guide();
    choose(*w, w->chkFremskriv);
    // This ticks the other teams that can be rolled forward too. The checks below find next year's
    // single team with its one pupil unchanged, so one name that is too long stops the whole run
    // before it writes.
    clickNamed(*w, "btnVaelgAlle_cxgFremskriv");
    run(*w);
    EXPECT_EQ(teamCount(naesteSkoleaar), 1);
    EXPECT_EQ(pupils(14620), (IntList{1460}));
    EXPECT_FALSE(w->lblArbejder->isVisibleTo(w.get()));
}

TEST_F(TeamWizardTest, GreenlandMakesTeamsOnlyWhereTheLevelsMatch)
{
    dialogs.expectMessage("Oprettelsen er afsluttet.", shell::MessageKind::Information);
    auto w = guide<TfrmHoldoprettelsesguideGroenland>();
    EXPECT_EQ(w->objectName(), "frmHoldoprettelsesguideGroenland");
    choose(*w, w->chkNyeHold);
    tick(w->clbKlasser, "3a");
    tick(w->clbKlasser, "7a");
    click(w->btnNaeste);
    // In this variant the subjects are listed by level, with the level in front, for the levels of
    // the ticked classes: here 3 and 7.
    const QStringList begge = entries(w->clbFag);
    EXPECT_TRUE(begge.contains("3 klasse Dansk"));
    EXPECT_TRUE(begge.contains("7 klasse Dansk"));
    EXPECT_TRUE(begge.contains("3 klasse Fjordkundskab"));

    // Back, other classes: only their level's subjects.
    click(w->btnForrige);
    // With 7a and 7b left, entering the subject page again must rebuild the list, and the subjects
    // of level 3 disappear.
    tick(w->clbKlasser, "3a", false);
    tick(w->clbKlasser, "7b");
    click(w->btnNaeste);
    for (const QString &f : entries(w->clbFag))
        EXPECT_TRUE(f.startsWith("7 klasse ")) << f.toStdString();

    // A level-3 subject with classes of level 3 and 7 ticked: a team for the level-3 class only.
    click(w->btnForrige);
    // Ticks are kept when moving back, so 3a, 7a and 7b are now ticked together.
    tick(w->clbKlasser, "3a");
    click(w->btnNaeste);
    tick(w->clbFag, "3 klasse Dansk");
    w->show();
    shoot(*w, "team_wizard_groenland.png");
    run(*w);
    EXPECT_EQ(w->result(), QDialog::Accepted);
    // The bar counts pairs of class and subject, 3 x 1, including the two whose levels do not
    // match. Just one team is made, which takes the 5 teams to 6.
    EXPECT_EQ(w->pbUdfoer->maximum(), 3);
    EXPECT_EQ(teamCount(skoleaar), 6);
    EXPECT_EQ(pupils(teamId(skoleaar, "3a Dansk")), (IntList{1464}));
}

TEST_F(TeamWizardTest, TheTeamsWindowRunsTheWizardAndShowsItsTeams)
{
    dialogs.expectMessage("Oprettelsen er afsluttet.", shell::MessageKind::Information);
    // Both handlers are registered before ShowHold at the end opens the teams window. The click in
    // this one opens the wizard, whose own handler runs before click() returns, so the count after
    // it already includes the new team.
    modals.expect("frmHold", [this](QDialog &d) {
        auto &hold = static_cast<TfrmHold &>(d);
        ASSERT_TRUE(hold.btnHoldoprettelsesguide->isEnabled());
        const int foer = hold.Hold().recordCount();
        hold.btnHoldoprettelsesguide->click();
        EXPECT_EQ(hold.Hold().recordCount(), foer + 1);
        EXPECT_TRUE(hold.Hold().locate("BETEGNELSE", "7.B Tysk"));
        // Closes the teams window so that ShowHold can return.
        d.reject();
    });
    modals.expect("frmHoldoprettelsesguide", [this](QDialog &d) {
        auto &w = static_cast<TfrmHoldoprettelsesguide &>(d);
        // The teams window passes on its own school and school year, here 1 and 102, so the
        // constants of the fixture do not apply in this test.
        EXPECT_EQ(w.SkoleId, 1);
        EXPECT_EQ(w.SkoleArId, 102);
        choose(w, w.chkNyeHold);
        tick(w.clbKlasser, "7.B");
        shoot(w, "team_wizard_klasser.png");
        click(w.btnNaeste);
        tick(w.clbFag, "Tysk");
        run(w);
    });
    ShowHold(nullptr);
}
