// Delta T = TT - UT for every year of the calendar, 1 to 9999 and beyond.
#pragma once

#include "calendar/time_argument.h"

namespace selk {

// The years of the page's own Delta T models, the degree-12 polynomial and the linear law, where
// this Delta T is theirs unchanged; outside them a long-term model takes over.
inline constexpr double own_models_first_year = 1850.0;
inline constexpr double own_models_end_year = 2050.0;  // exclusive

// Delta T = TT - UT in seconds at a decimal year (2000.5 is mid-2000), sound for every year 1-9999:
//   before 1800        the Espenak-Meeus piecewise polynomials (NASA's Five Millennium Canon of
//                      eclipses), the Morrison-Stephenson parabola -20 + 32 u^2 before -500;
//   1800 - 1850        a linear blend from Espenak-Meeus to the degree-12 polynomial;
//   1850 - 1976        the degree-12 polynomial, as the page computes it;
//   1976 - 2050        the linear law 58 + 0.8 (year - 1990), stepping on 1 January;
//   2050 - 2150        a linear blend from that law to Espenak-Meeus' 2050-2150 expression;
//   from 2150          the parabola -20 + 32 u^2, u = (year - 1820) / 100.
// Continuous at every join of two models; inside the Espenak-Meeus table its pieces meet within
// 0.3 s. Finite for every finite year.
double delta_t_seconds(double decimal_year);

// Delta T in seconds as observed, for the instants of the phases: linear between the values at
// 1 January of every second year 1620-1998 (J. Meeus, Astronomical Algorithms, table 10.A) and
// of every year 2000-2026 (the USNO's); blended linearly from delta_t_seconds over 1600-1620, and
// from the last value to delta_t_seconds over 2026-2150; delta_t_seconds itself outside.
// Continuous everywhere, finite for every finite year.
double observed_delta_t_seconds(double decimal_year);

// The decimal year of a Julian date: mean Gregorian years of 365.2425 days from 2000-01-01 0h
// (JD 2451544.5), which is 2000.0; 1 January of every year 1-9999 is within two days of a whole
// year.
double decimal_year_of_julian_date(double julian_date);

// Whether a calendar year lies where the page's own models hold (1850-2049).
constexpr bool own_models_hold(int year) {
    return year >= own_models_first_year && year < own_models_end_year;
}

// Which Delta T a page's time argument takes: the page's own two models for every year, as pages
// named by yymm arguments always have, or the one above for the months only the options reach.
// Outside the years of the own models the long-term choice also takes the series with the mean
// elements' higher powers of time (ephemeris/all_years_series.h).
enum class delta_t_model { own, long_term };

// time_argument with Delta T from delta_t_seconds at the instant. For dates of the years
// 1850-2049 it is time_argument itself, to the bit.
double time_argument_all_years(astro_date date, astro_time time);

// time_argument or time_argument_all_years.
double time_argument_by(delta_t_model model, astro_date date, astro_time time);

}  // namespace selk
