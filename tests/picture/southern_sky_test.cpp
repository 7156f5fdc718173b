#include "picture/southern_sky.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "picture/calendar_page.h"
#include "picture/day_cell.h"
#include "picture/page_record.h"
#include "platform/screen.h"
#include "support/screen_capture.h"
#include "support/test_machine.h"

namespace selk {
namespace {

using test::captured_screen;

captured_screen capture(const page_record& settings) {
    page_record page = settings;
    int status = -1;
    captured_screen screen_at_wait = test::capture_page(page, &status);
    EXPECT_EQ(status, 0);
    return screen_at_wait;
}

using screen_colours = std::vector<uint8_t>;  // row by row, 640 x 400

screen_colours colours_of(const captured_screen& s) {
    screen_colours c;
    for (int y = 0; y < screen_height_px; ++y)
        for (int x = 0; x < screen_width_px; ++x) c.push_back(s.colour(x, y));
    return c;
}

// The first pixel where two screens differ, or "" when they are the same.
std::string first_difference(const screen_colours& expected, const screen_colours& actual) {
    for (std::size_t i = 0; i < expected.size(); ++i)
        if (expected[i] != actual[i])
            return "pixel " + std::to_string(i % screen_width_px) + "," +
                   std::to_string(i / screen_width_px) + ": expected " + std::to_string(expected[i]) +
                   ", actual " + std::to_string(actual[i]);
    return "";
}

struct month_case {
    const char* argument;
    int16_t year, month;
    int first_column;  // from the real calendar
    int length;
};

// clang-format off
const month_case month_cases[] = {
    {"9305", 1993, 5, 6, 31},
    {"0002", 2000, 2, 2, 29},
    {"0",    2000, 0, 3, 31},  // December 1999
};
// clang-format on

TEST(SouthernSky, EveryMoonSquareOfThePageTurnedHalfATurn) {
    for (const month_case& c : month_cases) {
        SCOPED_TRACE(c.argument);
        page_record settings{};
        test::vm().calendar_year = c.year;
        test::vm().calendar_month = c.month;
        const screen_colours ordinary = colours_of(capture(settings));
        settings.southern_sky = true;
        const screen_colours south = colours_of(capture(settings));

        // The ordinary page with the 56 x 56 Moon square of every day turned about its centre.
        screen_colours expected = ordinary;
        for (int day = 1; day <= c.length; ++day) {
            const int slot = c.first_column + day - 1;
            const int left = 80 * (slot % 7) + 32 + 16, top = 60 * (slot / 7) + 36;
            for (int i = 0; i < 56; ++i)
                for (int u = 0; u < 56; ++u)
                    expected[static_cast<std::size_t>((top + i) * screen_width_px + left + u)] =
                        ordinary[static_cast<std::size_t>((top + 55 - i) * screen_width_px + left + 55 - u)];
        }
        ASSERT_NE(expected, ordinary) << "the Moons should not look the same turned";
        EXPECT_EQ(first_difference(expected, south), "");
    }
}

// Every plane, all 56 rows and only the Moon's columns, on a fixture in which no two bytes of a
// row agree and no byte reads the same backwards.
TEST(SouthernSky, TurnsEveryPlaneOfTheMoonPartOnly) {
    std::array<uint8_t, cell_image_bytes> image{};
    for (std::size_t k = 0; k < image.size(); ++k) image[k] = static_cast<uint8_t>(k * 37 + 11);
    const std::array<uint8_t, cell_image_bytes> before = image;
    turn_moon_half_turn(image.data());

    const auto bit = [](const std::array<uint8_t, cell_image_bytes>& im, int row, int plane, int column) {
        const auto at = static_cast<std::size_t>(cell_plane_row_offset(row, plane) + column / 8);
        return (im[at] >> (7 - column % 8)) & 1;
    };
    for (std::size_t k = 0; k < static_cast<std::size_t>(cell_header_bytes); ++k)
        EXPECT_EQ(image[k], before[k]) << "header byte " << k;
    for (int row = 0; row < 56; ++row)
        for (int plane = 0; plane < 4; ++plane)
            for (int column = 0; column < cell_width; ++column) {
                const int expected = column < 16 ? bit(before, row, plane, column)
                                                 : bit(before, 55 - row, plane, 16 + 55 - (column - 16));
                ASSERT_EQ(bit(image, row, plane, column), expected)
                    << "row " << row << " plane " << plane << " column " << column;
            }

    // A second half turn gives the image back.
    turn_moon_half_turn(image.data());
    EXPECT_EQ(image, before);
}

}  // namespace
}  // namespace selk
