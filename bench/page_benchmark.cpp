// One day cell, and a whole page drawn into the planes with no key wait (read_key returns at once).
#include "driver/month_selection.h"
#include "ephemeris/phase_shape.h"
#include "picture/calendar_page.h"
#include "picture/day_cell.h"
#include "picture/digit_glyphs.h"
#include "picture/page_state.h"
#include "platform/keyboard.h"
#include "platform/memory.h"
#include "platform/screen.h"

#include <benchmark/benchmark.h>

namespace {

// Sets up the screen and the work areas the way the page does, once for the whole run.
void prepare_page_state() {
    if (selk::cell_image_buffer != nullptr) return;
    selk::enter_graphics();
    selk::set_viewport(0, 0, selk::screen_width_px - 1, selk::screen_height_px - 1);
    selk::cell_image_buffer = selk::allocate_far_block(selk::cell_image_buffer_bytes, 1);
    selk::glyph_store = selk::allocate_far_block(selk::glyph_count, selk::glyph_bytes);
    selk::radius_table =
        reinterpret_cast<float*>(selk::allocate_near_block(selk::radius_table_bytes));
    selk::load_digit_glyphs(selk::glyph_store);
    selk::build_radius_table();
}

// Composes and puts one cell (a waxing crescent, day 23) in the middle of the screen.
void draw_day_cell_one(benchmark::State& state) {
    prepare_page_state();
    selk::phase_shape shape{};
    selk::compute_phase_shape(1993, 5, 23, 11, 0, 0, shape);
    for (auto _ : state) {
        selk::draw_day_cell(272, 216, 23, shape);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(draw_day_cell_one);

// The page of May 1993 from display mode 101 to the return to text mode. Every page asks for its
// three work areas anew (about 14 KB, kept until the process ends, as in the program).
void draw_calendar_page_whole(benchmark::State& state) {
    selk::set_key_wait_handler(nullptr, nullptr);
    selk::calendar_year = 1993;
    selk::calendar_month = 5;
    for (auto _ : state) {
        benchmark::DoNotOptimize(selk::draw_calendar_page());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(draw_calendar_page_whole)->Unit(benchmark::kMicrosecond);

}  // namespace
