// Finds and opens the display modules that are loaded only when used.
#pragma once

#include <string>
#include <string_view>

#include "host/display.h"

namespace selk {

// Opens the module of the named back end ("window" or "terminal") from the program's module
// directory (beside the program in the build tree, lib/selk when installed) and returns its
// operations, or nullptr with the reason in error. A module is opened at most once a run.
const selk_display_ops* load_display_module(std::string_view name, std::string& error);

}  // namespace selk
