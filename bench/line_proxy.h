#pragma once

// A school's line for benchmarks: a TCP forwarder on 127.0.0.1 that holds every chunk for a fixed
// delay each way and lets the bytes through no faster than a byte rate, and counts them.

#include <atomic>
#include <future>
#include <QtGlobal>
#include <QThread>

namespace bench {

class LineProxy : public QThread
{
public:
    struct Line
    {
        int delayMs = 12;                       // each way; the round trip is twice this
        qint64 bytesPerSecond = 20'000'000 / 8; // 20 Mbit/s
    };

    LineProxy(quint16 target, Line line);
    ~LineProxy() override;

    quint16 port() const { return listeningPort; }
    void reset()
    {
        up = 0;
        down = 0;
        turns = 0;
    }
    qint64 bytes() const { return up + down; }

    std::atomic<qint64> up{0};
    std::atomic<qint64> down{0};
    // Times the client spoke after the server had answered: the round trips the line really saw.
    std::atomic<qint64> turns{0};
    std::atomic<bool> lastWasDown{true};

protected:
    void run() override;

private:
    quint16 target;
    Line line;
    std::promise<quint16> portPromise;
    quint16 listeningPort = 0;
};

} // namespace bench
