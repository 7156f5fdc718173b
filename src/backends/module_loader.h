// Finds and opens the display modules that are loaded only when used.
//
// Two implementations, one linked into each program: module_loader.cpp opens the module into
// the running program with dlopen (the display program selk-show, the tests); display_handoff.cpp,
// in the statically linked selk, hands the run over to selk-show instead and returns only when
// it cannot.
#pragma once

#include <string>
#include <string_view>

#include "frame/display.h"

namespace selk {

// Opens the module of the named back end ("window" or "terminal") from the program's module
// directory (beside the program in the build tree, lib/selk when installed) and returns its
// operations, or nullptr with the reason in error. A module is opened at most once a run.
const selk_display_ops* load_display_module(std::string_view name, std::string& error);

}  // namespace selk
