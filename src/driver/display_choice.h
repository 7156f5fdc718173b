// Picks the display back end for a run, opens it, and shows the finished screen on it when the
// page waits for its key.
#pragma once

#include "driver/options.h"
#include "platform/display/display.h"
#include "platform/keyboard.h"

#include <string>

namespace selk {

struct active_display {
    const selk_display_ops* ops = nullptr;
    void* handle = nullptr;
    std::string failure;  // set when presenting or waiting failed; the run then ends with status 2
};

// With --output the PNG file; with --display the one named; otherwise a window when a graphical
// session is there and a window can be opened, else the terminal when there is one. Returns false
// with the reason when none can be opened.
bool open_display(const command_line& options, const std::string& title, active_display& display,
                  std::string& error);

// Shows the finished screen on the display under the title and waits there; says what ended
// the wait. When showing fails, the reason is kept in display.failure.
key_wait_result show_and_wait(active_display& display, const std::string& title);

void close_display(active_display& display);

// Ends the program as the signal would have (its default action, so the shell sees 128 + N).
[[noreturn]] void end_by_signal(int signal_number);

// "selk — May 1993", or "selk — 2000/0" for a month outside 1-12.
std::string window_title(int year, int month);

}  // namespace selk
