/*
 * Copies text while turning control bytes and malformed UTF-8 into visible \x escapes. The walk
 * goes over the bytes once: printable ASCII passes straight through, and anything from 80h up goes
 * to utf8_length, whose answer helps decide whether a whole character is kept or its bytes are
 * spelled out.
 */
#include "host/message_text.h"

#include <array>
#include <cstdint>

namespace selk {
namespace {

// The length of the well-formed UTF-8 character at text[i] (1-4), or 0 when it is not one.
std::size_t utf8_length(std::string_view text, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<uint8_t>(text[k]); };
    const uint8_t lead = byte(i);
    std::size_t length = 0;
    uint8_t low = 0x80, high = 0xBF;  // the range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        // Below 90h the value would fit in three bytes; after F4h, a second byte above 8Fh would
        // pass U+10FFFF.
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    // Tested before any further byte is read, so a character cut off at the end counts as
    // malformed.
    if (i + length > text.size()) return 0;
    if (byte(i + 1) < low || byte(i + 1) > high) return 0;
    for (std::size_t k = 2; k < length; ++k)
        if (byte(i + k) < 0x80 || byte(i + k) > 0xBF) return 0;
    return length;
}

void append_hex(std::string& out, uint8_t value) {
    static constexpr std::array<char, 16> digits{'0', '1', '2', '3', '4', '5', '6', '7',
                                                 '8', '9', 'a', 'b', 'c', 'd', 'e', 'f'};
    out += "\\x";
    out += digits[value >> 4];
    out += digits[value & 0x0F];
}

}  // namespace

std::string escaped(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto byte = static_cast<uint8_t>(text[i]);
        if (byte >= 0x20 && byte < 0x7F) {
            out += text[i++];
            continue;
        }
        const std::size_t length = byte >= 0x80 ? utf8_length(text, i) : 0;
        // U+0080-U+009F are C2 80-C2 9F: terminals may take them as controls.
        const bool c1_control = length == 2 && byte == 0xC2 && static_cast<uint8_t>(text[i + 1]) < 0xA0;
        if (length == 0 || c1_control) {
            // A bad byte is escaped alone and the scan resumes right behind it: E2h 82h 41h gives
            // \xe2\x82A. A C1 control is a well-formed pair, so both bytes go together: C2h 85h
            // gives \xc2\x85.
            const std::size_t count = c1_control ? 2 : 1;
            for (std::size_t k = 0; k < count; ++k) append_hex(out, static_cast<uint8_t>(text[i + k]));
            i += count;
            continue;
        }
        out.append(text.substr(i, length));
        i += length;
    }
    return out;
}

}  // namespace selk
