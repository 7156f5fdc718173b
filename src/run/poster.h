// Several pages on one picture: tiles of one screen each, three across, in rows of three, with
// nothing between them. Places of a last row with fewer than three pages stay colour 0.
#pragma once

#include <cstdint>
#include <vector>

#include "frame/display.h"
#include "frame/frame_text.h"

namespace selk {

inline constexpr int poster_columns = 3;

class poster {
public:
    // A picture for `pages` screens of width_px x height_px each, all colour 0.
    poster(int pages, int width_px, int height_px);

    // Copies the screen frame (width_px x height_px, as given above) into the tile of page
    // `page` (0 = top left, then to the right and down) with its text runs, and takes its
    // palette.
    void put(int page, const selk_frame& screen);

    // The whole picture with the text of every tile, valid while the poster lives and gets no
    // other page.
    selk_frame frame();

private:
    int columns_;
    int rows_;
    int tile_width_px_;
    int tile_height_px_;
    int stride_bytes_;
    std::vector<uint8_t> planes_[4];
    uint8_t palette_[16][3]{};
    frame_text text_;
};

}  // namespace selk
