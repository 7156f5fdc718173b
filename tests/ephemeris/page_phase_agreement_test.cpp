// The pages far from today agree with the phase list: the day a page draws nearest to new or full
// Moon is the day of the instant the list gives. Both sides are the program's own arithmetic: the
// page's elongation at 11:00 UT (20:00 in Japan) with the long-term choice, and the phase series
// with the Delta T the list takes.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <string>

#include "calendar/delta_t.h"
#include "ephemeris/phase_shape.h"
#include "ephemeris/phase_times.h"

namespace selk {
namespace {

namespace chr = std::chrono;

constexpr double unix_epoch_jd = 2440587.5;
constexpr double page_hour_fraction = 11.0 / 24.0;  // the page's instant, 11:00 UT

double jd_at_0h(const chr::year_month_day& date) {
    return static_cast<double>(chr::sys_days{date}.time_since_epoch().count()) + unix_epoch_jd;
}

double page_elongation(const chr::year_month_day& date, int day_offset) {
    return elongation_degrees(static_cast<int16_t>(int{date.year()}),
                              static_cast<int16_t>(unsigned{date.month()}),
                              static_cast<int16_t>(static_cast<int>(unsigned{date.day()}) + day_offset), 11,
                              0, 0, delta_t_model::long_term);
}

double degrees_from(double elongation, double syzygy) {
    double d = std::fmod(elongation - syzygy + 540.0, 360.0) - 180.0;
    return std::fabs(d);
}

struct agreement {
    int phases = 0;
    int other_day = 0;  // drawn nearest on a day other than the instant's
};

// Every new and full Moon of a year whose instant is not within an hour of half-way between two
// pages' instants (23:00 UT).
agreement agreement_in_year(int year) {
    agreement result;
    const double from = jd_at_0h(chr::year{year} / 1 / 1);
    const double to = jd_at_0h(chr::year{year + 1} / 1 / 1);
    for (const phase_event& event : phases_between_tt(from, to)) {
        if (event.phase != lunar_phase::new_moon && event.phase != lunar_phase::full_moon) continue;
        const double jd_ut =
            event.jde - observed_delta_t_seconds(decimal_year_of_julian_date(event.jde)) / 86400.0;
        const double days_from_page_instant = jd_ut - unix_epoch_jd - page_hour_fraction;
        const double nearest = std::floor(days_from_page_instant + 0.5);
        if (std::fabs(days_from_page_instant - nearest) > 0.5 - 1.0 / 24.0) continue;
        const chr::year_month_day date{chr::sys_days{chr::days{static_cast<int>(nearest)}}};
        const double syzygy = event.phase == lunar_phase::full_moon ? 180.0 : 0.0;
        const double on_day = degrees_from(page_elongation(date, 0), syzygy);
        ++result.phases;
        if (on_day > degrees_from(page_elongation(date, -1), syzygy) ||
            on_day > degrees_from(page_elongation(date, 1), syzygy))
            ++result.other_day;
    }
    return result;
}

// With the page's linear elements alone 19 of 25 phases of 9000 fell on another day.
TEST(PagePhaseAgreement, NewAndFullMoonsOnTheListedDayThroughTheCalendar) {
    for (const int year :
         {1, 500, 1000, 1504, 2500, 3000, 4000, 5000, 6000, 7000, 7800, 8500, 9000, 9500, 9998}) {
        const agreement a = agreement_in_year(year);
        EXPECT_GE(a.phases, 20) << year;
        EXPECT_EQ(a.other_day, 0) << year;
    }
}

}  // namespace
}  // namespace selk
