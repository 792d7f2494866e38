/*
 * Points a TDM at two demo databases and overwrites the user and country settings that Bruger()
 * and CountrySettings() share between tests. SetUp moves the user's school aside, and TearDown
 * releases the shared database and puts that school back.
 */
#pragma once

// The demo databases, signed in at the demo school (Skovbakkeskolen, 751001) in 2026/27 with the
// work date 1 December 2026, printing through scripted print dialogs.

#include "core/dm/dm.h"
#include "core/net/country_settings.h"
#include "core/user/bruger.h"
#include "tests/support/scripted_print_dialogs.h"
#include "tests/support/test_database.h"

#include <gtest/gtest.h>
#include <memory>

namespace absencetests {

class DemoSchoolTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Both databases are attached before AcquireSharedDb, and SetUp sets the school year
        // afresh, so a test that changes Skoleaar need not restore it.
        school.attach(dm.pFIBDatabase);
        dm.pFIBDatabase.setDefaultTransaction(&dm.pFIBTransactionRead);
        shared.attach(dm.dbZOPShared);
        dm.AcquireSharedDb();
        TBruger &b = Bruger();
        savedSchool = std::move(b.Skole);
        b.BrugerId = 7;
        b.Arbejdsdato = QDate(2026, 12, 1);
        b.UdskriftDestination = -1;
        b.AktuelSkoleId = 1;
        b.AktuelSkoleKode = "751001";
        b.Skoleaar = 2026;
        b.Skole = std::make_unique<TSkole>(1);
        b.Skole->Skolekode = 751001;
        b.Skole->Skolenavn = QStringLiteral("Skovbakkeskolen");
        CountrySettings().Country = 0;
    }
    void TearDown() override
    {
        dm.ReleaseSharedDb();
        Bruger().Arbejdsdato = QDate::currentDate();
        Bruger().Skole = std::move(savedSchool);
        CountrySettings().Country = 0;
    }

    // The databases are declared before dm, so dm is destroyed first, while they still exist.
    tests::TestDatabase school{local::SchemaKind::School, true};
    tests::TestDatabase shared{local::SchemaKind::Shared};
    TDM dm;
    tests::ScriptedPrintDialogs printDialogs;

private:
    std::unique_ptr<TSkole> savedSchool;
};

} // namespace absencetests
