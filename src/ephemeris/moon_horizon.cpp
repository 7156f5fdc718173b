/*
 * Turns the Moon's equatorial place into what an observer on the ellipsoid sees. The observer's
 * terms depend on the place alone and the horizon terms on the Moon's place as well;
 * height_above_horizon joins both with a sidereal time. moon_seen_from runs that chain for one
 * instant and adds the altitude and the turn of the disc.
 */
#include "ephemeris/moon_horizon.h"

#include <cmath>

#include "ephemeris/turn_remainder.h"

namespace selk {
namespace {

constexpr double pi = 3.14159265358979323846;
constexpr double radians_per_degree = pi / 180.0;
constexpr double degrees_per_radian = 180.0 / pi;
// WGS 84 flattening, and the Moon's mean radius in the Earth's equatorial radii (1737.4 km over
// 6378.137 km).
constexpr double earth_flattening = 1.0 / 298.257223563;
constexpr double moon_radius_in_earth_radii = 1737.4 / 6378.137;

}  // namespace

observer observer_at(const geographic_place& place) {
    const double phi = place.latitude_degrees * radians_per_degree;
    // The geocentric radius of the ellipsoid's point at geodetic latitude phi (Meeus, ch. 11).
    const double u = std::atan((1.0 - earth_flattening) * std::tan(phi));
    // The radius is 1 at the equator, where u is 0, and about 0.99665 at a pole, where rho_sin is
    // 1 - 1/298.257 and rho_cos practically 0.
    const double rho_sin = (1.0 - earth_flattening) * std::sin(u);
    const double rho_cos = std::cos(u);
    return {std::sin(phi), std::cos(phi), place.longitude_degrees, std::hypot(rho_sin, rho_cos)};
}

horizon_terms horizon_terms_of(const observer& o, const moon_place& moon) {
    const double dec = moon.place.declination_degrees * radians_per_degree;
    const double parallax = moon.horizontal_parallax_degrees * radians_per_degree;
    const double semidiameter = std::asin(moon_radius_in_earth_radii * std::sin(parallax));
    const double topocentric = -semidiameter - horizon_refraction_degrees * radians_per_degree;
    // Parallax lowers the Moon for the observer, so going back to the Earth's centre adds it. With
    // a parallax of 0.95 degrees and radius 1, the semidiameter is about 0.26, topocentric about
    // -0.83 and geocentric about +0.12 degrees.
    const double geocentric = topocentric + std::asin(o.radius * std::sin(parallax) * std::cos(topocentric));
    return {moon.place.right_ascension_degrees, std::sin(dec), std::cos(dec), std::sin(geocentric)};
}

double height_above_horizon(const observer& o, const horizon_terms& moon, double local_sidereal_degrees) {
    // Needs no reduction to one turn, since only its cosine is used.
    const double hour_angle = (local_sidereal_degrees - moon.right_ascension_degrees) * radians_per_degree;
    return o.sin_latitude * moon.sin_declination + o.cos_latitude * moon.cos_declination * std::cos(hour_angle) -
           moon.sin_horizon_altitude;
}

moon_view moon_seen_from(const geographic_place& place, double jd_ut) {
    const observer o = observer_at(place);
    // The places of the Moon and the Sun run on TT, while the Earth's rotation below follows UT,
    // so both dates are needed.
    const double jd_tt = terrestrial_time_of(jd_ut);
    const moon_place moon = moon_apparent_place(jd_tt);
    const equatorial_place sun = sun_apparent_place(jd_tt);
    const double local_sidereal = apparent_sidereal_time_degrees(jd_ut, jd_tt) + o.longitude_degrees;
    const double hour_angle = local_sidereal - moon.place.right_ascension_degrees;

    const double h = hour_angle * radians_per_degree;
    const double dec = moon.place.declination_degrees * radians_per_degree;
    const double sin_altitude = o.sin_latitude * std::sin(dec) + o.cos_latitude * std::cos(dec) * std::cos(h);
    const double geocentric_altitude = std::asin(sin_altitude);
    const double parallax = moon.horizontal_parallax_degrees * radians_per_degree;
    const double altitude = geocentric_altitude - std::asin(o.radius * std::sin(parallax) * std::cos(geocentric_altitude));

    // The parallactic angle: the zenith's position angle on the Moon's disc (Meeus, 14.1).
    const double parallactic =
        std::atan2(std::sin(h), o.sin_latitude / o.cos_latitude * std::cos(dec) - std::sin(dec) * std::cos(h));
    // The bright limb's position angle: towards the Sun (Meeus, 48.5).
    const double sun_dec = sun.declination_degrees * radians_per_degree;
    const double apart = (sun.right_ascension_degrees - moon.place.right_ascension_degrees) * radians_per_degree;
    const double bright_limb =
        std::atan2(std::cos(sun_dec) * std::sin(apart),
                   std::sin(sun_dec) * std::cos(dec) - std::cos(sun_dec) * std::sin(dec) * std::cos(apart));

    moon_view view;
    view.altitude_degrees = altitude * degrees_per_radian;
    // Can be true with a negative altitude: a centre at -0.5 degrees still has its upper limb
    // above the refracted horizon.
    view.up = height_above_horizon(o, horizon_terms_of(o, moon), local_sidereal) > 0.0;
    // Both angles come from atan2, so their difference can leave a single turn and is reduced
    // here.
    view.bright_limb_from_zenith_degrees = degrees_in_turn((bright_limb - parallactic) * degrees_per_radian);
    return view;
}

}  // namespace selk
