// A frame at half its size for a display too small for it: each 2 x 2 block of pixels becomes
// one pixel whose colour bits are the OR of the block's, so a lit outline one pixel wide never
// disappears (on a page of colours 0 and 7 a block is lit when any of its pixels is).
#pragma once

#include <cstdint>
#include <vector>

#include "frame/display.h"

namespace selk {

struct halved_frame {
    std::vector<uint8_t> planes[4];
    std::vector<selk_text_run> text_runs;  // the original's at half their place and size
    selk_frame frame{};  // points into planes and text_runs; the palette and the strings are the original's
};

// Fills out with the frame halved (odd widths and heights round up), its text runs moved and
// halved with it. False only when memory for it cannot be had.
bool halve_frame(const selk_frame& frame, halved_frame& out);

}  // namespace selk
