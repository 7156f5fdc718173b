#include "platform/text.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <limits>
#include <string_view>

#include "platform/font_rom.h"
#include "platform/screen.h"
#include "screen_fixture.h"
#include "support/test_machine.h"

namespace selk {
namespace {

// What one character should draw: its cell and its pattern as read from the font ROM.
struct drawn_char {
    int row, column;     // 1-based text cell
    uint16_t font_code;  // 8000h + code, or a JIS code
};

// Lays the character's pattern (read with read_font_pattern) into `expected` in `colour`.
void expect_char(test::colour_map& expected, const drawn_char& ch, uint8_t colour) {
    std::array<uint8_t, font_pattern_buffer_size> buffer{};
    read_font_pattern(ch.font_code, buffer);
    const int width_bytes = buffer[0];
    ASSERT_GE(width_bytes, 1);
    const int left = 8 * (ch.column - 1);
    const int top = 16 * (ch.row - 1);
    for (int r = 0; r < 16; ++r)
        for (int c = 0; c < 8 * width_bytes; ++c) {
            const uint8_t byte = buffer[static_cast<std::size_t>(2 + r * width_bytes + c / 8)];
            const int x = left + c;
            const int y = top + r;
            if ((byte & (0x80 >> (c % 8))) == 0) continue;
            if (x < 0 || x >= screen_width_px || y < 0 || y >= screen_height_px) continue;
            expected[static_cast<std::size_t>(y * screen_width_px + x)] = colour;
        }
}

class WriteText : public ::testing::Test {
protected:
    void SetUp() override { test::paint_screen(test::background_colour); }
};

TEST_F(WriteText, MixedHalfWidthKanjiAndLineFeedDrawTheirPatterns) {
    // "A年1", line feed, "月ｱ" then a carriage return and "9": ｱ is the half-width katakana B1h.
    constexpr std::string_view text =
        "A\x94\x4e"
        "1\n\x8c\x8e\xb1\r9";
    const drawn_char drawn[] = {
        {3, 5, 0x8041},  // A
        {3, 6, 0x472F},  // 年, two columns
        {3, 8, 0x8031},  // 1
        {4, 1, 0x376E},  // 月, two columns
        {4, 3, 0x80B1},  // ｱ
        {4, 1, 0x8039},  // 9 over the left half of 月
    };
    // Colour 7 sets planes 0-2 and clears plane 3; colour 10 sets planes 1 and 3 and clears 0 and 2.
    for (const uint8_t colour : {uint8_t{7}, uint8_t{10}}) {
        SCOPED_TRACE(::testing::Message() << "text colour " << int{colour});
        test::paint_screen(test::background_colour);
        test::colour_map expected = test::screen_colours();
        for (const drawn_char& ch : drawn) expect_char(expected, ch, colour);
        test::vm().screen.text_colour = colour;
        set_text_position(test::vm(), 3, 5);
        write_text(test::vm(), text);
        EXPECT_TRUE(test::screen_matches(expected));
        EXPECT_EQ(test::vm().screen.text_row, 4);
        EXPECT_EQ(test::vm().screen.text_column, 2);
    }
}

TEST_F(WriteText, TextEndsAtNulAndAtALoneLeadByte) {
    test::vm().screen.text_colour = 7;
    test::colour_map expected = test::screen_colours();
    expect_char(expected, {1, 1, 0x8058}, 7);

    set_text_position(test::vm(), 1, 1);
    write_text(test::vm(), std::string_view("X\0Y", 3));
    EXPECT_EQ(test::vm().screen.text_column, 2);
    write_text(test::vm(), "\x94");  // lead byte, then the end of the text
    EXPECT_EQ(test::vm().screen.text_column, 2);
    write_text(test::vm(), std::string_view("\x94\0\x4e", 3));  // lead byte, then NUL
    EXPECT_EQ(test::vm().screen.text_column, 2);
    // A view that ends after the lead byte: the byte beyond it must not be read.
    constexpr char pair[] = "\x94\x4e";
    write_text(test::vm(), std::string_view(pair, 1));
    EXPECT_EQ(test::vm().screen.text_column, 2);
    EXPECT_TRUE(test::screen_matches(expected));
}

TEST_F(WriteText, PixelsOffTheScreenAreNotDrawnAndThePositionKeepsCounting) {
    test::vm().screen.text_colour = 7;
    test::colour_map expected = test::screen_colours();
    // A kanji in column 80 shows only its left half; nothing wraps onto the next row.
    expect_char(expected, {25, 80, 0x472F}, 7);
    set_text_position(test::vm(), 25, 80);
    write_text(test::vm(),
               "\x94\x4e"
               "AB");
    EXPECT_EQ(test::vm().screen.text_column, 84);
    EXPECT_EQ(test::vm().screen.text_row, 25);

    // Rows and columns off the screen, down to the int16 limits, draw nothing.
    const int16_t far = std::numeric_limits<int16_t>::max();
    const int16_t near_min = std::numeric_limits<int16_t>::min();
    const std::array<std::array<int16_t, 2>, 5> off_screen{
        {{26, 1}, {0, 1}, {1, -5}, {near_min, near_min}, {far, far}}};
    for (const auto& [row, column] : off_screen) {
        set_text_position(test::vm(), row, column);
        write_text(test::vm(),
                   "\x94\x4e"
                   "0");
    }
    write_text(test::vm(), "\n0");
    EXPECT_EQ(test::vm().screen.text_row, far);  // saturated, not wrapped round onto the screen
    EXPECT_EQ(test::vm().screen.text_column, 2);
    set_text_position(test::vm(), 1, far);
    write_text(test::vm(), "00");
    EXPECT_EQ(test::vm().screen.text_column, far);
    EXPECT_TRUE(test::screen_matches(expected));
}

}  // namespace
}  // namespace selk
