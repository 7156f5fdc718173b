// The two ways a program reaches a display module that is loaded only when used ("window",
// "terminal"), one linked into each program, and handed by its main() to the entry:
//   open_module_in_process (module_loader.cpp), in the display program selk-show and the tests:
//     the module opened into the running program with dlopen;
//   replace_process_with_display_program (display_handoff.cpp), in the statically linked selk:
//     the whole run handed over to selk-show instead.
#pragma once

#include <string>
#include <string_view>

#include "frame/display.h"

namespace selk {

// Either way: the module's operations, or nullptr with the reason in error.
using display_module_reach = const selk_display_ops* (*)(std::string_view name, std::string& error);

// Opens the module of the named back end from the program's module directory (beside the
// program in the build tree, lib/selk when installed) and returns its operations. A module is
// opened at most once a run.
const selk_display_ops* open_module_in_process(std::string_view name, std::string& error);

// Replaces this process (execv: the same command line, environment, standard streams and
// signal settings) with the display program installed beside the named module, which opens the
// module and runs the pages itself. Returns, always nullptr, only when that cannot be done.
const selk_display_ops* replace_process_with_display_program(std::string_view name, std::string& error);

}  // namespace selk
