// On a school's line (25 ms round trip, 20 Mbit/s, through the delaying proxy): a 2,000-row fetch
// through the relay with and without the protocol's own wire compression, against the plain
// select straight to the server over the same line; and the opening of the pupil window, the
// classes window and the teams window at a school of the municipal fixture and of the
// administration's enrolment overview through the relay, each against the plain select of the
// rows of its list over the same connection. Reports the wall time, the statements and fetches the
// data-access layer made, the round trips the line saw and the bytes on it.
#include "bench/line_proxy.h"
#include "bench/municipal_fixture.h"
#include "bench/wide_rows.h"
#include "classes/class_window.h"
#include "classes/team_window.h"
#include "core/db/database.h"
#include "core/db/dataset.h"
#include "core/db/db_helper.h"
#include "core/db/query.h"
#include "core/db/round_trips.h"
#include "core/dm/dm.h"
#include "core/relay/vindrop_connect.h"
#include "core/user/bruger.h"
#include "enrolment/skole_indskrivning_form.h"
#include "localserver/relay_far_end.h"
#include "pupils/pupil_window.h"
#include "shell/date_edit.h"
#include "shell/grid/grid_view.h"
#include "tests/support/private_server.h"
#include "tests/support/test_database.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <functional>
#include <memory>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>

namespace {

constexpr int kRows = 2000;
const char *kSelect = "SELECT ID, FORNAVN, EFTERNAVN, ADRESSE, POSTNR, BY_NAVN, FOEDT, BELOB, "
                      "KLASSE, AKTIV FROM TLINE ORDER BY ID";
const QString kRelayKey = QStringLiteral("bench-line-key");

struct Setup
{
    QTemporaryDir dir;
    QString path;
    local::RelayFarEnd farEnd;
    std::unique_ptr<bench::LineProxy> toFarEnd;
    std::unique_ptr<bench::LineProxy> toServer;

    Setup()
    {
        path = dir.filePath("line.fdb");
        bench::createWideRowsDatabase(path, QStringLiteral("TLINE"), kRows);
        farEnd.start({0, "127.0.0.1", tests::privateServerPort(), kRelayKey});
        toFarEnd = std::make_unique<bench::LineProxy>(farEnd.port(), bench::LineProxy::Line{});
        toServer = std::make_unique<bench::LineProxy>(tests::privateServerPort(),
                                                      bench::LineProxy::Line{});
    }

