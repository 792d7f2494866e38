/*
 * Keeps process-wide atomic counts of engine calls behind one flag. The recording functions go
 * through add, which leaves the counts alone while the flag is off. start zeroes the counts before
 * it sets the flag, and stop clears the flag before it reads them.
 */
#include "core/db/round_trips.h"

#include <atomic>

namespace db {

namespace {

std::atomic<bool> on{false};
std::atomic<qint64> prepares{0}, executes{0}, fetches{0}, blobReads{0};

void add(std::atomic<qint64> &count)
{
    if (on.load(std::memory_order_relaxed))
        count.fetch_add(1, std::memory_order_relaxed);
}

} // namespace

void RoundTripCounter::start()
{
    prepares = executes = fetches = blobReads = 0;
    on = true;
}

RoundTrips RoundTripCounter::stop()
{
    on = false;
    return current();
}

RoundTrips RoundTripCounter::current()
{
    // Four separate loads, so while other threads count, the numbers need not belong to one
    // instant.
    return {prepares.load(), executes.load(), fetches.load(), blobReads.load()};
}

bool RoundTripCounter::counting()
{
    return on.load(std::memory_order_relaxed);
}

void RoundTripCounter::prepared()
{
    add(prepares);
}
void RoundTripCounter::executed()
{
    add(executes);
}
void RoundTripCounter::fetched()
{
    add(fetches);
}
void RoundTripCounter::blobRead()
{
    add(blobReads);
}

} // namespace db
