/*
 * Checks a single day cell, 72 x 56 pixels in four planes, with two digits on the left and the
 * Moon on the right. The fixture prepares a page record, a test draws a cell into its image buffer
 * for a given phase, and the helpers read bits back from that buffer. Expected Moons are built
 * from the radius table and the texture, which have tests of their own; one test also compares the
 * buffer with the screen.
 */
#include "picture/day_cell.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "ephemeris/phase_shape.h"
#include "picture/calendar_page.h"
#include "picture/digit_glyphs.h"
#include "picture/moon_texture.h"
#include "picture/page_record.h"
#include "platform/font_rom.h"
#include "platform/screen.h"
#include "support/test_machine.h"

namespace selk {
namespace {

constexpr phase_shape new_moon{-1.0f, 1.0f, -1.0f, 1.0f};
constexpr phase_shape full_moon{1.0f, 1.0f, -1.0f, 1.0f};
// The values are fractions of a row's half chord. On row 11, where that is 22, 0.5 lies 11 columns
// right of the centre 28, at column 39, and 1 is the limb at column 50.
constexpr phase_shape waxing_60{-1.0f, 0.5f, 0.5f, 1.0f};

// A prepared page: its work areas zero-filled for every test, as the page has them before its
// first cell.
class DayCell : public ::testing::Test {
protected:
    // One record serves all tests of the fixture, so contents carry over from test to test except
    // where prepare_page sets them again.
    static inline page_record page{};

    // A fatal failure here keeps the test body from running on missing work areas.
    void SetUp() override { ASSERT_TRUE(prepare_page(test::vm(), page)); }

