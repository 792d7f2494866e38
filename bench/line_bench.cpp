// On a school's line (25 ms round trip, 20 Mbit/s, through the delaying proxy): a 2,000-row fetch
// through the relay with and without the protocol's own wire compression, against the plain
// select straight to the server over the same line; and the pupil window's opening at a school of
// the municipal fixture through the relay. Reports the wall time, the statements and fetches the
// data-access layer made, the round trips the line saw and the bytes on it.
#include "bench/line_proxy.h"
#include "bench/municipal_fixture.h"
#include "bench/wide_rows.h"
#include "core/db/database.h"
#include "core/db/dataset.h"
#include "core/db/query.h"
#include "core/db/round_trips.h"
#include "core/dm/dm.h"
#include "core/relay/vindrop_connect.h"
#include "localserver/relay_far_end.h"
#include "pupils/pupil_window.h"
#include "shell/grid/grid_view.h"
#include "tests/support/private_server.h"
#include "tests/support/test_database.h"

#include <benchmark/benchmark.h>
#include <cstdio>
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
    struct Step
    {
        qint64 bytes = 0, turns = 0, nanoseconds = 0;
        db::RoundTrips counted;
    } opening, choosing;
    const auto measured = [&](Step &step, const auto &work) {
        line.reset();
        QElapsedTimer clock;
        clock.start();
        db::CountedRoundTrips counting;
        work();
        step.counted = counting.stop();
        step.nanoseconds = clock.nsecsElapsed();
        step.bytes = line.bytes();
        step.turns = line.turns;
    };
    int pupils = 0;
    // One opening per connection: the compressor's history (32 KiB) would otherwise hold the
    // same answers from the run before.
    for (auto _ : state) {
        std::unique_ptr<TFPupils> window;
        measured(opening, [&] {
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
        measured(choosing, [&] {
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

} // namespace
