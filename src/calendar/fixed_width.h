// Fixed-width integer arithmetic of the day count and the time argument: 16- and 32-bit sums
// that wrap modulo 2^16 and 2^32 instead of overflowing, and a real-to-integer truncation that
// is defined for every double.
#pragma once

#include <cstdint>

namespace selk {

// The low 8 bits of v as a signed 8-bit value (two's complement wrap).
constexpr int8_t wrap_to_int8(int32_t v) {
    return static_cast<int8_t>(static_cast<uint8_t>(static_cast<uint32_t>(v) & 0xFFu));
}

// The low 16 bits of v as a signed 16-bit value (two's complement wrap).
constexpr int16_t wrap_to_int16(int32_t v) {
    return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(v) & 0xFFFFu));
}

// a + b modulo 2^32 as a signed 32-bit value.
constexpr int32_t wrapping_add(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

// a - b modulo 2^32 as a signed 32-bit value.
constexpr int32_t wrapping_sub(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

// x truncated toward zero to a signed 32-bit integer. A value whose truncation does not fit, an
// infinity or a NaN gives INT32_MIN, the "integer indefinite" that the x86 truncating
// conversions (cvttsd2si, fistp) produce.
constexpr int32_t truncate_to_int32(double x) {
    if (!(x > -2147483649.0 && x < 2147483648.0)) return INT32_MIN;
    return static_cast<int32_t>(x);
}

}  // namespace selk