    TAuthenticationTicket ticket(const QString &database) const
    {
        return bench::relayTicket(kRelayKey, toFarEnd->port(), database);
    }
};

Setup &setup()
{
    static Setup s;
    return s;
}

void measure(benchmark::State &state, db::Database &d, bench::LineProxy &line)
{
    int rows = 0;
    qint64 bytes = 0, turns = 0;
    db::RoundTrips counted;
    for (auto _ : state) {
        line.reset();
        db::CountedRoundTrips counting;
        rows = bench::fetchEveryValue(d, kSelect);
        counted = counting.stop();
        bytes = line.bytes();
        turns = line.turns;
    }
    state.counters["rows"] = rows;
    state.counters["bytes"] = double(bytes);
    state.counters["line_round_trips"] = double(turns);
    state.counters["statements"] = double(counted.executes);
    state.counters["fetches"] = double(counted.fetches);
    state.counters["compressed"] = d.wireCompressed() ? 1 : 0;
}

// arg 0: wire compression asked for (1) or not (0)
void FetchThroughRelay(benchmark::State &state)
{
    TVindropConnect connect(setup().ticket(setup().path));
    db::Database d;
    d.setWireCompression(state.range(0) != 0);
    connect.Connect(d);
    measure(state, d, *setup().toFarEnd);
}

// The reference: the same rows by one plain select straight to the server over the same line.
void FetchPlainOverLine(benchmark::State &state)
{
    db::Database d;
    d.setWireCompression(state.range(0) != 0);
    d.setDatabaseName(QString("127.0.0.1/%1:%2").arg(setup().toServer->port()).arg(setup().path));
    d.setParams(bench::privateServerParams());
    d.connect();
    measure(state, d, *setup().toServer);
}

// What one step cost on the line.
struct Step
{
    qint64 bytes = 0, turns = 0, nanoseconds = 0;
    db::RoundTrips counted;
};

Step onLine(bench::LineProxy &line, const std::function<void()> &work)
{
    Step step;
    line.reset();
    QElapsedTimer clock;
    clock.start();
    db::CountedRoundTrips counting;
    work();
    step.counted = counting.stop();
    step.nanoseconds = clock.nsecsElapsed();
    step.bytes = line.bytes();
    step.turns = line.turns;
    return step;
}

// The pupil window of a school through the relay, arg 0 as above: its opening as the menu opens it
// (from its making until it is shown with its categories), then the first category that holds
// pupils chosen until its grid is filled. Counters without a prefix are the opening's; "class_"
// ones the category's.
void PupilWindowThroughRelay(benchmark::State &state)
{
    setup();
    const QString school = bench::Municipality::serveSchool().path();
    TVindropConnect connect(setup().ticket(school));
    bench::MunicipalSession session(1, [&](db::Database &d) {
        d.setWireCompression(state.range(0) != 0);
        connect.Connect(d);
    });
    bench::LineProxy &line = *setup().toFarEnd;
    Step opening, choosing;
    int pupils = 0;
    // One opening per connection: the compressor's history (32 KiB) would otherwise hold the
    // same answers from the run before.
    for (auto _ : state) {
        std::unique_ptr<TFPupils> window;
        opening = onLine(line, [&] {
            window = std::make_unique<TFPupils>(nullptr);
            window->LoadCategories();
            window->VisYngsteAeldste =
                DM().GetUserSetting(QStringLiteral("ElevTotaler")).toInt() == 1;
            window->UpdateTotals();
            window->LoadTabChoice();
            window->ApplyTabVisibility();
            window->ApplyCountryLayout();
            window->show();
            QCoreApplication::processEvents();
        });
        db::DataSet &categories = window->Categories();
        const int param1 = categories.fieldIndex(QStringLiteral("PARAM1"));
        const int caption = categories.fieldIndex(QStringLiteral("CAPTION"));
        QVariant chosen;
        for (int row = 0; row < categories.recordCount() && chosen.isNull(); ++row)
            if (categories.value(row, param1).toInt() > 0)
                chosen = categories.value(row, caption);
        choosing = onLine(line, [&] {
            categories.locate(QStringLiteral("CAPTION"), chosen);
            window->TimerCategoriesTimer();
            QCoreApplication::processEvents();
        });
        window->timerPupils->stop();
        window->TimerCategories->stop();
        pupils = int(window->cxgEleverdbtv->sourceRowsInViewOrder().size());
        window->hide();
    }
    state.counters["open_ms"] = double(opening.nanoseconds) / 1e6;
    state.counters["bytes"] = double(opening.bytes);
    state.counters["line_round_trips"] = double(opening.turns);
    bench::reportRoundTrips(state, opening.counted);
    state.counters["class_ms"] = double(choosing.nanoseconds) / 1e6;
    state.counters["class_bytes"] = double(choosing.bytes);
    state.counters["class_line_round_trips"] = double(choosing.turns);
    state.counters["class_statements"] = double(choosing.counted.executes);
    state.counters["class_pupils"] = pupils;
    state.counters["compressed"] = session.dm.pFIBDatabase.wireCompressed() ? 1 : 0;
}

// The rows of sql with its parameters by one plain select on the session's read transaction,
// every value read.
int plainSelect(TDM &dm, const char *sql, const QHash<QString, QVariant> &params)
{
    db::Query q(dm.pFIBDatabase, dm.pFIBTransactionRead, QString::fromUtf8(sql));
    for (auto p = params.begin(); p != params.end(); ++p)
        q.setParam(p.key(), p.value());
    int rows = 0;
    qint64 values = 0;
    for (q.execQuery(); !q.eof(); q.next(), ++rows)
        for (int c = 0; c < q.fieldCount(); ++c)
            values += q.field(c).isNull() ? 0 : 1;
    benchmark::DoNotOptimize(values);
    return rows;
}

// A window's opening through the relay at school, arg 0 as above, its closing ("close_"
// counters), then the plain select of the rows of its list over the same connection ("plain_"
// counters). open makes, loads and shows the window and gives the rows of its list.
void windowThroughRelay(benchmark::State &state, int school, const char *plainSql,
                        const QHash<QString, QVariant> &params,
                        const std::function<std::shared_ptr<QWidget>(int &rows)> &open)
{
    setup();
    TVindropConnect connect(setup().ticket(bench::Municipality::serveSchool().path()));
    bench::MunicipalSession session(school, [&](db::Database &d) {
        d.setWireCompression(state.range(0) != 0);
        connect.Connect(d);
    });
    bench::LineProxy &line = *setup().toFarEnd;
    Step opening, closing, plain;
    int rows = 0, plainRows = 0;
    for (auto _ : state) {
        std::shared_ptr<QWidget> window;
        opening = onLine(line, [&] {
            window = open(rows);
            QCoreApplication::processEvents();
        });
        closing = onLine(line, [&] {
            window->close();
            window.reset();
        });
        plain = onLine(line, [&] { plainRows = plainSelect(session.dm, plainSql, params); });
    }
    state.counters["open_ms"] = double(opening.nanoseconds) / 1e6;
    state.counters["bytes"] = double(opening.bytes);
    state.counters["line_round_trips"] = double(opening.turns);
    bench::reportRoundTrips(state, opening.counted);
    state.counters["rows"] = rows;
    state.counters["close_ms"] = double(closing.nanoseconds) / 1e6;
    state.counters["close_line_round_trips"] = double(closing.turns);
    state.counters["plain_ms"] = double(plain.nanoseconds) / 1e6;
    state.counters["plain_bytes"] = double(plain.bytes);
    state.counters["plain_line_round_trips"] = double(plain.turns);
    state.counters["plain_rows"] = plainRows;
    state.counters["compressed"] = session.dm.pFIBDatabase.wireCompressed() ? 1 : 0;
}

constexpr int lineSchool = 1;

// The classes window of the school's current year as the menu opens it.
void ClassesWindowThroughRelay(benchmark::State &state)
{
    using M = bench::Municipality;
    windowThroughRelay(
        state, lineSchool,
        "SELECT H.ID, H.BETEGNELSE, H.KLASSETRIN, H.KLASSESPOR, H.KLASSETYPEID, "
        "H.KLASSESUBTYPEID, H.MODTAGELSESKLASSE, H.SKOLEARID, H.KLASSELOKALE, "
        "H.GL_GENNEMF_UVTIMER_IALT, H.GL_PLAN_UVTIMER_IALT, H.GL_NIVEAU, H.SPECIAL_TIMER, "
        "H.UNDERVISNINGSTYPE_ID, H.KLASSEKATEGORI_ID, H.TILBUDSTYPE_ID, SA.SKOLEID, "
        "H.PLOVI_HOLD_ID, H.SKIP_UNIC_EKSPORT FROM TSKOLEAR SA INNER JOIN THOLD H ON "
        "H.SKOLEARID = SA.ID WHERE SA.SKOLEID = :S AND SA.SKOLEAR = :Y AND H.STAMKLASSE = 1 "
        "ORDER BY H.KLASSETRIN, H.KLASSESPOR",
        {{"S", lineSchool}, {"Y", M::currentYear}}, [](int &rows) {
            auto w = std::make_shared<TfrmKlasser>(nullptr, 0, 0);
            w->show();
            rows = w->Klasser().recordCount();
            return w;
        });
}

// The teams window of the school's current year as the menu opens it.
void TeamsWindowThroughRelay(benchmark::State &state)
{
    using M = bench::Municipality;
    windowThroughRelay(
        state, lineSchool,
        "SELECT H.ID, H.FAGBESKRIVELSE, H.BETEGNELSE, H.FRA_KLASSETRIN, H.TIL_KLASSETRIN, "
        "H.FAGID, F.LANG_BETEGNELSE, F.KORT_BETEGNELSE, H.VALGFAG, H.MEDPAAKARAKTERBLAD, "
        "SA.SKOLEID FROM TSKOLEAR SA INNER JOIN THOLD H ON H.SKOLEARID = SA.ID AND "
        "H.STAMKLASSE = 0 LEFT JOIN TFAG F ON F.ID = H.FAGID WHERE SA.SKOLEID = :S AND "
        "SA.SKOLEAR = :Y ORDER BY H.BETEGNELSE",
        {{"S", lineSchool}, {"Y", M::currentYear}}, [](int &rows) {
            auto w = std::make_shared<TfrmHold>(nullptr);
            w->show();
            rows = w->Hold().recordCount();
            return w;
        });
}

// The administration's enrolment overview of the standard three birth years as the menu opens it.
void EnrolmentOverviewThroughRelay(benchmark::State &state)
{
    using M = bench::Municipality;
    windowThroughRelay(state, M::administrationId, bench::plainEnrolmentSql,
                       {{"AAR", SchoolYearOf(M::workDate)},
                        {"FRA", QDate(2020, 1, 1)},
                        {"TIL", QDate(2022, 12, 31)}},
                       [](int &rows) {
                           std::shared_ptr<TfrmSkoleIndskrivning> w =
                               TfrmSkoleIndskrivning::CreateForMunicipality(
                                   nullptr, M::workDate, M::kommuneId, DM().pFIBDatabase);
                           w->Open();
                           w->show();
                           rows = w->Taelling().Ialt;
                           return w;
                       });
}

BENCHMARK(FetchThroughRelay)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3);
BENCHMARK(FetchPlainOverLine)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3);
BENCHMARK(PupilWindowThroughRelay)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3);

BENCHMARK(ClassesWindowThroughRelay)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3);
BENCHMARK(TeamsWindowThroughRelay)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3);
BENCHMARK(EnrolmentOverviewThroughRelay)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3);

} // namespace
