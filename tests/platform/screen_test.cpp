/*
 * Checks how a display mode change resets the emulated screen, what each mode reports about
 * itself, how viewport corners are normalised and how palette levels become 8-bit colour. The
 * tests act on the machine returned by test::vm() and read its screen fields directly, so hidden
 * state can be checked as well as visible pixels. Where a result depends on earlier state, the
 * test first selects mode 101 or spoils the screen on purpose. Console bytes collect in the
 * machine and are compared there, while captured standard output is either expected to be empty or
 * discarded.
 */
#include "platform/screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/image.h"
#include "platform/text.h"
#include "screen_fixture.h"
#include "support/test_machine.h"

namespace selk {
namespace {

// Leaves the screen in a state every mode change must undo.
void dirty_screen() {
    test::paint_screen(test::background_colour);
    // No entry of either expected palette is {1, 2, 3}, so a colour that a mode change fails to
    // reload shows up. The viewport, text position and text colour below likewise differ from the
    // values expected after a reset.
    test::vm().screen.palette.fill({1, 2, 3});
    test::vm().screen.viewport = {10, 20, 30, 40};
    test::vm().screen.text_row = 9;
    test::vm().screen.text_column = 33;
    test::vm().screen.text_colour = 2;
    test::vm().screen.graphics_x = 5;
    test::vm().screen.graphics_y = 6;
}

bool planes_clear() {
    // Reads the stored planes rather than a rendered frame, so bits left behind while graphics are
    // hidden still count as not clear.
    return std::all_of(test::vm().screen.planes.begin(), test::vm().screen.planes.end(),
                       [](const plane_bits& plane) {
                           return std::all_of(plane.begin(), plane.end(), [](uint8_t b) { return b == 0; });
                       });
}

// The palettes as red, green, blue levels.
using level_table = std::array<std::array<int, 3>, colour_count>;
// Indexed by colour number: bit 0 adds blue, bit 1 green and bit 2 red. Colours 9-14 repeat 1-6 at
// level 8 instead of 15, while 8 and 15 are greys at levels 8 and 12.
constexpr level_table mode_101_levels{{
    {0, 0, 0},
    {0, 0, 15},
    {0, 15, 0},
    {0, 15, 15},
    {15, 0, 0},
    {15, 0, 15},
    {15, 15, 0},
    {15, 15, 15},
    {8, 8, 8},
    {0, 0, 8},
    {0, 8, 0},
    {0, 8, 8},
    {8, 0, 0},
    {8, 0, 8},
    {8, 8, 0},
    {12, 12, 12},
}};
// Colours 8-15 repeat 0-7 exactly, so bit 3 of a colour number makes no difference to what this
// palette shows.
constexpr level_table text_mode_levels{{
    {0, 0, 0},
    {0, 0, 15},
    {0, 15, 0},
    {0, 15, 15},
    {15, 0, 0},
    {15, 0, 15},
    {15, 15, 0},
    {15, 15, 15},
    {0, 0, 0},
    {0, 0, 15},
    {0, 15, 0},
    {0, 15, 15},
    {15, 0, 0},
    {15, 0, 15},
    {15, 15, 0},
    {15, 15, 15},
}};

TEST(SetDisplayMode, GraphicsAndTextModesResetTheScreenAndWriteTheirSequences) {
    struct mode_case {
        int16_t mode;
        bool graphics;
        const level_table& levels;
    };
    const mode_case cases[] = {
        {101, true, mode_101_levels},
        {-1, false, text_mode_levels},
    };
    for (const mode_case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "mode " << c.mode);
        // Runs for each case, since otherwise the second mode would start from the first one's
        // reset. It also puts bits in the planes, which the text mode is expected to leave there.
        dirty_screen();
        test::vm().console.clear();
        console_print(test::vm(), "before ");
        // The sequences go to the machine's console, after what it held; none to standard output.
        ::testing::internal::CaptureStdout();
        const int16_t rows = set_display_mode(test::vm(), c.mode);
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
        EXPECT_EQ(take_console_bytes(test::vm()), "before \033[>1h\033[>3l");
        EXPECT_EQ(rows, 25);
        EXPECT_EQ(test::vm().screen.mode, c.mode);
        EXPECT_EQ(test::vm().screen.graphics_visible, c.graphics);
        // The text mode does not show the planes: they are cleared once graphics come back.
        EXPECT_EQ(planes_clear(), c.graphics);
        for (std::size_t i = 0; i < colour_count; ++i) {
            EXPECT_EQ(test::vm().screen.palette[i].red, c.levels[i][0]) << "colour " << i;
            EXPECT_EQ(test::vm().screen.palette[i].green, c.levels[i][1]) << "colour " << i;
            EXPECT_EQ(test::vm().screen.palette[i].blue, c.levels[i][2]) << "colour " << i;
        }
        EXPECT_EQ(test::vm().screen.viewport.x1, 0);
        EXPECT_EQ(test::vm().screen.viewport.y1, 0);
        EXPECT_EQ(test::vm().screen.viewport.x2, 639);
        EXPECT_EQ(test::vm().screen.viewport.y2, 399);
        EXPECT_EQ(test::vm().screen.text_row, 1);
        EXPECT_EQ(test::vm().screen.text_column, 1);
        EXPECT_EQ(test::vm().screen.text_colour, 7);
    }
}

// Entering the graphics mode clears only the planes that may hold bits: whatever was drawn since
// the last time, in any plane and by any route and whether or not the text mode came between, is
// gone after it.
TEST(SetDisplayMode, ClearsWhateverWasDrawnSinceTheLastChange) {
    // A 16 x 2 block whose only set bits are in one plane.
    const auto block_in_plane = [](std::size_t plane) {
        // The layout is a 4-byte header, with width and height as words, low byte first, then 8
        // bytes per row: two for each of the four planes. For plane 3 the bytes set are 4 + 0 + 6
        // = 10 and 4 + 8 + 6 = 18.
        std::vector<uint8_t> block(image_block_size(16, 2), 0);
        block[0] = 16;
        block[2] = 2;
        for (std::size_t row = 0; row < 2; ++row) block[4 + row * 8 + plane * 2] = 0xA5;
        return block;
    };
    const auto text_in_colour = [](uint8_t colour) {
        test::vm().screen.text_colour = colour;
        set_text_position(test::vm(), 2, 3);
        write_text(test::vm(), "A");
    };
    struct drawing {
        const char* what;
        std::function<void()> draw;
    };
    // The routes differ in plane, action and alignment. At x = 3 the eight pixels of a pattern
    // byte cover x = 3 to 10 and so straddle two screen bytes, unlike the copies at x = 8 and 16.
    const drawing drawings[] = {
        {"a plain copy into plane 3",
         [&] { put_image(test::vm(), 8, 8, block_in_plane(3), image_action::replace); }},
        {"a plain copy into plane 0",
         [&] { put_image(test::vm(), 8, 8, block_in_plane(0), image_action::replace); }},
        {"xor at x = 3 into plane 3",
         [&] { put_image(test::vm(), 3, 8, block_in_plane(3), image_action::xor_pixels); }},
        {"or into plane 2",
         [&] { put_image(test::vm(), 16, 8, block_in_plane(2), image_action::or_pixels); }},
        {"text in colour 8 (plane 3 alone)", [&] { text_in_colour(8); }},
        {"text in colour 15", [&] { text_in_colour(15); }},
    };
    for (const int16_t mode : {int16_t{101}, int16_t{-1}}) {
        for (const drawing& d : drawings) {
            SCOPED_TRACE(::testing::Message() << d.what << ", then mode " << mode);
            ::testing::internal::CaptureStdout();
            set_display_mode(test::vm(), 101);
            d.draw();
            // Guards the final check: if the drawing had left no bits, finding the planes clear
            // afterwards would prove nothing.
            EXPECT_FALSE(planes_clear()) << "nothing was drawn";
            set_display_mode(test::vm(), mode);
            // After mode -1 the drawn bits are still in the planes, and this return to graphics
            // has to remove them. After mode 101 it merely repeats the clearing.
            set_display_mode(test::vm(), 101);
            ::testing::internal::GetCapturedStdout();
            EXPECT_TRUE(planes_clear());
        }
    }
}

TEST(SetDisplayMode, OtherModesChangeNothing) {
    set_display_mode(test::vm(), 101);
    // Done after the valid mode change, so that a rejected mode which reset anything would be
    // noticed: viewport x1 would go from 10 to 0, and the green level of colour 0 from 2 to 0.
    dirty_screen();
    const test::colour_map colours = test::screen_colours();
    // Includes the direct neighbours of the two accepted numbers, -2 and 0 around -1, and 100 and
    // 102 around 101. A rejected mode returns 0 where an accepted one returns 25 rows.
    for (const int16_t mode :
         {int16_t{0}, int16_t{1}, int16_t{-2}, int16_t{100}, int16_t{102}, int16_t{-32768}}) {
        SCOPED_TRACE(::testing::Message() << "mode " << mode);
        test::vm().console.clear();
        EXPECT_EQ(set_display_mode(test::vm(), mode), 0);
        EXPECT_TRUE(test::vm().console.empty());
        EXPECT_EQ(test::vm().screen.mode, 101);
        EXPECT_TRUE(test::vm().screen.graphics_visible);
        EXPECT_EQ(test::vm().screen.palette[0].green, 2);
        EXPECT_EQ(test::vm().screen.viewport.x1, 10);
        EXPECT_EQ(test::vm().screen.text_column, 33);
        EXPECT_EQ(test::vm().screen.text_colour, 2);
        EXPECT_TRUE(test::screen_matches(colours));
    }
}

TEST(GetDisplayConfig, ReportsAllElevenWordsOfTheMode) {
    struct config_case {
        int16_t mode;
        display_config expected;
    };
    // The last three words exceed 32767, so they are cast to int16_t explicitly; 0xA800 is stored
    // as -22528. Braces would otherwise reject them as narrowing.
    const config_case cases[] = {
        {101,
         {640,
          400,
          80,
          25,
          16,
          4,
          1,
          101,
          {static_cast<int16_t>(0xA800), static_cast<int16_t>(0xB000), static_cast<int16_t>(0xB800)}}},
        {-1,
         {640,
          400,
          80,
          25,
          8,
          3,
          1,
          -1,
          {static_cast<int16_t>(0xA000), static_cast<int16_t>(0xA200), static_cast<int16_t>(0xA400)}}},
    };
    for (const config_case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "mode " << c.mode);
        ::testing::internal::CaptureStdout();
        set_display_mode(test::vm(), c.mode);
        ::testing::internal::GetCapturedStdout();
        display_config got{};
        get_display_config(test::vm(), got);
        // Both structures are walked as eleven consecutive words from width_px, so a failure names
        // the word's index. The size assertion stops the build if a field is added or padding
        // appears, which would put the loop out of step.
        const int16_t* want_words = &c.expected.width_px;
        const int16_t* got_words = &got.width_px;
        static_assert(sizeof(display_config) == 11 * sizeof(int16_t));
        for (int i = 0; i < 11; ++i) EXPECT_EQ(got_words[i], want_words[i]) << "word " << i;
    }
}

