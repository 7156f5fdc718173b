#include "driver/page_run.h"

namespace selk {

page_run_result run_pages(active_display& display, const page_run_settings& settings) {
    page_loop loop(settings);
    key_wait_result ended_by;
    for (const shown_picture* picture = loop.first(); picture != nullptr;
         picture = loop.after_wait(ended_by)) {
        const std::string title =
            display.is_png() ? png_title(picture->subject) : window_title(picture->subject);
        ended_by = show_and_wait(display, picture->frame, title);
    }
    return loop.result();
}

}  // namespace selk
