// Shift-JIS byte classes and codes shared by the text drawing, the console and the frame's text.
#pragma once

#include <array>
#include <cstdint>

namespace selk {

// True for the first byte of a double-byte character: 81h-9Fh or E0h-FCh.
constexpr bool is_shift_jis_lead_byte(uint8_t byte) {
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

// The JIS X 0208 code of a Shift-JIS pair. An invalid trail byte gives 0, and a lead byte beyond
// the JIS rows a code whose bytes lie outside 21h-7Eh; the font has no pattern for either.
constexpr uint16_t shift_jis_to_jis(uint8_t lead, uint8_t trail) {
    if (trail < 0x40 || trail == 0x7F || trail > 0xFC) return 0;
    const unsigned adjusted = lead >= 0xE0 ? lead - 0x40u : lead;  // E0h-FCh follow on from 9Fh
    unsigned row = (adjusted - 0x81u) * 2 + 0x21;
    unsigned cell = 0;
    if (trail >= 0x9F) {
        row += 1;
        cell = trail - 0x7Eu;
    } else {
        cell = trail - (trail >= 0x80 ? 0x20u : 0x1Fu);  // 7Fh is skipped
    }
    return static_cast<uint16_t>(((row & 0xFFu) << 8) | (cell & 0xFFu));
}

// True for the single bytes of half-width katakana, A1h-DFh.
constexpr bool is_half_width_katakana(uint8_t byte) { return byte >= 0xA1 && byte <= 0xDF; }

// The UTF-8 of a half-width katakana byte: U+FF61-U+FF9F, always three bytes.
constexpr std::array<char, 3> half_width_katakana_utf8(uint8_t byte) {
    const unsigned scalar = 0xFF61u + (byte - 0xA1u);
    return {static_cast<char>(0xE0u | (scalar >> 12)), static_cast<char>(0x80u | ((scalar >> 6) & 0x3Fu)),
            static_cast<char>(0x80u | (scalar & 0x3Fu))};
}

static_assert(half_width_katakana_utf8(0xA1) == std::array<char, 3>{'\xEF', '\xBD', '\xA1'});  // U+FF61
static_assert(half_width_katakana_utf8(0xDF) == std::array<char, 3>{'\xEF', '\xBE', '\x9F'});  // U+FF9F
static_assert(shift_jis_to_jis(0x94, 0x4E) == 0x472F);  // 年
static_assert(shift_jis_to_jis(0x8C, 0x8E) == 0x376E);  // 月
static_assert(shift_jis_to_jis(0x81, 0x40) == 0x2121);  // ideographic space
static_assert(shift_jis_to_jis(0xEA, 0xA4) == 0x7426);  // last JIS X 0208 kanji
static_assert(shift_jis_to_jis(0x88, 0x7F) == 0);

}  // namespace selk