TEST(SetViewport, CornersAreClampedToTheScreenAndOrdered) {
    struct viewport_case {
        viewport_rect asked;
        viewport_rect expected;
    };
    // Each axis is clamped and ordered separately. In the fifth case x becomes 0 to 639 as given,
    // while y clamps to 399 and 0 and is then swapped. A rectangle wholly beyond the bottom right
    // collapses to the single pixel (639, 399).
    const viewport_case cases[] = {
        {{0, 0, 639, 399}, {0, 0, 639, 399}},
        {{10, 20, 30, 40}, {10, 20, 30, 40}},
        {{30, 40, 10, 20}, {10, 20, 30, 40}},
        {{-5, -5, 700, 500}, {0, 0, 639, 399}},
        {{-32768, 32767, 32767, -32768}, {0, 0, 639, 399}},
        {{700, 500, 800, 600}, {639, 399, 639, 399}},
    };
    for (const viewport_case& c : cases) {
        set_viewport(test::vm(), c.asked.x1, c.asked.y1, c.asked.x2, c.asked.y2);
        const viewport_rect& v = test::vm().screen.viewport;
        EXPECT_EQ((std::array<int, 4>{v.x1, v.y1, v.x2, v.y2}),
                  (std::array<int, 4>{c.expected.x1, c.expected.y1, c.expected.x2, c.expected.y2}))
            << "asked " << c.asked.x1 << ", " << c.asked.y1 << ", " << c.asked.x2 << ", " << c.asked.y2;
    }
}

TEST(PaletteRgb8, ScalesLevelsBySeventeen) {
    ::testing::internal::CaptureStdout();
    // Loads the palette the numbers below come from: level 15 gives 15 * 17 = 255, level 8 gives
    // 136 and level 12 gives 204.
    set_display_mode(test::vm(), 101);
    ::testing::internal::GetCapturedStdout();
    const auto rgb = palette_rgb8(test::vm());
    EXPECT_EQ(rgb[0].red, 0);
    EXPECT_EQ(rgb[7].green, 255);
    EXPECT_EQ(rgb[8].blue, 136);
    EXPECT_EQ(rgb[15].red, 204);
    EXPECT_EQ(rgb[4].red, 255);
    EXPECT_EQ(rgb[4].blue, 0);
}

}  // namespace
}  // namespace selk
