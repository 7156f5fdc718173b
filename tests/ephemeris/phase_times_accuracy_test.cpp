// The instants of the principal phases against ERFA: every new Moon, first quarter, full Moon
// and last quarter of 1900-2100, found again by root-finding on ERFA's Sun and Moon.
//
// Reference: the phase is the instant at which the apparent geocentric longitude of the Moon,
// less the Sun's, is 0, 90, 180 or 270 degrees (both on the ecliptic of date). The Sun's
// direction is minus the heliocentric Earth of eraEpv00 with the annual aberration of the Earth's
// barycentric velocity; the Moon is eraMoon98's geocentric position less its geocentric motion
// over the light time (the annual aberration of the Moon and its barycentric light-time cancel
// but for that). Both go to the ecliptic of date with eraEcm06; the nutation in longitude is the
// same for both and cancels. Times are TT on both sides: the figures measure the phase series
// alone, not Delta T.

#include <erfa.h>
#include <erfam.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "ephemeris/phase_times.h"

namespace selk {
namespace {

constexpr double degrees_per_radian = 180.0 / 3.14159265358979323846;
constexpr double seconds_per_day = 86400.0;

// Ecliptic longitude of date in degrees of a GCRS vector at the TT date 2400000.5 + mjd.
double longitude_of_date(double mjd, const double gcrs[3]) {
    double ecliptic_matrix[3][3];
    eraEcm06(ERFA_DJM0, mjd, ecliptic_matrix);
    double ecliptic[3];
    eraRxp(ecliptic_matrix, const_cast<double*>(gcrs), ecliptic);
    return std::atan2(ecliptic[1], ecliptic[0]) * degrees_per_radian;
}

// The apparent elongation of the Moon (Moon less Sun) in degrees, -180 to 180 around the phase's
// own angle, at the Julian date jd (TT).
double elongation_from_phase(double jd, lunar_phase phase) {
    const double mjd = jd - ERFA_DJM0;
    double heliocentric[2][3];
    double barycentric[2][3];
    eraEpv00(ERFA_DJM0, mjd, heliocentric, barycentric);
    double sun[3];
    const double sun_distance = eraPm(heliocentric[0]);
    for (int i = 0; i < 3; ++i) sun[i] = -heliocentric[0][i] / sun_distance + barycentric[1][i] / ERFA_DC;

    double moon_pv[2][3];
    eraMoon98(ERFA_DJM0, mjd, moon_pv);
    const double light_time = eraPm(moon_pv[0]) / ERFA_DC;  // days
    double moon[3];
    for (int i = 0; i < 3; ++i) moon[i] = moon_pv[0][i] - moon_pv[1][i] * light_time;

    double e = longitude_of_date(mjd, moon) - longitude_of_date(mjd, sun) - 90.0 * static_cast<int>(phase);
    e = std::fmod(e, 360.0);
    if (e > 180.0) e -= 360.0;
    if (e < -180.0) e += 360.0;
    return e;
}

// The reference instant (JD, TT) of the phase near the guess, by the secant method.
double reference_instant(double guess, lunar_phase phase) {
    double t0 = guess - 0.01, t1 = guess + 0.01;
    double e0 = elongation_from_phase(t0, phase), e1 = elongation_from_phase(t1, phase);
    for (int step = 0; step < 20 && std::fabs(t1 - t0) > 1e-8; ++step) {
        const double t2 = t1 - e1 * (t1 - t0) / (e1 - e0);
        t0 = t1;
        e0 = e1;
        t1 = t2;
        e1 = elongation_from_phase(t1, phase);
    }
    return t1;
}

struct error_figures {
    std::size_t count = 0;
    double largest = 0.0;  // seconds
    double p99 = 0.0;
    double rms = 0.0;
    phase_event worst{};
};

error_figures compare(double jd_from, double jd_to) {
    error_figures figures;
    std::vector<double> errors;
    double sum_squares = 0.0;
    for (const phase_event& event : phases_between_tt(jd_from, jd_to)) {
        const double error = (event.jde - reference_instant(event.jde, event.phase)) * seconds_per_day;
        errors.push_back(std::fabs(error));
        sum_squares += error * error;
        if (std::fabs(error) > figures.largest) {
            figures.largest = std::fabs(error);
            figures.worst = event;
        }
    }
    std::sort(errors.begin(), errors.end());
    figures.count = errors.size();
    if (!errors.empty()) {
        figures.p99 = errors[errors.size() * 99 / 100];
        figures.rms = std::sqrt(sum_squares / static_cast<double>(errors.size()));
    }
    return figures;
}

void print(const char* years, const error_figures& f) {
    int y = 0, m = 0, d = 0;
    double fraction = 0.0;
    eraJd2cal(f.worst.jde, 0.0, &y, &m, &d, &fraction);
    std::printf(
        "%s: %zu phases; error largest %.1f s (%s of %04d-%02d-%02d), 99th percentile %.1f s, "
        "rms %.1f s\n",
        years, f.count, f.largest, std::string(phase_name(f.worst.phase)).c_str(), y, m, d, f.p99, f.rms);
}

double jd_of(int year) {
    double djm0 = 0.0, mjd = 0.0;
    eraCal2jd(year, 1, 1, &djm0, &mjd);
    return djm0 + mjd;
}

TEST(PhaseTimesAccuracy, EveryPhaseOf1900To2100WithinAMinute) {
    const error_figures figures = compare(jd_of(1900), jd_of(2101));
    print("1900-2100", figures);
    // 201 years of 12.37 lunations, four phases each.
    EXPECT_GT(figures.count, 9940u);
    EXPECT_LT(figures.count, 9960u);
    EXPECT_LE(figures.largest, 60.0);
}

// Far from the present both sources extrapolate the same kind of mean elements, so this is their
// agreement, not the accuracy of either; it catches a fault in the terms in T^2 and beyond.
TEST(PhaseTimesAccuracy, AgreementAThousandYearsAway) {
    for (const auto& [from, to] : {std::pair{1000, 1100}, std::pair{2900, 3000}}) {
        const error_figures figures = compare(jd_of(from), jd_of(to));
        const std::string years = std::to_string(from) + "-" + std::to_string(to - 1);
        print(years.c_str(), figures);
        EXPECT_LE(figures.largest, 60.0) << years;
    }
}

// The same at the ends of the years 1-9999, run by hand for docs/accuracy.md
// (--gtest_also_run_disabled_tests).
TEST(PhaseTimesAccuracy, DISABLED_AgreementAtTheEndsOfTheCalendar) {
    for (const auto& [from, to] : {std::pair{1, 101}, std::pair{1000, 1100}, std::pair{2900, 3000},
                                   std::pair{5000, 5100}, std::pair{9900, 10000}}) {
        const error_figures figures = compare(jd_of(from), jd_of(to));
        print((std::to_string(from) + "-" + std::to_string(to - 1)).c_str(), figures);
    }
}

}  // namespace
}  // namespace selk
