/*
 * Halves each of the four bit planes on its own, since an OR of colour numbers is an OR plane by
 * plane. Every source byte goes through a 256-entry table that joins horizontal neighbours, and
 * rows 2j and 2j + 1 are ORed into the same output row, which joins the vertical ones. The output
 * frame is described last, once the vectors it points into have their final size.
 */
#include "frame/frame_halving.h"

#include <array>
#include <cstring>
#include <new>

namespace selk {
namespace {

// The 8 bits of a byte ORed in pairs into 4 bits: pixel pair k (bits 7-2k, 6-2k) to bit 3-k.
constexpr std::array<uint8_t, 256> make_pair_table() {
    std::array<uint8_t, 256> table{};
    for (unsigned b = 0; b < 256; ++b) {
        unsigned half = 0;
        // For b = 0x90 the pairs are 10, 01, 00, 00, so bits 3 and 2 are set and the entry is 0xC.
        for (unsigned k = 0; k < 4; ++k)
            if (((b >> (6 - 2 * k)) & 3u) != 0) half |= 1u << (3 - k);
        table[b] = static_cast<uint8_t>(half);
    }
    return table;
}
constexpr std::array<uint8_t, 256> pair_or = make_pair_table();

}  // namespace

bool halve_frame(const selk_frame& frame, halved_frame& out) {
    const int width = (frame.width_px + 1) / 2;
    const int height = (frame.height_px + 1) / 2;
    const int stride = (width + 7) / 8;
    const auto plane_bytes = static_cast<std::size_t>(stride) * static_cast<std::size_t>(height);
    try {
        // The loops below only OR bits in, so a reused out must be zeroed here or its old picture
        // would show through.
        for (auto& plane : out.planes) plane.assign(plane_bytes, 0);
        out.text_runs.assign(frame.text_runs,
                             frame.text_runs + (frame.text_runs != nullptr ? frame.text_run_count : 0));
    } catch (const std::bad_alloc&) {
        return false;
    }
    const int source_bytes = (frame.width_px + 7) / 8;
    for (std::size_t k = 0; k < 4; ++k) {
        uint8_t* into = out.planes[k].data();
        for (int y = 0; y < frame.height_px; ++y) {
            const uint8_t* row =
                frame.planes[k] + static_cast<std::size_t>(y) * static_cast<std::size_t>(frame.stride_bytes);
            uint8_t* half_row = into + static_cast<std::size_t>(y / 2) * static_cast<std::size_t>(stride);
            for (int byte = 0; byte < source_bytes; ++byte) {
                // Bits past the frame's width are not pixels; they are masked off.
                uint8_t bits = row[byte];
                const int spare = (byte + 1) * 8 - frame.width_px;
                // At width 13 the second byte has spare = 3, and the mask 0xF8 keeps its five
                // leftmost pixels.
                if (spare > 0) bits = static_cast<uint8_t>(bits & (0xFFu << spare));
                const uint8_t half = pair_or[bits];
                // Source byte b covers half-frame pixels 4b to 4b + 3: the high or low nibble.
                const int at = byte / 2;
                half_row[at] = static_cast<uint8_t>(half_row[at] | (byte % 2 == 0 ? half << 4 : half));
            }
        }
    }
    out.frame.width_px = width;
    out.frame.height_px = height;
    out.frame.stride_bytes = stride;
    // These pointers lead into out's own vectors, so a copied halved_frame would still point at
    // the original's planes.
    for (std::size_t k = 0; k < 4; ++k) out.frame.planes[k] = out.planes[k].data();
    std::memcpy(out.frame.palette, frame.palette, sizeof frame.palette);
    for (selk_text_run& run : out.text_runs) {
        run.x_px /= 2;
        run.y_px /= 2;
        run.width_px = (run.width_px + 1) / 2;
        run.height_px = (run.height_px + 1) / 2;
    }
    out.frame.text_runs = out.text_runs.empty() ? nullptr : out.text_runs.data();
    out.frame.text_run_count = static_cast<int>(out.text_runs.size());
    return true;
}

}  // namespace selk
