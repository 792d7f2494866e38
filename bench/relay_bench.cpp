// Fetching 20,000 rows of 10 columns from the private Firebird server: through the tunnel and the
// far end against straight to the server, in one run. Also counts the bytes on the wire of one
// fetch each way: the server's own protocol, and the relay's compressed, enciphered frames.
#include "bench/wide_rows.h"
#include "core/db/database.h"
#include "core/db/query.h"
#include "core/relay/vindrop_connect.h"
#include "localserver/relay_far_end.h"
#include "tests/support/private_server.h"

#include <atomic>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <future>
#include <map>
#include <QCoreApplication>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>

namespace {

const char *kSelect = "SELECT ID, FORNAVN, EFTERNAVN, ADRESSE, POSTNR, BY_NAVN, FOEDT, BELOB, "
                      "KLASSE, AKTIV FROM TBENCH";
// The far end and the tickets must be given the same key, so both take it from here.
const QString kRelayKey = QStringLiteral("bench-relay-key");

struct Setup
{
    // Declared first so that the folder is removed last, after the far end has been destroyed.
    QTemporaryDir dir;
    QString path;
    local::RelayFarEnd farEnd;

    Setup()
    {
        path = dir.filePath("bench.fdb");
        bench::createWideRowsDatabase(path, QStringLiteral("TBENCH"), 20000);
        farEnd.start({0, "127.0.0.1", tests::privateServerPort(), kRelayKey});
    }

    // The port is the caller's choice so that a counting proxy can be put in front of the far end.
    TAuthenticationTicket ticket(quint16 relayPort) const
    {
        return bench::relayTicket(kRelayKey, relayPort, path);
    }

    // Port 0 means the private server's usual connection text. Any other port gives the
    // host/port:path form, which is how a connection is led through the counting proxy.
    void connectDirect(db::Database &d, quint16 port = 0) const
    {
        d.setDatabaseName(port ? QString("127.0.0.1/%1:%2").arg(port).arg(path)
                               : tests::privateServerConnection(path));
        d.setParams(bench::privateServerParams());
        d.connect();
    }
};

Setup &setup()
{
    static Setup s;
    return s;
}

void FetchDirect(benchmark::State &state)
{
    db::Database d;
    // Connecting happens before the loop, so only the fetch is timed.
    setup().connectDirect(d);
    int rows = 0;
    for (auto _ : state)
        rows = bench::fetchEveryValue(d, kSelect);
    state.counters["rows"] = rows;
}

void FetchThroughRelay(benchmark::State &state)
{
    // Declared before the database, so the connection is destroyed before the tunnel it runs
    // through.
    TVindropConnect connect(setup().ticket(setup().farEnd.port()));
    db::Database d;
    connect.Connect(d);
    int rows = 0;
    for (auto _ : state)
        rows = bench::fetchEveryValue(d, kSelect);
    state.counters["rows"] = rows;
}

// The minimum time becomes part of the run's name, which main looks up as min_time:2.000. Change
// both together.
BENCHMARK(FetchDirect)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(FetchThroughRelay)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Forwards TCP connections to a target and counts the bytes each way.
class CountingProxy : public QThread
{
public:
    explicit CountingProxy(quint16 target)
        : target(target)
    {
        // The future is taken before the thread starts, and get() then waits until run has opened
        // the port. port() is therefore valid as soon as the constructor returns. The promise can
        // be fulfilled only once, so a proxy object is started only once.
        std::future<quint16> listening = portPromise.get_future();
        start();
        listeningPort = listening.get();
    }
    ~CountingProxy() override
    {
        // Ends the event loop and waits for run to return, so the sockets are gone before the
        // counters they write to.
        quit();
        wait();
    }

