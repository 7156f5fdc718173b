/*
 * Draws on the emulated screen, encodes the screen's frame as a PNG, decodes that and compares its
 * 640 x 400 pixels one by one with pixel_colour. The screen is shared state: draw_test_screen sets
 * the mode before it draws, and the test encodes after that. Nothing is drawn between the two
 * encodings, so their bytes must be equal.
 */
#include "platform/display/png_display.h"

#include "platform/display/screen_frame.h"
#include "platform/image.h"
#include "platform/screen.h"
#include "platform/text.h"
#include "support/png_image.h"
#include "support/screen_png.h"

#include <gtest/gtest.h>

#include <vector>

namespace selk {
namespace {

// A screen with all sixteen colours: text, a block put at an odd x, and a ramp at the bottom.
void draw_test_screen() {
    set_display_mode(graphics_mode_640x400x16);
    set_text_position(3, 5);
    write_text("selk \x94\x4E\x8C\x8E 0123456789");
    const int width = 37, height = 11;
    std::vector<uint8_t> block{width, 0, height, 0};
    for (int row = 0; row < height; ++row)
        for (int plane = 0; plane < 4; ++plane)
            for (int byte = 0; byte < (width + 7) / 8; ++byte)
                block.push_back(static_cast<uint8_t>(0x35 * (row + 1) ^ (0x5A << plane) ^ byte * 17));
    ASSERT_TRUE(put_image(301, 203, block, image_action::replace));
    // Row 399 in bands of 40 pixels, colour x / 40: x = 85 has colour 2, so plane 1 gets bit 0x04
    // of byte 10.
    for (int x = 0; x < screen_width_px; ++x)
        for (int p = 0; p < plane_count; ++p)
            if (((x / 40) >> p) & 1)
                screen.planes[static_cast<size_t>(p)][static_cast<size_t>(399 * plane_stride_bytes + x / 8)] |=
                    static_cast<uint8_t>(0x80 >> (x % 8));
}

TEST(PngDisplay, DecodesToTheEmulatedPlanesExactly) {
    draw_test_screen();
    std::vector<uint8_t> png;
    std::string error;
    ASSERT_TRUE(encode_frame_png(frame_of_screen(), png, error)) << error;

    test::indexed_image image;
    ASSERT_TRUE(test::decode_indexed_png(png, image, error)) << error;
    test::expect_screen_png_format(image, palette_rgb8());
    std::vector<int> seen(16);
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 640; ++x) {
            ASSERT_EQ(image.at(x, y), pixel_colour(x, y)) << "first differing pixel " << x << "," << y;
            ++seen[image.at(x, y)];
        }
    // A colour missing from the screen would make the pixel comparison say nothing about it.
    for (int c = 0; c < 16; ++c) EXPECT_GT(seen[static_cast<size_t>(c)], 0) << "colour " << c;

    std::vector<uint8_t> again;
    ASSERT_TRUE(encode_frame_png(frame_of_screen(), again, error));
    EXPECT_EQ(png, again);
}

}  // namespace
}  // namespace selk
