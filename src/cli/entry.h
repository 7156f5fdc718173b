// The program: options, the usage text, the month, the display and the page.
#pragma once

#include "backends/module_loader.h"
#include "platform/machine.h"

namespace selk {

inline constexpr int exit_shown = 0;
inline constexpr int exit_no_memory = 1;
inline constexpr int exit_usage_or_display_error = 2;

// Runs the program on its command line and returns its exit status: 0 after the usage text or a
// page shown, 1 when the page's memory cannot be had, 2 for an unusable option or display. A
// window or the terminal is reached the program's way (reach); the description gives the
// machine its seams (tests fix the date or refuse an allocation).
int selk_main(int argc, const char* const* argv, display_module_reach reach, const machine_desc& desc = {});

}  // namespace selk
