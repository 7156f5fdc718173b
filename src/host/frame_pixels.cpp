/*
 * Reads colour numbers out of four bit planes and expands them through the palette into enlarged
 * pixels. A frame has to pass frame_problem first, since the readers index the planes unchecked.
 * frame_to_pixels takes one row of colour numbers at a time from frame_row_colours, writes it
 * widened, and then duplicates the finished row downwards.
 */
#include "host/frame_pixels.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <new>

namespace selk {

const char* frame_problem(const selk_frame& frame) {
    if (frame.width_px <= 0 || frame.height_px <= 0) return "the screen handed over has no pixels";
    // Eight pixels share a byte, rounded up: a width of 641 needs a stride of at least 81.
    if (frame.stride_bytes < (frame.width_px + 7) / 8) return "the screen's rows are too short";
    for (const uint8_t* plane : frame.planes)
        if (plane == nullptr) return "the screen handed over lacks a plane";
    return nullptr;
}

// The leftmost pixel is the top bit of its byte, and plane k supplies bit k of the number. For x =
// 10 that is byte 1, bit 5; set in planes 0 and 2 only, it gives colour 5.
uint8_t frame_colour(const selk_frame& frame, int x, int y) {
    const auto at = static_cast<std::size_t>(y) * static_cast<std::size_t>(frame.stride_bytes) +
                    static_cast<std::size_t>(x / 8);
    const auto bit = static_cast<unsigned>(7 - x % 8);
    unsigned colour = 0;
    for (unsigned k = 0; k < 4; ++k) colour |= ((frame.planes[k][at] >> bit) & 1u) << k;
    return static_cast<uint8_t>(colour);
}

void frame_row_colours(const selk_frame& frame, int y, uint8_t* colours) {
    const auto at = static_cast<std::size_t>(y) * static_cast<std::size_t>(frame.stride_bytes);
    const auto width = static_cast<std::size_t>(frame.width_px);
    for (std::size_t x = 0; x < width; x += 8) {
        const std::size_t byte = at + x / 8;
        const unsigned p0 = frame.planes[0][byte], p1 = frame.planes[1][byte], p2 = frame.planes[2][byte],
                       p3 = frame.planes[3][byte];
        // The last byte may be partly used: at width 13 the second group has 5 pixels, and writing
        // 8 would overrun colours.
        const std::size_t n = std::min<std::size_t>(8, width - x);
        for (std::size_t i = 0; i < n; ++i) {
            const auto bit = static_cast<unsigned>(7 - i);
            colours[x + i] = static_cast<uint8_t>(((p0 >> bit) & 1u) | ((p1 >> bit) & 1u) << 1 |
                                                  ((p2 >> bit) & 1u) << 2 | ((p3 >> bit) & 1u) << 3);
        }
    }
}

bool frame_to_pixels(const selk_frame& frame, int scale, pixel_format format, std::size_t row_bytes,
                     uint8_t* out) {
    const std::size_t size = bytes_per_pixel(format);
    std::array<std::array<uint8_t, 4>, 16> pixel_of{};
    for (std::size_t c = 0; c < 16; ++c) {
        const uint8_t r = frame.palette[c][0], g = frame.palette[c][1], b = frame.palette[c][2];
        if (format == pixel_format::xrgb8888) {
            // Copied as a whole word, so the bytes lie in the machine's own order.
            const uint32_t word = uint32_t{r} << 16 | uint32_t{g} << 8 | b;
            std::memcpy(pixel_of[c].data(), &word, 4);
        } else {
            pixel_of[c] = {r, g, b, 255};
        }
    }
    const auto width = static_cast<std::size_t>(frame.width_px);
    const auto s = static_cast<std::size_t>(scale);
    const std::unique_ptr<uint8_t[]> row(new (std::nothrow) uint8_t[width]);
    if (!row) return false;
    uint8_t* colours = row.get();
    for (int y = 0; y < frame.height_px; ++y) {
        frame_row_colours(frame, y, colours);
        uint8_t* first = out + static_cast<std::size_t>(y) * s * row_bytes;
        uint8_t* p = first;
        for (std::size_t x = 0; x < width; ++x)
            for (std::size_t i = 0; i < s; ++i, p += size) std::memcpy(p, pixel_of[colours[x]].data(), size);
        // Only the pixel bytes are copied, so padding up to row_bytes stays as the caller left it.
        for (std::size_t copy = 1; copy < s; ++copy)
            std::memcpy(first + copy * row_bytes, first, width * s * size);
    }
    return true;
}

void set_error_text(char* error, std::size_t error_size, std::string_view text) {
    if (error == nullptr || error_size == 0) return;
    // Keeps one byte for the NUL: a buffer of 8 takes at most 7 bytes of text.
    const std::size_t n = std::min(text.size(), error_size - 1);
    std::memcpy(error, text.data(), n);
    error[n] = '\0';
}

}  // namespace selk
