// The geocentric apparent places of the Moon and the Sun, for the sky of a place: where they
// stand on the celestial sphere (right ascension, declination of the true equator and equinox of
// date) and how far the Moon is (its horizontal parallax), and the Earth's turning under them
// (apparent sidereal time).
//
// The Moon: the truncated ELP-2000/82 series of J. Meeus, Astronomical Algorithms (2nd ed.,
// ch. 47), about 10" in longitude and 4" in latitude over the present centuries, with the
// nutation of ch. 22 (its short form, 0.5"). The Sun: the low-precision solar coordinates of
// ch. 25, 0.01 degrees, enough for the side the Moon is lit from.
#pragma once

namespace selk {

struct equatorial_place {
    double right_ascension_degrees = 0.0;  // 0-360
    double declination_degrees = 0.0;      // -90 to +90
};

struct moon_place {
    equatorial_place place;
    double horizontal_parallax_degrees = 0.0;  // the Earth's equatorial radius seen from the Moon
};

// The Moon at a Julian Ephemeris Day (TT).
moon_place moon_apparent_place(double jd_tt);

// The Sun at a Julian Ephemeris Day (TT).
equatorial_place sun_apparent_place(double jd_tt);

// The Greenwich apparent sidereal time in degrees, 0-360, at the UT instant jd_ut; jd_tt is the
// same instant in TT (for the precession and the nutation).
double apparent_sidereal_time_degrees(double jd_ut, double jd_tt);

// Julian date (TT) of a UT Julian date, with Delta T at that instant (delta_t_seconds).
double terrestrial_time_of(double jd_ut);

}  // namespace selk
