#pragma once

// What the data-access layer asks of the engine, counted for benchmarks. Off unless a benchmark
// switches it on, so the program pays one test of a flag per call.

#include <QtGlobal>

namespace db {

struct RoundTrips
{
    qint64 prepares = 0;  // statements prepared
    qint64 executes = 0;  // statements run: executed, or a cursor opened
    qint64 fetches = 0;   // rows asked for, the one that reports the end included
    qint64 blobReads = 0; // blobs opened to read a value

    qint64 total() const { return prepares + executes + fetches + blobReads; }
    RoundTrips operator-(const RoundTrips &o) const
    {
        return {prepares - o.prepares, executes - o.executes, fetches - o.fetches,
                blobReads - o.blobReads};
    }
};

class RoundTripCounter
{
public:
    // Zeroes the counts and counts from now on, in every thread.
    static void start();
    // Stops counting and gives what was counted since start().
    static RoundTrips stop();
    static RoundTrips current();
    static bool counting();

    // Called by the statement layer.
    static void prepared();
    static void executed();
    static void fetched();
    static void blobRead();
};

// Counts while it lives and keeps what it counted.
class CountedRoundTrips
{
public:
    CountedRoundTrips() { RoundTripCounter::start(); }
    ~CountedRoundTrips()
    {
        if (!stopped)
            RoundTripCounter::stop();
    }
    CountedRoundTrips(const CountedRoundTrips &) = delete;
    CountedRoundTrips &operator=(const CountedRoundTrips &) = delete;
    RoundTrips stop()
    {
        stopped = true;
        return counted = RoundTripCounter::stop();
    }
    const RoundTrips &counts() const { return counted; }

private:
    RoundTrips counted;
    bool stopped = false;
};

} // namespace db
