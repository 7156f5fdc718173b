// The program's own front end: the pictures of the page loop shown on the open display, each
// waited on there, until a key that does not step, the window closed, a signal or a failure ends
// a wait.
#pragma once

#include "driver/display_choice.h"
#include "driver/page_loop.h"

namespace selk {

// Runs the pages on the machine the program holds; the console's bytes are delivered after every
// drawing, before its picture is shown.
page_run_result run_pages(machine& m, active_display& display, const page_run_settings& settings);

}  // namespace selk
