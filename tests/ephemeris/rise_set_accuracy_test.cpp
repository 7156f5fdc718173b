// Moonrise and moonset against an almanac computation on ERFA, for places on every continent
// from 65 degrees south to 65 degrees north.
//
// Reference: eraMoon98's geocentric Moon less its motion over the light time, turned to the
// terrestrial frame with the IAU 2006/2000A precession-nutation (eraPnm06a) and the apparent
// sidereal time (eraGst06, no polar motion); the observer on the WGS 84 ellipsoid (eraGd2gc) at
// sea level. The event is the upper limb (the Moon's mean radius, 1737.4 km, seen from the
// observer) on the horizon lowered by 34' of refraction, found by sampling every five minutes and
// bisecting to a tenth of a second. UT1 is taken as UT and Delta T as the program's, so the
// figures measure the Moon and the search alone.

#include <erfa.h>
#include <erfam.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "calendar/day_number.h"
#include "ephemeris/moon_position.h"
#include "ephemeris/rise_set.h"

namespace selk {
namespace {

constexpr double radians_per_degree = 3.14159265358979323846 / 180.0;
constexpr double seconds_per_day = 86400.0;
constexpr double moon_radius_au = 1737.4e3 / ERFA_DAU;
constexpr double refraction_radians = 34.0 / 60.0 * radians_per_degree;

// The observer's almanac: the upper limb's apparent altitude (radians, 34' refraction) at UT.
class almanac {
public:
    explicit almanac(const geographic_place& place) : place_(place) {
        double xyz[3];
        eraGd2gc(ERFA_WGS84, place.longitude_degrees * radians_per_degree, place.latitude_degrees * radians_per_degree,
                 0.0, xyz);
        for (int i = 0; i < 3; ++i) observer_[i] = xyz[i] / ERFA_DAU;
        const double phi = place.latitude_degrees * radians_per_degree;
        const double lambda = place.longitude_degrees * radians_per_degree;
        up_[0] = std::cos(phi) * std::cos(lambda);
        up_[1] = std::cos(phi) * std::sin(lambda);
        up_[2] = std::sin(phi);
    }

    double upper_limb_altitude(double jd_ut) const {
        const double jd_tt = terrestrial_time_of(jd_ut);
        double moon_pv[2][3];
        eraMoon98(jd_tt, 0.0, moon_pv);
        const double light_time = eraPm(moon_pv[0]) / ERFA_DC;
        double moon[3];
        for (int i = 0; i < 3; ++i) moon[i] = moon_pv[0][i] - moon_pv[1][i] * light_time;
        double npb[3][3], polar[3][3], to_earth[3][3];
        eraPnm06a(jd_tt, 0.0, npb);
        eraIr(polar);
        double dpsi = 0.0, deps = 0.0;
        eraNut06a(jd_tt, 0.0, &dpsi, &deps);
        const double equation_of_equinoxes = dpsi * std::cos(eraObl06(jd_tt, 0.0) + deps);
        eraC2teqx(npb, eraGmst06(jd_ut, 0.0, jd_tt, 0.0) + equation_of_equinoxes, polar, to_earth);
        double terrestrial[3];
        eraRxp(to_earth, moon, terrestrial);
        double topocentric[3];
        for (int i = 0; i < 3; ++i) topocentric[i] = terrestrial[i] - observer_[i];
        const double distance = eraPm(topocentric);
        const double altitude = std::asin(eraPdp(topocentric, const_cast<double*>(up_)) / distance);
        return altitude + std::asin(moon_radius_au / distance) + refraction_radians;
    }

    // Every event in [from, to), UT Julian dates.
    std::vector<horizon_event> events(double from, double to) const {
        std::vector<horizon_event> found;
        const double step = 5.0 / 1440;
        double a = from, fa = upper_limb_altitude(a);
        while (a < to) {
            const double b = std::min(to, a + step), fb = upper_limb_altitude(b);
            if ((fa > 0) != (fb > 0)) {
                double lo = a, hi = b, flo = fa;
                while (hi - lo > 0.1 / seconds_per_day) {
                    const double mid = (lo + hi) / 2, fm = upper_limb_altitude(mid);
                    if ((fm > 0) == (flo > 0)) {
                        lo = mid;
                        flo = fm;
                    } else {
                        hi = mid;
                    }
                }
                found.push_back({(lo + hi) / 2, fb > 0 ? horizon_crossing::rise : horizon_crossing::set});
            }
            a = b;
            fa = fb;
        }
        return found;
    }

private:
    geographic_place place_;
    double observer_[3]{};
    double up_[3]{};
};

struct place_case {
    const char* name;
    geographic_place place;
    int16_t year, month;  // two months from the first of this one
};

// clang-format off
constexpr place_case places[] = {
    {"Tokyo",           { 35.68,  139.69}, 2027,  1},
    {"Sydney",          {-33.87,  151.21}, 1993,  5},
    {"Reykjavik",       { 64.15,  -21.94}, 2027,  6},
    {"Fairbanks",       { 64.84, -147.72}, 2031, 12},
    {"Ushuaia",         {-54.80,  -68.30}, 2010,  3},
    {"Esperanza Base",  {-63.40,  -57.00}, 2000,  7},
    {"Quito",           { -0.18,  -78.47}, 1975, 10},
    {"Nairobi",         { -1.29,   36.82}, 2050,  2},
    {"Cape Town",       {-33.92,   18.42}, 1960,  8},
    {"London",          { 51.51,   -0.13}, 2015,  3},
    {"New York",        { 40.71,  -74.01}, 2088, 11},
    {"Singapore",       {  1.35,  103.82}, 2100,  4},
    // Far from today Delta T moves by most of a minute a year; both sides take the same.
    {"Tokyo in 9000",   { 35.68,  139.69}, 9000,  1},
};
// clang-format on

TEST(RiseSetAccuracy, EveryEventWithinAMinuteOfTheAlmanac) {
    double worst_seconds = 0.0;
    for (const place_case& c : places) {
        SCOPED_TRACE(c.name);
        const double from = day_number(c.year, c.month, 1) - 0.5;
        const double to = from + 61.0;
        const std::vector<horizon_event> expected = almanac(c.place).events(from, to);
        const std::vector<horizon_event> seen = moon_rises_and_sets(c.place, from, to).events;
        ASSERT_EQ(seen.size(), expected.size());
        double worst_here = 0.0;
        for (std::size_t i = 0; i < seen.size(); ++i) {
            EXPECT_EQ(seen[i].crossing, expected[i].crossing) << "event " << i;
            const double off = std::abs(seen[i].jd_ut - expected[i].jd_ut) * seconds_per_day;
            EXPECT_LT(off, 60.0) << "event " << i << " at JD " << expected[i].jd_ut;
            worst_here = std::max(worst_here, off);
        }
        std::printf("%-15s %4d-%02d  %3zu events, worst %5.1f s\n", c.name, c.year, c.month, seen.size(), worst_here);
        worst_seconds = std::max(worst_seconds, worst_here);
    }
    std::printf("worst of all: %.1f s\n", worst_seconds);
}

// Whether the Moon is up at the start agrees with the almanac at every place.
TEST(RiseSetAccuracy, UpAtTheStartAsTheAlmanacHasIt) {
    for (const place_case& c : places) {
        const double from = day_number(c.year, c.month, 1) - 0.5 + 0.3;
        EXPECT_EQ(moon_rises_and_sets(c.place, from, from + 1).up_at_start,
                  almanac(c.place).upper_limb_altitude(from) > 0)
            << c.name;
    }
}

}  // namespace
}  // namespace selk
