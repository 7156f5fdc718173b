#include "picture/turned_moon.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <ctime>
#include <set>

#include "picture/calendar_page.h"
#include "picture/day_cell.h"
#include "picture/page_record.h"
#include "picture/southern_sky.h"
#include "platform/screen.h"
#include "support/screen_capture.h"
#include "support/test_machine.h"

namespace selk {
namespace {

using cell = std::array<uint8_t, cell_image_bytes>;

// A composed cell as draw_day_cell leaves it: plane 0 with no two Moon bytes of a row alike and
// none the same backwards, only on the disc (columns 28 - floor(R) to 28 + floor(R) of each row,
// where the texture and the limb pixels lie), planes 1 and 2 its copies, plane 3 clear; a digit
// strip of its own in every plane.
cell composed_fixture() {
    page_record page{};
    std::array<float, 56> radius{};
    page.radius_table = radius.data();
    build_radius_table(page);
    cell image{};
    for (int row = 0; row < 56; ++row)
        for (int plane = 0; plane < 4; ++plane)
            for (int k = 0; k < cell_plane_row_bytes; ++k) {
                const auto value = static_cast<uint8_t>((row * 9 + k) * 37 + 11);
                uint8_t disc = 0;
                const int reach = static_cast<int>(radius[static_cast<std::size_t>(row)]);
                for (int bit = 0; bit < 8; ++bit) {
                    const int u = 8 * (k - 2) + bit;
                    if (u >= 28 - reach && u <= 28 + reach) disc = static_cast<uint8_t>(disc | (0x80 >> bit));
                }
                const bool moon = k >= 2;
                image[static_cast<std::size_t>(cell_plane_row_offset(row, plane) + k)] =
                    moon ? (plane == 3 ? uint8_t{0} : static_cast<uint8_t>(value & disc))
                         : static_cast<uint8_t>(value + plane);
            }
    return image;
}

int moon_pixel(const cell& image, int row, int plane, int u) {
    const auto at = static_cast<std::size_t>(cell_plane_row_offset(row, plane) + 2 + u / 8);
    return (image[at] >> (7 - u % 8)) & 1;
}

void expect_digit_strip_kept(const cell& before, const cell& after) {
    for (int row = 0; row < 56; ++row)
        for (int plane = 0; plane < 4; ++plane)
            for (int k = 0; k < 2; ++k) {
                const auto at = static_cast<std::size_t>(cell_plane_row_offset(row, plane) + k);
                ASSERT_EQ(after[at], before[at]) << "digit strip, row " << row << " plane " << plane;
            }
}

TEST(TurnedMoon, NoTurnKeepsTheCellAndAHalfTurnIsTheSouthernSky) {
    const cell before = composed_fixture();
    cell turned = before;
    turn_moon(turned.data(), {0.0, false}, 3);
    EXPECT_EQ(turned, before);

    cell south = before;
    turn_moon_half_turn(south.data());
    turned = before;
    turn_moon(turned.data(), {180.0, false}, 3);
    EXPECT_EQ(turned, south);
    turned = before;
    turn_moon(turned.data(), {-180.0, false}, 3);
    EXPECT_EQ(turned, south);
}

// Counter-clockwise on the screen: the top row goes to the left column, top to bottom becoming
// right to left; four quarter turns give the picture back, pixel for pixel.
TEST(TurnedMoon, AQuarterTurnIsCounterClockwiseAndExact) {
    const cell before = composed_fixture();
    cell turned = before;
    turn_moon(turned.data(), {90.0, false}, 3);
    for (int i = 0; i < 56; ++i)
        for (int u = 0; u < 56; ++u)
            for (int plane = 0; plane < 3; ++plane)
                ASSERT_EQ(moon_pixel(turned, 55 - u, plane, i), moon_pixel(before, i, 0, u))
                    << "from row " << i << " column " << u << " plane " << plane;
    expect_digit_strip_kept(before, turned);
    for (int k = 0; k < 3; ++k) turn_moon(turned.data(), {90.0, false}, 3);
    EXPECT_EQ(turned, before);
}

// Any other angle lands every pixel on the grid, nearest to where it came from: nothing new is
// lit, nothing half-lit, and the picture keeps about the pixels it had.
TEST(TurnedMoon, AnyAngleStaysOnThePixelGrid) {
    const cell before = composed_fixture();
    int lit_before = 0;
    for (int i = 0; i < 56; ++i)
        for (int u = 0; u < 56; ++u) lit_before += moon_pixel(before, i, 0, u);
    for (const double degrees : {17.0, 45.0, 123.4, 250.0, -33.0}) {
        SCOPED_TRACE(degrees);
        cell turned = before;
        turn_moon(turned.data(), {degrees, false}, 3);
        int lit = 0;
        for (int i = 0; i < 56; ++i)
            for (int u = 0; u < 56; ++u) {
                const int p0 = moon_pixel(turned, i, 0, u);
                EXPECT_EQ(moon_pixel(turned, i, 1, u), p0);
                EXPECT_EQ(moon_pixel(turned, i, 2, u), p0);
                EXPECT_EQ(moon_pixel(turned, i, 3, u), 0);
                lit += p0;
            }
        // The square's corners leave it; the rest is a permutation up to the rounding.
        EXPECT_GT(lit, lit_before * 6 / 10);
        EXPECT_LT(lit, lit_before * 12 / 10);
        expect_digit_strip_kept(before, turned);
    }
}

TEST(TurnedMoon, BelowTheHorizonTheMoonIsGreyAndTheDigitsStayWhite) {
    const cell before = composed_fixture();
    cell grey = before;
    turn_moon(grey.data(), {0.0, true}, 3);
    for (int i = 0; i < 56; ++i)
        for (int u = 0; u < 56; ++u) {
            ASSERT_EQ(moon_pixel(grey, i, 3, u), moon_pixel(before, i, 0, u));
            for (int plane = 0; plane < 3; ++plane) ASSERT_EQ(moon_pixel(grey, i, plane, u), 0);
        }
    expect_digit_strip_kept(before, grey);

    // With four planes filled, white is colour 15 and grey still colour 8.
    cell white15 = before;
    turn_moon(white15.data(), {0.0, false}, 4);
    for (int u = 0; u < 56; ++u) EXPECT_EQ(moon_pixel(white15, 30, 3, u), moon_pixel(before, 30, 0, u));
}

TEST(TurnedMoon, TheTurnBringsThePicturesBrightLimbWhereTheSkyHasIt) {
    struct turn_case {
        const char* what;
        phase_shape shape;
        double bright_limb, turn;
    };
    // clang-format off
    const turn_case cases[] = {
        {"waxing, lit below: a boat",           {-1.0f, 0.5f, 0.5f, 1.0f},  180.0,  -90.0},
        {"waxing, lit on the right as drawn",   {-1.0f, 0.5f, 0.5f, 1.0f},  270.0,    0.0},
        {"waning, lit on the left as drawn",    {-0.5f, 1.0f, -1.0f, -0.5f}, 90.0,    0.0},
        {"waning, lit above",                   {-0.5f, 1.0f, -1.0f, -0.5f},  0.0,  -90.0},
        {"full: the texture turns as waning",   {1.0f, 1.0f, -1.0f, 1.0f},  300.0,  210.0},
        {"new: the outline as waning",          {-1.0f, 1.0f, -1.0f, 1.0f},  10.0,  -80.0},
    };
    // clang-format on
    for (const turn_case& c : cases) EXPECT_DOUBLE_EQ(turn_for_bright_limb(c.shape, c.bright_limb), c.turn) << c.what;
}

// A page with a place differs from the page without it only inside the Moon squares, and there
// only in black, white and grey; January 2027 at the equator at 20:00 UTC has Moons above and
// below the horizon.
TEST(TurnedMoon, APlaceChangesOnlyTheMoonsOfThePage) {
    setenv("TZ", "UTC", 1);
    tzset();
    test::vm().calendar_year = 2027;
    test::vm().calendar_month = 1;
    page_record plain{};
    plain.local_evening = page_evening;
    plain.delta_t = delta_t_model::long_term;
    page_record placed = plain;
    placed.place = geographic_place{0.0, -78.47};
    const test::captured_screen without = test::capture_page(plain);
    const test::captured_screen with = test::capture_page(placed);

    const int first_column = 5;  // 1 January 2027 is a Friday
    std::set<int> moon_colours;
    for (int y = 0; y < screen_height_px; ++y)
        for (int x = 0; x < screen_width_px; ++x) {
            bool in_moon = false;
            for (int day = 1; day <= 31; ++day) {
                const int slot = first_column + day - 1;
                const int left = 80 * (slot % 7) + 32 + 16, top = 60 * (slot / 7) + 36;
                in_moon = in_moon || (x >= left && x < left + 56 && y >= top && y < top + 56);
            }
            if (in_moon)
                moon_colours.insert(with.colour(x, y));
            else
                ASSERT_EQ(with.colour(x, y), without.colour(x, y)) << x << "," << y;
        }
    EXPECT_EQ(moon_colours, (std::set<int>{0, 7, 8}));
}

}  // namespace
}  // namespace selk
