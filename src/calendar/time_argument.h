// The astronomical time argument T: Julian centuries of Terrestrial Time from J2000.0.
#pragma once

#include <cstdint>

namespace selk {

// No field has its range tested: a day of 0 is the last of the month before, an hour of 24 is 0h
// of the next day, negative minutes and seconds count backwards.
struct astro_date {
    int16_t year;  // full calendar year
    int8_t month;  // 1-12
    int8_t day;    // 1-31
};

struct astro_time {
    int8_t hour;    // UT
    int8_t minute;
    float second;
};

// Julian date at 0h UT of a proleptic Gregorian date (2000-01-01 is 2451544.5), in days; always
// 0.5 less than day_number of the same date.
double julian_date_at_0h(astro_date date);

// Delta T = TT - UT in seconds, for t in Julian centuries from JD 2415020.0; used up to 1975.
// The polynomial itself gives days; the product with 86400 is the seconds returned.
double delta_t_polynomial_seconds(double t);

// Delta T in seconds for a calendar year from 1976 on: 58.0 + 0.8 * (year - 1990), the
// difference taken in 16 bits.
double delta_t_linear_seconds(int16_t year);

// T in Julian centuries of TT from JD 2451545.0 (J2000.0); negative before it, never clamped.
// Delta T comes from the polynomial for years up to 1975, from the linear law after; T is about
// -0.5 to +0.5 over 1950-2049 and finite for every input.
double time_argument(astro_date date, astro_time time);

}  // namespace selk
