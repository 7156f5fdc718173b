#include "ephemeris/unit_turn.h"

#include <cmath>
#include <cstdint>

namespace selk {
namespace {

constexpr double radians_per_degree = 3.14159265358979323846 / 180.0;

// The minimax polynomials of fdlibm's __kernel_sin and __kernel_cos on [-pi/4, pi/4] (error
// below 2^-58): sin x = x + x^3 S(x^2), cos x = 1 - x^2/2 + x^4 C(x^2), written out (a loop here
// costs as much again).
double sine_part(double z) {
    return -1.66666666666666324348e-01 +
           z * (8.33333333332248946124e-03 +
                z * (-1.98412698298579493134e-04 +
                     z * (2.75573137070700676789e-06 + z * (-2.50507602534068634195e-08 + z * 1.58969099521155010221e-10))));
}

double cosine_part(double z) {
    return 4.16666666666666019037e-02 +
           z * (-1.38888888888741095749e-03 +
                z * (2.48015872894767294178e-05 +
                     z * (-2.75573143513906633035e-07 + z * (2.08757232129817482790e-09 + z * -1.13596475577881948265e-11))));
}

}  // namespace

turn turn_of_degrees(double degrees) {
    // degrees - 90 q is exact: both lie on the grid of degrees' last place and the difference
    // is no larger than degrees.
    const double q = degrees / 90.0;
    const auto quarters = static_cast<int64_t>(q < 0.0 ? q - 0.5 : q + 0.5);  // the nearest whole number
    const double x = (degrees - 90.0 * static_cast<double>(quarters)) * radians_per_degree;
    const double z = x * x;
    const double s = x + x * z * sine_part(z);
    const double c = 1.0 - 0.5 * z + z * z * cosine_part(z);
    switch (quarters & 3) {  // two's complement: -1 is the fourth quarter
        case 0: return {c, s};
        case 1: return {-s, c};
        case 2: return {-c, -s};
        default: return {s, -c};
    }
}

}  // namespace selk
