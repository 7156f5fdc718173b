// put_image with any block header, size, position, viewport and action code, checked pixel by
// pixel against a plain model: the block is drawn exactly when it is whole (the span holds every
// byte its header claims), its width is 1-16384, its height positive, the code 0-4 and its
// rectangle inside the viewport; then only its own rectangle changes, each pixel by the action.
// Otherwise nothing changes.
#include <array>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "fuzz_input.h"
#include "platform/image.h"
#include "platform/machine.h"
#include "platform/screen.h"
#include "support/test_machine.h"

namespace {

void check(bool condition) {
    if (!condition) std::abort();
}

// The bit of a pixel in a plane, most significant bit leftmost.
unsigned screen_bit(const selk::plane_bits& plane, int x, int y) {
    return (plane[static_cast<std::size_t>(y * selk::plane_stride_bytes + x / 8)] >> (7 - x % 8)) & 1u;
}

unsigned combined(unsigned old_bit, unsigned source_bit, int action) {
    switch (action) {
        case 0:
            return old_bit | source_bit;
        case 1:
            return old_bit & source_bit;
        case 2:
            return source_bit ^ 1u;
        case 3:
            return source_bit;
        default:
            return old_bit ^ source_bit;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    selk::fuzz::input_reader input(data, size);
    const auto x = input.take<int16_t>(), y = input.take<int16_t>();
    const auto action = input.take<int16_t>();
    const auto x1 = input.take<int16_t>(), y1 = input.take<int16_t>();
    const auto x2 = input.take<int16_t>(), y2 = input.take<int16_t>();
    const auto fill = input.take<std::array<uint8_t, selk::plane_count>>();
    const std::span<const uint8_t> block = input.rest();

    for (std::size_t k = 0; k < selk::plane_count; ++k) selk::test::vm().screen.planes[k].fill(fill[k]);
    selk::test::vm().screen.plane_dirty.fill(true);
    selk::set_viewport(selk::test::vm(), x1, y1, x2, y2);
    const selk::viewport_rect view = selk::test::vm().screen.viewport;
    const auto before = selk::test::vm().screen.planes;

    // The header words and what they claim, in 64-bit so that nothing wraps.
    const long width = block.size() >= 2 ? static_cast<int16_t>(block[0] | block[1] << 8) : 0;
    const long height = block.size() >= 4 ? static_cast<int16_t>(block[2] | block[3] << 8) : 0;
    const long row_bytes = (width + 7) / 8;
    const long needed = 4 + height * 4 * row_bytes;
    const long left = view.x1 + x, top = view.y1 + y;
    const long right = left + width - 1, bottom = top + height - 1;
    const bool drawable = action >= 0 && action <= 4 && block.size() >= 4 && width >= 1 && width <= 16384 &&
                          height >= 1 && static_cast<long>(block.size()) >= needed && left >= view.x1 &&
                          top >= view.y1 && right <= view.x2 && bottom <= view.y2;

    const bool drawn =
        selk::put_image(selk::test::vm(), x, y, block, static_cast<selk::image_action>(action));
    check(drawn == drawable);
    if (!drawn) {
        check(selk::test::vm().screen.planes == before);
        return 0;
    }
    // Rows and bytes clear of the rectangle compare whole; the bytes it touches pixel by pixel.
    const long first_byte = left / 8, last_byte = right / 8;
    for (int k = 0; k < selk::plane_count; ++k) {
        const auto& old_plane = before[static_cast<std::size_t>(k)];
        const auto& new_plane = selk::test::vm().screen.planes[static_cast<std::size_t>(k)];
        for (int py = 0; py < selk::screen_height_px; ++py) {
            const bool row_inside = py >= top && py <= bottom;
            for (int b = 0; b < selk::plane_stride_bytes; ++b) {
                const auto at = static_cast<std::size_t>(py * selk::plane_stride_bytes + b);
                if (!row_inside || b < first_byte || b > last_byte) {
                    check(new_plane[at] == old_plane[at]);
                    continue;
                }
                for (int px = b * 8; px < b * 8 + 8; ++px) {
                    const unsigned old_bit = screen_bit(old_plane, px, py);
                    unsigned expected = old_bit;
                    if (px >= left && px <= right) {
                        const long u = px - left, r = py - top;
                        const auto source = static_cast<std::size_t>(4 + (r * 4 + k) * row_bytes + u / 8);
                        expected = combined(old_bit, (block[source] >> (7 - u % 8)) & 1u, action);
                    }
                    check(screen_bit(new_plane, px, py) == expected);
                }
            }
        }
    }
    return 0;
}
