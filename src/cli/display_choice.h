// Picks the display back end for a run and opens it: the PNG file, or a display module reached
// the way this program reaches them (backends/module_loader.h).
#pragma once

#include <string>
#include <string_view>

#include "backends/module_loader.h"
#include "cli/options.h"
#include "frame/display.h"
#include "run/active_display.h"

namespace selk {

// The two ways a title is written: for a window or terminal, and into a PNG file.
struct display_titles {
    std::string window;
    std::string png;
};

// With --output the PNG file; with --display the one named; otherwise a window when a graphical
// session is there and a window can be opened, else the terminal when there is one. Returns false
// with the reason when none can be opened (text from a back end shown escaped). The display gets
// the program's signal flags (catch_ending_signals, before this).
bool open_display(const command_line& options, const display_titles& titles, display_module_reach reach,
                  active_display& display, std::string& error);

// Reaches the display module of that name and opens it with the request; false with the reason
// (escaped) when it cannot be loaded or opened.
bool open_display_module(display_module_reach reach, std::string_view name, const selk_display_request& request,
                         active_display& display, std::string& error);

// The title this display wants out of the two.
const std::string& title_for(const active_display& display, const display_titles& titles);

}  // namespace selk
