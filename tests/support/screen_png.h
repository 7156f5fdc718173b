// What every PNG of the screen must be: 640 x 400, 4-bit indexed, the mode's 16 colours.
#pragma once

#include <gtest/gtest.h>

#include "platform/screen.h"
#include "support/png_image.h"
#include "support/test_machine.h"

namespace selk::test {

// palette: the screen's palette as the PNG must hold it (palette_rgb8 in graphics mode).
inline void expect_screen_png_format(const indexed_image& image,
                                     const std::array<rgb8, colour_count>& palette) {
    EXPECT_EQ(image.width, screen_width_px);
    EXPECT_EQ(image.height, screen_height_px);
    EXPECT_EQ(image.bit_depth, 4);
    ASSERT_EQ(image.palette.size(), 16u);
    for (size_t c = 0; c < palette.size(); ++c)
        EXPECT_EQ(image.palette[c],
                  (std::array<uint8_t, 3>{palette[c].red, palette[c].green, palette[c].blue}))
            << "palette entry " << c;
}

}  // namespace selk::test
