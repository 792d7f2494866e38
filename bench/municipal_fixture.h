#pragma once

// A municipality's school database for benchmarks: 40 schools under one administration, 30,000
// current pupils with two parents each (brothers and sisters share them), ten school years of
// base-class lines and two of subject teams, day absences over two years, standpoint grades of
// levels 7-9, ten cohorts of enrolment with wishes and a waiting list. Made once per run by bulk
// inserts, with the index statistics recomputed as after a restore, and kept while the run lasts.

#include "core/db/round_trips.h"
#include "core/dm/dm.h"

#include <benchmark/benchmark.h>
#include <functional>
#include <QDate>
#include <QString>
#include <QStringList>

namespace tests {
class TestDatabase;
}

namespace bench {

struct Municipality
{
    static constexpr int kommuneId = 751;
    static constexpr int administrationId = 100; // the administration's own school row
    static constexpr int schoolCount = 40;
    static constexpr int levels = 10; // 0..9
    static constexpr int tracks = 3;  // A, B, C
    static constexpr int cohortSize = 3000;
    static constexpr int firstBirthYear = 2002; // cohort 0
    static constexpr int cohorts = 21;          // born 2002..2022; 2021 and 2022 not yet in school
    static constexpr int firstYear = 2017;
    static constexpr int currentYear = 2026;
    static constexpr int waitingList = 2500;
    static const QDate workDate; // 1 December 2026

    // The school database, made on first use.
    static tests::TestDatabase &school();
    // The school database with none of the run's own attachments left, for a server to open
    // (the engine of the run holds the file while it has one).
    static tests::TestDatabase &serveSchool();
    // An empty shared database, for the printouts' templates.
    static tests::TestDatabase &shared();
    // Seconds the load took, and the rows of its main tables.
    static double loadSeconds();
    static QString summary();

    static int schoolYearId(int school, int year) { return school * 100 + (year - 2016); }
    static int classId(int school, int year, int level, int track)
    {
        return schoolYearId(school, year) * 100 + level * 10 + track;
    }
    static QStringList classIdsOf(int school, int year = currentYear);
    static int pupilId(int cohort, int index) { return 1 + cohort * cohortSize + index; }
};

// A data module signed in at a school of the municipality (the administration by default) on both
// databases, as the windows find it.
class MunicipalSession
{
public:
    // attachSchool, when given, opens the school database instead of the run's own attachment.
    explicit MunicipalSession(int schoolId = Municipality::administrationId,
                              const std::function<void(db::Database &)> &attachSchool = {});
    ~MunicipalSession();
    MunicipalSession(const MunicipalSession &) = delete;
    MunicipalSession &operator=(const MunicipalSession &) = delete;
    TDM dm;
};

// The counts of one run of a road as the benchmark's counters.
void reportRoundTrips(benchmark::State &state, const db::RoundTrips &counted);

// The enrolment overview's rows by one plain select: the children born :FRA..:TIL living in the
// municipality with their enrolment of school year :AAR, its accepted school, its first two
// wishes and the district school, by birth date and name.
extern const char *const plainEnrolmentSql;

// The plan the engine chooses for a statement, on the fixture, as the owner.
QString planOf(const QString &sql);

} // namespace bench
