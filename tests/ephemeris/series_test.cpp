#include "ephemeris/series.h"

#include "calendar/time_argument.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

namespace selk {
namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

TEST(Series, LongitudesAtKnownTimes) {
    struct row {
        const char* when;
        double t;
        double sun, moon;  // degrees
    };
    const row rows[] = {
        {"T = 0", 0.0, 280.381341, 223.260187},
        {"T = 0.5", 0.5, 280.749906, 18.538036},
        {"2000-01-01 11:00 UT", time_argument({2000, 1, 1}, {11, 0, 0.0f}), 280.339652,
         222.770948},
        {"1992-06-15 11:00 UT", time_argument({1992, 6, 15}, {11, 0, 0.0f}), 84.587347,
         267.411874},
    };
    for (const row& r : rows) {
        double sun = 0.0;
        double moon = 0.0;
        sun_longitude(r.t, sun);
        moon_longitude(r.t, moon);
        EXPECT_NEAR(sun, r.sun, 1e-6) << r.when;
        EXPECT_NEAR(moon, r.moon, 1e-6) << r.when;
    }
}

TEST(Series, SumsAreNotReduced) {
    const double t_1992 = time_argument({1992, 6, 15}, {11, 0, 0.0f});
    const double t_1975 = time_argument({1975, 12, 31}, {11, 0, 0.0f});
    EXPECT_NEAR(evaluate_series(sun_series, t_1992), -2435.41, 0.01);
    EXPECT_NEAR(evaluate_series(moon_series, t_1992), -36092.59, 0.01);
    EXPECT_NEAR(evaluate_series(moon_series, t_1975), -115295.13, 0.01);
    double moon = 0.0;
    moon_longitude(t_1975, moon);
    EXPECT_NEAR(moon, 264.866399, 1e-6);
}

TEST(Series, TermsAndTheEndOfTheTable) {
    // Only the flag of the end term is read; a table that begins with it sums to 0.
    const series_term empty[] = {{nan, series_end_flag, nan, nan}};
    EXPECT_EQ(evaluate_series(empty, 0.3), 0.0);

    // Terms with rate and phase 0 add exactly their amplitude, times T for any nonzero flag;
    // nothing after the end term counts.
    const series_term table[] = {
        {2.5, 0, 0.0, 0.0},
        {4.0, 1, 0.0, 0.0},
        {8.0, 2, 0.0, 0.0},
        {0.0, series_end_flag, 0.0, 0.0},
        {1000.0, 0, 0.0, 0.0},
    };
    for (const double t : {0.0, 0.25, -3.0, 1e6})
        EXPECT_EQ(evaluate_series(table, t), 8.0 * t + (4.0 * t + 2.5)) << t;

    // A periodic term: amplitude * cos(rate * T + phase) in degrees.
    const series_term periodic[] = {{2.0, 0, 120.0, 30.0}, {0.0, series_end_flag, 0.0, 0.0}};
    EXPECT_NEAR(evaluate_series(periodic, 0.25), 2.0 * std::cos(60.0 * std::numbers::pi / 180),
                1e-15);
}

TEST(Series, ReduceDegrees) {
    struct row {
        double x, expected;
    };
    const row rows[] = {
        {0.0, 0.0},     {360.0, 0.0},   {-360.0, 0.0},   {720.0, 0.0},   {-90.0, 270.0},
        {400.0, 40.0},  {-400.0, 320.0}, {359.5, 359.5}, {-1e-15, 360.0},
    };
    for (const row& r : rows) EXPECT_EQ(reduce_degrees(r.x), r.expected) << r.x;
    EXPECT_NEAR(reduce_degrees(720.0 - 1e-13), 359.9999999999999, 1e-12);
    EXPECT_LT(reduce_degrees(720.0 - 1e-13), 360.0);
}

TEST(Series, ReduceDegreesStaysInRange) {
    // Angles as large as the Moon's unreduced sums, and a little beyond.
    for (double x = -300000.0; x <= 300000.0; x += 0.987654321) {
        const double r = reduce_degrees(x);
        ASSERT_TRUE(r >= 0.0 && r <= 360.0) << x << " gives " << r;
        const double turns = (x - r) / 360.0;
        ASSERT_NEAR(turns, std::round(turns), 1e-9) << x;
    }
}

TEST(Series, CosDegrees) {
    struct row {
        double x, expected;
    };
    // Exact where the folded argument is 0.
    const row exact[] = {{0.0, 1.0}, {360.0, 1.0}, {-360.0, 1.0}, {180.0, -1.0}, {-180.0, -1.0}};
    for (const row& r : exact) EXPECT_EQ(cos_degrees(r.x), r.expected) << r.x;

    // The radian factor lies one unit above pi/180, so a right angle gives a tiny negative value.
    for (const double x : {90.0, 270.0, -90.0}) {
        EXPECT_LT(cos_degrees(x), 0.0) << x;
        EXPECT_GT(cos_degrees(x), -1e-15) << x;
    }
    EXPECT_NEAR(cos_degrees(60.0), 0.5, 1e-15);
    EXPECT_NEAR(cos_degrees(120.0), -0.5, 1e-15);
}

TEST(Series, CosDegreesIsTheEvenCosine) {
    for (double x = -1000.0; x <= 1000.0; x += 0.0731) {
        const double c = cos_degrees(x);
        ASSERT_EQ(c, cos_degrees(-x)) << x;
        ASSERT_NEAR(c, std::cos(x * std::numbers::pi / 180), 1e-13) << x;
    }
}

}  // namespace
}  // namespace selk
