/*
 * Gives letter and label tests a signed-in user, a school database and a shared one, all reached
 * through the same data module. SetUp runs the base class first and attaches both databases before
 * it acquires the shared one; TearDown releases that and runs the base class last.
 */
#pragma once

#include "core/db/query.h"
#include "core/dm/dm.h"
#include "core/net/country_settings.h"
#include "core/user/bruger.h"
#include "tests/support/log_test_service.h"
#include "tests/support/scripted_print_dialogs.h"
#include "tests/support/test_database.h"

#include <gtest/gtest.h>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace letters::testing {

// The letters and labels on the demo school, signed in at Fjordby Skole on 1 December 2026, with
// the shared database's printouts and templates.
class LetterPrintFixture : public tests::LogServiceTest
{
protected:
    void SetUp() override
    {
        tests::LogServiceTest::SetUp();
        school.attach(dm.pFIBDatabase);
        dm.pFIBDatabase.setDefaultTransaction(&dm.pFIBTransactionRead);
        shared.attach(dm.dbZOPShared);
        dm.AcquireSharedDb();
        TBruger &b = Bruger();
        b.Arbejdsdato = QDate(2026, 12, 1);
        b.UdskriftDestination = -1;
        b.AktuelSkoleId = 1;
        b.Skole = std::make_unique<TSkole>(1);
        b.Skole->Skolekode = 280101;
        b.Skole->Skolenavn = QStringLiteral("Fjordby Skole");
        b.Skole->Adresse1 = QStringLiteral("Skolevej 1");
        b.Skole->Postnr = 8830;
        b.Skole->Bynavn = QStringLiteral("Fjordby");
        CountrySettings().Country = 0;
    }
    void TearDown() override
    {
        dm.ReleaseSharedDb();
        // Bruger() outlives the fixture, so the fixed work date must not carry over into later
        // tests.
        Bruger().Arbejdsdato = QDate::currentDate();
        tests::LogServiceTest::TearDown();
    }

    // The §19 records with that message.
    QList<QJsonObject> records(const QString &message) const
    {
        // Keeps the records whose message equals the given one exactly.
        return p19Records(
            [&](const QJsonObject &o) { return o["short_message"].toString() == message; });
    }

    // Both databases are declared before dm and so outlive it, which keeps them valid while dm is
    // destroyed.
    tests::TestDatabase school{local::SchemaKind::School, true};
    tests::TestDatabase shared{local::SchemaKind::Shared};
    TDM dm;
    tests::ScriptedPrintDialogs printDialogs;
};

} // namespace letters::testing
