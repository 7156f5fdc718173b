// The Moon in the sky of a place: how high it stands, whether it is up as almanacs count it, and
// how its disc is turned there.
//
// Up means the almanacs' definition of moonrise and moonset: the upper limb of the topocentric
// Moon (parallax included) above a horizon lowered by 34' of refraction.
#pragma once

#include "ephemeris/geographic_place.h"
#include "ephemeris/moon_position.h"

namespace selk {

inline constexpr double horizon_refraction_degrees = 34.0 / 60.0;

// The observer's place on the ellipsoid as the parallax needs it, computed once per place.
struct observer {
    double sin_latitude = 0.0;  // geodetic
    double cos_latitude = 1.0;
    double longitude_degrees = 0.0;  // east positive
    double radius = 1.0;  // distance from the Earth's centre in equatorial radii
};
observer observer_at(const geographic_place& place);

// What the height above the horizon needs of the Moon's place, in the form that interpolates well
// between the days of a search (rise_set.cpp).
struct horizon_terms {
    double right_ascension_degrees = 0.0;
    double sin_declination = 0.0;
    double cos_declination = 1.0;
    // Sine of the geocentric altitude at which the upper limb touches the refracted horizon as the
    // observer sees it: the centre a semidiameter and the refraction below the horizon, which is
    // the parallax higher as seen from the Earth's centre.
    double sin_horizon_altitude = 0.0;
};
horizon_terms horizon_terms_of(const observer& o, const moon_place& moon);

// Sine of the Moon's geocentric altitude above the observer's horizon less sin_horizon_altitude:
// positive while the Moon is up. local_sidereal_degrees: the apparent sidereal time at the
// observer's longitude.
double height_above_horizon(const observer& o, const horizon_terms& moon, double local_sidereal_degrees);

struct moon_view {
    double altitude_degrees = 0.0;  // of the topocentric centre, without refraction
    bool up = false;                // as moon_height_above_horizon counts it
    // Where the bright limb stands on the disc as the observer sees it, counter-clockwise from
    // the zenith: its position angle (from north through east) less the parallactic angle.
    double bright_limb_from_zenith_degrees = 0.0;
};

// The Moon seen from the place at the UT Julian date jd_ut.
moon_view moon_seen_from(const geographic_place& place, double jd_ut);

}  // namespace selk
