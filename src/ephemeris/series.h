// Short cosine series for the ecliptic longitudes of the Sun and the Moon, and the angle
// operations they use.
#pragma once

#include <cstdint>
#include <span>

namespace selk {

// One term: amplitude * cos(rate * T + phase), angles in degrees, times T once more when
// t_flag is not 0. A t_flag of 9 closes the table.
struct series_term {
    double amplitude;  // degrees (degrees per century for a term times T)
    uint8_t t_flag;    // 0: as it is; 9: end of the table; other: times T
    double rate;       // degrees per Julian century
    double phase;      // degrees at T = 0
};

inline constexpr uint8_t series_end_flag = 9;

extern const series_term sun_series[5];
extern const series_term moon_series[7];

// Sum of the terms of a table up to its end term, in degrees, not reduced.
double evaluate_series(const series_term* table, double t);

// The angle reduced to 0 <= r <= 360 degrees (360 only just below a multiple of 360).
double reduce_degrees(double degrees);

// Cosine of an angle in degrees; even in its argument, exactly 1 at 0 and -1 at 180.
double cos_degrees(double degrees);

// Ecliptic longitude of the Sun / the Moon at T (Julian centuries TT from J2000.0),
// in degrees 0-360, written into the caller's double.
void sun_longitude(double t, double& longitude);
void moon_longitude(double t, double& longitude);

}  // namespace selk
