// Reading UTF-8 strictly, the one way every text the program writes out is checked: a message
// (message_text.h), a PNG file's title, an iCalendar file's text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace selk {

// The length (1-4) of the well-formed UTF-8 character at text[i], or 0 when none begins there: a
// stray continuation byte, an overlong form, a surrogate, a code past U+10FFFF, a sequence cut
// short. An ASCII byte (controls included) is a character of length 1.
constexpr std::size_t utf8_length(std::string_view text, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<uint8_t>(text[k]); };
    const uint8_t lead = byte(i);
    if (lead < 0x80) return 1;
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
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    if (i + length > text.size()) return 0;
    if (byte(i + 1) < low || byte(i + 1) > high) return 0;
    for (std::size_t k = 2; k < length; ++k)
        if (byte(i + k) < 0x80 || byte(i + k) > 0xBF) return 0;
    return length;
}

// True for U+0080-U+009F (C2 80-C2 9F), which terminals may take as controls, at text[i].
constexpr bool is_c1_control(std::string_view text, std::size_t i) {
    return i + 1 < text.size() && static_cast<uint8_t>(text[i]) == 0xC2 &&
           static_cast<uint8_t>(text[i + 1]) < 0xA0;
}

static_assert(utf8_length("\xE5\xB9\xB4", 0) == 3 && utf8_length("\xE0\x80\x80", 0) == 0 &&
              utf8_length("\xED\xA0\x80", 0) == 0 && utf8_length("\xF4\x90\x80\x80", 0) == 0);

}  // namespace selk
