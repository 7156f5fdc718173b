// A frame's text runs kept, moved with their tiles and sorted for the back ends that show text.
#include <algorithm>

#include "frame/frame_text.h"

namespace selk {

// The strings are copied into the new runs, so the source frame's text may go away afterwards.
void frame_text::add_frame_runs(const selk_frame& frame, int dx, int dy) {
    for (int i = 0; i < frame.text_run_count && frame.text_runs != nullptr; ++i) {
        const selk_text_run& r = frame.text_runs[i];
        runs_.push_back(
            {r.x_px + dx, r.y_px + dy, r.width_px, r.height_px, r.colour, r.utf8, r.utf8_columns, r.ascii});
    }
}

// Only a run's top left corner counts, and the right and bottom edges lie outside: with x_px 100
// and width_px 50, runs starting at 100 to 149 qualify.
void frame_text::erase_inside(int x_px, int y_px, int width_px, int height_px) {
    std::erase_if(runs_, [&](const run& r) {
        return r.x_px >= x_px && r.x_px < x_px + width_px && r.y_px >= y_px && r.y_px < y_px + height_px;
    });
}

void frame_text::attach(selk_frame& frame) {
    std::stable_sort(runs_.begin(), runs_.end(), [](const run& a, const run& b) {
        return a.y_px != b.y_px ? a.y_px < b.y_px : a.x_px < b.x_px;
    });
    // The views hold pointers into the strings of runs_, so they can be built only once the sort
    // has stopped moving them.
    views_.clear();
    views_.reserve(runs_.size());
    for (const run& r : runs_)
        views_.push_back({r.x_px, r.y_px, r.width_px, r.height_px, r.colour, r.utf8.c_str(), r.utf8_columns,
                          r.ascii.c_str()});
    frame.text_runs = views_.empty() ? nullptr : views_.data();
    frame.text_run_count = static_cast<int>(views_.size());
}

}  // namespace selk
