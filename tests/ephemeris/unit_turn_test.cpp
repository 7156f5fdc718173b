#include "ephemeris/unit_turn.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace selk {
namespace {

// The cosine and sine in long double: the angle reduced exactly (fmod is), then the library's.
struct exact_turn {
    long double c, s;
};
exact_turn reference(double degrees) {
    const long double pi = 3.141592653589793238462643383279502884L;
    const long double r = std::fmod(static_cast<long double>(degrees), 360.0L) * (pi / 180.0L);
    return {std::cos(r), std::sin(r)};
}

TEST(UnitTurn, CosineAndSineOfDegreesWithinTwoUnitsInTheLastPlace) {
    // clang-format off
    const double angles[] = {
        0.0, 1e-12, 0.5, 30.0, 44.999999999999, 45.0, 45.000000000001, 60.0, 89.99, 123.456,
        179.9999, 200.0, 269.5, 314.9, 359.999999,
        -0.25, -45.0, -90.5, -181.0, -3000.75,
        130123.456789,   // a sidereal time a year into a search, many turns on
        36000000.3,      // the Moon's mean elongation near the year 9999
        -2500000.125,
    };
    // clang-format on
    for (const double a : angles) {
        const turn t = turn_of_degrees(a);
        const exact_turn e = reference(a);
        // Two units in the last place of a value near 1.
        EXPECT_NEAR(t.c, static_cast<double>(e.c), 4.5e-16) << a << " degrees";
        EXPECT_NEAR(t.s, static_cast<double>(e.s), 4.5e-16) << a << " degrees";
    }
}

TEST(UnitTurn, ASweepOfTwoTurnsNearZeroAndFarOut) {
    // Every 0.0137 degrees over two turns, at 0 and at a year's sidereal time: every octant and
    // both ends of the reduction's range many times over.
    for (const double offset : {-360.0, 131400.0}) {
        double worst = 0.0, worst_at = 0.0;
        for (int k = 0; k < 52555; ++k) {
            const double a = offset + 0.0137 * k;
            const turn t = turn_of_degrees(a);
            const exact_turn e = reference(a);
            const double error = std::fmax(std::fabs(t.c - static_cast<double>(e.c)), std::fabs(t.s - static_cast<double>(e.s)));
            if (error > worst) {
                worst = error;
                worst_at = a;
            }
        }
        EXPECT_LE(worst, 4.5e-16) << "at " << worst_at << " degrees";
    }
}

TEST(UnitTurn, WholeQuarterTurnsAreExact) {
    struct quarter_case {
        double degrees;
        double c, s;
    };
    const quarter_case cases[] = {
        {0.0, 1.0, 0.0},    {90.0, 0.0, 1.0},   {180.0, -1.0, 0.0},     {270.0, 0.0, -1.0},
        {-90.0, 0.0, -1.0}, {360.0, 1.0, 0.0},  {-180.0, -1.0, 0.0},    {129600.0, 1.0, 0.0},
        {129690.0, 0.0, 1.0},
    };
    for (const quarter_case& q : cases) {
        const turn t = turn_of_degrees(q.degrees);
        EXPECT_EQ(t.c, q.c) << q.degrees << " degrees";
        EXPECT_EQ(t.s, q.s) << q.degrees << " degrees";
    }
}

TEST(UnitTurn, NoAngleBeyondTheReductionsReach) {
    for (const double a : {std::nan(""), 1e300, -1e18, std::numeric_limits<double>::infinity()}) {
        const turn t = turn_of_degrees(a);
        EXPECT_TRUE(std::isnan(t.c) && std::isnan(t.s)) << a;
    }
}

TEST(UnitTurn, ProductsAddTheAngles) {
    const turn sum = turn_of_degrees(30.0) * turn_of_degrees(15.0);
    const turn back = sum * conjugate(turn_of_degrees(15.0));
    EXPECT_NEAR(sum.c, std::cos(45.0 * 3.14159265358979323846 / 180), 1e-15);
    EXPECT_NEAR(sum.s, std::sin(45.0 * 3.14159265358979323846 / 180), 1e-15);
    EXPECT_NEAR(back.c, turn_of_degrees(30.0).c, 1e-15);
    EXPECT_NEAR(back.s, turn_of_degrees(30.0).s, 1e-15);
}

}  // namespace
}  // namespace selk
