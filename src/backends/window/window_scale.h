// Whole-number scaling of a frame in a window: how large the window is made for a frame, whether
// the frame must be shown halved, and where it sits in a window of any size. Pure arithmetic, no
// SDL.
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

// How a frame is shown: halved or not, and the whole-number scale the window is made for.
struct frame_view {
    bool halved;
    int scale;
};

constexpr bool fits(pixel_size area, pixel_size frame) {
    return frame.width_px <= area.width_px && frame.height_px <= area.height_px;
}

// A frame halved as halve_frame does it (odd sizes round up).
constexpr pixel_size halved_size(pixel_size frame) {
    return {(frame.width_px + 1) / 2, (frame.height_px + 1) / 2};
}

// SDL refuses to make a window wider or taller than this.
inline constexpr int largest_window_px = 16384;

// The view of a frame on a desktop whose usable area is usable (zero when unknown): the scale
// asked for, or the largest below it at which the frame fits the desktop (at least 1: a frame
// that does not fit even then is shown whole at scale 1, as asked for), kept within the largest
// window; without a scale asked for, the largest scale at which the frame fits, else the frame
// halved at the largest scale that fits (at least 1).
constexpr frame_view choose_view(pixel_size usable, pixel_size frame, int requested_scale) {
    const bool desktop_known = usable.width_px > 0 && usable.height_px > 0;
    if (requested_scale > 0) {
        int scale =
            std::min(requested_scale, largest_fitting_scale({largest_window_px, largest_window_px}, frame));
        if (desktop_known) scale = std::min(scale, largest_fitting_scale(usable, frame));
        return {false, scale};
    }
    if (!desktop_known) return {false, 1};
    if (fits(usable, frame)) return {false, largest_fitting_scale(usable, frame)};
    return {true, largest_fitting_scale(usable, halved_size(frame))};
}

static_assert(largest_fitting_scale({1920, 1080}, {640, 400}) == 2);
static_assert(largest_fitting_scale({1920, 1200}, {640, 400}) == 3);
static_assert(largest_fitting_scale({800, 300}, {640, 400}) == 1);
struct view_case {
    pixel_size usable;
    pixel_size frame;
    int asked;
    frame_view view;
};
// clang-format off
constexpr view_case view_cases[] = {
    //  usable        frame        asked  halved scale
    {{1920, 1080}, { 640,  400}, 0,    {false, 2}},
    {{1920, 1080}, {1920,  800}, 0,    {false, 1}},
    {{1920, 1080}, {1920, 1600}, 0,    {true,  1}},
    {{1280, 1024}, {1920,  800}, 0,    {true,  1}},
    {{3840, 2160}, {1920, 1600}, 0,    {false, 1}},
    {{ 800,  600}, {1920, 1600}, 0,    {true,  1}},  // even halved too large: its top-left part
    {{1280, 1024}, {1920, 1600}, 1,    {false, 1}},  // --scale=1 is shown whole
    {{1920, 1080}, { 640,  400}, 2,    {false, 2}},
    {{1920, 1080}, { 640,  400}, 3,    {false, 2}},  // 1920 x 1200 would leave the desktop
    {{1920, 1200}, { 640,  400}, 3,    {false, 3}},
    {{1920, 1080}, { 640,  400}, 32,   {false, 2}},
    {{1920, 1080}, {1920, 1600}, 32,   {false, 1}},  // not even scale 1 fits: whole at 1
    {{   0,    0}, { 640,  400}, 32,   {false, 25}}, // desktop unknown: within SDL's largest window
    {{   0,    0}, { 640,  400}, 0,    {false, 1}},  // desktop size unknown
};
// clang-format on
constexpr bool view_cases_hold() {
    for (const view_case& c : view_cases) {
        const frame_view view = choose_view(c.usable, c.frame, c.asked);
        if (view.halved != c.view.halved || view.scale != c.view.scale) return false;
    }
    return true;
}
static_assert(view_cases_hold());
static_assert(halved_size({1921, 801}).width_px == 961 && halved_size({1921, 801}).height_px == 401);

}  // namespace selk::window
