// The time argument T of the longitude series: the Julian date at 0h of the day, Delta T and the
// time of day, in Julian centuries of TT from J2000.0.

#include "calendar/time_argument.h"

#include "calendar/day_number.h"
#include "calendar/fixed_width.h"

#include <array>

namespace selk {
namespace {

// The integer day number counts from noon; the Julian date at 0h is half a day earlier.
inline constexpr double noon_to_midnight_days = 0.5;

inline constexpr double delta_t_polynomial_epoch = 2415020.0;  // JD from which t is counted
inline constexpr double j2000 = 2451545.0;                     // JD of J2000.0, where T is 0
inline constexpr double seconds_per_day = 86400.0;
inline constexpr int16_t last_polynomial_year = 1975;
inline constexpr int16_t linear_law_year = 1990;    // the year in which the linear law gives
inline constexpr double linear_law_seconds = 58.0;  // this many seconds,
inline constexpr double linear_law_rate = 0.8;      // growing by this many seconds a year

// Divisions by these fixed counts are multiplications by the nearest double to the reciprocal.
inline constexpr double centuries_per_day = 1.0 / 36525;    // a Julian century is 36525 days
inline constexpr double hours_per_second = 1.0 / 3600;
inline constexpr double hours_per_minute = 1.0 / 60;
inline constexpr double centuries_per_hour = 1.0 / 876600;  // 24 * 36525 hours

// Delta T in days as a polynomial in t, lowest power first: a_0 .. a_12.
inline constexpr std::array<double, 13> delta_t_coefficients = {
    -0.000029,  //  0
     0.001233,  //  1
     0.003081,  //  2
    -0.013867,  //  3
    -0.020446,  //  4
     0.076929,  //  5
     0.075456,  //  6
    -0.200097,  //  7
    -0.159732,  //  8
     0.247433,  //  9
     0.185489,  // 10
    -0.117389,  // 11
    -0.089491,  // 12
};

}  // namespace

double julian_date_at_0h(astro_date date) {
    // The day count stays far inside 32 bits (about 1.4e7 at most), so adding its offset as an
    // integer gives the same double as adding 1720996.5 to the bare count.
    return static_cast<double>(day_number(date.year, date.month, date.day)) - noon_to_midnight_days;
}

double delta_t_polynomial_seconds(double t) {
    // Horner's scheme from the highest power down, in days, then one product to seconds.
    double days = delta_t_coefficients.back();
    for (std::size_t k = delta_t_coefficients.size() - 1; k-- > 0;)
        days = days * t + delta_t_coefficients[k];
    return days * seconds_per_day;
}

double delta_t_linear_seconds(int16_t year) {
    const int16_t d = wrap_to_int16(year - linear_law_year);
    return d * linear_law_rate + linear_law_seconds;
}

double time_argument(astro_date date, astro_time time) {
    const double jd0 = julian_date_at_0h(date);
    double tt_minus_ut_seconds = 0.0;
    if (date.year > last_polynomial_year) {
        tt_minus_ut_seconds = delta_t_linear_seconds(date.year);
    } else {
        // The polynomial's argument is taken at 0h: the time of day does not enter it.
        const double t = (jd0 - delta_t_polynomial_epoch) * centuries_per_day;
        tt_minus_ut_seconds = delta_t_polynomial_seconds(t);
    }
    // TT hours from 0h UT of the date.
    const double hours = (static_cast<double>(time.second) + tt_minus_ut_seconds) * hours_per_second +
                         time.minute * hours_per_minute + time.hour;
    return hours * centuries_per_hour + (jd0 - j2000) * centuries_per_day;
}

}  // namespace selk
