/*
 * Draws planar blocks with put_image on the shared emulated screen and checks both the returned
 * bool and the resulting pixels. The expected picture comes from block_colour and expected_colour,
 * which work on one pixel at a time, so plane or shift mistakes in the drawing code cannot cancel
 * out. Positions are relative to the viewport origin, and a block that does not fit wholly inside
 * the viewport is refused, not clipped. The machine outlives a single test, so the fixture
 * restores the viewport and background first, and tests that draw repeatedly repaint between
 * draws.
 */
#include "platform/image.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "platform/screen.h"
#include "screen_fixture.h"
#include "support/test_machine.h"

namespace selk {
namespace {

constexpr int block_width = 13;  // odd, not a multiple of 8: three spare bits per plane row
constexpr int block_height = 5;

// The block's colour at column c, row r: asymmetric, so that a flip, a shift or swapped planes show.
uint8_t block_colour(int c, int r) { return static_cast<uint8_t>((c * 3 + r * 7 + c * r) % 16); }

// Builds a planar block of the given size from block_colour. The spare bits after the last pixel
// of each plane row are set, so that drawing them would show.
std::vector<uint8_t> make_block(int width, int height) {
    // Plane rows are padded to whole bytes: 13 pixels take (13 + 7) / 8 = 2 bytes, 16 pixels also
    // take 2.
    const int row_bytes = (width + 7) / 8;
    std::vector<uint8_t> block(image_block_size(width, height), 0);
    // The header is two 16-bit words, width then height, low byte first.
    block[0] = static_cast<uint8_t>(width & 0xFF);
    block[1] = static_cast<uint8_t>(width >> 8);
    block[2] = static_cast<uint8_t>(height & 0xFF);
    block[3] = static_cast<uint8_t>(height >> 8);
    for (int r = 0; r < height; ++r)
        for (int p = 0; p < plane_count; ++p) {
            // The four planes of one pixel row lie next to each other before the next pixel row
            // starts. For width 13, row 1 of plane 2 begins at 4 + (1 * 4 + 2) * 2 = 16.
            uint8_t* row = block.data() + 4 + (r * plane_count + p) * row_bytes;
            // The loop runs over the padded width, 16 columns for a 13-pixel block. The leftmost
            // pixel of a byte is its top bit, so column 13 sets 0x80 >> 5 = 0x04 in the second
            // byte.
            for (int c = 0; c < row_bytes * 8; ++c) {
                const bool set = c >= width || ((block_colour(c, r) >> p) & 1) != 0;
                if (set) row[c / 8] |= static_cast<uint8_t>(0x80 >> (c % 8));
            }
        }
    return block;
}

// A block header claiming the given width and height (as raw 16-bit words) followed by `data_bytes`
// bytes of 0xFF.
std::vector<uint8_t> make_header(uint16_t width, uint16_t height, std::size_t data_bytes) {
    // The amount of data is independent of the claimed size, so a bad header can be given plenty
    // of bytes and be refused for its header alone.
    std::vector<uint8_t> block(4 + data_bytes, 0xFF);
    block[0] = static_cast<uint8_t>(width & 0xFF);
    block[1] = static_cast<uint8_t>(width >> 8);
    block[2] = static_cast<uint8_t>(height & 0xFF);
    block[3] = static_cast<uint8_t>(height >> 8);
    return block;
}

// The new colour of a pixel under each action, from the block's colour and the old one.
uint8_t expected_colour(int16_t code, uint8_t old_colour, uint8_t block) {
    // With old colour 5 and block colour 3, codes 0 to 4 give 7, 1, 12, 3 and 6. The mask in case
    // 2 is needed because ~ works on an int and would set bits above the four planes.
    switch (code) {
        case 0:
            return static_cast<uint8_t>(old_colour | block);
        case 1:
            return static_cast<uint8_t>(old_colour & block);
        case 2:
            return static_cast<uint8_t>(~block & 0x0F);
        case 3:
            return block;
        case 4:
            return static_cast<uint8_t>(old_colour ^ block);
    }
    return old_colour;
}

// Gives a test the full screen as viewport and a background that uses all 16 colours, whatever an
// earlier test left behind.
class PutImage : public ::testing::Test {
protected:
    void SetUp() override {
        test::vm().screen.viewport = {0, 0, screen_width_px - 1, screen_height_px - 1};
        test::paint_screen(test::background_colour);
    }
};

TEST_F(PutImage, EveryActionAtAlignedAndUnalignedPositions) {
    struct placement {
        const char* name;
        viewport_rect viewport;
        int16_t x, y;  // relative to the viewport origin
    };
    // 13 pixels leave three spare bits in each plane row; 16 fill whole bytes, which an aligned
    // replace copies as they are.
    for (const int width : {block_width, 16}) {
        // Brace initialisation rejects a narrowing conversion from a value not known at compile
        // time, hence the casts wherever w takes part; the sums of constants need none.
        const auto w = static_cast<int16_t>(width);
        const placement placements[] = {
            {"left edge", {0, 0, 639, 399}, 0, 0},
            {"aligned", {0, 0, 639, 399}, 8, 3},
            {"unaligned", {0, 0, 639, 399}, 13, 17},
            {"right and bottom edge",
             {0, 0, 639, 399},
             static_cast<int16_t>(639 - w + 1),
             399 - block_height + 1},
            {"viewport origin", {101, 50, 300, 200}, 6, 9},  // screen x 107: 3 pixels into a byte
            {"exactly fills the viewport",
             {203, 7, static_cast<int16_t>(203 + w - 1), 7 + block_height - 1},
             0,
             0},
        };
        const std::vector<uint8_t> block = make_block(width, block_height);
        for (const placement& at : placements) {
            for (int16_t code = 0; code <= 4; ++code) {
                SCOPED_TRACE(::testing::Message()
                             << "width " << width << ", " << at.name << ", action code " << code);
                // Repainting is needed for each action: or, and, and xor depend on the old pixels,
                // which the previous action has changed.
                test::paint_screen(test::background_colour);
                test::vm().screen.viewport = at.viewport;
                // The expected position is worked out in screen pixels: viewport x1 101 plus x 6
                // gives column 107.
                const int left = at.viewport.x1 + at.x;
                const int top = at.viewport.y1 + at.y;
                // Starting from the painted screen means pixels around the block are compared too,
                // so a write outside it fails the test.
                test::colour_map expected = test::screen_colours();
                for (int r = 0; r < block_height; ++r)
                    for (int c = 0; c < width; ++c) {
                        uint8_t& pixel =
                            expected[static_cast<std::size_t>((top + r) * screen_width_px + left + c)];
                        pixel = expected_colour(code, pixel, block_colour(c, r));
                    }
                EXPECT_TRUE(put_image(test::vm(), at.x, at.y, block, static_cast<image_action>(code)));
                EXPECT_TRUE(test::screen_matches(expected));
            }
        }
    }
}

TEST_F(PutImage, BlockNotWhollyInsideTheViewportDrawsNothing) {
    // Both corners are inclusive, so this viewport is 201 x 151 pixels and the last offsets that
    // fit a 13 x 5 block are x 188 and y 146.
    constexpr viewport_rect view{100, 50, 300, 200};
    constexpr auto width = static_cast<int16_t>(view.x2 - view.x1 + 1);
    constexpr auto height = static_cast<int16_t>(view.y2 - view.y1 + 1);
    struct offset {
        const char* name;
        int16_t x, y;
        bool drawn;
    };
    // The near misses are one pixel beyond a fitting offset. The far ones use the int16_t limits:
    // 100 + 32767 = 32867 no longer fits in 16 bits, so a sum kept that narrow would wrap round.
    const offset offsets[] = {
        {"inside, top-left corner", 0, 0, true},
        {"inside, bottom-right corner", width - block_width, height - block_height, true},
        {"one pixel left", -1, 0, false},
        {"one pixel above", 0, -1, false},
        {"one pixel right", width - block_width + 1, 0, false},
        {"one pixel below", 0, height - block_height + 1, false},
        {"far left", std::numeric_limits<int16_t>::min(), 10, false},
        {"far right", std::numeric_limits<int16_t>::max(), 10, false},
        {"far up", 10, std::numeric_limits<int16_t>::min(), false},
        {"far down", 10, std::numeric_limits<int16_t>::max(), false},
    };
    const std::vector<uint8_t> block = make_block(block_width, block_height);
    for (const offset& at : offsets) {
        SCOPED_TRACE(at.name);
        test::paint_screen(test::background_colour);
        test::vm().screen.viewport = view;
        const test::colour_map before = test::screen_colours();
        EXPECT_EQ(put_image(test::vm(), at.x, at.y, block, image_action::replace), at.drawn);
        // For drawn blocks only the result is checked here; their pixels are covered by the action
        // test.
        if (!at.drawn) {
            EXPECT_TRUE(test::screen_matches(before));
        }
    }
}

TEST_F(PutImage, BlockPastTheScreenEdgeLeavesTheScreenUnchanged) {
    const std::vector<uint8_t> block = make_block(block_width, block_height);
    const test::colour_map before = test::screen_colours();
    // Under the full-screen viewport, x 628 puts the block's last column at 640, and y 396 below
    // puts its last row at 400, each one past the edge.
    EXPECT_FALSE(put_image(test::vm(), 640 - block_width + 1, 100, block, image_action::replace));
    EXPECT_FALSE(put_image(test::vm(), 100, 400 - block_height + 1, block, image_action::replace));
    EXPECT_TRUE(test::screen_matches(before));
}

TEST_F(PutImage, MalformedBlocksAndCodesDrawNothing) {
    const std::vector<uint8_t> good = make_block(block_width, block_height);
    // The intact block is 4 + 5 * 4 * 2 = 44 bytes; dropping one leaves its header claiming a byte
    // that is not there.
    std::vector<uint8_t> short_by_one = good;
    short_by_one.pop_back();
    struct malformed {
        const char* name;
        std::vector<uint8_t> block;
        int16_t code;
    };
    // Width 16385 needs (16385 + 7) / 8 = 2049 bytes per plane row, and four such rows are
    // supplied, so it is the width and not a lack of data that is refused. 0x8000 and 0xFFFF are
    // the header words for -32768 and -1. The code cases use an intact block.
    const malformed cases[] = {
        {"one byte shorter than the header claims", short_by_one, 3},
        {"header only", make_header(block_width, block_height, 0), 3},
        {"shorter than a header", {13, 0, 5}, 3},
        {"empty", {}, 3},
        {"width 0", make_header(0, 5, 64), 3},
        {"width 16385", make_header(16385, 1, 4 * 2049), 3},
        {"width negative", make_header(0x8000, 1, 64), 3},
        {"height 0", make_header(8, 0, 64), 3},
        {"height -1", make_header(8, 0xFFFF, 64), 3},
        {"height -32768", make_header(8, 0x8000, 64), 3},
        {"code 5", good, 5},
        {"code -1", good, -1},
        {"code -32768", good, std::numeric_limits<int16_t>::min()},
    };
    // One snapshot serves all cases because none may draw; a stray write also makes the later
    // cases fail.
    const test::colour_map before = test::screen_colours();
    for (const malformed& m : cases) {
        SCOPED_TRACE(m.name);
        EXPECT_FALSE(put_image(test::vm(), 20, 20, m.block, static_cast<image_action>(m.code)));
        EXPECT_TRUE(test::screen_matches(before));
    }
}

}  // namespace
}  // namespace selk
