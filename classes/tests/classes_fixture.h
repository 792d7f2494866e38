#pragma once

#include "core/dm/dm.h"
#include "core/user/bruger.h"
#include "tests/support/log_test_service.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/scripted_modals.h"
#include "tests/support/test_database.h"

#include <QClipboard>
#include <QDate>
#include <QGuiApplication>
#include <QWidget>

namespace tests {

// The demo school 1 in its school year 2026/27 on 1 December 2026, signed in as an ordinary
// school, without the planning system, and with an empty clipboard: the ground of the class and
// team windows' tests.
class DemoSchoolWindowTest : public LogServiceTest
{
protected:
    void SetUp() override
    {
        LogServiceTest::SetUp();
        school.exec("UPDATE TSCHOOLSETTINGS SET KEYVALUE = '1' WHERE KEYNAME = 'BRUG_IKKE_PLOVI'");
        school.attach(dm.pFIBDatabase);
        TBruger &bruger = Bruger();
        bruger.AktuelSkoleId = 1;
        bruger.Skole->Id = 1;
        bruger.Skole->Forvaltning = false;
        bruger.Skole->Hovedskole = false;
        bruger.SkoleaarId = 102;
        bruger.Skoleaar = 2026;
        bruger.Arbejdsdato = QDate(2026, 12, 1);
        QGuiApplication::clipboard()->clear();
    }

    // With ZOP_SCREENSHOTS naming a folder, the window is saved there to be looked at.
    void shoot(QWidget &w, const QString &name)
    {
        if (!qEnvironmentVariableIsEmpty("ZOP_SCREENSHOTS"))
            w.grab().save(qEnvironmentVariable("ZOP_SCREENSHOTS") + "/" + name);
    }

    TestDatabase school{local::SchemaKind::School, true};
    TDM dm;
    ScriptedDialogs dialogs;
    ScriptedModals modals;
};

} // namespace tests
