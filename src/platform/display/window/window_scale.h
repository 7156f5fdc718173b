// Whole-number scaling of the screen in a window: how large the window starts and where the
// screen sits in a window of any size. Pure arithmetic, no SDL.
#pragma once

#include <algorithm>

namespace selk::window {

struct pixel_size {
    int width_px;
    int height_px;
};

// Where the scaled screen goes in the window: top-left corner and the whole-number scale.
// The rest of the window is black.
struct frame_placement {
    int x_px;
    int y_px;
    int scale;
};

// The largest whole-number scale (at least 1) at which frame fits inside area.
constexpr int largest_fitting_scale(pixel_size area, pixel_size frame) {
    if (frame.width_px <= 0 || frame.height_px <= 0) {
        return 1;
    }
    const int across = area.width_px / frame.width_px;
    const int down = area.height_px / frame.height_px;
    return std::max(1, std::min(across, down));
}

// The frame centred in the window at the largest whole-number scale that fits (at least 1;
// a window smaller than the frame shows its top-left part).
constexpr frame_placement place_frame(pixel_size window, pixel_size frame) {
    const int scale = largest_fitting_scale(window, frame);
    const int x = std::max(0, (window.width_px - frame.width_px * scale) / 2);
    const int y = std::max(0, (window.height_px - frame.height_px * scale) / 2);
    return {x, y, scale};
}

static_assert(largest_fitting_scale({1920, 1080}, {640, 400}) == 2);
static_assert(largest_fitting_scale({1920, 1200}, {640, 400}) == 3);
static_assert(largest_fitting_scale({800, 300}, {640, 400}) == 1);

}  // namespace selk::window
