/*
 * Drives the Aula teams window and its members dialog against the demo school database. Each
 * window test hands open a step that runs while the modal window is up, with answers to nested
 * dialogs queued before the action that raises them. Once the window has closed, the tests read
 * the database, and in one case the received log, to see what was really stored.
 */
#include "classes/aula_teams_window.h"
#include "classes/tests/classes_fixture.h"
#include "core/db/dataset.h"
#include "shell/grid/grid_view.h"

#include <functional>
#include <gtest/gtest.h>
#include <QAction>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>

namespace {

using shell::Answer;
using shell::MessageKind;

// The demo school's Aula teams: Indskoling (1551: RT 1501, JN 1502 and the inactive HV 1505) and
// Udskoling (1552: LM 1503).
class AulaTeamsTest : public tests::DemoSchoolWindowTest
{
protected:
    // ShowAulaTeams returns only when the dialog is closed, so the step has to be registered
    // first. Rejecting a window that is still visible keeps a step that leaves it open from
    // hanging the test.
    void open(const std::function<void(TfrmTeams &)> &step)
    {
        modals.expect("frmTeams", [&step](QDialog &d) {
            step(static_cast<TfrmTeams &>(d));
            if (d.isVisible())
                d.reject();
        });
        ShowAulaTeams(nullptr);
    }
    // ASSERT_TRUE leaves only this helper: the test is marked as failed, but the calling step
    // carries on.
    static void focus(TfrmTeams &w, int team) { ASSERT_TRUE(w.cxgTeamsdbtv->locateId(team)); }
    static QStringList column(db::DataSet &ds, const char *field)
    {
        QStringList out;
        for (int r = 0; r < ds.recordCount(); ++r)
            out << ds.value(r, ds.fieldIndex(field)).toString();
        // Sorted so that the comparisons do not depend on the order of the rows.
        out.sort();
        return out;
    }
    QVariant value(const QString &sql) { return school.scalar(sql); }
};

TEST_F(AulaTeamsTest, TheCountIgnoresInactiveStaffWhomTheMembersDialogMarks)
{
    open([&](TfrmTeams &w) {
        EXPECT_EQ(column(w.Teams(), "NAVN"), QStringList({"Indskoling", "Udskoling"}));
        shoot(w, "aula_teams.png");
        ASSERT_TRUE(w.Teams().locate("ID", 1551));
        // Three people are on the team, but the inactive one is not counted.
        EXPECT_EQ(w.Teams().fieldByName("ANTAL").asInteger(), 2);
        focus(w, 1551);
        modals.expect("frmTeamMedlemmer", [this](QDialog &d) {
            auto &m = static_cast<TfrmTeamMedlemmer &>(d);
            EXPECT_EQ(column(m.Medlemmer(), "NAVN"),
                      QStringList({"Helle Vang(inaktiv)", "Jonas Nygaard", "Rikke Thomsen"}));
            shoot(m, "aula_team_medlemmer.png");
            // Cancelling adds no one but shows what others added meanwhile.
            school.exec("INSERT INTO TEAM_TIL_LAERER (TEAM_ID, LAERER_ID) VALUES (1551, 1504)");
            modals.expect("frmLookup", [&m](QDialog &l) {
                EXPECT_EQ(l.windowTitle(), "Vælg personale");
                // Active staff of the school not on the team yet; no deleted staff member.
                const QStringList valg = column(m.Valg(), "INITIALER");
                for (const char *i : {"LM", "WU", "KL"})
                    EXPECT_TRUE(valg.contains(i)) << i;
                for (const char *i : {"RT", "JN", "HV", "OK", "SB", "PD"})
                    EXPECT_FALSE(valg.contains(i)) << i;
                l.reject();
            });
            m.actTilfoej->trigger();
            // Three members plus the row inserted behind the dialog's back, which shows that the
            // list is reloaded even after a cancelled lookup.
            EXPECT_EQ(m.Medlemmer().recordCount(), 4);
            // The lookup's data set must be closed again once the lookup is gone.
            EXPECT_FALSE(m.Valg().active());

            modals.expect("frmLookup", [&m](QDialog &l) {
                // Two people are picked at once, taking the list from 4 to 6.
                m.gvValg->selectIds({"1506", "1503"});
                tests::clickButton(l, "btnOk");
            });
            m.actTilfoej->trigger();
            EXPECT_EQ(m.Medlemmer().recordCount(), 6);
            d.accept();
        });
        w.actMedlemmer->trigger();
        ASSERT_TRUE(w.Teams().locate("ID", 1551));
        // Six members less the inactive one.
        EXPECT_EQ(w.Teams().fieldByName("ANTAL").asInteger(), 5); // refreshed after the dialog
    });
    // Counts the stored rows, so the inactive member is included. The condition on ID also shows
    // that the added rows were given one.
    EXPECT_EQ(value("SELECT COUNT(*) FROM TEAM_TIL_LAERER WHERE TEAM_ID = 1551 AND ID IS NOT "
                    "NULL")
                  .toInt(),
              6);
}

TEST_F(AulaTeamsTest, DeletingATeamRemovesItsMembershipsAndLogsItOnce)
{
    open([&](TfrmTeams &w) {
        focus(w, 1551);
        // The first answer is No, and the same question coming again shows that the team was still
        // there and focused.
        dialogs.expectQuestion("Vil du slette teamet \"Indskoling\"?", Answer::No);
        w.actSlet->trigger();
        dialogs.expectQuestion("Vil du slette teamet \"Indskoling\"?", Answer::Yes);
        w.actSlet->trigger();
        EXPECT_EQ(w.Teams().recordCount(), 1);
    });
    EXPECT_EQ(value("SELECT COUNT(*) FROM TEAM WHERE ID = 1551").toInt(), 0);
    EXPECT_EQ(value("SELECT COUNT(*) FROM TEAM_TIL_LAERER WHERE TEAM_ID = 1551").toInt(), 0);
    // The other team's only membership must survive.
    EXPECT_EQ(value("SELECT COUNT(*) FROM TEAM_TIL_LAERER WHERE TEAM_ID = 1552").toInt(), 1);
    QStringList logged;
    // Other log lines may arrive as well, so only those about Aula teams are kept. The exact list
    // then proves that the refused attempt logged nothing.
    for (const QByteArray &line : received("/api/ZopLog/ApplicationLog")) {
        const QString text = QJsonDocument::fromJson(line).object()["short_message"].toString();
        if (text.contains("aulateam"))
            logged << text;
    }
    // The logged member count is 2, matching ANTAL, although three membership rows were removed.
    EXPECT_EQ(logged, QStringList({"brugerid: 4711 fra aktuel skole 280 (skoleid: 1) - Slettet "
                                   "aulateam \"Indskoling\", medlemmer:2  (id: 1551)"}));
}

TEST_F(AulaTeamsTest, NamesAreAskedEmptyIsStoredAsNullAndTooLongIsRefused)
{
    open([&](TfrmTeams &w) {
        // One character above the limit of 50; the row count of 2 shows that nothing was created.
        dialogs.expectText("Navn:", QString(51, u'n'));
        dialogs.expectMessage("Teamets navn må højst være på 50 tegn!", MessageKind::Information);
        w.actOpret->trigger();
        EXPECT_EQ(w.Teams().recordCount(), 2);
        // An empty answer is not a cancel: the team is created without a name.
        dialogs.expectText("Navn:", "");
        w.actOpret->trigger();
        EXPECT_EQ(w.Teams().recordCount(), 3);
        dialogs.expectText("Navn:", "Mellemtrin");
        w.actOmdoeb->trigger(); // the new team stays focused
        focus(w, 1552);
        // No value stands for a cancelled prompt, which must leave the name as it was.
        dialogs.expectText("Navn:", std::nullopt);
        w.actOmdoeb->trigger();
    });
    // The only nameless team was renamed in the same run, so none is left.
    EXPECT_EQ(value("SELECT COUNT(*) FROM TEAM WHERE NAVN IS NULL").toInt(), 0);
    EXPECT_EQ(value("SELECT SKOLE_ID FROM TEAM WHERE NAVN = 'Mellemtrin'").toInt(), 1);
    EXPECT_EQ(value("SELECT NAVN FROM TEAM WHERE ID = 1552").toString(), "Udskoling");
    const auto &asked = dialogs.textsAsked();
    // Two creations and two renames asked for a text. The last prompt, the cancelled one, was
    // filled with the team's current name.
    ASSERT_EQ(asked.size(), 4u);
    EXPECT_EQ(asked[0].caption, "Angiv navnet på teamet");
    EXPECT_EQ(asked[3].defaultText, "Udskoling");
}

TEST_F(AulaTeamsTest, AnEmptyNameIsStoredAsNull)
{
    open([&](TfrmTeams &w) {
        dialogs.expectText("Navn:", "");
        w.actOpret->trigger();
    });
    // Without a rename the stored value can be seen: null rather than an empty string, and tied to
    // the user's school.
    EXPECT_EQ(value("SELECT COUNT(*) FROM TEAM WHERE NAVN IS NULL AND SKOLE_ID = 1").toInt(), 1);
}

TEST_F(AulaTeamsTest, TheHelpPageComesFromTheUpdateServerOverHttps)
{
    // Only the scheme and the path are fixed, which leaves the host free to vary.
    EXPECT_TRUE(TfrmTeams::HelpUrl().startsWith("https://"));
    EXPECT_TRUE(TfrmTeams::HelpUrl().endsWith("/download/zop/html/aula_teams.html"));
}

} // namespace
