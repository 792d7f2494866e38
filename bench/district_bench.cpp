// Pupils per district for a municipality of 60 own schools and 150 districts (a pupil of each
// school in each district: 9,000 count rows): the printout into an engine that only counts what
// it is given, against the bare fetch of its three row sets (districts, schools, counts) through
// the data-access layer. Compare the times of one run.
#include "bench/counting_engine.h"
#include "core/db/query.h"
#include "core/dm/dm.h"
#include "core/user/bruger.h"
#include "printing/library/fordeling_skoler.h"
#include "shell/modal_runner.h"
#include "tests/support/test_database.h"

#include <benchmark/benchmark.h>
#include <QDialog>

namespace {

// With districtCount this fixes the size of the data: 60 * 150 = 9,000 pupils.
constexpr int schoolCount = 60;
constexpr int districtCount = 150;
constexpr int komkod = 751;
const QDate workDate(2026, 10, 1);

tests::TestDatabase &districtSchoolDatabase()
{
    // Filled once per process on the first call, then shared by the sessions of both benchmarks.
    static tests::TestDatabase b;
    static bool filled = [] {
        // The schools below have SKOLETYPEID 1, and the school query joins that column to this
        // row. Without it no school would be found.
        b.exec("INSERT INTO TEGNESKOLER (ID) VALUES (1)");
        // School, school year and class share the same id, which lets the pupil block work out a
        // class id directly from the school number.
        b.exec(QStringLiteral(
                   "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= %1) DO BEGIN "
                   "INSERT INTO TSKOLE (ID, SKOLEKODE, SKOLENAVN, SKOLETYPEID, KOMMUNEID) VALUES "
                   "(:I, 751000 + :I, 'Skole ' || :I, 1, %2); INSERT INTO TSKOLEAR (ID, SKOLEID, "
                   "SKOLEAR) VALUES (:I, :I, 2026); INSERT INTO THOLD (ID, SKOLEARID, BETEGNELSE, "
                   "STAMKLASSE, KLASSETRIN, KLASSETYPEID) VALUES (:I, :I, '3.A', 1, 3, 1); "
                   "I = I + 1; END END")
                   .arg(schoolCount)
                   .arg(komkod));
        b.exec(QStringLiteral(
                   "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < %1 * %2) DO BEGIN "
                   "INSERT INTO TPERSON (ID, FORNAVN, EFTERNAVN, CPRNR, FOEDDTO, KOMKOD) VALUES "
                   "(:I + 1, 'Elev', 'Distrikt', LPAD(:I + 1, 10, '0'), DATE '2017-01-01', %3); "
                   "INSERT INTO ADRESSE (ID, PERSON_ID, ADRESSE_1, DISTRIKT, KOMKOD, FRA_DATO) "
                   "VALUES (:I + 1, :I + 1, 'Vej', 1 + MOD(:I, %2), %3, DATE '2020-01-01'); "
                   "INSERT INTO TELEVTILHOLD (ID, ELEVID, HOLDID, FRA_DATO) VALUES (:I + 1, :I + "
                   "1, 1 + :I / %2, DATE '2026-08-01'); I = I + 1; END END")
                   .arg(schoolCount)
                   .arg(districtCount)
                   .arg(komkod));
        return true;
    }();
    (void)filled;
    return b;
}

// A second database with the shared schema, kept apart from the school data because the data
// module has a connection of its own for it. No rows are added here.
tests::TestDatabase &districtSharedDatabase()
{
    static tests::TestDatabase b(local::SchemaKind::Shared);
    return b;
}

// Sets up the data module and the current user for a printout without anyone at the screen. The
// user object is reached through Bruger() and not owned here, so the values set on it are not
// undone by the destructor.
class DistrictSession
{
public:
    DistrictSession()
    {
        districtSchoolDatabase().attach(dm.pFIBDatabase);
        dm.pFIBDatabase.setDefaultTransaction(&dm.pFIBTransactionRead);
        // The shared connection must be attached before AcquireSharedDb is called.
        districtSharedDatabase().attach(dm.dbZOPShared);
        dm.AcquireSharedDb();
        TBruger &b = Bruger();
        b.AktuelSkoleId = 1;
        // Id, code and name match the first school created by the database block, where the code
        // is 751000 + 1.
        b.Skole = std::make_unique<TSkole>(1);
        b.Skole->Skolekode = 751001;
        b.Skole->Skolenavn = QStringLiteral("Skole 1");
        b.Skole->KommuneId = komkod;
        b.SkoleaarId = 1;
        b.Skoleaar = 2026;
        b.Arbejdsdato = workDate;
        b.BrugerId = 1;
        b.UdskriftDestination = 1;
        // Accepts any dialog at once, since a modal window would otherwise stop the benchmark and
        // wait for input.
        previousHandler = shell::setModalHandler([](QDialog &d) { d.accept(); });
        // The counting engine has no template to read, so a lookup of this name would end in an
        // unknown-variable error without the entry. Inserting it again in a later session just
        // replaces the value.
        CountingEngine::userVariables.insert(QStringLiteral("@AntalKolonner"),
                                             QStringLiteral("10"));
    }
    ~DistrictSession()
    {
        shell::setModalHandler(previousHandler);
        dm.ReleaseSharedDb();
        dm.pFIBDatabase.disconnect();
    }
    TDM dm;

private:
    shell::ModalHandler previousHandler;
};

// Runs the query and visits each field of each row, so that reading the values is part of the
// measured time. The sum counts the fields that are not null: a row of three filled columns adds
// 3. The caller sets the parameters first.
qint64 readAll(db::Query &q)
{
    qint64 values = 0;
    for (q.execQuery(); !q.eof(); q.next())
        for (int c = 0; c < q.fieldCount(); ++c)
            values += q.field(c).isNull() ? 0 : 1;
    q.close();
    return values;
}

void BareDistrictRowSets(benchmark::State &state)
{
    DistrictSession session;
    TDM &dm = session.dm;
    qint64 values = 0;
    for (auto _ : state) {
        db::Query districts(
            dm.pFIBDatabase, dm.pFIBTransactionRead,
            "SELECT DISTINCT A.DISTRIKT FROM ADRESSE A INNER JOIN TPERSON P ON P.ID = "
            "A.PERSON_ID WHERE A.KOMKOD = :KOMKOD AND (A.FRA_DATO <= :AWORKDATE AND (A.TIL_DATO "
            "IS NULL OR A.TIL_DATO >= :AWORKDATE)) AND A.DISTRIKT IS NOT NULL ORDER BY DISTRIKT");
        // AWORKDATE stands twice in the statement but is set once by its name.
        districts.setParam("KOMKOD", komkod);
        districts.setParam("AWORKDATE", workDate);
        db::Query schools(dm.pFIBDatabase, dm.pFIBTransactionRead,
                          "SELECT S.ID AS SKOLEID, S.SKOLEKODE, S.SKOLENAVN FROM TSKOLE S INNER "
                          "JOIN TEGNESKOLER ES ON ES.ID = S.SKOLETYPEID WHERE S.KOMMUNEID = "
                          ":KOMKOD AND S.DELETED = 0 ORDER BY S.SKOLEKODE");
        schools.setParam("KOMKOD", komkod);
        db::Query counts(dm.pFIBDatabase, dm.pFIBTransactionRead,
                         "SELECT DISTRIKT, SKOLEID, ANTAL FROM HENT_ELEVER_PR_DISTRIKT(:AWORKDATE, "
                         ":KOMKOD, 1, 1, 1)");
        counts.setParam("AWORKDATE", workDate);
        counts.setParam("KOMKOD", komkod);
        // Each call finishes and closes its query, so the three row sets are fetched one after
        // another. The sum is overwritten in each iteration and ends as the figure for a single
        // pass.
        values = readAll(districts) + readAll(schools) + readAll(counts);
        benchmark::DoNotOptimize(values);
    }
    state.counters["values"] = double(values);
}

void PupilsPerDistrictIntoCountingEngine(benchmark::State &state)
{
    DistrictSession session;
    // The maker creates a fresh engine whenever the printing code asks for one. The benchmark
    // never holds that engine, which is why it reads the static counters.
    const report::EngineMaker previous =
        report::setEngineMaker([] { return std::make_unique<CountingEngine>(); });
    for (auto _ : state) {
        // Zeroed before each printout, so the rows reported at the end belong to the last one
        // alone.
        CountingEngine::rows = 0;
        PrintEleverPrDistrikt(nullptr);
        benchmark::DoNotOptimize(CountingEngine::rows);
    }
    // Puts the former maker back, so that later code in the process does not print into the
    // counting engine.
    report::setEngineMaker(previous);
    state.counters["rows"] = double(CountingEngine::rows);
}

} // namespace

BENCHMARK(BareDistrictRowSets)->Unit(benchmark::kMillisecond);
BENCHMARK(PupilsPerDistrictIntoCountingEngine)->Unit(benchmark::kMillisecond);
