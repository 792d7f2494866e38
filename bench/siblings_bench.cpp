// SOSKENDE_OG_ELEVER_PR_HUSSTAND for a school of 2,000 pupils in 1,200 households, against the
// bare fetch of the same pupils with their addresses through the data-access layer. Compare the
// two times of one run.
#include "core/db/dataset.h"
#include "tests/support/test_database.h"

#include <benchmark/benchmark.h>
#include <QDate>

namespace {

// Pupils get the ids 1 to pupilCount and parents 100000 to 100000 + householdCount - 1, so
// pupilCount has to stay below 100000 or the two ranges would collide in TPERSON.
constexpr int pupilCount = 2000;
constexpr int householdCount = 1200;
// Lies after the placements' start on 2026-08-01, and the fill leaves TIL_DATO null, so every
// pupil counts as placed on this day.
const QDate workDate(2026, 12, 1);

// Builds and fills the database on the first call. The function's statics run their initialisers
// once, so the later benchmarks of the run read the same rows without filling again.
tests::TestDatabase &benchDatabase()
{
    static tests::TestDatabase b;
    static bool filled = [] {
        b.exec("INSERT INTO TSKOLE (ID, SKOLEKODE, SKOLENAVN, SKOLETYPEID, KOMMUNEID) VALUES "
               "(1, 280, 'Bænkeskolen', 1, 751)");
        b.exec("INSERT INTO TSKOLEAR (ID, SKOLEID, SKOLEAR, BETEGNELSE) VALUES (1, 1, 2026, "
               "'2026/27')");
        b.exec("INSERT INTO THOLD (ID, SKOLEARID, BETEGNELSE, STAMKLASSE, KLASSETRIN) VALUES "
               "(1, 1, '5.A', 1, 5)");
        // One parent per household; every tenth pupil's parent is the next household's, so some
        // siblings live apart.
        b.exec(QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < %1) DO "
                              "BEGIN INSERT INTO TPERSON (ID, FORNAVN, EFTERNAVN) VALUES "
                              "(100000 + :I, 'Forælder', 'F' || :I); I = I + 1; END END")
                   .arg(householdCount));
        // The address follows the pupil's number and the parent may be shifted by one. Pupil 11
        // lives at 'Vej 11' with parent 100011; pupil 10 lives at 'Vej 10' but also has parent
        // 100011. The modulus wraps pupil 1200 to parent 100001, so each relation points at a
        // parent inserted above.
        b.exec(QStringLiteral(
                   "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= %1) DO BEGIN "
                   "INSERT INTO TPERSON (ID, FORNAVN, EFTERNAVN, CPRNR, KON, FOEDDTO, ADRESSE1, "
                   "POSTNR) VALUES (:I, 'Søren' || :I, 'Æbelgård-Nielsen', LPAD(:I, 6, '0') || "
                   "'-4' || LPAD(MOD(:I, 1000), 3, '0'), 1 + MOD(:I, 2), DATEADD(:I DAY TO DATE "
                   "'2012-01-01'), 'Vej ' || MOD(:I, %2), 8000); INSERT INTO TELEVTILHOLD (ID, "
                   "ELEVID, HOLDID, FRA_DATO, ELEVKLASSETRIN) VALUES (:I, :I, 1, DATE "
                   "'2026-08-01', 5); INSERT INTO TPERSONRELATION (ID, HOVEDPERSONID, "
                   "AFLEDTPERSONID, FORALDRE) VALUES (:I, :I, 100000 + MOD(:I + IIF(MOD(:I, 10) "
                   "= 0, 1, 0), %2), 1); I = I + 1; END END")
                   .arg(pupilCount)
                   .arg(householdCount));
        return true;
    }();
    (void)filled;
    return b;
}

void fetch(benchmark::State &state, const QString &Sql)
{
    // Fetched before the timed loop, so the fill is never part of a measured time.
    db::Database &database = benchDatabase().database();
    db::Transaction read(database, db::Transaction::readParams);
    db::DataSet ds(&database, &read);
    ds.setSelectSQL(Sql);
    ds.setParam("WORKDATE", workDate);
    for (auto _ : state) {
        // The data set is still open from the previous pass; closing it makes each open run the
        // query again. WORKDATE is set once, before the loop.
        ds.close();
        ds.open();
        benchmark::DoNotOptimize(ds.recordCount());
    }
    // Read from the data set the last pass left open, which is why the loop closes at its start
    // and not at its end.
    state.counters["rows"] = ds.recordCount();
}

void BarePupilsWithAddresses(benchmark::State &state)
{
    fetch(state, "SELECT P.ID, P.CPRNR, P.FORNAVN, P.EFTERNAVN, P.FOEDDTO, E.ELEVKLASSETRIN, "
                 "H.BETEGNELSE, P.ADRESSE1, P.ADRESSE2, P.POSTNR FROM TELEVTILHOLD E INNER JOIN "
                 "THOLD H ON H.ID = E.HOLDID AND H.STAMKLASSE = 1 INNER JOIN TSKOLEAR SA ON SA.ID "
                 "= H.SKOLEARID AND SA.SKOLEID = 1 INNER JOIN TPERSON P ON P.ID = E.ELEVID WHERE "
                 "E.FRA_DATO <= :WORKDATE AND (E.TIL_DATO IS NULL OR E.TIL_DATO >= :WORKDATE)");
}

void SiblingsPerHousehold(benchmark::State &state)
{
    fetch(state, "SELECT * FROM SOSKENDE_OG_ELEVER_PR_HUSSTAND(1, :WORKDATE)");
}

// The refresh of one row: the pupil's own numbers.
void OnePupilsSiblings(benchmark::State &state)
{
    // In the fill, pupil 1000 is a tenth pupil: the parent is 101001, shared with pupil 1001, who
    // lives at another address.
    fetch(state, "SELECT * FROM SOSKENDE_ELEVER_PR_HUS_ELEV(1000, 1, :WORKDATE)");
}

BENCHMARK(BarePupilsWithAddresses)->Unit(benchmark::kMillisecond);
BENCHMARK(SiblingsPerHousehold)->Unit(benchmark::kMillisecond);
BENCHMARK(OnePupilsSiblings)->Unit(benchmark::kMillisecond);

} // namespace