    quint16 port() const { return listeningPort; }
    void reset() { up = down = 0; }
    // Written by the proxy's thread and read by the caller's, hence atomic.
    std::atomic<qint64> up{0};
    std::atomic<qint64> down{0};

protected:
    void run() override
    {
        // Created inside run so that the server and its sockets belong to this thread, whose event
        // loop delivers their signals.
        QTcpServer server;
        // Port 0 lets the system pick a free port, which is reported back through the promise.
        server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server, &QTcpServer::newConnection, &server, [&] {
            // One signal can stand for several waiting connections, so all of them are taken.
            while (QTcpSocket *client = server.nextPendingConnection()) {
                // The remote socket is a child of the client, which is a child of the server, so
                // everything is freed when run ends.
                auto *remote = new QTcpSocket(client);
                // Small packets are sent at once instead of being gathered, on both halves, so
                // that the proxy adds little waiting.
                client->setSocketOption(QAbstractSocket::LowDelayOption, 1);
                // Bytes that arrive before the remote side is connected stay in the client's
                // buffer, because forward returns early. They are passed on here, as readyRead may
                // not come again for them.
                QObject::connect(remote, &QTcpSocket::connected, client, [=, this] {
                    remote->setSocketOption(QAbstractSocket::LowDelayOption, 1);
                    forward(client, remote, up);
                });
                QObject::connect(client, &QIODevice::readyRead, client,
                                 [=, this] { forward(client, remote, up); });
                QObject::connect(remote, &QIODevice::readyRead, client,
                                 [=, this] { forward(remote, client, down); });
                QObject::connect(client, &QAbstractSocket::disconnected, remote,
                                 &QAbstractSocket::disconnectFromHost);
                QObject::connect(remote, &QAbstractSocket::disconnected, client,
                                 &QAbstractSocket::disconnectFromHost);
                remote->connectToHost(QHostAddress::LocalHost, target);
            }
        });
        portPromise.set_value(server.serverPort());
        exec();
    }

private:
    // Counts the bytes carried by the stream, without the headers of the network packets.
    static void forward(QTcpSocket *from, QTcpSocket *to, std::atomic<qint64> &counter)
    {
        if (to->state() != QAbstractSocket::ConnectedState)
            return;
        const QByteArray data = from->readAll();
        counter += data.size();
        to->write(data);
        to->flush();
    }

    quint16 target;
    std::promise<quint16> portPromise;
    quint16 listeningPort = 0;
};

void reportWireBytes()
{
    CountingProxy toServer(tests::privateServerPort());
    db::Database direct;
    setup().connectDirect(direct, toServer.port());
    // Clears what connecting cost, so that the figure covers one fetch only.
    toServer.reset();
    bench::fetchEveryValue(direct, kSelect);
    const qint64 directBytes = toServer.up + toServer.down;

    // This proxy stands between the tunnel and the far end, so it sees the relay's frames and not
    // the server's own protocol.
    CountingProxy toFarEnd(setup().farEnd.port());
    TVindropConnect connect(setup().ticket(toFarEnd.port()));
    db::Database relayed;
    connect.Connect(relayed);
    toFarEnd.reset();
    bench::fetchEveryValue(relayed, kSelect);
    const qint64 relayBytes = toFarEnd.up + toFarEnd.down;

    std::printf("Bytes on the wire for one fetch: %lld straight to the server (uncompressed), "
                "%lld through the relay (compressed frames), %.1f %%\n",
                static_cast<long long>(directBytes), static_cast<long long>(relayBytes),
                100.0 * double(relayBytes) / double(directBytes));
}

// Keeps the times of the runs so that the ratio can be printed at the end.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    // Summary rows such as means are left out of the map. With repetitions, the last run of a name
    // is the one kept.
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs)
            if (run.run_type == Run::RT_Iteration)
                times[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    setup();
    reportWireBytes();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // A benchmark that was filtered out on the command line has no entry, and the ratio is then
    // not printed.
    const auto direct = reporter.times.find("FetchDirect/min_time:2.000");
    const auto relay = reporter.times.find("FetchThroughRelay/min_time:2.000");
    // A result of 2.00 means that the relay takes twice as long as the direct connection.
    if (direct != reporter.times.end() && relay != reporter.times.end())
        std::printf("Through the relay / straight to the server: %.2f\n",
                    relay->second / direct->second);
    benchmark::Shutdown();
    return 0;
}
