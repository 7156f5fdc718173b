#include "ephemeris/unit_turn.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace selk {
namespace {

constexpr double radians_per_degree = 3.14159265358979323846 / 180.0;

// The minimax polynomials of fdlibm's __kernel_sin and __kernel_cos on [-pi/4, pi/4] (error
// below 2^-58): sin x = x + x^3 S(x^2), cos x = 1 - x^2/2 + x^4 C(x^2), in Estrin's order (pairs
// of terms first: a shorter chain of dependent steps than Horner's, for the search's sake).
double sine_part(double z) {
    const double z2 = z * z;
    return (-1.66666666666666324348e-01 + z * 8.33333333332248946124e-03) +
           z2 * ((-1.98412698298579493134e-04 + z * 2.75573137070700676789e-06) +
                 z2 * (-2.50507602534068634195e-08 + z * 1.58969099521155010221e-10));
}

double cosine_part(double z) {
    const double z2 = z * z;
    return (4.16666666666666019037e-02 + z * -1.38888888888741095749e-03) +
           z2 * ((2.48015872894767294178e-05 + z * -2.75573143513906633035e-07) +
                 z2 * (2.08757232129817482790e-09 + z * -1.13596475577881948265e-11));
}

// The turns by 0, 1, 2 and 3 quarters: a product with one of them is exact.
constexpr std::array<turn, 4> quarter_turns{{{1.0, 0.0}, {0.0, 1.0}, {-1.0, 0.0}, {0.0, -1.0}}};

}  // namespace

turn turn_of_degrees(double degrees) {
    // degrees - 90 q is exact: both lie on the grid of degrees' last place and the difference
    // is no larger than degrees. (q may be one off the nearest when degrees is within an ulp of
    // an odd multiple of 45: x is then just over pi/4, where the polynomials still hold.)
    const double q = degrees * (1.0 / 90);
    // Beyond, the angle's last place is 64 degrees or more, and the count of quarters would soon
    // not fit its integer; NaN stays NaN.
    if (!(std::fabs(q) < 0x1p52)) return {std::nan(""), std::nan("")};
    const auto quarters = static_cast<int64_t>(q < 0.0 ? q - 0.5 : q + 0.5);  // the nearest whole number
    const double x = (degrees - 90.0 * static_cast<double>(quarters)) * radians_per_degree;
    const double z = x * x;
    const turn within{1.0 - 0.5 * z + z * z * cosine_part(z), x + x * z * sine_part(z)};
    // Two's complement: -1 & 3 is 3, the fourth quarter.
    return within * quarter_turns[static_cast<std::size_t>(quarters & 3)];
}

}  // namespace selk
