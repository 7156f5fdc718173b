// The page's short series of the Sun and the Moon on mean elements that keep their higher powers
// of time, for pages far from J2000.0.
#pragma once

namespace selk {

// The mean elements of date in degrees, not reduced, at T (Julian centuries TT from J2000.0): the
// polynomials of the lunar theory ELP-2000/82 as J. Meeus gives them (Astronomical Algorithms,
// 2nd ed., ch. 47), and the Sun's mean longitude of ch. 25.
struct mean_elements_of_date {
    double moon_longitude;  // L'
    double elongation;      // D
    double sun_anomaly;     // M
    double moon_anomaly;    // M'
    double sun_longitude;   // L0
};

mean_elements_of_date mean_elements_at(double t);

// The ecliptic longitudes of date of the Sun and the Moon in degrees 0-360: the same periodic
// terms as sun_longitude and moon_longitude (series.h), their arguments taken from the elements
// above. Within a few thousandths of a degree of those near J2000.0; far from it the linear
// elements of the page's tables drift (by 10 degrees in the Moon's longitude by the year 9999)
// and these do not.
double sun_longitude_all_years(const mean_elements_of_date& at);
double moon_longitude_all_years(const mean_elements_of_date& at);

// The Moon's longitude less the Sun's at T, reduced to 0-360 degrees.
double elongation_all_years(double t);

}  // namespace selk
