// Planar image blocks put into the screen's planes with one of five actions.
//
// Each source byte is shifted to the block's pixel offset within a screen byte and lands on two
// neighbouring screen bytes under a mask; bits past the block's width are masked off, so a block
// at any x changes exactly its own rectangle. All geometry is worked in 32 bits.

#include "platform/image.h"

#include <cstdint>
#include <cstring>

#include "platform/screen.h"

namespace selk {

namespace {

constexpr std::size_t header_bytes = 4;
constexpr int max_width_px = 16384;

// Reads a little-endian 16-bit word as a signed value.
int16_t read_word(std::span<const uint8_t> block, std::size_t at) {
    return static_cast<int16_t>(static_cast<uint16_t>(block[at] | (block[at + 1] << 8)));
}

// Combines `data` into the bits of `target` chosen by `mask` by the action; the other bits stay.
void apply(uint8_t& target, unsigned data, unsigned mask, image_action action) {
    const unsigned old = target;
    unsigned result = old;
    switch (action) {
        case image_action::or_pixels: result = old | (data & mask); break;
        case image_action::and_pixels: result = old & (data | ~mask); break;
        case image_action::replace_inverse: result = (old & ~mask) | (~data & mask); break;
        case image_action::replace: result = (old & ~mask) | (data & mask); break;
        case image_action::xor_pixels: result = old ^ (data & mask); break;
    }
    target = static_cast<uint8_t>(result);
}

// Puts one plane row of `row_bytes` source bytes into the screen bytes from `row` on, starting
// `shift` pixels (0-7) into the first one; the last source byte is masked by `last_mask`.
void put_plane_row(uint8_t* row, const uint8_t* source, int row_bytes, int shift,
                   unsigned last_mask, image_action action) {
    for (int i = 0; i < row_bytes; ++i) {
        const unsigned mask = (i == row_bytes - 1) ? last_mask : 0xFFu;
        const unsigned data = source[i];
        // 16 bits: the high byte goes to screen byte i, the low byte to byte i + 1.
        const unsigned wide_data = (data & mask) << (8 - shift);
        const unsigned wide_mask = mask << (8 - shift);
        if ((wide_mask >> 8) != 0) apply(row[i], wide_data >> 8, wide_mask >> 8, action);
        if ((wide_mask & 0xFFu) != 0)
            apply(row[i + 1], wide_data & 0xFFu, wide_mask & 0xFFu, action);
    }
}

uint64_t load_word(const uint8_t* bytes) {
    uint64_t word = 0;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

// Copies a row of bytes. The compiler's copy of a length it does not know is a call or a string
// instruction; rows of 8 to 16 bytes (a day cell's plane rows are 9) are two overlapping 8-byte
// moves instead.
void copy_row(uint8_t* to, const uint8_t* from, std::size_t bytes) {
    if (bytes >= 8 && bytes <= 16) {
        std::memcpy(to, from, 8);
        std::memcpy(to + bytes - 8, from + bytes - 8, 8);
        return;
    }
    std::memcpy(to, from, bytes);
}

// True when every byte of plane k's rows in the block's rows is zero. Rows of 8 to 16 bytes (a
// day cell's 9) are read as two words.
bool plane_rows_are_zero(const uint8_t* rows, std::size_t k, int height, std::size_t row_bytes) {
    const std::size_t stride = plane_count * row_bytes;
    const uint8_t* row = rows + k * row_bytes;
    const uint8_t* const end = row + static_cast<std::size_t>(height) * stride;
    if (row_bytes >= 8 && row_bytes <= 16) {
        for (; row < end; row += stride)
            if ((load_word(row) | load_word(row + row_bytes - 8)) != 0) return false;
        return true;
    }
    for (; row < end; row += stride)
        for (std::size_t i = 0; i < row_bytes; ++i)
            if (row[i] != 0) return false;
    return true;
}

}  // namespace

bool put_image(int16_t x, int16_t y, std::span<const uint8_t> block, image_action action) {
    const auto action_code = static_cast<int16_t>(action);
    if (action_code < 0 || action_code > 4 || block.size() < header_bytes) return false;
    const int width = read_word(block, 0);
    const int height = read_word(block, 2);
    if (width < 1 || width > max_width_px || height < 1) return false;
    const int row_bytes = (width + 7) / 8;
    if (block.size() < image_block_size(width, height)) return false;

    // The whole block must lie in the viewport; the viewport always lies on the screen.
    const viewport_rect& view = screen.viewport;
    const int left = view.x1 + x;
    const int top = view.y1 + y;
    const int right = left + width - 1;
    const int bottom = top + height - 1;
    if (left < view.x1 || top < view.y1 || right > view.x2 || bottom > view.y2) return false;

    const int shift = left % 8;
    const int spare_bits = row_bytes * 8 - width;  // 0-7 unused bits at the end of each row
    const unsigned last_mask = (0xFFu << spare_bits) & 0xFFu;
    const uint8_t* const block_rows = block.data() + header_bytes;
    // Hands put every plane row of the block with the screen bytes it goes to, in block order.
    const auto each_plane_row = [&](auto put) {
        const uint8_t* source = block_rows;
        for (int r = 0; r < height; ++r) {
            const auto row_start = static_cast<std::size_t>((top + r) * plane_stride_bytes + left / 8);
            for (plane_bits& plane : screen.planes) {
                put(plane.data() + row_start, source);
                source += row_bytes;
            }
        }
    };
    if (shift == 0 && last_mask == 0xFFu && action == image_action::replace) {
        // Whole bytes on byte boundaries, replaced: plain copies (every day cell is put so).
        const auto bytes = static_cast<std::size_t>(row_bytes);
        each_plane_row([bytes](uint8_t* row, const uint8_t* source) { copy_row(row, source, bytes); });
        // A clear plane that got only zeros stays clear (plane 3 of a page in colour 7).
        for (std::size_t k = 0; k < plane_count; ++k)
            if (screen.plane_clear[k]) screen.plane_clear[k] = plane_rows_are_zero(block_rows, k, height, bytes);
    } else {
        screen.plane_clear.fill(false);
        each_plane_row([&](uint8_t* row, const uint8_t* source) {
            put_plane_row(row, source, row_bytes, shift, last_mask, action);
        });
    }
    return true;
}

}  // namespace selk
