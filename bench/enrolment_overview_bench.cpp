// The enrolment overview of a municipality with 3,000 children of the birth interval (half of
// them with an enrolment and two wishes): the window's loading of the list into its grid with the
// counters, against the bare fetch of the same INDSKRIVNING_SELECT rows through the data-access
// layer. Compare the times of one run.
#include "core/db/query.h"
#include "core/dm/dm.h"
#include "core/user/bruger.h"
#include "enrolment/skole_indskrivning_form.h"
#include "shell/date_edit.h"
#include "tests/support/test_database.h"

#include <benchmark/benchmark.h>

namespace {

// Children with even numbers get an enrolment, so there are 1,500 enrolments and 3,000 wishes.
constexpr int childCount = 3000;
const QDate workDate(2027, 9, 1);

tests::TestDatabase &schoolDatabase()
{
    // The filled database is shared by both benchmarks, and the inserts run on the first call
    // only.
    static tests::TestDatabase b;
    static bool filled = [] {
        b.exec("INSERT INTO TKOMMUNE (ID, NAVN) VALUES (860, 'Lindby Kommune')");
        // The one arg() call replaces each %1, so school 3 gets code 860003, the name "Skole 3"
        // and district '3'.
        for (int s = 1; s <= 4; ++s)
            b.exec(QStringLiteral("INSERT INTO TSKOLE (ID, SKOLEKODE, SKOLENAVN, SKOLETYPEID, "
                                  "KOMMUNEID, ADMIN_KOMMUNE, EJERFORHOLD, HOVEDSKOLE, DISTRIKT) "
                                  "VALUES (%1, 86000%1, 'Skole %1', 1, 860, 860, 2, 0, '%1')")
                       .arg(s));
        b.exec(QStringLiteral(
                   "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= %1) DO BEGIN "
                   "INSERT INTO TPERSON (ID, FORNAVN, EFTERNAVN, CPRNR, KON, FOEDDTO, ADRESSE1, "
                   "POSTNR, KOMKOD, SKOLEKOD) VALUES (:I, 'Søren' || :I, 'Æbelgård', "
                   "LPAD(:I, 6, '0') || LPAD(MOD(:I, 1000), 4, '0'), 1 + MOD(:I, 2), "
                   "DATEADD(MOD(:I, 360) DAY TO DATE '2021-01-01'), 'Skolevej ' || :I, 6860, 860, "
                   "1 + MOD(:I, 4)); "
                   "IF (MOD(:I, 2) = 0) THEN BEGIN "
                   "INSERT INTO TINDSKRIVNING (ID, PERSON_ID, SKOLEAR, KOMMUNE_ID, "
                   "INDSKRIVNINGSTYPE, STARTET) VALUES (:I, :I, 2027, 860, 1, 1); "
                   "INSERT INTO TINDSKRIVNINGSONSKE (ID, INDSKRIVNING_ID, SKOLE_ID, PRIORITET) "
                   "VALUES (2 * :I, :I, 1 + MOD(:I, 4), 0); "
                   "INSERT INTO TINDSKRIVNINGSONSKE (ID, INDSKRIVNING_ID, SKOLE_ID, PRIORITET) "
                   "VALUES (2 * :I + 1, :I, 1 + MOD(:I + 1, 4), 1); END "
                   "I = I + 1; END END")
                   .arg(childCount));
        return true;
    }();
    (void)filled;
    return b;
}

// Connects a data module and sets the work date and municipality on the current user. The settings
// stay on that object after the session ends, while the connection is closed by the destructor.
class BenchSession
{
public:
    BenchSession()
    {
        schoolDatabase().attach(dm.pFIBDatabase);
        TBruger &b = Bruger();
        b.Arbejdsdato = workDate;
        // Written through the pointer without creating a school first, so the user object must
        // already hold one at this point.
        b.Skole->KommuneId = 860;
        b.Skole->AdminKommune = 860;
        b.Skole->Forvaltning = true;
    }
    ~BenchSession() { dm.pFIBDatabase.disconnect(); }
    TDM dm;
};

void BareIndskrivningSelect(benchmark::State &state)
{
    BenchSession session;
    qint64 values = 0;
    for (auto _ : state) {
        // Starts from zero in each iteration, so the counter shows the values of one fetch.
        values = 0;
        db::Query q(&session.dm.pFIBDatabase, session.dm.pFIBDatabase.defaultTransaction(),
                    QStringLiteral("SELECT * FROM INDSKRIVNING_SELECT(:AKOMMUNE_ID, :AFROMDATE, "
                                   ":ATODATE, :ASKOLEAR, :AWORKDATE);"));
        // Municipality, interval and work date are the same as those given to the window below.
        // They must be changed together, or the two times no longer cover the same rows.
        q.setParam(QStringLiteral("AKOMMUNE_ID"), 860);
        q.setParam(QStringLiteral("AFROMDATE"), QDate(2021, 1, 1));
        q.setParam(QStringLiteral("ATODATE"), QDate(2023, 12, 31));
        q.setParam(QStringLiteral("ASKOLEAR"), 2027);
        q.setParam(QStringLiteral("AWORKDATE"), workDate);
        q.execQuery();
        // Reading each field makes the fetch deliver its values, and the count of non-null ones
        // gives the loop a result to keep.
        for (; !q.eof(); q.next())
            for (int c = 0; c < q.fieldCount(); ++c)
                values += q.field(c).isNull() ? 0 : 1;
        benchmark::DoNotOptimize(values);
    }
    state.counters["values"] = double(values);
}

void OverviewLoadWithCounters(benchmark::State &state)
{
    BenchSession session;
    // The window is built once, before the loop, so the time covers loading and counting but not
    // the creation of its controls.
    TfrmSkoleIndskrivning w(nullptr, workDate, 860, session.dm.pFIBDatabase);
    // The interval has to be set before the first load.
    w.deFra->setValue(QDate(2021, 1, 1));
    w.deTil->setValue(QDate(2023, 12, 31));
    for (auto _ : state) {
        // The order matters: the counters are updated after the list has been loaded, so that they
        // describe the new rows.
        w.LoadIndskrivninger();
        w.UpdateSammentaelling();
        benchmark::DoNotOptimize(w.Taelling().Ialt);
    }
    // This is the window's own total after the last load, whereas the bare benchmark reports
    // single field values, so the two counters differ in kind.
    state.counters["rows"] = double(w.Taelling().Ialt);
}

BENCHMARK(BareIndskrivningSelect)->Unit(benchmark::kMillisecond);
BENCHMARK(OverviewLoadWithCounters)->Unit(benchmark::kMillisecond);

} // namespace
