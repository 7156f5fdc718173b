// The elongation of the Moon against ERFA, for every day of the calendar's years 1950-2049 at
// 11:00 UT, the time of day the page draws, and at other hours a local evening can give.
//
// Reference: the Earth from eraEpv00 (the Sun's geocentric direction is minus the Earth's
// heliocentric position, moved by the annual aberration of the Earth's barycentric velocity),
// the Moon from eraMoon98 (geocentric, GCRS, geometric: for the Moon light-time and aberration
// nearly cancel). Both are turned to the mean ecliptic and equinox of date with eraEcm06 and
// given the nutation in longitude of eraNut06a, which cancels in the difference. TT is UT plus
// the program's own Delta T model, so that the figures measure the series alone; the model is
// within about 35 s of the observed and predicted Delta T over these years, which moves the
// elongation by at most 0.005 degrees.

#include <erfa.h>
#include <erfam.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "calendar/delta_t.h"
#include "calendar/time_argument.h"
#include "ephemeris/phase_shape.h"

namespace selk {
namespace {

constexpr double degrees_per_radian = 180.0 / 3.14159265358979323846;

// Ecliptic longitude of date in degrees (0-360) of a GCRS vector at the TT date 2400000.5 + mjd.
double longitude_of_date(double mjd, double gcrs[3]) {
    double ecliptic_matrix[3][3];
    eraEcm06(ERFA_DJM0, mjd, ecliptic_matrix);
    double ecliptic[3];
    eraRxp(ecliptic_matrix, gcrs, ecliptic);
    double dpsi = 0.0;
    double deps = 0.0;
    eraNut06a(ERFA_DJM0, mjd, &dpsi, &deps);
    const double lambda = std::atan2(ecliptic[1], ecliptic[0]) + dpsi;
    return eraAnp(lambda) * degrees_per_radian;
}

// The Delta T of the reference: the page's own models (the polynomial's argument at 0h), or the
// long-term one at the instant.
double reference_delta_t(delta_t_model model, int y, double jd0, double jd_ut) {
    if (model == delta_t_model::long_term) return delta_t_seconds(decimal_year_of_julian_date(jd_ut));
    return y > 1975 ? delta_t_linear(static_cast<int16_t>(y))
                    : delta_t_polynomial((jd0 - 2415020.0) / 36525.0) * 86400.0;
}

// The reference elongation in degrees (0-360) at a whole hour of UT of a date.
double reference_elongation(int y, int m, int d, int hour, delta_t_model model = delta_t_model::own) {
    double djm0 = 0.0;
    double mjd = 0.0;
    EXPECT_EQ(eraCal2jd(y, m, d, &djm0, &mjd), 0);
    const double mjd_ut = mjd + hour / 24.0;
    const double delta_t = reference_delta_t(model, y, djm0 + mjd, djm0 + mjd_ut);
    const double mjd_tt = mjd_ut + delta_t / 86400.0;

    double heliocentric[2][3];
    double barycentric[2][3];
    eraEpv00(ERFA_DJM0, mjd_tt, heliocentric, barycentric);
    double sun[3];
    const double distance = eraPm(heliocentric[0]);
    for (int i = 0; i < 3; ++i) sun[i] = -heliocentric[0][i] / distance + barycentric[1][i] / ERFA_DC;

    double moon[2][3];
    eraMoon98(ERFA_DJM0, mjd_tt, moon);

    const double e = longitude_of_date(mjd_tt, moon[0]) - longitude_of_date(mjd_tt, sun);
    return e < 0.0 ? e + 360.0 : e;
}

// The largest difference, in Moon columns, between the pictures of two phase shapes over the
// 56 rows of the disc; a row of half-width r puts position f on column 28 + trunc(r * f).
int column_difference(const phase_shape& a, const phase_shape& b) {
    int largest = 0;
    for (int i = 0; i < 56; ++i) {
        const auto r = static_cast<float>(std::sqrt((56 - i - 1) * i));
        const auto column = [r](float f) { return static_cast<int>(static_cast<double>(r) * f); };
        largest = std::max({largest, std::abs(column(a.dark_from) - column(b.dark_from)),
                            std::abs(column(a.dark_to) - column(b.dark_to)),
                            std::abs(column(a.edge_left) - column(b.edge_left)),
                            std::abs(column(a.edge_right) - column(b.edge_right))});
    }
    return largest;
}

// Whether two elongations fall into the same case: new Moon, full Moon, waxing or waning.
bool same_case(double e1, double e2) {
    const auto sort = [](double e) {
        if (e < 1.0 || e > 359.0) return 0;
        if (e > 179.0 && e < 181.0) return 1;
        return e < 180.0 ? 2 : 3;
    };
    return sort(e1) == sort(e2);
}

// How far the page's elongations lie from the reference over every day of some years.
struct accuracy_figures {
    std::size_t days = 0;
    double worst = 0.0;  // degrees
    int worst_date[3] = {};
    double p99 = 0.0;
    double rms = 0.0;
    int days_one_column_off = 0;
    int days_more_columns_off = 0;
    int days_other_case = 0;
};

accuracy_figures measure(const std::vector<int>& years, int hour, delta_t_model model) {
    namespace chr = std::chrono;
    accuracy_figures figures;
    std::vector<double> errors;
    for (const int y : years) {
        for (int m = 1; m <= 12; ++m) {
            const chr::year_month ym{chr::year{y}, chr::month{static_cast<unsigned>(m)}};
            const auto last = static_cast<int>(unsigned{(ym / chr::last).day()});
            for (int d = 1; d <= last; ++d) {
                const double e =
                    elongation_degrees(static_cast<int16_t>(y), static_cast<int16_t>(m),
                                       static_cast<int16_t>(d), static_cast<int16_t>(hour), 0, 0, model);
                const double reference = reference_elongation(y, m, d, hour, model);
                double error = e - reference;
                if (error > 180.0) error -= 360.0;
                if (error < -180.0) error += 360.0;
                errors.push_back(std::fabs(error));
                if (!same_case(e, reference)) {
                    ++figures.days_other_case;
                } else {
                    const int columns = column_difference(phase_shape_for_elongation(e),
                                                          phase_shape_for_elongation(reference));
                    figures.days_one_column_off += columns == 1;
                    figures.days_more_columns_off += columns > 1;
                }
                if (std::fabs(error) > figures.worst) {
                    figures.worst = std::fabs(error);
                    figures.worst_date[0] = y;
                    figures.worst_date[1] = m;
                    figures.worst_date[2] = d;
                }
            }
        }
    }
    std::sort(errors.begin(), errors.end());
    figures.days = errors.size();
    figures.p99 = errors[errors.size() * 99 / 100];
    double sum_squares = 0.0;
    for (const double e : errors) sum_squares += e * e;
    figures.rms = std::sqrt(sum_squares / static_cast<double>(errors.size()));
    return figures;
}

void print(const std::string& what, const accuracy_figures& f) {
    std::printf(
        "%s: elongation error over %zu days: largest %.4f deg (%04d-%02d-%02d), "
        "99th percentile %.4f deg, rms %.4f deg\n",
        what.c_str(), f.days, f.worst, f.worst_date[0], f.worst_date[1], f.worst_date[2], f.p99, f.rms);
    std::printf(
        "%s: pictures: %d days with a column one pixel off on some row, %d more than "
        "one, %d days sorted into another case (new, waxing, full, waning)\n",
        what.c_str(), f.days_one_column_off, f.days_more_columns_off, f.days_other_case);
}

std::vector<int> years_from(int first, int last, int step) {
    std::vector<int> years;
    for (int y = first; y <= last; y += step) years.push_back(y);
    return years;
}

// Every day of 1950-2049 at one whole hour of UT; the page's own hour is 11.
class EphemerisAccuracy : public ::testing::TestWithParam<int> {};

TEST_P(EphemerisAccuracy, ElongationAgainstErfa) {
    const int hour = GetParam();
    const accuracy_figures f = measure(years_from(1950, 2049, 1), hour, delta_t_model::own);
    char what[16];
    std::snprintf(what, sizeof what, "%02d:00 UT", hour);
    print(what, f);
    EXPECT_EQ(f.days, 36525u);
    // Just above the largest figures measured with ERFA 2.0.0 at any of these hours.
    EXPECT_LT(f.worst, 0.66);
    EXPECT_LT(f.p99, 0.48);
    EXPECT_EQ(f.days_more_columns_off, 0);
}

// 20:00 in the zones of UTC-4, UTC-10, UTC+9 (the page's own instant) and UTC+2.
INSTANTIATE_TEST_SUITE_P(HoursOfUt, EphemerisAccuracy, ::testing::Values(0, 6, 11, 18),
                         [](const ::testing::TestParamInfo<int>& hour_case) {
                             return "at" + std::to_string(hour_case.param) + "h";
                         });

// The months only the options reach, with the long-term Delta T on both sides, so that the
// figures measure the series far from J2000.0: every day of every 10th year at 11:00 UT, before
// 1850 and after 2049, where the long-term Delta T is not the page's own.
struct year_span {
    int first, last;
    std::size_t days;
    double worst, p99;  // degrees, just above the figures measured with ERFA 2.0.0
};

class EphemerisAccuracyLongTerm : public ::testing::TestWithParam<year_span> {};

TEST_P(EphemerisAccuracyLongTerm, ElongationAgainstErfa) {
    const year_span span = GetParam();
    const accuracy_figures f = measure(years_from(span.first, span.last, 10), 11, delta_t_model::long_term);
    print(std::to_string(span.first) + "-" + std::to_string(span.last) + ", every 10th year, 11:00 UT", f);
    EXPECT_EQ(f.days, span.days);
    EXPECT_LT(f.worst, span.worst);
    EXPECT_LT(f.p99, span.p99);
    EXPECT_EQ(f.days_more_columns_off, 0);
}

// Near J2000.0 the bounds are 0.66 and 0.48 degrees: the series lose little over ten centuries.
INSTANTIATE_TEST_SUITE_P(OldAndFarYears, EphemerisAccuracyLongTerm,
                         ::testing::Values(year_span{1000, 1800, 29599, 0.77, 0.56},
                                           year_span{2050, 3000, 35080, 0.68, 0.48}),
                         [](const ::testing::TestParamInfo<year_span>& span) {
                             return "from" + std::to_string(span.param.first) + "to" +
                                    std::to_string(span.param.last);
                         });

}  // namespace
}  // namespace selk
