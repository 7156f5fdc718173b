// turn_remainder gives std::fmod(degrees, 360.0) bit for bit: the phase times rest on it.
#include "ephemeris/turn_remainder.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

namespace selk {
namespace {

void expect_same_as_fmod(double degrees) {
    const double expected = std::fmod(degrees, 360.0);
    const double actual = turn_remainder(degrees);
    if (std::isnan(expected)) {
        EXPECT_TRUE(std::isnan(actual)) << degrees;
        return;
    }
    EXPECT_EQ(std::bit_cast<uint64_t>(actual), std::bit_cast<uint64_t>(expected))
        << std::hexfloat << degrees << ": " << actual << " instead of " << expected;
}

// Whole turns and the doubles next to them, where a rounded quotient falls on the wrong side.
TEST(TurnRemainder, AtAndBesideWholeTurns) {
    for (const double turns :
         {0.0, 1.0, 2.0, 3.0, 7.0, 1000.0, 123456.0, 1e8, 1e12, 0x1p44, 0x1p52 / 360.0}) {
        for (const double sign : {1.0, -1.0}) {
            double at = sign * std::round(turns) * 360.0;
            for (const double offset : {0.0, 180.0, 359.0, 1.0}) {
                const double start = at + sign * offset;
                double below = start, above = start;
                for (int step = 0; step < 4; ++step) {
                    expect_same_as_fmod(below);
                    expect_same_as_fmod(above);
                    below = std::nextafter(below, -std::numeric_limits<double>::infinity());
                    above = std::nextafter(above, std::numeric_limits<double>::infinity());
                }
            }
        }
    }
}

// Every size from far below a degree to beyond 2^53, both signs, and the values that are not
// numbers.
TEST(TurnRemainder, AnyMagnitude) {
    std::mt19937_64 random(1993);
    std::uniform_real_distribution<double> exponent(-30.0, 60.0);
    for (int i = 0; i < 400000; ++i) {
        const double magnitude = std::exp2(exponent(random));
        expect_same_as_fmod(i % 2 == 0 ? magnitude : -magnitude);
    }
    for (const double special :
         {0.0, -0.0, 0x1p52, -0x1p52, std::nextafter(0x1p52, 0.0), 0x1p53, 1e300,
          std::numeric_limits<double>::denorm_min(), std::numeric_limits<double>::infinity(),
          -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()})
        expect_same_as_fmod(special);
}

// The arguments the phase series take: lunation numbers of the years -4000 to 12000 times the
// largest rates of the mean elements, and the quarters between.
TEST(TurnRemainder, ThePhaseArguments) {
    for (double k = -74000.0; k <= 124000.0; k += 0.25)
        for (const double rate : {29.10535670, 385.81693528, 390.67050284, -1.56375588, 53.303771})
            expect_same_as_fmod(201.5643 + rate * k);
}

}  // namespace
}  // namespace selk
