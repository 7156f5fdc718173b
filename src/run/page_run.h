// The front end for a display back end: the pictures of a source shown on the open display, each
// waited on there, until a key that does not step, the window closed, a signal or a failure ends
// a wait. The program runs its pages through it; the display tests' harnesses run their made-up
// frames through the same code.
#pragma once

#include "run/active_display.h"
#include "run/page_loop.h"
#include "run/picture_source.h"

namespace selk {

// Shows the source's pictures until one's wait ends the run, and says what ended the last wait
// (nothing but a key when the source had no picture). after_each_call(), when given, runs after
// every call to the source, before its picture is shown.
template <picture_source Source, class After = decltype([] {})>
key_wait_result show_pictures(active_display& display, Source& source, After after_each_call = {}) {
    key_wait_result ended_by{};
    const shown_picture* picture = source.first();
    for (;;) {
        after_each_call();
        if (picture == nullptr) return ended_by;
        ended_by = picture->unchanged
                       ? wait_again(display)
                       : show_and_wait(display, picture->frame, source.title(*picture, display.is_png()));
        picture = source.after_wait(ended_by);
    }
}

// Runs the pages on the machine the program holds; the console's bytes are delivered after every
// drawing, before its picture is shown.
page_run_result run_pages(machine& m, active_display& display, const page_run_settings& settings);

}  // namespace selk
