// Every term's argument is a sum of small multiples of four mean arguments (D, M, M', F), so a
// term is one product of two unit complex numbers taken from tables of those multiples: the
// whole series costs a handful of sines and cosines instead of one pair per term, and those are
// turn_of_degrees' (unit_turn.h), not the library's.

#include "ephemeris/moon_position.h"

#include <array>
#include <cmath>
#include <cstdint>

#include "calendar/delta_t.h"
#include "ephemeris/turn_remainder.h"
#include "ephemeris/unit_turn.h"

namespace selk {
namespace {

constexpr double pi = 3.14159265358979323846;
constexpr double degrees_per_radian = 180.0 / pi;
constexpr double j2000_jd = 2451545.0;
constexpr double days_per_century = 36525.0;
constexpr double earth_equatorial_radius_km = 6378.137;
constexpr double moon_mean_distance_km = 385000.56;

// A term of the longitude and distance series: sin(argument) in millionths of a degree of
// longitude, cos(argument) in metres of distance; the argument is d D + m M + mp M' + f F.
// Terms in M are multiplied by E (E^2 for 2M) for the shrinking eccentricity of the Earth's orbit.
struct longitude_term {
    int8_t d, m, mp, f;
    int32_t longitude_micro_degrees;
    int32_t distance_m;
};

// A term of the latitude series: sin(argument) in millionths of a degree.
struct latitude_term {
    int8_t d, m, mp, f;
    int32_t latitude_micro_degrees;
};

// clang-format off
constexpr std::array<longitude_term, 60> longitude_terms{{
    // D   M  M'   F   longitude     distance
    {0,  0,  1,  0,   6288774, -20905355},
    {2,  0, -1,  0,   1274027,  -3699111},
    {2,  0,  0,  0,    658314,  -2955968},
    {0,  0,  2,  0,    213618,   -569925},
    {0,  1,  0,  0,   -185116,     48888},
    {0,  0,  0,  2,   -114332,     -3149},
    {2,  0, -2,  0,     58793,    246158},
    {2, -1, -1,  0,     57066,   -152138},
    {2,  0,  1,  0,     53322,   -170733},
    {2, -1,  0,  0,     45758,   -204586},
    {0,  1, -1,  0,    -40923,   -129620},
    {1,  0,  0,  0,    -34720,    108743},
    {0,  1,  1,  0,    -30383,    104755},
    {2,  0,  0, -2,     15327,     10321},
    {0,  0,  1,  2,    -12528,         0},
    {0,  0,  1, -2,     10980,     79661},
    {4,  0, -1,  0,     10675,    -34782},
    {0,  0,  3,  0,     10034,    -23210},
    {4,  0, -2,  0,      8548,    -21636},
    {2,  1, -1,  0,     -7888,     24208},
    {2,  1,  0,  0,     -6766,     30824},
    {1,  0, -1,  0,     -5163,     -8379},
    {1,  1,  0,  0,      4987,    -16675},
    {2, -1,  1,  0,      4036,    -12831},
    {2,  0,  2,  0,      3994,    -10445},
    {4,  0,  0,  0,      3861,    -11650},
    {2,  0, -3,  0,      3665,     14403},
    {0,  1, -2,  0,     -2689,     -7003},
    {2,  0, -1,  2,     -2602,         0},
    {2, -1, -2,  0,      2390,     10056},
    {1,  0,  1,  0,     -2348,      6322},
    {2, -2,  0,  0,      2236,     -9884},
    {0,  1,  2,  0,     -2120,      5751},
    {0,  2,  0,  0,     -2069,         0},
    {2, -2, -1,  0,      2048,     -4950},
    {2,  0,  1, -2,     -1773,      4130},
    {2,  0,  0,  2,     -1595,         0},
    {4, -1, -1,  0,      1215,     -3958},
    {0,  0,  2,  2,     -1110,         0},
    {3,  0, -1,  0,      -892,      3258},
    {2,  1,  1,  0,      -810,      2616},
    {4, -1, -2,  0,       759,     -1897},
    {0,  2, -1,  0,      -713,     -2117},
    {2,  2, -1,  0,      -700,      2354},
    {2,  1, -2,  0,       691,         0},
    {2, -1,  0, -2,       596,         0},
    {4,  0,  1,  0,       549,     -1423},
    {0,  0,  4,  0,       537,     -1117},
    {4, -1,  0,  0,       520,     -1571},
    {1,  0, -2,  0,      -487,     -1739},
    {2,  1,  0, -2,      -399,         0},
    {0,  0,  2, -2,      -381,     -4421},
    {1,  1,  1,  0,       351,         0},
    {3,  0, -2,  0,      -340,         0},
    {4,  0, -3,  0,       330,         0},
    {2, -1,  2,  0,       327,         0},
    {0,  2,  1,  0,      -323,      1165},
    {1,  1, -1,  0,       299,         0},
    {2,  0,  3,  0,       294,         0},
    {2,  0, -1, -2,         0,      8752},
}};

constexpr std::array<latitude_term, 60> latitude_terms{{
    // D   M  M'   F   latitude
    {0,  0,  0,  1,   5128122},
    {0,  0,  1,  1,    280602},
    {0,  0,  1, -1,    277693},
    {2,  0,  0, -1,    173237},
    {2,  0, -1,  1,     55413},
    {2,  0, -1, -1,     46271},
    {2,  0,  0,  1,     32573},
    {0,  0,  2,  1,     17198},
    {2,  0,  1, -1,      9266},
    {0,  0,  2, -1,      8822},
    {2, -1,  0, -1,      8216},
    {2,  0, -2, -1,      4324},
    {2,  0,  1,  1,      4200},
    {2,  1,  0, -1,     -3359},
    {2, -1, -1,  1,      2463},
    {2, -1,  0,  1,      2211},
    {2, -1, -1, -1,      2065},
    {0,  1, -1, -1,     -1870},
    {4,  0, -1, -1,      1828},
    {0,  1,  0,  1,     -1794},
    {0,  0,  0,  3,     -1749},
    {0,  1, -1,  1,     -1565},
    {1,  0,  0,  1,     -1491},
    {0,  1,  1,  1,     -1475},
    {0,  1,  1, -1,     -1410},
    {0,  1,  0, -1,     -1344},
    {1,  0,  0, -1,     -1335},
    {0,  0,  3,  1,      1107},
    {4,  0,  0, -1,      1021},
    {4,  0, -1,  1,       833},
    {0,  0,  1, -3,       777},
    {4,  0, -2,  1,       671},
    {2,  0,  0, -3,       607},
    {2,  0,  2, -1,       596},
    {2, -1,  1, -1,       491},
    {2,  0, -2,  1,      -451},
    {0,  0,  3, -1,       439},
    {2,  0,  2,  1,       422},
    {2,  0, -3, -1,       421},
    {2,  1, -1,  1,      -366},
    {2,  1,  0,  1,      -351},
    {4,  0,  0,  1,       331},
    {2, -1,  1,  1,       315},
    {2, -2,  0, -1,       302},
    {0,  0,  1,  3,      -283},
    {2,  1,  1, -1,      -229},
    {1,  1,  0, -1,       223},
    {1,  1,  0,  1,       223},
    {0,  1, -2, -1,      -220},
    {2,  1, -1, -1,      -220},
    {1,  0,  1,  1,      -185},
    {2, -1, -2, -1,       181},
    {0,  1,  2,  1,      -177},
    {4,  0, -2, -1,       176},
    {4, -1, -1, -1,       166},
    {1,  0,  1, -1,      -164},
    {4,  0,  1, -1,       132},
    {1,  0, -1, -1,      -119},
    {4, -1,  0, -1,       115},
    {2, -2,  0,  1,       107},
}};
// clang-format on

constexpr std::size_t max_d = 4, max_m = 2, max_mp = 4, max_f = 3;

// No term has a negative multiple of D, so the table of D's products holds 0 to max_d only.
constexpr bool elongation_multiples_positive() {
    for (const longitude_term& t : longitude_terms)
        if (t.d < 0) return false;
    for (const latitude_term& t : latitude_terms)
        if (t.d < 0) return false;
    return true;
}
static_assert(elongation_multiples_positive());

// The places of a term's two factors in the tables of products of multiples.
struct term_index {
    uint8_t dm;   // d * (2 max_m + 1) + m + max_m
    uint8_t mpf;  // (mp + max_mp) * (2 max_f + 1) + f + max_f
};
constexpr std::size_t dm_count = (max_d + 1) * (2 * max_m + 1);
constexpr std::size_t mpf_count = (2 * max_mp + 1) * (2 * max_f + 1);

constexpr term_index index_of(int d, int m, int mp, int f) {
    const auto at = [](int multiple, std::size_t max) { return static_cast<std::size_t>(multiple + static_cast<int>(max)); };
    return {static_cast<uint8_t>(static_cast<std::size_t>(d) * (2 * max_m + 1) + at(m, max_m)),
            static_cast<uint8_t>(at(mp, max_mp) * (2 * max_f + 1) + at(f, max_f))};
}

// The terms as the sums take them: their factors' places and their whole coefficients (as in the
// tables above, so that the tables stay small: each is exact as a double).
struct indexed_longitude_term {
    term_index at;
    int32_t longitude_micro_degrees;
    int32_t distance_m;
};
struct indexed_latitude_term {
    term_index at;
    int32_t latitude_micro_degrees;
};

constexpr auto indexed_longitude_terms = [] {
    std::array<indexed_longitude_term, longitude_terms.size()> table{};
    for (std::size_t k = 0; k < table.size(); ++k) {
        const longitude_term& t = longitude_terms[k];
        table[k] = {index_of(t.d, t.m, t.mp, t.f), t.longitude_micro_degrees, t.distance_m};
    }
    return table;
}();

constexpr auto indexed_latitude_terms = [] {
    std::array<indexed_latitude_term, latitude_terms.size()> table{};
    for (std::size_t k = 0; k < table.size(); ++k) {
        const latitude_term& t = latitude_terms[k];
        table[k] = {index_of(t.d, t.m, t.mp, t.f), t.latitude_micro_degrees};
    }
    return table;
}();

// A polynomial in T, degrees: c0 + c1 T + c2 T^2 + c3 T^3 + c4 T^4.
struct mean_argument {
    double c0, c1, c2, c3, c4;
    double at(double t) const { return c0 + t * (c1 + t * (c2 + t * (c3 + t * c4))); }
};

// clang-format off
constexpr mean_argument moon_mean_longitude{218.3164477, 481267.88123421, -0.0015786,  1.0 / 538841,  -1.0 / 65194000};
constexpr mean_argument mean_elongation    {297.8501921, 445267.1114034,  -0.0018819,  1.0 / 545868,  -1.0 / 113065000};
constexpr mean_argument sun_mean_anomaly   {357.5291092,  35999.0502909,  -0.0001536,  1.0 / 24490000, 0.0};
constexpr mean_argument moon_mean_anomaly  {134.9633964, 477198.8675055,   0.0087414,  1.0 / 69699,   -1.0 / 14712000};
constexpr mean_argument latitude_argument  { 93.2720950, 483202.0175233,  -0.0036539, -1.0 / 3526000,  1.0 / 863310000};
// clang-format on

// The multiples k * angle for k = -max..max into table[k + max] (one function for every max:
// the web page carries it once).
void fill_multiples(turn one, std::size_t max, turn* table) {
    table[max] = no_turn;
    for (std::size_t k = 1; k <= max; ++k) {
        table[max + k] = table[max + k - 1] * one;
        table[max - k] = conjugate(table[max + k]);
    }
}

struct nutation {
    double longitude_degrees;  // in longitude
    double obliquity_degrees;  // the true obliquity of the ecliptic
};

// The nutation in longitude and the true obliquity at T, short form (0.5" and 0.1").
nutation nutation_at(double t) {
    const turn node = turn_of_degrees(125.04452 - 1934.136261 * t);
    const turn twice_node = node * node;
    const turn twice_sun = turn_of_degrees(2 * (280.4665 + 36000.7698 * t));
    const turn twice_moon = turn_of_degrees(2 * (218.3165 + 481267.8813 * t));
    const double arcseconds = 1.0 / 3600.0;
    const double in_longitude =
        (-17.20 * node.s - 1.32 * twice_sun.s - 0.23 * twice_moon.s + 0.21 * twice_node.s) * arcseconds;
    const double in_obliquity =
        (9.20 * node.c + 0.57 * twice_sun.c + 0.10 * twice_moon.c - 0.09 * twice_node.c) * arcseconds;
    const double mean_obliquity =
        23.0 + 26.0 / 60 + 21.448 / 3600 + (-46.8150 * t - 0.00059 * t * t + 0.001813 * t * t * t) / 3600;
    return {in_longitude, mean_obliquity + in_obliquity};
}

// Ecliptic longitude and latitude (degrees) of date to right ascension and declination.
equatorial_place equatorial_of(double longitude, double latitude, double obliquity) {
    const turn l = turn_of_degrees(longitude), b = turn_of_degrees(latitude), e = turn_of_degrees(obliquity);
    const double ra = std::atan2(l.s * e.c - b.s / b.c * e.s, l.c) * degrees_per_radian;  // -180 to 180
    const double dec = std::asin(b.s * e.c + b.c * e.s * l.s);
    return {ra < 0.0 ? ra + 360.0 : ra, dec * degrees_per_radian};
}

double centuries_of(double jd_tt) { return (jd_tt - j2000_jd) / days_per_century; }

}  // namespace

moon_place moon_apparent_place(double jd_tt) {
    const double t = centuries_of(jd_tt);
    const double lp = moon_mean_longitude.at(t);
    const double a1 = 119.75 + 131.849 * t;  // Venus
    const double a2 = 53.09 + 479264.290 * t;  // Jupiter
    const double a3 = 313.45 + 481266.484 * t;
    const double e = 1.0 - t * (0.002516 + 0.0000074 * t);

    const turn mp = turn_of_degrees(moon_mean_anomaly.at(t));
    const turn f = turn_of_degrees(latitude_argument.at(t));
    std::array<turn, 2 * max_d + 1> d_k;
    std::array<turn, 2 * max_m + 1> m_k;
    std::array<turn, 2 * max_mp + 1> mp_k;
    std::array<turn, 2 * max_f + 1> f_k;
    fill_multiples(turn_of_degrees(mean_elongation.at(t)), max_d, d_k.data());
    fill_multiples(turn_of_degrees(sun_mean_anomaly.at(t)), max_m, m_k.data());
    fill_multiples(mp, max_mp, mp_k.data());
    fill_multiples(f, max_f, f_k.data());
    // M's multiples with the factor E of their terms (E^2 for 2M).
    const std::array<double, 2 * max_m + 1> e_power{e * e, e, 1.0, e, e * e};
    // The products of the D and M multiples, and of the M' and F multiples.
    std::array<turn, dm_count> dm;
    for (std::size_t i = 0; i <= max_d; ++i)
        for (std::size_t j = 0; j <= 2 * max_m; ++j) {
            const turn z = d_k[max_d + i] * m_k[j];
            dm[i * (2 * max_m + 1) + j] = {z.c * e_power[j], z.s * e_power[j]};
        }
    std::array<turn, mpf_count> mpf;
    for (std::size_t i = 0; i <= 2 * max_mp; ++i)
        for (std::size_t j = 0; j <= 2 * max_f; ++j) mpf[i * (2 * max_f + 1) + j] = mp_k[i] * f_k[j];

    double sum_l = 0.0, sum_r = 0.0, sum_b = 0.0;
    for (const indexed_longitude_term& term : indexed_longitude_terms) {
        const turn z = dm[term.at.dm] * mpf[term.at.mpf];
        sum_l += term.longitude_micro_degrees * z.s;
        sum_r += term.distance_m * z.c;
    }
    for (const indexed_latitude_term& term : indexed_latitude_terms)
        sum_b += term.latitude_micro_degrees * (dm[term.at.dm] * mpf[term.at.mpf]).s;
    // The additive terms: Venus, the flattening of the Earth, Jupiter.
    const turn l1 = turn_of_degrees(lp), v1 = turn_of_degrees(a1);
    sum_l += 3958 * v1.s + 1962 * (l1 * conjugate(f)).s + 318 * turn_of_degrees(a2).s;
    sum_b += -2235 * l1.s + 382 * turn_of_degrees(a3).s + 175 * (v1 * conjugate(f)).s + 175 * (v1 * f).s +
             127 * (l1 * conjugate(mp)).s - 115 * (l1 * mp).s;

    const nutation n = nutation_at(t);
    const double longitude = degrees_in_turn(lp) + sum_l * 1e-6 + n.longitude_degrees;
    const double latitude = sum_b * 1e-6;
    const double distance_km = moon_mean_distance_km + sum_r * 1e-3;
    return {equatorial_of(longitude, latitude, n.obliquity_degrees),
            std::asin(earth_equatorial_radius_km / distance_km) * degrees_per_radian};
}

equatorial_place sun_apparent_place(double jd_tt) {
    const double t = centuries_of(jd_tt);
    const double l0 = 280.46646 + t * (36000.76983 + t * 0.0003032);
    const double m = 357.52911 + t * (35999.05029 - t * 0.0001537);
    const turn m1 = turn_of_degrees(m), m2 = m1 * m1;
    const double centre = (1.914602 - t * (0.004817 + t * 0.000014)) * m1.s + (0.019993 - 0.000101 * t) * m2.s +
                          0.000289 * (m2 * m1).s;
    const double node = 125.04 - 1934.136 * t;
    const double apparent = l0 + centre - 0.00569 - 0.00478 * turn_of_degrees(node).s;
    const nutation n = nutation_at(t);
    return equatorial_of(apparent, 0.0, n.obliquity_degrees);
}

double apparent_sidereal_time_degrees(double jd_ut, double jd_tt) {
    // The Earth rotation angle (IAU 2000) and the accumulated precession in right ascension of
    // the IAU 2006 mean sidereal time (Capitaine et al. 2003), then the equation of the equinoxes.
    const double days = jd_ut - j2000_jd;
    const double rotation = 360.0 * (0.7790572732640 + 0.00273781191135448 * days + std::fmod(days, 1.0));
    const double t = centuries_of(jd_tt);
    const double precession_arcseconds =
        0.014506 + t * (4612.156534 + t * (1.3915817 + t * (-0.00000044 + t * (-0.000029956 - t * 0.0000000368))));
    const nutation n = nutation_at(t);
    return degrees_in_turn(rotation + precession_arcseconds / 3600.0 +
                           n.longitude_degrees * turn_of_degrees(n.obliquity_degrees).c);
}

double terrestrial_time_of(double jd_ut) {
    return jd_ut + delta_t_seconds(decimal_year_of_julian_date(jd_ut)) / 86400.0;
}

}  // namespace selk
