/*
 * Pins down, at the edges of the integer ranges, the results of double-to-integer truncation and
 * of wrapping arithmetic, where a plain cast or signed overflow could be undefined in C++.
 */
#include "calendar/fixed_width.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace selk {
namespace {

TEST(FixedWidth, TruncationTowardZeroAndTheIndefiniteValue) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    struct row {
        double x;
        int32_t expected;
    };
    // The fraction goes before the range check, so 2147483647.9 still fits; INT32_MIN alone cannot
    // tell a true minimum from an out-of-range input.
    const row rows[] = {
        {0.0, 0},
        {-0.0, 0},
        {0.999, 0},
        {-0.999, 0},
        {153.0, 153},
        {-152.9999, -152},
        {2147483647.0, INT32_MAX},
        {2147483647.9, INT32_MAX},
        {-2147483648.0, INT32_MIN},
        {-2147483648.9, INT32_MIN},
        // Out of range, infinite or not a number: the x86 integer indefinite value.
        {2147483648.0, INT32_MIN},
        {-2147483649.0, INT32_MIN},
        {1e300, INT32_MIN},
        {inf, INT32_MIN},
        {-inf, INT32_MIN},
        {std::nan(""), INT32_MIN},
    };
    for (const row& r : rows) EXPECT_EQ(truncate_to_int32(r.x), r.expected) << r.x;
}

TEST(FixedWidth, NarrowingWrapsModuloTheWidth) {
    EXPECT_EQ(wrap_to_int8(127), 127);
    EXPECT_EQ(wrap_to_int8(128), -128);
    // 300 - 256 = 44; clamping would give 127.
    EXPECT_EQ(wrap_to_int8(300), 44);
    EXPECT_EQ(wrap_to_int8(-129), 127);
    // The sum is formed in int, so 32768 reaches the call intact and wraps there.
    EXPECT_EQ(wrap_to_int16(32767 + 1), -32768);
    EXPECT_EQ(wrap_to_int16(-32768 - 1), 32767);
    // The operands go in separately, since INT32_MAX + 1 would overflow before the call.
    EXPECT_EQ(wrapping_add(INT32_MAX, 1), INT32_MIN);
    EXPECT_EQ(wrapping_sub(INT32_MIN, 1), INT32_MAX);
}

}  // namespace
}  // namespace selk
