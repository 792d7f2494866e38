#pragma once

#include "core/db/dataset.h"
#include "core/dm/dm.h"
#include "core/net/country_settings.h"
#include "core/user/bruger.h"
#include "pupils/cpr_frame.h"
#include "shell/grid/grid_view.h"
#include "staff/staff_roles_dialog.h"
#include "staff/staff_rules.h"
#include "staff/staff_window.h"
#include "tests/support/log_test_service.h"
#include "tests/support/recorded_shell_actions.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/scripted_modals.h"
#include "tests/support/test_database.h"
#include "util/phone_format.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

namespace staff_tests {

using shell::Answer;

inline const QString aendringer = "Der er ændringer, vil du gemme?";

// The demo school 1 (751001) in its school year 2026/27, signed in as a user of customer unit 1,
// with the shared demo database attached: the staff window's ground.
class StaffWindowTest : public tests::LogServiceTest
{
protected:
    void SetUp() override
    {
        tests::LogServiceTest::SetUp();
        // As the client's login: the window writes through the staff view's triggers with the
        // client's grants.
        school.attach(dm.pFIBDatabase, local::clientLogin);
        shared.attach(dm.dbZOPShared);
        dm.SharedAcquireCount = 1; // the fixture's own hold keeps the shared database attached
        signIn(1, false);
    }
    void TearDown() override
    {
        EXPECT_EQ(dm.SharedAcquireCount, 1); // the window released what it acquired
        dm.SharedAcquireCount = 0;
        tests::LogServiceTest::TearDown();
    }
    void signIn(int skoleId, bool hovedskole)
    {
        TBruger &bruger = Bruger();
        bruger.AktuelSkoleId = skoleId;
        bruger.Skole->Id = skoleId;
        bruger.Skole->Hovedskole = hovedskole;
        bruger.Skole->Forvaltning = false;
        bruger.SkoleaarId = 102;
        bruger.Skoleaar = 2026;
        bruger.Arbejdsdato = QDate(2026, 12, 1);
        bruger.UnitId = 1;
    }

    // The list's staff ids in the order shown.
    static QList<int> shownIds(TfrmLaerer &w)
    {
        QList<int> ids;
        for (int row : w.cxgLaererdbtv->sourceRowsInViewOrder())
            ids << w.cxgLaererdbtv->value(row, "ID").toInt();
        return ids;
    }
    // Focuses the staff member and loads the details, as the window does when the focus rests.
    static void choose(TfrmLaerer &w, int id)
    {
        ASSERT_TRUE(w.cxgLaererdbtv->locateId(id)) << id;
        w.tiOpdaterFanebladeTimer();
    }
    static void type(QLineEdit *edit, const QString &text)
    {
        edit->setFocus();
        edit->setText(text);
        Q_EMIT edit->textEdited(text);
    }
    static void leave(QLineEdit *edit) { Q_EMIT edit->editingFinished(); }

    QVariant stored(const QString &column, int id)
    {
        return school.scalar(
            QStringLiteral("SELECT %1 FROM LARER WHERE ID = %2").arg(column).arg(id));
    }
    int roleCount(int id)
    {
        return school
            .scalar(QStringLiteral(
                        "SELECT COUNT(*) FROM PERSONALE_GRUPPE_TIL_LAERER WHERE LAERER_ID = %1")
                        .arg(id))
            .toInt();
    }
    // The records of the log service's path (the §19 records unless told) with the message.
    QList<QJsonObject> records(const QString &shortMessage,
                               const QString &path = tests::p19Path) const
    {
        QList<QJsonObject> found;
        for (const QByteArray &line : received(path)) {
            const QJsonObject o = QJsonDocument::fromJson(line).object();
            if (o["short_message"].toString() == shortMessage)
                found << o;
        }
        return found;
    }
    // With ZOP_SCREENSHOTS naming a folder, the window is saved there to be looked at.
    void shoot(QWidget &w, const QString &name)
    {
        if (!qEnvironmentVariableIsEmpty("ZOP_SCREENSHOTS"))
            w.grab().save(qEnvironmentVariable("ZOP_SCREENSHOTS") + "/" + name);
    }

    tests::TestDatabase school{local::SchemaKind::School, true};
    tests::TestDatabase shared{local::SchemaKind::Shared, true};
    TDM dm;
    tests::ScriptedDialogs dialogs;
    tests::ScriptedModals modals;
};

} // namespace staff_tests