    uint8_t cell_byte(int offset) const { return page.cell_image_buffer[static_cast<size_t>(offset)]; }
    float radius(int row) const { return page.radius_table[row]; }
    // Bit 7 is the leftmost pixel, so column 16 is the top bit of byte 2.
    bool image_bit(int row, int plane, int column) const {
        return (cell_byte(cell_plane_row_offset(row, plane) + column / 8) >> (7 - column % 8)) & 1;
    }
    // Reads plane 0 only; the test of the filled planes shows that the others repeat it or are
    // empty.
    bool moon_bit(int row, int u) const { return image_bit(row, 0, digit_strip_width + u); }
    static bool texture_bit(int row, int u) {
        return (moon_texture[static_cast<size_t>(row)][static_cast<size_t>(u / 8)] >> (7 - u % 8)) & 1;
    }
    std::set<int> lit_moon_columns(int row) const {
        std::set<int> lit;
        for (int u = 0; u < moon_size; ++u)
            if (moon_bit(row, u)) lit.insert(u);
        return lit;
    }
    // Rounds down to whole columns: row 1 has 7.35, so its limbs are at 28 - 7 = 21 and 28 + 7 =
    // 35.
    int limb(int row) const { return static_cast<int>(std::floor(radius(row))); }
    uint8_t byte_at(int row, int plane, int byte) const {
        return cell_byte(cell_plane_row_offset(row, plane) + byte);
    }
    // Sixteen bytes per digit: the rows of 7 start at byte 112.
    uint8_t glyph_row(int digit, int row) const { return page.glyph_store[16 * digit + row]; }
};

// The values are the square root of i * (55 - i): row 1 gives the root of 54, row 11 that of 11 *
// 44 = 484, which is 22. Rows 0 and 55 are single points.
TEST_F(DayCell, RadiusTableHoldsTheHalfChordsOfTheDisc) {
    EXPECT_EQ(radius(0), 0.0f);
    EXPECT_EQ(radius(55), 0.0f);
    EXPECT_FLOAT_EQ(radius(1), 7.3484693f);
    EXPECT_EQ(radius(11), 22.0f);
    EXPECT_FLOAT_EQ(radius(27), 27.495455f);
    for (int i = 0; i < moon_size; ++i) EXPECT_EQ(radius(i), radius(55 - i)) << i;
}

// The full Moon shows the texture unclipped, so a pixel beyond the limb would stick out of the
// disc.
TEST_F(DayCell, TextureStaysInsideTheDisc) {
    for (int i = 0; i < moon_size; ++i)
        for (int u = 0; u < moon_size; ++u)
            if (texture_bit(i, u)) {
                EXPECT_LE(std::abs(u - 28), limb(i)) << "row " << i << " column " << u;
            }
}

// On rows 0 and 55 both limbs fall on column 28, so the set holds one column there; row 11 has 6
// and 50.
TEST_F(DayCell, NewMoonShowsOnlyTheOutline) {
    draw_day_cell(test::vm(), page, 32, 36, 1, new_moon);
    for (int i = 0; i < moon_size; ++i) {
        const std::set<int> outline{28 - limb(i), 28 + limb(i)};
        EXPECT_EQ(lit_moon_columns(i), outline) << "row " << i;
    }
    EXPECT_EQ(lit_moon_columns(0), std::set<int>{28});
    EXPECT_EQ(lit_moon_columns(55), std::set<int>{28});
}

TEST_F(DayCell, FullMoonIsTheTextureWithBothLimbsLit) {
    draw_day_cell(test::vm(), page, 32, 36, 1, full_moon);
    for (int i = 0; i < moon_size; ++i) {
        std::set<int> expected{28 - limb(i), 28 + limb(i)};
        for (int u = 0; u < moon_size; ++u)
            if (texture_bit(i, u)) expected.insert(u);
        EXPECT_EQ(lit_moon_columns(i), expected) << "row " << i;
    }
    // Row 1 proves that the limb is drawn separately, since the texture is blank at column 21.
    EXPECT_TRUE(moon_bit(1, 21) && moon_bit(1, 35));
    EXPECT_FALSE(texture_bit(1, 21));
}

TEST_F(DayCell, WaxingAtSixtyDegreesCutsRowElevenAtColumnThirtyNine) {
    draw_day_cell(test::vm(), page, 32, 36, 1, waxing_60);
    for (int u = 6; u <= 38; ++u) EXPECT_FALSE(moon_bit(11, u)) << u;
    EXPECT_TRUE(moon_bit(11, 39));
    for (int u = 40; u <= 49; ++u) EXPECT_EQ(moon_bit(11, u), texture_bit(11, u)) << u;
    EXPECT_TRUE(moon_bit(11, 50));
}

// Unlike at new Moon, the left limb stays dark as well. The end rows are left out because their
// limb and terminator share column 28.
TEST_F(DayCell, FirstQuarterPutsTheTerminatorOnTheCentreColumn) {
    draw_day_cell(test::vm(), page, 32, 36, 1, phase_shape_for_elongation(90.0));
    for (int i = 1; i < moon_size - 1; ++i) {
        for (int u = 28 - limb(i); u < 28; ++u) EXPECT_FALSE(moon_bit(i, u)) << i << "," << u;
        EXPECT_TRUE(moon_bit(i, 28)) << i;
        for (int u = 29; u < 28 + limb(i); ++u) EXPECT_EQ(moon_bit(i, u), texture_bit(i, u)) << i << "," << u;
        EXPECT_TRUE(moon_bit(i, 28 + limb(i))) << i;
    }
}

TEST_F(DayCell, HeaderAndPlanesWithThreeAndFourFilledPlanes) {
    for (int fill : {3, 4}) {
        page.plane_fill_count = static_cast<int16_t>(fill);
        draw_day_cell(test::vm(), page, 112, 96, 31, full_moon);
        SCOPED_TRACE(fill);
        // Two little-endian words: 48h is the width of 72 and 38h the height of 56.
        EXPECT_EQ(std::vector<uint8_t>(page.cell_image_buffer, page.cell_image_buffer + 4),
                  (std::vector<uint8_t>{0x48, 0x00, 0x38, 0x00}));
        std::set<int> colours;
        for (int i = 0; i < moon_size; ++i) {
            for (int byte = 0; byte < 9; ++byte) {
                EXPECT_EQ(byte_at(i, 1, byte), byte_at(i, 0, byte));
                EXPECT_EQ(byte_at(i, 2, byte), byte_at(i, 0, byte));
                EXPECT_EQ(byte_at(i, 3, byte), fill == 4 ? byte_at(i, 0, byte) : 0);
            }
            for (int x = 0; x < cell_width; ++x) colours.insert(test::screen_colour(112 + x, 96 + i));
        }
        // Three planes make colour 1 + 2 + 4 = 7, and the fourth adds 8. The second pass draws
        // over the first at the same place, so no old pixel may remain.
        EXPECT_EQ(colours, (fill == 4 ? std::set<int>{0, 15} : std::set<int>{0, 7}));
        // The screen holds the block exactly.
        for (int i = 0; i < moon_size; ++i)
            for (int x = 0; x < cell_width; ++x) {
                int colour = 0;
                for (int p = 0; p < 4; ++p) colour |= image_bit(i, p, x) << p;
                ASSERT_EQ(test::screen_colour(112 + x, 96 + i), colour) << "pixel " << x << "," << i;
            }
    }
}

// All 31 days are drawn into the same buffer, so the days checked also show that nothing is left
// of earlier digits. A tens value of -1 stands for a blank.
TEST_F(DayCell, DigitsOfARunFromTheFirstDay) {
    auto check_digits = [&](int day, int tens, int units) {
        SCOPED_TRACE(day);
        for (int i = 0; i < moon_size; ++i)
            for (int p = 0; p < 4; ++p) {
                // Only rows 1 to 13 of a glyph are shown, and plane 3 stays empty.
                const bool glyph_row_shown = i >= 1 && i <= 13 && p < 3;
                EXPECT_EQ(byte_at(i, p, 0), glyph_row_shown && tens >= 0 ? glyph_row(tens, i) : 0)
                    << i << "/" << p;
                EXPECT_EQ(byte_at(i, p, 1), glyph_row_shown ? glyph_row(units, i) : 0) << i << "/" << p;
            }
    };
    for (int16_t day = 1; day <= 31; ++day) {
        draw_day_cell(test::vm(), page, 32, 36, day, new_moon);
        if (day <= 9) check_digits(day, -1, day);
        if (day == 10) check_digits(day, 1, 0);
        if (day == 31) check_digits(day, 3, 1);
    }
    // The glyphs came from the font ROM's patterns of the characters 0-9.
    std::array<uint8_t, font_pattern_buffer_size> pattern{};
    read_font_pattern(0x8000 + '7', pattern);
    for (int r = 0; r < 16; ++r) EXPECT_EQ(glyph_row(7, r), pattern[static_cast<size_t>(2 + r)]);
}

}  // namespace
}  // namespace selk
