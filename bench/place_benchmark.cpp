// A place's sky: the page with every Moon turned as it stands there, beside the same page drawn
// for the same local hour without it, and a year of moonrise and moonset.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <ctime>

#include "ephemeris/moon_position.h"
#include "ephemeris/rise_set.h"
#include "phases/rise_set_list.h"
#include "picture/calendar_page.h"
#include "platform/machine.h"
#include "support/test_machine.h"

namespace {

constexpr selk::geographic_place tokyo{35.68, 139.69};

// January 2027 at 20:00 in Tokyo, with the place (state.range(0) == 1) or without.
void draw_page_at_evening(benchmark::State& state) {
    setenv("TZ", "Asia/Tokyo", 1);
    tzset();
    selk::page_record page{};
    page.local_evening = selk::page_evening;
    page.delta_t = selk::delta_t_model::long_term;
    if (state.range(0) == 1) page.place = tokyo;
    selk::test::vm().calendar_year = 2027;
    selk::test::vm().calendar_month = 1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(selk::draw_calendar_page(selk::test::vm(), page));
        selk::finish_calendar_page(selk::test::vm(), page);
        selk::test::vm().console.clear();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(draw_page_at_evening)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The part of a year's search that is the Moon's place, once a day: the rest is the chain of
// samples, each waiting on the last.
void moon_places_year(benchmark::State& state) {
    const double from = 2461406.5;  // 2027-01-01 0h UT
    for (auto _ : state)
        for (int day = 0; day < 379; ++day) benchmark::DoNotOptimize(selk::moon_apparent_place(from + day));
}
BENCHMARK(moon_places_year)->Unit(benchmark::kMicrosecond);

// The search alone over a year, and the year's list as --rise-set prints it.
void rise_and_set_search_year(benchmark::State& state) {
    const double from = 2461406.5;  // 2027-01-01 0h UT
    for (auto _ : state) benchmark::DoNotOptimize(selk::moon_rises_and_sets(tokyo, from, from + 365));
}
BENCHMARK(rise_and_set_search_year)->Unit(benchmark::kMicrosecond);

void rise_set_lines_year(benchmark::State& state) {
    setenv("TZ", "Asia/Tokyo", 1);
    tzset();
    const selk::phase_months year{{2027, 1}, {2027, 12}};
    for (auto _ : state) benchmark::DoNotOptimize(selk::rise_set_lines(selk::moon_days(year, tokyo)));
}
BENCHMARK(rise_set_lines_year)->Unit(benchmark::kMicrosecond);

}  // namespace
