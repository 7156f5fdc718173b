// The text runs a frame carries (selk_text_run), with the strings they point to: the words the
// page wrote, in UTF-8 and in ASCII, at their places in frame pixels.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "frame/display.h"

namespace selk {

class frame_text {
public:
    struct run {
        int x_px;
        int y_px;
        int width_px;
        int height_px;
        uint8_t colour;
        std::string utf8;
        int utf8_columns;
        std::string ascii;
    };

    void clear() { runs_.clear(); }
    void add(run word) { runs_.push_back(std::move(word)); }

    // Drops the runs that begin inside the rectangle: what a new tile replaces.
    void erase_inside(int x_px, int y_px, int width_px, int height_px);

    // Adds the runs of another frame moved by (dx, dy) pixels: a page put into a poster's tile.
    void add_frame_runs(const selk_frame& frame, int dx, int dy);

    // Points the frame's text at these runs, top to bottom and left to right; valid until the
    // next change to this object.
    void attach(selk_frame& frame);

    const std::vector<run>& runs() const { return runs_; }

private:
    std::vector<run> runs_;
    std::vector<selk_text_run> views_;
};

// The ASCII form of a run's UTF-8: its ASCII characters, the page's kanji words in English, and
// "?" for any other character.
std::string ascii_of(std::string_view utf8);

}  // namespace selk
