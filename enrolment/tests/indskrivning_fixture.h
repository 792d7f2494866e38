#pragma once

#include "core/dataobjects/unit_of_work.h"
#include "core/db/db_helper.h"
#include "core/dm/dm.h"
#include "core/user/bruger.h"
#include "tests/support/test_database.h"

#include <gtest/gtest.h>
#include <memory>

namespace tests {

// The demo database with Lindby Kommune (860) and its enrolments of the school year 2027:
// schools Aaby 6001 (district 1), Centrum 6002 (private), Forvaltningen 6003, Bakke 6004 of
// municipality 861 (district 1), Dalby 6005 (district 2) with department 6006; enrolments 6001
// Asta (wish Aaby, brother Bo at Aaby), 6002 Carl (not begun), 6003 Dagmar (Centrum, Dalby), 6004
// Emil (Bakke), 6005 Frida (Aaby, Bakke, Dalby; Dalby accepted; parents apart) and 6006 Gustav
// (established at Dalby for 2027/28).
class IndskrivningTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Bruger().Arbejdsdato = workDate;
        school.attach(dm.pFIBDatabase);
    }
    void TearDown() override { Bruger().Clear(); }

    db::Database &db() { return dm.pFIBDatabase; }
    TUnitOfWork &uow() { return *unit; }
    QVariant scalar(const QString &sql) { return school.scalar(sql); }
    int count(const QString &sql) { return school.scalar(sql).toInt(); }

    TestDatabase school{local::SchemaKind::School, true};
    TDM dm;
    std::unique_ptr<TUnitOfWork> unit = std::make_unique<TUnitOfWork>(dm.pFIBDatabase);
};

// The user at Lindby's administration (6003), at the work date and its school year.
inline void BrugerVedLindbyForvaltning(const QDate &WorkDate)
{
    TBruger &b = Bruger();
    b.Arbejdsdato = WorkDate;
    b.Skoleaar = SchoolYearOf(WorkDate);
    b.AktuelSkoleId = 6003;
    b.Skole->Id = 6003;
    b.Skole->KommuneId = 860;
    b.Skole->AdminKommune = 860;
    b.Skole->Forvaltning = true;
}

// The message of the exception the call raises, empty when it raises none.
template <class F> std::string messageOf(F &&call)
{
    try {
        call();
    } catch (const std::exception &e) {
        return e.what();
    }
    return {};
}

} // namespace tests
