// The reference sky of the accuracy tests, from ERFA: the apparent geocentric longitudes of the
// Sun and the Moon on the ecliptic of date.
//
// The Sun's direction is minus the heliocentric Earth (eraEpv00, or the Earth-Moon barycentre of
// eraPlan94 as a second planetary theory) with the annual aberration of the Earth's barycentric
// velocity. The Moon is eraMoon98's geocentric position less its geocentric motion over the light
// time: for a geocentric observer the annual aberration of the Moon and the Earth's own motion
// during the light time cancel, and this is what remains (about 0.7", 1.4 s in time). Both go to
// the mean ecliptic and equinox of date with eraEcm06; the nutation in longitude is the same for
// both and cancels in their difference.
#pragma once

namespace selk::test {

enum class sun_theory { epv00, plan94 };

// The Moon's apparent longitude less the Sun's, in degrees 0-360, at the Julian date jd_tt (TT).
double erfa_elongation(double jd_tt, sun_theory sun = sun_theory::epv00);

// The Julian date at 0h of a proleptic Gregorian date.
double erfa_julian_date(int year, int month, int day);

// The elongation's difference a - b, in degrees -180 to 180.
double angle_difference(double a, double b);

}  // namespace selk::test
