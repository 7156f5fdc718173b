// The instants of the principal phases against ERFA: every new Moon, first quarter, full Moon
// and last quarter of 1900-2100, found again by root-finding on ERFA's Sun and Moon.
//
// Reference: the phase is the instant at which the apparent geocentric longitude of the Moon,
// less the Sun's, is 0, 90, 180 or 270 degrees on the ecliptic of date (erfa_sky.h). Times are
// TT on both sides: the figures measure the phase series alone, not Delta T.

#include <erfa.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "ephemeris/erfa_sky.h"
#include "ephemeris/phase_times.h"

namespace selk {
namespace {

constexpr double seconds_per_day = 86400.0;

// The apparent elongation of the Moon in degrees, -180 to 180 around the phase's own angle, at
// the Julian date jd (TT).
double elongation_from_phase(double jd, lunar_phase phase) {
    return test::angle_difference(test::erfa_elongation(jd), 90.0 * static_cast<int>(phase));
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

double jd_of(int year) { return test::erfa_julian_date(year, 1, 1); }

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

// Delta T observed at 1 July of the years 2000-2025 (the USNO's published values), seconds.
constexpr double mid_year_delta_t[26] = {
    63.9799, 64.2117, 64.4132, 64.5512, 64.6530, 64.7995, 64.9895, 65.3413, 65.6288,
    65.9509, 66.2409, 66.4749, 66.7708, 67.1266, 67.4858, 67.8606, 68.3964, 68.8245,
    69.1134, 69.3582, 69.4241, 69.3514, 69.2527, 69.2201, 69.1879, 69.1406,
};

// One line of --phases: "2000-01-06 18:14 +0000  new Moon".
struct listed_phase {
    double jd_ut = 0.0;  // the minute listed
    lunar_phase phase = lunar_phase::new_moon;
};

std::vector<listed_phase> phases_listed_in_utc(int year) {
    const std::string command = "TZ=UTC " + std::string(SELK_PROGRAM) +
                                " --phases --months=12 --month=" + std::to_string(year) + "-01";
    std::vector<listed_phase> listed;
    FILE* out = popen(command.c_str(), "r");
    if (out == nullptr) return listed;
    char line[128];
    while (std::fgets(line, sizeof line, out) != nullptr) {
        int y = 0, mo = 0, d = 0, h = 0, mi = 0;
        char name[32] = {};
        if (std::sscanf(line, "%d-%d-%d %d:%d +0000 %31[^\n]", &y, &mo, &d, &h, &mi, name) != 6) continue;
        const std::string phase_text = name;
        lunar_phase phase = lunar_phase::new_moon;
        for (const lunar_phase p : {lunar_phase::new_moon, lunar_phase::first_quarter, lunar_phase::full_moon,
                                    lunar_phase::last_quarter})
            if (phase_text.find(phase_name(p)) == 0) phase = p;
        listed.push_back({test::erfa_julian_date(y, mo, d) + (h * 60 + mi) / 1440.0, phase});
    }
    pclose(out);
    return listed;
}

// The instants --phases lists for 2000-2025 against an almanac's: ERFA's instant in TT less the
// observed Delta T. The list has no bias (a Delta T from the page's linear law put it 9 s early on
// average, and a quarter of the 2020s phases a minute early); what remains is the series' own
// scatter and the rounding to the minute.
TEST(PhaseTimesAccuracy, ListedMinutesOf2000To2025HaveNoBias) {
    double sum = 0.0;
    int count = 0, minute_early = 0, minute_late = 0;
    for (int year = 2000; year <= 2025; ++year) {
        const double delta_t_days = mid_year_delta_t[year - 2000] / seconds_per_day;
        for (const listed_phase& listed : phases_listed_in_utc(year)) {
            const double almanac =
                reference_instant(listed.jd_ut + delta_t_days, listed.phase) - delta_t_days;
            const double almanac_minute = std::floor(almanac * 1440.0 + 0.5) / 1440.0;
            sum += (listed.jd_ut - almanac) * seconds_per_day;
            ++count;
            minute_early += listed.jd_ut < almanac_minute - 1e-6;
            minute_late += listed.jd_ut > almanac_minute + 1e-6;
        }
    }
    const double mean = sum / count;
    std::printf("2000-2025: %d phases listed; mean listed - almanac %.1f s; %d a minute early, %d late\n",
                count, mean, minute_early, minute_late);
    EXPECT_GT(count, 1280);  // 26 years of 12.37 lunations, four phases each
    EXPECT_LT(std::fabs(mean), 3.0);
    EXPECT_LT(minute_early + minute_late, count / 5);
}

}  // namespace
}  // namespace selk
