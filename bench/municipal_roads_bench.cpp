// The roads of the administration and the schools at a municipality's scale, each against the
// plain select of the same rows through the data-access layer, on the municipal fixture.
#include "bench/municipal_fixture.h"
#include "tests/support/test_database.h"

#include <benchmark/benchmark.h>
#include <iostream>

namespace {

using bench::Municipality;

void FixtureLoad(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(Municipality::loadSeconds());
    std::cerr << Municipality::summary().toStdString() << '\n';
}

BENCHMARK(FixtureLoad)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
