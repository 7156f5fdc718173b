// The web page's frames carry no text runs: the page shows the picture alone, so it keeps none
// (nor the code that sorts and moves them).
#include "frame/frame_text.h"

namespace selk {

void frame_text::add_frame_runs(const selk_frame&, int, int) {}

void frame_text::erase_inside(int, int, int, int) {}

void frame_text::attach(selk_frame& frame) {
    frame.text_runs = nullptr;
    frame.text_run_count = 0;
}

}  // namespace selk
