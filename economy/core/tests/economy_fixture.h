#pragma once

#include "core/db/database.h"
#include "core/dm/dm.h"
#include "economy/core/okonomi_system.h"
#include "localserver/schema_tool.h"
#include "tests/support/test_database.h"

#include <functional>
#include <gtest/gtest.h>
#include <QString>

namespace economytest {

// The demo school with its set of books 1 open in the economy system object. The program's side
// works as a user's own login with the client's role, as a ticket hands it out, so the database
// holds back its rights and names it "tester"; the test's own rows are written through school, as
// the owner.
class EconomyTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dm.pFIBDatabase.setDatabaseName(school.path());
        dm.pFIBDatabase.setParams(school.userLogin(1, QStringLiteral("tester"), 1));
        dm.pFIBDatabase.connect();
        dm.pFIBTransactionRead.startIfNeeded();
    }
    void TearDown() override { FreeOkonomiSystem(); }

    TUvoConfig &open(int Fagsystem = 2, int Modules = 7)
    {
        TVindropOkonomiSystem::Initialize(Modules, dm.pFIBDatabase, Fagsystem, 1);
        return OkonomiSystem()->Config();
    }

    tests::TestDatabase school{local::SchemaKind::School, true};
    TDM dm;
};

inline QString messageOf(const std::function<void()> &call)
{
    try {
        call();
    } catch (const std::exception &e) {
        return QString::fromStdString(e.what());
    }
    return QStringLiteral("(no error)");
}

} // namespace economytest
