/*
 * Shows a source's pictures one after another on an open display, handing back what ended each
 * wait, until the source returns nullptr.
 */
#include "driver/page_run.h"

#include "host/console_output.h"

namespace selk {

key_wait_result show_pictures(active_display& display, picture_source& source,
                              const std::function<void()>& after_each_call) {
    key_wait_result ended_by{};
    const shown_picture* picture = source.first();
    for (;;) {
        // Runs before the null check, so that text printed by the source's last call still goes
        // out when no picture follows it.
        if (after_each_call) after_each_call();
        if (picture == nullptr) return ended_by;
        if (picture->unchanged) {
            ended_by = wait_again(display);
        } else {
            ended_by = show_and_wait(display, picture->frame, source.title(*picture, display.is_png()));
        }
        picture = source.after_wait(ended_by);
    }
}

page_run_result run_pages(machine& m, active_display& display, const page_run_settings& settings) {
    page_run_settings shown = settings;
    shown.with_text = !display.is_png();
    page_loop loop(m, shown);
    // What the pages printed goes out before their picture is shown.
    show_pictures(display, loop, [&m] { console_deliver(m); });
    return loop.result();
}

}  // namespace selk
