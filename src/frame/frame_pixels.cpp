#include "frame/frame_pixels.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <memory>
#include <new>

#include "frame/byte_words.h"
#include "frame/computed_table.h"

namespace selk {

const char* frame_problem(const selk_frame& frame) {
    if (frame.width_px <= 0 || frame.height_px <= 0) return "the screen handed over has no pixels";
    if (frame.stride_bytes < (frame.width_px + 7) / 8) return "the screen's rows are too short";
    for (const uint8_t* plane : frame.planes)
        if (plane == nullptr) return "the screen handed over lacks a plane";
    return nullptr;
}

namespace {

// The one reading of the planes' layout: each plane byte is 8 pixels, the leftmost in its most
// significant bit, and plane k gives bit k of each pixel's colour number. Eight pixels come out
// as 4 bytes of two 4-bit pixels each, the left pixel in the high nibble.

// spread[b]: the 8 pixels of one plane byte b with the plane's bit at the bottom of each
// pixel's nibble; byte k of the packed pixels is bits 8k to 8k + 7.
constexpr std::array<uint32_t, 256> make_spread_table() {
    std::array<uint32_t, 256> table{};
    for (unsigned b = 0; b < 256; ++b) {
        uint32_t spread = 0;
        for (unsigned pixel = 0; pixel < 8; ++pixel) {
            if (((b >> (7 - pixel)) & 1u) == 0) continue;
            spread |= 1u << (8 * (pixel / 2) + (pixel % 2 == 0 ? 4 : 0));
        }
        table[b] = spread;
    }
    return table;
}
constexpr const std::array<uint32_t, 256>& spread = computed_table<make_spread_table>;

// Four plane bytes (8 pixels) as 4 bytes of packed pixels.
constexpr uint32_t pack_byte_by(const std::array<uint32_t, 256>& table, uint8_t p0, uint8_t p1, uint8_t p2,
                                uint8_t p3) {
    return table[p0] | table[p1] << 1 | table[p2] << 2 | table[p3] << 3;
}
inline uint32_t pack_byte(uint8_t p0, uint8_t p1, uint8_t p2, uint8_t p3) {
    return pack_byte_by(spread, p0, p1, p2, p3);
}

// The colour number of pixel 0-7 of packed pixels.
constexpr unsigned packed_pixel(uint32_t packed, unsigned pixel) {
    return (packed >> (8 * (pixel / 2) + (pixel % 2 == 0 ? 4 : 0))) & 15u;
}

constexpr uint32_t pack_byte_checked(uint8_t p0, uint8_t p1, uint8_t p2, uint8_t p3) {
    return pack_byte_by(make_spread_table(), p0, p1, p2, p3);
}
static_assert(pack_byte_checked(0x80, 0, 0, 0) == 0x10 && pack_byte_checked(0, 0, 0, 0x01) == 0x08000000);
static_assert(packed_pixel(pack_byte_checked(0x40, 0x40, 0, 0x40), 1) == 11);

// Where row y of the planes begins.
std::size_t row_start(const selk_frame& frame, int y) {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(frame.stride_bytes);
}

}  // namespace

uint8_t frame_colour(const selk_frame& frame, int x, int y) {
    const std::size_t at = row_start(frame, y) + static_cast<std::size_t>(x / 8);
    const uint32_t packed =
        pack_byte(frame.planes[0][at], frame.planes[1][at], frame.planes[2][at], frame.planes[3][at]);
    return static_cast<uint8_t>(packed_pixel(packed, static_cast<unsigned>(x % 8)));
}

void frame_row_colours(const selk_frame& frame, int y, uint8_t* colours) {
    // The row packed (the fast reader), then each byte's two pixels spread to a byte each. From 8
    // pixels on, the packed row and its slack fit at the start of colours itself; spread from the
    // end backwards, no packed byte is overwritten before it is read.
    const auto width = static_cast<std::size_t>(frame.width_px);
    uint8_t narrow[8];
    static_assert(sizeof narrow >= 4 + packed_row_slack);
    uint8_t* const packed = width >= 8 ? colours : narrow;
    frame_row_packed(frame, y, packed);
    std::size_t i = (width + 1) / 2;
    if (width % 2 != 0) {
        --i;
        colours[width - 1] = static_cast<uint8_t>(packed[i] >> 4);
    }
    while (i > 0) {
        --i;
        const uint8_t pair = packed[i];
        colours[2 * i + 1] = static_cast<uint8_t>(pair & 15u);
        colours[2 * i] = static_cast<uint8_t>(pair >> 4);
    }
}

// Eight plane bytes that are zero in every plane become 32 zero bytes at once; eight that are
// white (colour 7) or light grey (15) on black, the same in planes 0-2 and in plane 3 the same or
// zero (most of the rest of a page: the Moons, the digits, the texts), take one look-up a byte:
// the spread pattern times the colour is the planes' spread patterns put together, as their bits
// never meet. A separate function (not inlined into its callers), so that a profile shows it.
[[gnu::noinline]] void frame_row_packed(const selk_frame& frame, int y, uint8_t* out) {
    const std::size_t at = row_start(frame, y);
    const uint8_t* p0 = frame.planes[0] + at;
    const uint8_t* p1 = frame.planes[1] + at;
    const uint8_t* p2 = frame.planes[2] + at;
    const uint8_t* p3 = frame.planes[3] + at;
    const auto width = static_cast<std::size_t>(frame.width_px);
    const uint8_t* const whole_end = p0 + width / 8;
    for (; p0 + 8 <= whole_end; p0 += 8, p1 += 8, p2 += 8, p3 += 8, out += 32) {
        const uint64_t w0 = load_word(p0), w3 = load_word(p3);
        if (load_word(p1) == w0 && load_word(p2) == w0 && (w3 == 0 || w3 == w0)) {
            if (w0 == 0) {
                std::memset(out, 0, 32);
                continue;
            }
            // Two plane bytes to a store: each nibble is 0 or 1 before the product, so none carries.
            const uint64_t colour = w3 == 0 ? 7u : 15u;
            for (int k = 0; k < 8; k += 2)
                store_le64(out + 4 * k, (spread[p0[k]] | uint64_t{spread[p0[k + 1]]} << 32) * colour);
            continue;
        }
        for (int k = 0; k < 8; ++k) store_le32(out + 4 * k, pack_byte(p0[k], p1[k], p2[k], p3[k]));
    }
    for (; p0 < whole_end; ++p0, ++p1, ++p2, ++p3, out += 4) store_le32(out, pack_byte(*p0, *p1, *p2, *p3));
    if (width % 8 != 0) {
        const auto mask = static_cast<uint8_t>(0xFF00u >> (width % 8));
        store_le32(out, pack_byte(*p0 & mask, *p1 & mask, *p2 & mask, *p3 & mask));
    }
}

bool frame_to_pixels(const selk_frame& frame, int scale, pixel_format format, std::size_t row_bytes,
                     uint8_t* out) {
    const auto width = static_cast<std::size_t>(frame.width_px);
    const std::unique_ptr<uint8_t[]> row(new (std::nothrow) uint8_t[width]);
    if (!row) return false;
    frame_to_pixels(frame, scale, format, row_bytes, out, row.get());
    return true;
}

void frame_to_pixels(const selk_frame& frame, int scale, pixel_format format, std::size_t row_bytes,
                     uint8_t* out, uint8_t* colours) {
    const std::size_t size = bytes_per_pixel(format);
    std::array<std::array<uint8_t, 4>, 16> pixel_of{};
    for (std::size_t c = 0; c < 16; ++c) {
        const uint8_t r = frame.palette[c][0], g = frame.palette[c][1], b = frame.palette[c][2];
        if (format == pixel_format::xrgb8888) {
            const uint32_t word = uint32_t{r} << 16 | uint32_t{g} << 8 | b;
            std::memcpy(pixel_of[c].data(), &word, 4);
        } else {
            pixel_of[c] = {r, g, b, 255};
        }
    }
    const auto width = static_cast<std::size_t>(frame.width_px);
    const auto s = static_cast<std::size_t>(scale);
    for (int y = 0; y < frame.height_px; ++y) {
        frame_row_colours(frame, y, colours);
        uint8_t* first = out + static_cast<std::size_t>(y) * s * row_bytes;
        uint8_t* p = first;
        for (std::size_t x = 0; x < width; ++x)
            for (std::size_t i = 0; i < s; ++i, p += size) std::memcpy(p, pixel_of[colours[x]].data(), size);
        for (std::size_t copy = 1; copy < s; ++copy)
            std::memcpy(first + copy * row_bytes, first, width * s * size);
    }
}

void set_error_text(char* error, std::size_t error_size, std::string_view text) {
    if (error == nullptr || error_size == 0) return;
    const std::size_t n = std::min(text.size(), error_size - 1);
    std::memcpy(error, text.data(), n);
    error[n] = '\0';
}

}  // namespace selk
