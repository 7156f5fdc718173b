// The elongation of the Moon against ERFA (erfa_sky.h), for every day of the calendar's years
// 1950-2049 at 11:00 UT, the time of day the page draws, and at other hours a local evening can
// give; with the long-term Delta T, for days of the years 1-9999.
//
// TT is the page's own: the T its series are evaluated at, so that the figures measure the series
// alone. Over 1950-2049 the page's Delta T is within about 35 s of the observed and predicted
// one, which moves the elongation by at most 0.005 degrees.

#include <erfa.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "calendar/delta_t.h"
#include "calendar/time_argument.h"
#include "ephemeris/all_years_series.h"
#include "ephemeris/erfa_sky.h"
#include "ephemeris/phase_shape.h"

namespace selk {
namespace {

using test::sun_theory;

constexpr double j2000 = 2451545.0;
constexpr double days_per_century = 36525.0;

// The reference elongation in degrees (0-360) at a whole hour of UT of a date, at the page's TT.
double reference_elongation(int y, int m, int d, int hour, delta_t_model model,
                            sun_theory sun = sun_theory::epv00) {
    const astro_date date{static_cast<int16_t>(y), static_cast<int8_t>(m), static_cast<int8_t>(d)};
    const double t = time_argument_by(model, date, {static_cast<int8_t>(hour), 0, 0.0f});
    return test::erfa_elongation(j2000 + t * days_per_century, sun);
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

accuracy_figures measure(const std::vector<int>& years, int hour, delta_t_model model,
                         sun_theory sun = sun_theory::epv00) {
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
                const double reference = reference_elongation(y, m, d, hour, model, sun);
                const double error = test::angle_difference(e, reference);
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

// Near J2000.0 the bounds are 0.66 and 0.48 degrees: on the mean elements with their higher powers
// the series lose nothing over ten centuries.
INSTANTIATE_TEST_SUITE_P(OldAndFarYears, EphemerisAccuracyLongTerm,
                         ::testing::Values(year_span{1000, 1800, 29599, 0.67, 0.52},
                                           year_span{2050, 3000, 35080, 0.63, 0.45}),
                         [](const ::testing::TestParamInfo<year_span>& span) {
                             return "from" + std::to_string(span.param.first) + "to" +
                                    std::to_string(span.param.last);
                         });

// Every day of every 100th year of the calendar (1, 101, ... 9901, and 9999) with the long-term
// Delta T: the series on the mean elements with their higher powers of time stay within a degree
// of the reference however far from J2000.0. The page's linear elements alone are 14-17 degrees
// off in the last centuries.
TEST(EphemerisAccuracyAllYears, EveryDayOfEveryHundredthYearWithinADegree) {
    std::vector<int> years = years_from(1, 9901, 100);
    years.push_back(9999);
    const accuracy_figures f = measure(years, 11, delta_t_model::long_term);
    print("1-9999, every 100th year, 11:00 UT", f);
    EXPECT_EQ(f.days, 36865u);
    EXPECT_LT(f.worst, 1.0);
    EXPECT_EQ(f.days_more_columns_off, 0);
}

// Every day of every year 1-9999, a millennium at a time, against the reference with either of
// ERFA's planetary theories for the Sun (eraEpv00, eraPlan94); run by hand for docs/accuracy.md
// (--gtest_also_run_disabled_tests; a few minutes).
TEST(EphemerisAccuracyAllYears, DISABLED_EveryDayOfEveryYear) {
    for (int first = 1; first <= 9999; first += 1000) {
        const int last = std::min(first + 999, 9999);
        const std::string span = std::to_string(first) + "-" + std::to_string(last) + ", every day";
        print(span + ", Sun of eraEpv00", measure(years_from(first, last, 1), 11, delta_t_model::long_term));
        print(span + ", Sun of eraPlan94",
              measure(years_from(first, last, 1), 11, delta_t_model::long_term, sun_theory::plan94));
    }
}

// How far apart two published sets of mean elements put the Moon far from today: the page's
// series on Meeus' ELP-2000/82 polynomials against the same series on the IERS 2003 fundamental
// arguments (Simon et al. 1994, eraFa*03), at 0h TT of every 10th day; printed for
// docs/accuracy.md (--gtest_also_run_disabled_tests). The elongation grows 0.508 degrees an hour.
TEST(EphemerisAccuracyAllYears, DISABLED_SpreadOfTheMeanElements) {
    const auto degrees = [](double radians) { return radians * 180.0 / 3.14159265358979323846; };
    for (int first = 1; first <= 9999; first += 1000) {
        const int last = std::min(first + 999, 9999);
        const double from = test::erfa_julian_date(first, 1, 1);
        const double to = test::erfa_julian_date(last + 1, 1, 1);
        double largest = 0.0;
        for (double jd = from; jd < to; jd += 10.0) {
            const double t = (jd - j2000) / days_per_century;
            mean_elements_of_date simon{};
            simon.elongation = degrees(eraFad03(t));
            simon.sun_anomaly = degrees(eraFalp03(t));
            simon.moon_anomaly = degrees(eraFal03(t));
            simon.moon_longitude = degrees(eraFaf03(t) + eraFaom03(t));
            simon.sun_longitude = simon.moon_longitude - simon.elongation;
            const double e_simon = moon_longitude_all_years(simon) - sun_longitude_all_years(simon);
            largest = std::max(largest, std::fabs(test::angle_difference(elongation_all_years(t), e_simon)));
        }
        std::printf("%d-%d: the two sets of mean elements differ by up to %.3f deg, %.2f h of the Moon\n",
                    first, last, largest, largest / 0.508);
    }
}

}  // namespace
}  // namespace selk
