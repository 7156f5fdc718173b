#include "platform/font_rom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>

namespace selk {
namespace {

using read_buffer = std::array<uint8_t, font_pattern_buffer_size>;

// Reads a pattern into a buffer pre-filled with a guard value.
read_buffer read(uint16_t code) {
    read_buffer buffer;
    buffer.fill(0xA5);
    read_font_pattern(code, buffer);
    return buffer;
}

bool any_ink(const uint8_t* first, std::size_t count) {
    return std::any_of(first, first + count, [](uint8_t b) { return b != 0; });
}

TEST(ReadFontPattern, HalfWidthCodesGiveSizeBytesAndSixteenRows) {
    for (uint16_t code = 0; code <= 0xFF; ++code) {
        SCOPED_TRACE(::testing::Message() << "code " << std::hex << code);
        const read_buffer buffer = read(static_cast<uint16_t>(half_width_font_select + code));
        EXPECT_EQ(buffer[0], 1);
        EXPECT_EQ(buffer[1], 2);
        const auto view = half_width_pattern(static_cast<uint8_t>(code));
        EXPECT_TRUE(std::equal(view.begin(), view.end(), buffer.begin() + 2));
        EXPECT_TRUE(std::all_of(buffer.begin() + 18, buffer.end(), [](uint8_t b) { return b == 0xA5; }))
            << "a half-width read writes 18 bytes only";
    }
}

TEST(ReadFontPattern, DigitsHaveInkOnTheRowsTheDayCellShows) {
    // The day cell copies pattern rows 1-13 of each digit; a glyph placed off its baseline would
    // lose ink there. (Shinonome's 7 reaches down into row 14.)
    for (uint16_t digit = '0'; digit <= '9'; ++digit) {
        SCOPED_TRACE(static_cast<char>(digit));
        const read_buffer buffer = read(static_cast<uint16_t>(half_width_font_select + digit));
        const uint8_t* rows = buffer.data() + 2;
        EXPECT_TRUE(any_ink(rows, 16));
        EXPECT_EQ(rows[0], 0);
        EXPECT_EQ(rows[15], 0);
        EXPECT_NE(rows[1] | rows[13], 0) << "the digit spans rows 1-13";
    }
    // Half-width katakana come from the same font.
    EXPECT_TRUE(any_ink(read(0x80B1).data() + 2, 16));   // ｱ
    EXPECT_FALSE(any_ink(read(0x8020).data() + 2, 16));  // space
}

TEST(ReadFontPattern, JisCodesGiveSizeBytesAndThirtyTwoBytes) {
    struct jis_case {
        uint16_t code;
        bool ink;
    };
    const jis_case cases[] = {
        {0x472F, true},   // 年
        {0x376E, true},   // 月
        {0x467C, true},   // 日
        {0x4B4B, true},   // 曜
        {0x2121, false},  // ideographic space: present, blank
        {0x2921, false},  // row 9 holds no characters
        {0x7E7E, false},  // beyond the last kanji
    };
    for (const jis_case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "JIS " << std::hex << c.code);
        const read_buffer buffer = read(c.code);
        EXPECT_EQ(buffer[0], 2);
        EXPECT_EQ(buffer[1], 2);
        EXPECT_EQ(any_ink(buffer.data() + 2, 32), c.ink);
        EXPECT_EQ(buffer[34], 0xA5);
        EXPECT_EQ(buffer[35], 0xA5);
    }
    EXPECT_EQ(jis_pattern(0x472F).size(), 32u);
    EXPECT_TRUE(jis_pattern(0x2921).empty());
}

TEST(ReadFontPattern, OtherCodesAndShortBuffersAreSafe) {
    // Neither half-width nor JIS: a blank half-width pattern.
    for (const uint16_t code : {uint16_t{0x0041}, uint16_t{0x2120}, uint16_t{0x7F21}, uint16_t{0xFFFF}}) {
        SCOPED_TRACE(::testing::Message() << std::hex << code);
        const read_buffer buffer = read(code);
        EXPECT_EQ(buffer[0], 1);
        EXPECT_EQ(buffer[1], 2);
        EXPECT_FALSE(any_ink(buffer.data() + 2, 16));
        EXPECT_EQ(buffer[18], 0xA5);
    }
    // A short buffer receives what fits and nothing beyond.
    std::array<uint8_t, 8> storage;
    storage.fill(0xA5);
    read_font_pattern(0x472F, std::span<uint8_t>(storage).first(5));
    EXPECT_EQ(storage[0], 2);
    EXPECT_TRUE(std::all_of(storage.begin() + 5, storage.end(), [](uint8_t b) { return b == 0xA5; }));
    read_font_pattern(0x8030, {});
}

}  // namespace
}  // namespace selk
