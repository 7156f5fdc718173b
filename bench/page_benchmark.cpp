// One day cell, and a whole page drawn into the planes and finished with no key wait between.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "ephemeris/phase_shape.h"
#include "picture/calendar_page.h"
#include "picture/day_cell.h"
#include "platform/machine.h"
#include "support/test_machine.h"

namespace {

// The page record as the page sets it up, once for the whole run.
selk::page_record& prepared_page() {
    static selk::page_record page{};
    static const bool prepared = selk::prepare_page(selk::test::vm(), page);
    if (!prepared) std::abort();
    return page;
}

// Composes and puts one cell (a waxing crescent, day 23) in the middle of the screen.
void draw_day_cell_one(benchmark::State& state) {
    const selk::page_record& page = prepared_page();
    selk::phase_shape shape{};
    selk::compute_phase_shape(1993, 5, 23, 11, 0, 0, shape);
    for (auto _ : state) {
        selk::draw_day_cell(selk::test::vm(), page, 272, 216, 23, shape);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(draw_day_cell_one);

// The page of May 1993 from display mode 101 to the return to text mode, one record for every
// page, as the program does when it shows one month after another.
void draw_calendar_page_whole(benchmark::State& state) {
    selk::page_record page{};
    selk::test::vm().calendar_year = 1993;
    selk::test::vm().calendar_month = 5;
    for (auto _ : state) {
        benchmark::DoNotOptimize(selk::draw_calendar_page(selk::test::vm(), page));
        selk::finish_calendar_page(selk::test::vm(), page);
        selk::test::vm().console.clear();  // the bytes a front end would take
        benchmark::ClobberMemory();
    }
}
BENCHMARK(draw_calendar_page_whole)->Unit(benchmark::kMicrosecond);

}  // namespace
