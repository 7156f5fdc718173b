// What is left of an angle in degrees once its whole turns are taken away: the same double as
// std::fmod(degrees, 360.0), bit for bit (the sign of degrees, less than 360 in size), in a
// division and a product instead of the library's loop over the exponents.
#pragma once

#include <cmath>

namespace selk {

inline double turn_remainder(double degrees) {
    // From 2^52 on every double is a whole number and the product below may round.
    if (!(std::fabs(degrees) < 0x1p52)) return std::fmod(degrees, 360.0);
    // The rounded quotient keeps the exact one's whole turns n: a degrees below 360 n is at least
    // its own spacing below it, at least 256 spacings of n (360 n is eight binades above n), so
    // its quotient stays more than half a spacing of n below n and does not round up onto it.
    // The product is then exact, and the difference is fmod's remainder, which a double holds,
    // so it comes out exact too.
    const double r = degrees - std::trunc(degrees / 360.0) * 360.0;
    return r == 0.0 ? std::copysign(0.0, degrees) : r;
}

// The same angle in [0, 360): a negative remainder is a whole turn short of it.
inline double degrees_in_turn(double degrees) {
    const double r = turn_remainder(degrees);
    return r < 0.0 ? r + 360.0 : r;
}

}  // namespace selk
