/*
 * Joins page screens into one four-plane picture. The constructor fixes the grid and zeroes the
 * planes, put copies a screen row by row into its tile, and frame returns pointers into the
 * poster's own planes rather than copies. The last put decides the palette for the whole picture.
 */
#include "run/poster.h"

#include <algorithm>
#include <cstring>

namespace selk {

poster::poster(int pages, int width_px, int height_px)
    : columns_(std::min(pages, poster_columns)),
      rows_((pages + poster_columns - 1) / poster_columns),
      tile_width_px_(width_px),
      tile_height_px_(height_px),
      stride_bytes_(columns_ * ((width_px + 7) / 8)) {
    // Four pages make 3 columns and (4 + 2) / 3 = 2 rows; tile widths round up to whole bytes, so
    // put can use memcpy.
    const auto bytes = static_cast<std::size_t>(stride_bytes_) * static_cast<std::size_t>(rows_ * height_px);
    for (auto& plane : planes_) plane.assign(bytes, 0);
}

void poster::put(int page, const selk_frame& screen) {
    const auto tile_row_bytes = static_cast<std::size_t>((tile_width_px_ + 7) / 8);
    const int left_byte = (page % poster_columns) * static_cast<int>(tile_row_bytes);
    const int top = (page / poster_columns) * tile_height_px_;
    for (int k = 0; k < 4; ++k)
        for (int y = 0; y < tile_height_px_; ++y) {
            const auto to = static_cast<std::size_t>((top + y) * stride_bytes_ + left_byte);
            const auto from = static_cast<std::size_t>(y * screen.stride_bytes);
            std::memcpy(planes_[k].data() + to, screen.planes[k] + from, tile_row_bytes);
        }
    std::memcpy(palette_, screen.palette, sizeof palette_);
    // Old runs go first, so a second put on a tile does not double its text.
    text_.erase_inside(left_byte * 8, top, tile_width_px_, tile_height_px_);
    text_.add_frame_runs(screen, left_byte * 8, top);
}

selk_frame poster::frame() {
    selk_frame frame{};
    frame.width_px = columns_ * tile_width_px_;
    frame.height_px = rows_ * tile_height_px_;
    frame.stride_bytes = stride_bytes_;
    for (int k = 0; k < 4; ++k) frame.planes[k] = planes_[k].data();
    std::memcpy(frame.palette, palette_, sizeof palette_);
    text_.attach(frame);
    return frame;
}

}  // namespace selk
