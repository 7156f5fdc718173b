// The one frame builder of the tests and harnesses: a frame of any size from a colour function.
// Every bit past the width of a plane row (and every bit of spare_bytes more bytes at its end)
// is set in all four planes: nothing may read them as pixels. The palette's 16 entries all differ
// in every channel (c * 17, 255 - c * 13, c * 53 mod 256), so a wrong colour number shows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "frame/display.h"

namespace selk::test {

struct test_frame {
    std::vector<uint8_t> planes[4];
    selk_frame frame{};

    test_frame(int width, int height, const std::function<unsigned(int, int)>& colour_at,
               int spare_bytes = 1) {
        const int stride = (width + 7) / 8 + spare_bytes;
        for (auto& plane : planes) plane.assign(static_cast<std::size_t>(stride * height), 0);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < stride * 8; ++x) {
                const unsigned colour = x < width ? colour_at(x, y) : 15u;
                for (unsigned k = 0; k < 4; ++k)
                    if (((colour >> k) & 1u) != 0)
                        planes[k][static_cast<std::size_t>(y * stride + x / 8)] |=
                            static_cast<uint8_t>(0x80u >> (x % 8));
            }
        frame.width_px = width;
        frame.height_px = height;
        frame.stride_bytes = stride;
        for (std::size_t k = 0; k < 4; ++k) frame.planes[k] = planes[k].data();
        for (unsigned c = 0; c < 16; ++c) {
            frame.palette[c][0] = static_cast<uint8_t>(c * 17);
            frame.palette[c][1] = static_cast<uint8_t>(255 - c * 13);
            frame.palette[c][2] = static_cast<uint8_t>((c * 53) % 256);
        }
    }
    test_frame(const test_frame&) = delete;
    test_frame& operator=(const test_frame&) = delete;
};

}  // namespace selk::test
