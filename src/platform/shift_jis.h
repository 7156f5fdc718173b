// Shift-JIS byte classes shared by the text drawing and the console.
#pragma once

#include <cstdint>

namespace selk {

// True for the first byte of a double-byte character: 81h-9Fh or E0h-FCh.
constexpr bool is_shift_jis_lead_byte(uint8_t byte) {
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

}  // namespace selk
