#include "ephemeris/erfa_sky.h"

#include <erfa.h>
#include <erfam.h>

#include <cmath>

namespace selk::test {
namespace {

constexpr double degrees_per_radian = 180.0 / 3.14159265358979323846;

// Ecliptic longitude of date in degrees of a GCRS vector at the TT date 2400000.5 + mjd.
double longitude_of_date(double mjd, double gcrs[3]) {
    double ecliptic_matrix[3][3];
    eraEcm06(ERFA_DJM0, mjd, ecliptic_matrix);
    double ecliptic[3];
    eraRxp(ecliptic_matrix, gcrs, ecliptic);
    return std::atan2(ecliptic[1], ecliptic[0]) * degrees_per_radian;
}

// The unit vector towards the Sun, aberrated, in the GCRS.
void sun_direction(double mjd, sun_theory theory, double sun[3]) {
    double heliocentric[2][3];
    double barycentric[2][3];
    eraEpv00(ERFA_DJM0, mjd, heliocentric, barycentric);
    if (theory == sun_theory::plan94) {
        // The Earth-Moon barycentre (mean equator and equinox of J2000.0, within 0.03" of the
        // GCRS), 6" from the Earth as seen from the Sun.
        eraPlan94(ERFA_DJM0, mjd, 3, heliocentric);
    }
    const double distance = eraPm(heliocentric[0]);
    for (int i = 0; i < 3; ++i) sun[i] = -heliocentric[0][i] / distance + barycentric[1][i] / ERFA_DC;
}

}  // namespace

double erfa_elongation(double jd_tt, sun_theory theory) {
    const double mjd = jd_tt - ERFA_DJM0;
    double sun[3];
    sun_direction(mjd, theory, sun);

    double moon_pv[2][3];
    eraMoon98(ERFA_DJM0, mjd, moon_pv);
    const double light_time = eraPm(moon_pv[0]) / ERFA_DC;  // days
    double moon[3];
    for (int i = 0; i < 3; ++i) moon[i] = moon_pv[0][i] - moon_pv[1][i] * light_time;

    const double e = std::fmod(longitude_of_date(mjd, moon) - longitude_of_date(mjd, sun), 360.0);
    return e < 0.0 ? e + 360.0 : e;
}

double erfa_julian_date(int year, int month, int day) {
    double djm0 = 0.0;
    double mjd = 0.0;
    eraCal2jd(year, month, day, &djm0, &mjd);
    return djm0 + mjd;
}

double angle_difference(double a, double b) {
    double d = std::fmod(a - b, 360.0);
    if (d > 180.0) d -= 360.0;
    if (d < -180.0) d += 360.0;
    return d;
}

}  // namespace selk::test
