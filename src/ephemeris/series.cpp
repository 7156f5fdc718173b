// The longitude series of the Sun and the Moon and the angle operations they use. Angles are in
// degrees, T in Julian centuries of TT from J2000.0.

#include "ephemeris/series.h"

#include <cmath>

namespace selk {
namespace {

inline constexpr double degrees_per_turn = 360.0;
inline constexpr double turns_per_degree = 1.0 / 360;  // the nearest double to 1/360
// Radians per degree as the decimal constant, one unit in the last place above pi/180.
inline constexpr double radians_per_degree = 0.0174532925199433;

}  // namespace

// Sun: mean longitude and its motion, the equation of centre with the mean anomaly
// M = 357.52 + 35999.05 T, and its second harmonic. Sine terms are cosines with the phase 90
// degrees smaller.
constexpr series_term sun_series[5] = {
    //  amplitude  t_flag        rate    phase
    {      0.02,      0,    71998.1,   265.1  },  // 0.02 sin 2M
    {      1.9147,    0,    35999.05,  267.52 },  // equation of centre, 1.9147 sin M
    {    280.4659,    0,        0.0,     0.0  },  // mean longitude at T = 0
    {  36000.7695,    1,        0.0,     0.0  },  // motion of the mean longitude, times T
    {      0.0,       9,        0.0,     0.0  },  // end
};

// Moon: mean longitude and its motion, the equation of centre with the mean anomaly
// M' = 134.963 + 477198.868 T, the evection, the variation with the mean elongation
// D = 297.85 + 445267.11 T, and the second harmonic of the equation of centre.
constexpr series_term moon_series[7] = {
    //   amplitude  t_flag         rate    phase
    {       0.2136,    0,    954397.74,  179.93  },  // 0.2136 sin 2M'
    {       0.6583,    0,    890534.22,  145.7   },  // variation, 0.6583 sin 2D
    {       1.274,     0,    413335.35,   10.74  },  // evection, 1.274 sin (2D - M')
    {       6.2888,    0,    477198.868,  44.963 },  // equation of centre, 6.2888 sin M'
    {     218.3162,    0,         0.0,     0.0   },  // mean longitude at T = 0
    {  481267.8809,    1,         0.0,     0.0   },  // motion of the mean longitude, times T
    {       0.0,       9,         0.0,     0.0   },  // end
};

static_assert(sun_series[4].t_flag == series_end_flag && moon_series[6].t_flag == series_end_flag);

double evaluate_series(const series_term* table, double t) {
    // Small periodic terms first, the mean longitude last, each step rounded to double.
    double sum = 0.0;
    for (const series_term* term = table; term->t_flag != series_end_flag; ++term) {
        const double argument = term->rate * t + term->phase;
        double value = cos_degrees(argument) * term->amplitude;
        if (term->t_flag != 0) value = t * value;
        sum = value + sum;
    }
    return sum;
}

double reduce_degrees(double degrees) {
    const double turns = std::floor(degrees * turns_per_degree);
    double r = degrees + turns * -degrees_per_turn;
    // The product may round up to a whole turn that the exact quotient does not reach.
    if (r < 0.0) r = r + degrees_per_turn;
    return r;
}

double cos_degrees(double degrees) {
    double r = std::fabs(degrees);
    r = r + std::floor(r * turns_per_degree) * -degrees_per_turn;
    // Fold into 0..90 so that the library cosine only sees arguments up to pi/2.
    if (r > 180.0) r = degrees_per_turn - r;
    double sign = 1.0;
    if (r > 90.0) {
        r = 180.0 - r;
        sign = -1.0;
    }
    return std::cos(r * radians_per_degree) * sign;
}

void sun_longitude(double t, double& longitude) {
    longitude = reduce_degrees(evaluate_series(sun_series, t));
}

void moon_longitude(double t, double& longitude) {
    longitude = reduce_degrees(evaluate_series(moon_series, t));
}

}  // namespace selk
