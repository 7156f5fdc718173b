// A unit complex number e^(i angle) and the cosine and sine of an angle in degrees, taken
// together in plain arithmetic: the same bits on every processor and with every compiler, and a
// few times cheaper than the library's sin and cos of a large argument in radians.
#pragma once

namespace selk {

// No default values: the tables of turns are filled whole, and no_turn is the turn by 0.
struct turn {
    double c;  // cosine
    double s;  // sine
};
inline constexpr turn no_turn{1.0, 0.0};

// The product of two turns (std::complex's multiply checks for infinities and is many times
// slower), and the turn the other way.
constexpr turn operator*(turn a, turn b) { return {a.c * b.c - a.s * b.s, a.s * b.c + a.c * b.s}; }
constexpr turn conjugate(turn a) { return {a.c, -a.s}; }

// The cosine and sine of an angle in degrees, within 2 units in the last place; NaN for NaN and
// beyond 2^52 quarter turns (4 x 10^17 degrees). The angle is reduced to the nearest multiple of
// 90 degrees exactly, so a large angle (a sidereal time of many turns) loses nothing in the
// reduction.
turn turn_of_degrees(double degrees);

}  // namespace selk
