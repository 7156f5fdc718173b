// The phase of one evening: the time argument, the two longitude series and the shape.
#include <benchmark/benchmark.h>

#include "ephemeris/phase_shape.h"

namespace {

// One day's shape at 11:00 UT, the days of May 1993 in turn so that every branch is met.
void compute_phase_shape_one_day(benchmark::State& state) {
    selk::phase_shape shape{};
    int16_t day = 1;
    for (auto _ : state) {
        selk::compute_phase_shape(1993, 5, day, 11, 0, 0, shape);
        benchmark::DoNotOptimize(shape);
        day = static_cast<int16_t>(day % 31 + 1);
    }
}
BENCHMARK(compute_phase_shape_one_day);

}  // namespace
