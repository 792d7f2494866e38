// The waiting list of one school year with 3,000 children: the window's loading of the list into
// its grid with the filters, colours and totals, against the bare fetch of the same SP_VENTELISTE
// rows through the data-access layer. Compare the times of one run.
#include "core/db/query.h"
#include "core/dm/dm.h"
#include "core/user/bruger.h"
#include "enrolment/venteliste_form.h"
#include "shell/grid/grid_view.h"
#include "tests/support/test_database.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int childCount = 3000;
constexpr int schoolYear = 2027;

// Filled once, on the first call. Each BenchSession then attaches a data module of its own to this
// one database.
tests::TestDatabase &schoolDatabase()
{
    static tests::TestDatabase b;
    static bool filled = [] {
        b.exec("INSERT INTO TSKOLE (ID, SKOLEKODE, SKOLENAVN, SKOLETYPEID, KOMMUNEID, "
               "ADMIN_KOMMUNE, EJERFORHOLD, HOVEDSKOLE) VALUES (1, 850001, 'Skolen', 1, 850, 850, "
               "5, 0)");
        // The remainders spread the children over the cases. START_AAR is 2027 for even ids and
        // 2028 for odd. MOD(:I, 3) / 2 is an integer division, so only remainder 2 gives 1. Every
        // seventh child is passive. Child 14 thus gets 2027, marked 1 and passive 1.
        b.exec(QStringLiteral(
                   "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= %1) DO BEGIN "
                   "INSERT INTO TPERSON (ID, FORNAVN, EFTERNAVN, CPRNR, KON, FOEDDTO, ADRESSE1, "
                   "POSTNR) VALUES (:I, 'Søren' || :I, 'Æbelgård', "
                   "LPAD(:I, 6, '0') || LPAD(MOD(:I, 1000), 4, '0'), 1 + MOD(:I, 2), "
                   "DATEADD(MOD(:I, 360) DAY TO DATE '2021-01-01'), 'Skolevej ' || :I, 8830); "
                   "INSERT INTO TVENTELISTE (ID, ELEV_ID, SKOLE_ID, OPTAGET_DATO, START_DATO, "
                   "START_AAR, START_TRIN, MARKERET_OPTAGET, PASSIV, DELETED) VALUES (:I, :I, 1, "
                   "DATE '2025-01-01', DATE '2027-08-01', 2027 + MOD(:I, 2), 0, MOD(:I, 3 ) / 2, "
                   "IIF(MOD(:I, 7) = 0, 1, 0), 0); "
                   "I = I + 1; END END")
                   .arg(childCount));
        return true;
    }();
    (void)filled;
    return b;
}

// Connects a data module and sets the current user's school and year to those of the fill. The
// user's values are not restored afterwards; each session sets the same ones again.
class BenchSession
{
public:
    BenchSession()
    {
        schoolDatabase().attach(dm.pFIBDatabase);
        TBruger &b = Bruger();
        b.AktuelSkoleId = 1;
        b.Skoleaar = schoolYear;
        b.Skole->Id = 1;
    }
    // The body runs before dm is destroyed, so the connection is closed while the data module is
    // still whole.
    ~BenchSession() { dm.pFIBDatabase.disconnect(); }
    TDM dm;
};

void BareVentelisteSelect(benchmark::State &state)
{
    BenchSession session;
    qint64 values = 0;
    for (auto _ : state) {
        // Reset per pass, so the counter holds the non-null values of a single fetch.
        values = 0;
        // Made inside the loop, so constructing the query is part of the measured time.
        db::Query q(&session.dm.pFIBDatabase, session.dm.pFIBDatabase.defaultTransaction(),
                    QStringLiteral("SELECT * FROM SP_VENTELISTE(:SKOLEAAR, :SKOLEID)"));
        q.setParam(QStringLiteral("SKOLEAAR"), schoolYear);
        q.setParam(QStringLiteral("SKOLEID"), 1);
        q.execQuery();
        for (; !q.eof(); q.next())
            for (int c = 0; c < q.fieldCount(); ++c)
                values += q.field(c).isNull() ? 0 : 1;
        benchmark::DoNotOptimize(values);
    }
    state.counters["values"] = double(values);
}

void WindowLoadWithTotalsAndColours(benchmark::State &state)
{
    BenchSession session;
    // Declared after session and so destroyed before it: the window is gone when the database
    // disconnects.
    TfrmVenteListe w(nullptr, session.dm.pFIBDatabase);
    w.Open();
    for (auto _ : state) {
        w.LoadList(schoolYear, true);
        // Each load binds the grid to a model of its own.
        const QAbstractItemModel *model = w.cxgVenteliste->sourceModel();
        int coloured = 0;
        // Asks for the background of each row, so the colour rule is worked out for the whole list
        // and not just for rows a screen would show. An invalid value means a row without a
        // colour.
        for (int r = 0; r < model->rowCount(); ++r)
            coloured += model->index(r, 0).data(Qt::BackgroundRole).isValid() ? 1 : 0;
        benchmark::DoNotOptimize(coloured);
        benchmark::DoNotOptimize(w.Totaler().Ialt);
    }
    // Taken from the totals of the last load, not from the model's row count.
    state.counters["rows"] = double(w.Totaler().Ialt);
}

BENCHMARK(BareVentelisteSelect)->Unit(benchmark::kMillisecond);
BENCHMARK(WindowLoadWithTotalsAndColours)->Unit(benchmark::kMillisecond);

} // namespace
