#pragma once

#include "core/db/db_helper.h"
#include "core/db/query.h"
#include "core/dm/dm.h"
#include "core/net/country_settings.h"
#include "core/net/rest_factory.h"
#include "core/user/bruger.h"
#include "localserver/cpr_sms_service.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/scripted_print_dialogs.h"
#include "tests/support/temp_dir.h"
#include "tests/support/temp_settings.h"
#include "tests/support/test_database.h"

#include <gtest/gtest.h>
#include <memory>
#include <QPixmap>
#include <QWidget>

namespace examstest {

// The demo school database and a shared database for the data module, with anne signed in at
// the demo school 751001 in the school year 2026/27, and the local certificate service on a free
// port reading that school database and checking callers against the shared users.
class ExamsFixture : public testing::Test
{
protected:
    static QString Password() { return QStringLiteral("Korrekt-kode-123"); }
    enum : int { Skolekode = 751001, Skoleaar = 2026 };

    void SetUp() override
    {
        shared.exec(QStringLiteral("INSERT INTO TBRUGERKONTO (ID, UNITID, NAVN, HASHKODE, NIVEAU, "
                                   "AKTIV) VALUES (7, 4711, 'anne', '%1', 1, 1)")
                        .arg(SelfKeyedRc4(Password())));
        shared.exec("INSERT INTO TBRUGERTILSKOLE (BRUGERID, SKOLEKODE) VALUES (7, 751001)");
        school.attach(dm.pFIBDatabase);
        shared.attach(dm.dbZOPShared);
        dm.AcquireSharedDb(); // the fixture's own hold keeps the shared database attached

        local::CprSmsServiceSettings s;
        s.folder = dir.file("rest");
        s.certificateFile = dir.file("cert.pem");
        s.keyFile = dir.file("key.pem");
        s.usersDatabase = shared.path();
        s.usersDatabaseParams = tests::TestDatabase::paramsOf(local::servicesLogin);
        s.schoolDatabase = school.path();
        s.schoolDatabaseParams = tests::TestDatabase::paramsOf(local::servicesLogin);
        server = std::make_unique<local::CprSmsService>(s);
        server->start();
        settings.registry()->setValue(QStringLiteral("TRUSTEDCAFILE"), s.certificateFile);
        RESTParams() = {server->host(), server->host(), QStringLiteral("anne"), Password()};

        TBruger &b = Bruger();
        b.BrugerId = 7;
        b.UdskriftDestination = -1;
        b.Skoleaar = Skoleaar;
        b.Arbejdsdato = QDate(2026, 12, 17);
        b.AktuelSkoleKode = QString::number(Skolekode);
        b.Skole = std::make_unique<TSkole>(1);
        b.Skole->Skolekode = Skolekode;
        b.Skole->Skolenavn = QStringLiteral("Demoskolen");
        b.Skole->NavnLeder = QStringLiteral("Birgit Leder");
        b.TempFolder = dir.path() + QStringLiteral("/");
        CountrySettings().Country = 0;
    }

    void TearDown() override
    {
        server->stop();
        RESTParams() = {};
        dm.ReleaseSharedDb();
        Bruger().TempFolder.clear();
        Bruger().Clear();
    }

    QList<local::CprSmsRequest> requests(const QString &method, const QString &contains) const
    {
        QList<local::CprSmsRequest> out;
        for (const auto &r : server->received())
            if (r.method == method && r.target.contains(contains))
                out.push_back(r);
        return out;
    }

    int sharedCount(const QString &sql) { return shared.scalar(sql).toInt(); }

    tests::TestDatabase school{local::SchemaKind::School, true};
    tests::TestDatabase shared{local::SchemaKind::Shared};
    TDM dm;
    tests::TempDir dir;
    tests::TempSettings settings;
    tests::ScriptedPrintDialogs printDialogs;
    tests::ScriptedDialogs dialogs;
    std::unique_ptr<local::CprSmsService> server;
};

// The demo school database for the data module alone, at the demo school in the school year
// 2026/27 on 17 December 2026.
class DemoSchoolYearTest : public testing::Test
{
protected:
    DemoSchoolYearTest()
    {
        school.attach(dm.pFIBDatabase);
        TBruger &b = Bruger();
        b.AktuelSkoleId = 1;
        b.Skoleaar = 2026;
        b.SkoleaarId = 102;
        b.Arbejdsdato = QDate(2026, 12, 17);
    }
    ~DemoSchoolYearTest() override
    {
        TBruger &b = Bruger();
        b.AktuelSkoleId = 0;
        b.Skoleaar = 0;
        b.SkoleaarId = 0;
        b.Arbejdsdato = QDate::currentDate();
    }

    int count(const QString &sql) { return school.scalar(sql).toInt(); }
    // With ZOP_SCREENSHOTS naming a folder, the window is saved there to be looked at.
    static void shoot(QWidget &w, const QString &name)
    {
        if (!qEnvironmentVariableIsEmpty("ZOP_SCREENSHOTS"))
            w.grab().save(qEnvironmentVariable("ZOP_SCREENSHOTS") + "/" + name);
    }

    tests::TestDatabase school{local::SchemaKind::School, true};
    TDM dm;
    tests::ScriptedDialogs dialogs;
};

} // namespace examstest
