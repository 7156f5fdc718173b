#include "driver/page_run.h"

#include "host/console_output.h"

namespace selk {

page_run_result run_pages(machine& m, active_display& display, const page_run_settings& settings) {
    page_run_settings shown = settings;
    shown.with_text = !display.is_png();
    page_loop loop(m, shown);
    const shown_picture* picture = loop.first();
    for (;;) {
        // What the pages printed goes out before their picture is shown.
        console_deliver(m);
        if (picture == nullptr) return loop.result();
        if (picture->unchanged) {
            picture = loop.after_wait(wait_again(display));
            continue;
        }
        const std::string title =
            display.is_png() ? png_title(picture->subject) : window_title(picture->subject);
        picture = loop.after_wait(show_and_wait(display, picture->frame, title));
    }
}

}  // namespace selk
