#include "calendar/delta_t.h"

#include <gtest/gtest.h>

#include <cmath>

#include "calendar/time_argument.h"

namespace selk {
namespace {

// Espenak and Meeus' table of Delta T for the historical years (NASA eclipse web site, rounded as
// published), and the Morrison-Stephenson parabola far ahead.
TEST(DeltaT, PublishedValues) {
    struct row {
        double year;
        double seconds;
        double tolerance;
    };
    const row rows[] = {
        {1.0, 10573.0, 5.0},      {500.0, 5710.0, 5.0},        {1000.0, 1570.0, 5.0},
        {1500.0, 200.0, 2.0},     {1600.0, 120.0, 1.0},        {1700.0, 9.0, 0.5},
        {1750.0, 13.0, 0.5},      {1800.0, 14.0, 0.5},         {1900.0, -3.0, 1.0},
        {1950.0, 29.0, 1.0},      {2500.0, 1459.68, 0.01},     {3000.0, 4435.68, 0.01},
        {5000.0, 32339.68, 0.01}, {9999.0, 214047.3312, 0.01},
    };
    for (const row& r : rows) EXPECT_NEAR(delta_t_seconds(r.year), r.seconds, r.tolerance) << r.year;
}

// Inside 1850-2049 the value is the page's own polynomial and linear law, at the same instant.
TEST(DeltaT, OwnModelsInTheirYears) {
    for (double year = 1850.0; year < 1976.0; year += 0.37)
        EXPECT_EQ(
            delta_t_seconds(year),
            delta_t_polynomial_seconds((2451544.5 + (year - 2000.0) * 365.2425 - 2415020.0) / 36525.0))
            << year;
    for (int16_t year = 1976; year <= 2049; ++year) {
        EXPECT_EQ(delta_t_seconds(year + 0.0), delta_t_linear_seconds(year)) << year;
        EXPECT_EQ(delta_t_seconds(year + 0.999), delta_t_linear_seconds(year)) << year;
    }
    // The linear law's own 2000 value, and the polynomial's 1950 one.
    EXPECT_EQ(delta_t_seconds(2000.5), 66.0);
    EXPECT_NEAR(delta_t_seconds(1950.0), 28.301, 5e-4);
}

// No jump where two models or two pieces meet (the linear law's own 0.8 s step every January
// 1977-2049 aside): the joins of the models are continuous, the Espenak-Meeus pieces meet within
// a third of a second.
TEST(DeltaT, NoJumpWhereModelsMeet) {
    struct row {
        double year;
        double largest_step;
    };
    const row rows[] = {
        {-500.0, 0.3},  {500.0, 0.3},   {1600.0, 0.3},  {1700.0, 0.3}, {1800.0, 0.3},  // Espenak-Meeus
        {1850.0, 1e-6}, {2050.0, 1e-6}, {2150.0, 1e-6},                                // the blends' ends
    };
    for (const row& r : rows) {
        const double before = delta_t_seconds(std::nextafter(r.year, -1e9));
        EXPECT_NEAR(delta_t_seconds(r.year), before, r.largest_step) << r.year;
    }
    // Everywhere else, a hundredth of a year never moves Delta T by more than the slope allows:
    // at most 2 s (the parabola at the year 9999 climbs 53 s a year).
    int failures = 0;
    double previous = delta_t_seconds(1.0);
    for (int i = 1; i <= 999800; ++i) {
        const double year = 1.0 + i * 0.01;
        const double value = delta_t_seconds(year);
        const bool january_step = year > 1976.5 && year < 2050.0;
        if ((!std::isfinite(value) || (!january_step && std::abs(value - previous) > 2.0)) && ++failures < 10)
            ADD_FAILURE() << year << ": " << previous << " then " << value;
        previous = value;
    }
    EXPECT_EQ(failures, 0);
}

TEST(DeltaT, DecimalYears) {
    EXPECT_EQ(decimal_year_of_julian_date(2451544.5), 2000.0);
    EXPECT_NEAR(decimal_year_of_julian_date(2451544.5 + 366.0 / 2), 2000.5, 0.002);
    // 1 January 0h (proleptic Gregorian) of the years 1, 1504 and 9999.
    EXPECT_NEAR(decimal_year_of_julian_date(1721425.5), 1.0, 0.005);
    EXPECT_NEAR(decimal_year_of_julian_date(2270383.5), 1504.0, 0.005);
    EXPECT_NEAR(decimal_year_of_julian_date(5373119.5), 9999.0, 0.005);
}

// The observed Delta T between its table's values: published values at 1 July, which the table
// does not hold (USNO monthly values from 1975, Meeus' table 10.A at odd years before), within a
// few tenths of a second; the long-term model where nothing was observed.
TEST(DeltaT, ObservedBetweenTheTablesValues) {
    struct row {
        double year;
        double seconds;
        double tolerance;
    };
    const row rows[] = {
        {1975.5, 45.9820, 0.1}, {1980.5, 50.9761, 0.1}, {2000.5, 63.9799, 0.05}, {2005.5, 64.7995, 0.05},
        {2010.5, 66.2409, 0.05}, {2016.5, 68.3964, 0.05}, {2020.5, 69.4241, 0.1}, {2024.5, 69.1879, 0.05},
        // Between two published values of the older table: half-way, to the rounding of its seconds.
        {1621.0, 116.5, 1e-9}, {1901.0, -1.45, 1e-9},
    };
    for (const row& r : rows) EXPECT_NEAR(observed_delta_t_seconds(r.year), r.seconds, r.tolerance) << r.year;

    // The page's linear law is 16 s above it in 2024; the long-term model takes over far away.
    EXPECT_NEAR(delta_t_seconds(2024.5) - observed_delta_t_seconds(2024.5), 16.0, 0.1);
    for (const double year : {1.0, 1000.0, 1599.9, 2150.0, 5000.0, 9999.0})
        EXPECT_EQ(observed_delta_t_seconds(year), delta_t_seconds(year)) << year;
}

TEST(DeltaT, ObservedHasNoJump) {
    // Where the table begins and ends and its step changes, and every hundredth of a year. At 1600
    // two Espenak-Meeus pieces meet 0.25 s apart; over 2027-2049 the model blended into steps on
    // 1 January (0.8 s a year, weighted by at most a fifth).
    for (const double year : {1620.0, 1998.0, 2000.0, 2026.0, 2150.0})
        EXPECT_NEAR(observed_delta_t_seconds(year), observed_delta_t_seconds(std::nextafter(year, -1e9)), 1e-6)
            << year;
    int failures = 0;
    double previous = observed_delta_t_seconds(1590.0);
    for (double year = 1590.01; year < 2200.0; year += 0.01) {
        const double value = observed_delta_t_seconds(year);
        if ((!std::isfinite(value) || std::abs(value - previous) > 0.3) && ++failures < 10)
            ADD_FAILURE() << year << ": " << previous << " then " << value;
        previous = value;
    }
    EXPECT_EQ(failures, 0);
    EXPECT_TRUE(std::isnan(observed_delta_t_seconds(std::nan(""))));
}

}  // namespace
}  // namespace selk
