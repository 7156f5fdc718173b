// The frame toolkit every back end shares: colours read from the planes (one pixel, a row one
// byte a pixel, a row packed two a byte), the enlarged pixels in each format, and the halved
// frame that keeps every lit pixel.
#include "frame/frame_pixels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "frame/frame_halving.h"
#include "support/frame_builder.h"

namespace selk {
namespace {

// An asymmetric frame of odd size (so a flip, a transposition or a lost last column shows), its
// rows a byte wider than needed: colour (x * 3 + y * 5) % 16 except for a lone lit pixel of
// colour 9 at (1, 0).
struct odd_frame : test::test_frame {
    static constexpr int width = 13, height = 5;

    static unsigned colour_at(int x, int y) {
        return x == 1 && y == 0 ? 9u : static_cast<unsigned>((x * 3 + y * 5) % 16);
    }

    odd_frame() : test_frame(width, height, colour_at, 1) {}
};

TEST(FramePixels, ColoursAndEnlargedPixelsInEveryFormat) {
    const odd_frame odd;
    std::vector<uint8_t> row(odd_frame::width);
    for (int y = 0; y < odd_frame::height; ++y) {
        frame_row_colours(odd.frame, y, row.data());
        for (int x = 0; x < odd_frame::width; ++x) {
            ASSERT_EQ(row[static_cast<size_t>(x)], odd_frame::colour_at(x, y)) << x << "," << y;
            ASSERT_EQ(frame_colour(odd.frame, x, y), odd_frame::colour_at(x, y)) << x << "," << y;
        }
    }
    for (const pixel_format format : {pixel_format::rgb8, pixel_format::rgba8, pixel_format::xrgb8888})
        for (const int scale : {1, 2, 3}) {
            SCOPED_TRACE(::testing::Message() << "format " << static_cast<int>(format) << " scale " << scale);
            const size_t size = bytes_per_pixel(format);
            const size_t row_bytes = odd_frame::width * static_cast<size_t>(scale) * size + 7;  // padded rows
            std::vector<uint8_t> out(row_bytes * odd_frame::height * static_cast<size_t>(scale), 0xEE);
            ASSERT_TRUE(frame_to_pixels(odd.frame, scale, format, row_bytes, out.data()));
            for (int y = 0; y < odd_frame::height * scale; ++y)
                for (int x = 0; x < odd_frame::width * scale; ++x) {
                    const uint8_t* rgb = odd.frame.palette[odd_frame::colour_at(x / scale, y / scale)];
                    const uint8_t* got =
                        out.data() + static_cast<size_t>(y) * row_bytes + static_cast<size_t>(x) * size;
                    uint8_t expected[4] = {rgb[0], rgb[1], rgb[2], 255};
                    if (format == pixel_format::xrgb8888) {
                        const uint32_t word = uint32_t{rgb[0]} << 16 | uint32_t{rgb[1]} << 8 | rgb[2];
                        std::memcpy(expected, &word, 4);
                    }
                    ASSERT_EQ(std::memcmp(got, expected, size), 0) << "pixel " << x << "," << y;
                }
            // The padding at the end of each row is left alone.
            EXPECT_EQ(out[row_bytes - 1], 0xEE);
        }
}

// Runs of 64 pixels (eight plane bytes, what the packed reader takes at once) of each kind it
// tells apart: all black; white, light grey or both on black; black with planes 0-2 alike and
// plane 3 set elsewhere (colour 8 beside 7); every colour. Rows start at a different kind.
unsigned runs_colour(int x, int y) {
    const auto busy = static_cast<unsigned>((x * 7 + y * 3) % 16);
    const bool lit = (x * 5 + y) % 3 == 0;
    switch ((x / 64 + y) % 6) {
        case 0:
            return 0;
        case 1:
            return lit ? 7u : 0u;
        case 2:
            return lit ? 15u : 0u;
        case 3:
            return lit ? (x % 2 == 0 ? 7u : 15u) : 0u;
        case 4:
            return lit ? 7u : x % 5 == 0 ? 8u : 0u;
        default:
            return busy;
    }
}

// The three readers of the planes against the colours the frame was built from, at widths on
// and off every boundary of the packed reader (a byte, eight bytes).
TEST(FramePixels, EveryReaderGivesTheColoursAtAnyWidth) {
    for (const int width : {1, 2, 7, 8, 9, 13, 63, 64, 65, 71, 128, 130, 383, 384, 640}) {
        SCOPED_TRACE(::testing::Message() << "width " << width);
        const test::test_frame built(width, 6, runs_colour, width % 3);
        const auto w = static_cast<size_t>(width);
        const size_t packed_bytes = (w + 1) / 2;
        std::vector<uint8_t> colours(w), packed(packed_bytes + packed_row_slack + 8);
        for (int y = 0; y < 6; ++y) {
            frame_row_colours(built.frame, y, colours.data());
            std::fill(packed.begin(), packed.end(), uint8_t{0xEE});
            frame_row_packed(built.frame, y, packed.data());
            for (int x = 0; x < width; ++x) {
                const unsigned expected = runs_colour(x, y);
                const auto i = static_cast<size_t>(x);
                ASSERT_EQ(frame_colour(built.frame, x, y), expected) << x << "," << y;
                ASSERT_EQ(colours[i], expected) << x << "," << y;
                ASSERT_EQ(x % 2 == 0 ? packed[i / 2] >> 4 : packed[i / 2] & 15u, expected) << x << "," << y;
            }
            if (width % 2 != 0) {
                EXPECT_EQ(packed[packed_bytes - 1] & 15u, 0u) << "the lone last pixel's pair";
            }
            for (size_t i = packed_bytes + packed_row_slack; i < packed.size(); ++i)
                ASSERT_EQ(packed[i], 0xEE) << "byte " << i << " past the row's slack";
        }
    }
}

TEST(FramePixels, HalvedFrameOrsEachTwoByTwoBlock) {
    const odd_frame odd;
    halved_frame half;
    ASSERT_TRUE(halve_frame(odd.frame, half));
    ASSERT_EQ(half.frame.width_px, 7);
    ASSERT_EQ(half.frame.height_px, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 7; ++x) {
            unsigned expected = 0;
            for (int dy = 0; dy < 2; ++dy)
                for (int dx = 0; dx < 2; ++dx)
                    if (2 * x + dx < odd_frame::width && 2 * y + dy < odd_frame::height)
                        expected |= odd_frame::colour_at(2 * x + dx, 2 * y + dy);
            ASSERT_EQ(frame_colour(half.frame, x, y), expected) << x << "," << y;
        }
    EXPECT_EQ(std::memcmp(half.frame.palette, odd.frame.palette, sizeof odd.frame.palette), 0);
}

TEST(FramePixels, ProblemsAndErrorText) {
    odd_frame odd;
    EXPECT_EQ(frame_problem(odd.frame), nullptr);
    selk_frame bad = odd.frame;
    bad.stride_bytes = 1;
    EXPECT_NE(frame_problem(bad), nullptr);
    bad = odd.frame;
    bad.planes[3] = nullptr;
    EXPECT_NE(frame_problem(bad), nullptr);
    bad = odd.frame;
    bad.height_px = 0;
    EXPECT_NE(frame_problem(bad), nullptr);

    char small[6];
    set_error_text(small, sizeof small, "cannot write");
    EXPECT_STREQ(small, "canno");
    set_error_text(nullptr, 0, "ignored");
}

}  // namespace
}  // namespace selk
