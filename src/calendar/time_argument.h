// The astronomical time argument T: Julian centuries of Terrestrial Time from J2000.0.
#pragma once

#include <cstdint>

namespace selk {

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

// Julian date at 0h UT of a proleptic Gregorian date (2000-01-01 is 2451544.5).
double julian_date_at_0h(astro_date date);

// Delta T = TT - UT in days, for t in Julian centuries from JD 2415020.0; used up to 1975.
double delta_t_polynomial(double t);

// Delta T in seconds for a calendar year from 1976 on: 58.0 + 0.8 * (year - 1990).
double delta_t_linear(int16_t year);

// T in Julian centuries of TT from JD 2451545.0 (J2000.0); negative before it, never clamped.
double time_argument(astro_date date, astro_time time);

}  // namespace selk
