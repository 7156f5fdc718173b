// Planar image blocks put on the screen.
//
// A block is: width in pixels and height in rows as little-endian 16-bit words, then the rows,
// top first, each row being planes 0 to 3 of ceil(width / 8) bytes, most significant bit leftmost.
#pragma once

#include <cstdint>
#include <span>

namespace selk {

struct machine;

enum class image_action : int16_t {
    or_pixels = 0,
    and_pixels = 1,
    replace_inverse = 2,
    replace = 3,
    xor_pixels = 4,
};

// Puts the block with its top-left pixel at (x, y), relative to the viewport origin. Returns true
// when it was drawn. Nothing is drawn (false) when the top-left or bottom-right pixel lies outside
// the viewport, the width is not 1-16384, the height is not positive, the code is not 0-4, or the
// block is shorter than its header claims. x need not be a multiple of 8. The action is a 16-bit
// code as the caller passes it, so a value outside 0-4 can arrive and is refused.
bool put_image(machine& m, int16_t x, int16_t y, std::span<const uint8_t> block, image_action action);

// Bytes a block of the given size needs, header included.
constexpr std::size_t image_block_size(int width_px, int height_px) {
    return 4 + static_cast<std::size_t>(height_px) * 4 * static_cast<std::size_t>((width_px + 7) / 8);
}

}  // namespace selk
