// Helpers for tests that draw into the emulated screen: a known starting picture and a
// whole-screen comparison that names the first differing pixel.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "frame/frame_pixels.h"
#include "platform/screen.h"
#include "support/test_machine.h"

namespace selk::test {

// A colour for every pixel, row-major.
using colour_map = std::array<uint8_t, screen_width_px * screen_height_px>;

// Paints every pixel with colour_at(x, y) (0-15).
inline void paint_screen(const std::function<uint8_t(int x, int y)>& colour_at) {
    for (plane_bits& plane : test::vm().screen.planes) plane.fill(0);
    test::vm().screen.plane_dirty.fill(true);
    for (int y = 0; y < screen_height_px; ++y)
        for (int x = 0; x < screen_width_px; ++x) {
            const unsigned colour = colour_at(x, y);
            const auto at = static_cast<std::size_t>(y * plane_stride_bytes + x / 8);
            for (std::size_t k = 0; k < plane_count; ++k)
                if ((colour >> k) & 1u)
                    test::vm().screen.planes[k][at] |= static_cast<uint8_t>(0x80 >> (x % 8));
        }
}

// A busy, asymmetric background using all 16 colours, so that every action and every plane shows.
inline uint8_t background_colour(int x, int y) {
    return static_cast<uint8_t>((x * 5 + y * 3 + (x / 7) * (y / 5)) % 16);
}

// The colours of the whole screen now.
inline colour_map screen_colours() {
    const selk_frame frame = screen_frame();
    colour_map map{};
    for (int y = 0; y < screen_height_px; ++y)
        for (int x = 0; x < screen_width_px; ++x)
            map[static_cast<std::size_t>(y * screen_width_px + x)] = frame_colour(frame, x, y);
    return map;
}

// Success, or a failure naming the first pixel whose colour differs from `expected`.
inline ::testing::AssertionResult screen_matches(const colour_map& expected) {
    const selk_frame frame = screen_frame();
    for (int y = 0; y < screen_height_px; ++y)
        for (int x = 0; x < screen_width_px; ++x) {
            const unsigned want = expected[static_cast<std::size_t>(y * screen_width_px + x)];
            const unsigned got = frame_colour(frame, x, y);
            if (want != got)
                return ::testing::AssertionFailure() << "first differing pixel (" << x << ", " << y
                                                     << "): expected colour " << want << ", actual " << got;
        }
    return ::testing::AssertionSuccess();
}

}  // namespace selk::test
