// A pupil search at an administration by a last-name pattern and a class-level range over 20,000
// pupils in 20 schools, against the bare select of the same rows (the persons joined to their
// current class memberships) through the data-access layer. Compare the two times of one run.
#include "core/db/database.h"
#include "core/db/dataset.h"
#include "pupils/pupil_search_rules.h"
#include "tests/support/test_database.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int schoolCount = 20;
// Spread over 20 schools with ten classes each, this gives 100 pupils in every class.
constexpr int pupilCount = 20000;
const QDate workDate(2026, 12, 1);

tests::TestDatabase &searchBenchDatabase()
{
    static tests::TestDatabase b;
    static bool filled = [] {
        // The administration has ID 100, clear of the schools' IDs 1 to 20. The search below is
        // made from this school.
        b.exec("INSERT INTO TSKOLE (ID, SKOLEKODE, SKOLENAVN, SKOLETYPEID, KOMMUNEID, "
               "ADMIN_KOMMUNE, FORVALTNING) VALUES (100, 751900, 'Forvaltningen', 1000, 751, 751, "
               "1)");
        // A class ID is built from its school and level as S * 10 + T, so level 4 at school 3 is
        // class 34. The pupil inserts rely on this formula to find their class.
        b.exec(QStringLiteral(
                   "EXECUTE BLOCK AS DECLARE S INTEGER = 1; DECLARE T INTEGER; BEGIN "
                   "WHILE (S <= %1) DO BEGIN "
                   "INSERT INTO TSKOLE (ID, SKOLEKODE, SKOLENAVN, SKOLETYPEID, KOMMUNEID, "
                   "ADMIN_KOMMUNE, FORVALTNING) VALUES (:S, 751000 + :S, 'Skole ' || :S, 1, 751, "
                   "751, 0); "
                   "INSERT INTO TSKOLEAR (ID, SKOLEID, SKOLEAR, BETEGNELSE) VALUES (:S, :S, 2026, "
                   "'2026/27'); T = 0; WHILE (T <= 9) DO BEGIN "
                   "INSERT INTO THOLD (ID, SKOLEARID, BETEGNELSE, STAMKLASSE, KLASSETRIN) VALUES "
                   "(:S * 10 + :T, :S, :T || '.A', 1, :T); T = T + 1; END S = S + 1; END END")
                   .arg(schoolCount));
        // Every seventh pupil is a Hansen. Pupil 63 is one: 1 + MOD(63, 20) gives school 4, 63 /
        // 20 gives level 3, and the class is 4 * 10 + 3 = 43. The membership's level must be
        // worked out as the class's is, since the search range is tested on the membership.
        b.exec(QStringLiteral(
                   "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= %1) DO BEGIN "
                   "INSERT INTO TPERSON (ID, FORNAVN, EFTERNAVN, CPRNR, KON, FOEDDTO) VALUES (:I, "
                   "'Søren' || :I, IIF(MOD(:I, 7) = 0, 'Hansen', 'Æbelgård-Nielsen'), "
                   "LPAD(:I, 6, '0') || '4' || LPAD(MOD(:I, 1000), 3, '0'), 1 + MOD(:I, 2), "
                   "DATEADD(MOD(:I, 3000) DAY TO DATE '2012-01-01')); "
                   "INSERT INTO TELEVTILHOLD (ID, ELEVID, HOLDID, FRA_DATO, ELEVKLASSETRIN) VALUES "
                   "(:I, :I, (1 + MOD(:I, %2)) * 10 + MOD(:I / %2, 10), DATE '2026-08-01', "
                   "MOD(:I / %2, 10)); I = I + 1; END END")
                   .arg(pupilCount)
                   .arg(schoolCount));
        return true;
    }();
    (void)filled;
    return b;
}

void BareSelectOfTheSameRows(benchmark::State &state)
{
    db::Database &database = searchBenchDatabase().database();
    db::Transaction read(database, db::Transaction::readParams);
    db::DataSet ds(&database, &read);
    // A membership counts when it has begun by :D and has no end date or one not before :D. Of the
    // inserted pupils 857 qualify: each 1,400 IDs hold 60 Hansens in levels 3 to 5, which gives
    // 840 in 14 rounds, and the last 400 IDs add 17.
    ds.setSelectSQL(
        "SELECT P.ID, P.FORNAVN, P.EFTERNAVN, P.CPRNR, EH.ELEVKLASSETRIN, H.BETEGNELSE, "
        "P.SKOLEKOD, S.SKOLEKODE, P.KON, P.FOEDDTO, 0 AS STATUS FROM TPERSON P "
        "INNER JOIN TELEVTILHOLD EH ON EH.ELEVID = P.ID AND EH.FRA_DATO <= :D AND "
        "(EH.TIL_DATO IS NULL OR EH.TIL_DATO >= :D) "
        "INNER JOIN THOLD H ON H.ID = EH.HOLDID AND H.STAMKLASSE = 1 "
        "INNER JOIN TSKOLEAR SA ON SA.ID = H.SKOLEARID INNER JOIN TSKOLE S ON S.ID = SA.SKOLEID "
        "WHERE P.EFTERNAVN LIKE 'Han%' AND EH.ELEVKLASSETRIN BETWEEN 3 AND 5 "
        "ORDER BY P.EFTERNAVN, P.FORNAVN, P.ID");
    // One call serves all the places where the text names :D.
    ds.setParam("D", workDate);
    for (auto _ : state) {
        ds.close();
        ds.open();
        benchmark::DoNotOptimize(ds.recordCount());
    }
    state.counters["rows"] = ds.recordCount();
}

void SearchByNameAndLevels(benchmark::State &state)
{
    db::Database &database = searchBenchDatabase().database();
    db::Transaction read(database, db::Transaction::readParams);
    db::DataSet ds(&database, &read);
    TSoegeKriterier k;
    // These criteria must keep describing the same rows as the bare select: Han* corresponds to
    // LIKE 'Han%', and the levels 3 to 5 to its BETWEEN. If one side changes, the two times no
    // longer compare like with like.
    k.Arbejdsdato = workDate;
    k.SkoleId = 100;
    k.Efternavn = "Han*";
    k.KlassetrinFra = "3";
    k.KlassetrinTil = "5";
    // The text and its parameters come from two separate calls and meet by name only. Both are
    // made before the loop, so the time covers running the search and fetching its rows, not
    // composing it.
    ds.setSelectSQL(SearchSelectText(false));
    for (const TSoegeParameter &p : SearchParameters(k))
        ds.setParam(p.Navn, p.Vaerdi);
    for (auto _ : state) {
        ds.close();
        ds.open();
        benchmark::DoNotOptimize(ds.recordCount());
    }
    state.counters["rows"] = ds.recordCount();
}

// No iteration count is fixed here, so the library may call each function more than once. The
// filling sits behind a static and is not repeated.
BENCHMARK(BareSelectOfTheSameRows)->Unit(benchmark::kMillisecond);
BENCHMARK(SearchByNameAndLevels)->Unit(benchmark::kMillisecond);

} // namespace
