// One day cell, and a whole page drawn into the planes and finished with no key wait between.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "ephemeris/phase_shape.h"
#include "picture/calendar_page.h"
#include "picture/day_cell.h"
#include "platform/machine.h"

namespace {

// The machine the pages are drawn on, held as the program holds its own.
selk::machine& the_machine() {
    static selk::machine m;
    static const bool started = (selk::init_machine(m), true);
    (void)started;
    return m;
}

// The page record as the page sets it up, once for the whole run.
selk::page_record& prepared_page() {
    static selk::page_record page{};
    static const bool prepared = selk::prepare_page(the_machine(), page);
    if (!prepared) std::abort();
    return page;
}

// Composes and puts one cell (a waxing crescent, day 23) in the middle of the screen.
void draw_day_cell_one(benchmark::State& state) {
    const selk::page_record& page = prepared_page();
    selk::phase_shape shape{};
    selk::compute_phase_shape(1993, 5, 23, 11, 0, 0, shape);
    for (auto _ : state) {
        selk::draw_day_cell(the_machine(), page, 272, 216, 23, shape);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(draw_day_cell_one);

// The page of May 1993 from display mode 101 to the return to text mode, one record for every
// page, as the program does when it shows one month after another.
void draw_calendar_page_whole(benchmark::State& state) {
    selk::page_record page{};
    the_machine().calendar_year = 1993;
    the_machine().calendar_month = 5;
    for (auto _ : state) {
        benchmark::DoNotOptimize(selk::draw_calendar_page(the_machine(), page));
        selk::finish_calendar_page(the_machine(), page);
        the_machine().console.clear();  // the bytes a front end would take
        benchmark::ClobberMemory();
    }
}
BENCHMARK(draw_calendar_page_whole)->Unit(benchmark::kMicrosecond);

}  // namespace
