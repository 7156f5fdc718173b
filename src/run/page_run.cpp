#include "run/page_run.h"

#include "process/console_output.h"

namespace selk {

page_run_result run_pages(machine& m, active_display& display, const page_run_settings& settings) {
    page_run_settings shown = settings;
    shown.with_text = !display.is_png();
    page_loop loop(m, shown);
    // What the pages printed goes out before their picture is shown.
    show_pictures(display, loop, [&m] { console_deliver(m); });
    return loop.result();
}

}  // namespace selk
