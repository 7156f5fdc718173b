#include "ephemeris/all_years_series.h"

#include <gtest/gtest.h>

#include <cmath>

#include "ephemeris/series.h"

namespace selk {
namespace {

double reduced_difference(double a, double b) {
    const double d = std::fmod(a - b + 540.0, 360.0) - 180.0;
    return std::fabs(d);
}

// J. Meeus, Astronomical Algorithms, 2nd ed., example 47.a: 1992 April 12, 0h TD.
TEST(AllYearsSeries, MeanElementsOfTheWorkedExample) {
    const mean_elements_of_date at = mean_elements_at(-0.077221081451);
    EXPECT_NEAR(reduce_degrees(at.moon_longitude), 134.290182, 1e-6);
    EXPECT_NEAR(reduce_degrees(at.elongation), 113.842304, 1e-6);
    EXPECT_NEAR(reduce_degrees(at.sun_anomaly), 97.643514, 1e-6);
    EXPECT_NEAR(reduce_degrees(at.moon_anomaly), 5.150833, 1e-6);
}

// Near J2000.0 the series are the page's own to a few thousandths of a degree; far from it the
// page's linear elements drift from them by the terms in T^2 and beyond (T = 80 is the year 9999).
TEST(AllYearsSeries, ThePagesSeriesNearJ2000AndNotFarAway) {
    struct row {
        double t;
        double least, most;  // degrees between the two elongations
    };
    const row rows[] = {
        {-1.5, 0.0, 0.005}, {-0.5, 0.0, 0.005}, {0.0, 0.0, 0.005}, {0.5, 0.0, 0.005},
        {-19.0, 0.3, 0.5},    // the year 100: 0.38 degrees
        {80.0, 13.0, 15.0},   // the year 9999: 14.05 degrees
    };
    for (const row& r : rows) {
        double sun = 0.0;
        double moon = 0.0;
        sun_longitude(r.t, sun);
        moon_longitude(r.t, moon);
        const double difference = reduced_difference(elongation_all_years(r.t), reduce_degrees(moon - sun));
        EXPECT_GE(difference, r.least) << r.t;
        EXPECT_LE(difference, r.most) << r.t;
    }
}

}  // namespace
}  // namespace selk
