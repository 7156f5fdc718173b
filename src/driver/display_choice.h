// Picks the display back end for a run, opens it, and shows the finished screen on it when the
// page waits for its key.
#pragma once

#include "driver/options.h"
#include "platform/display/display.h"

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

// Installs the key wait: present the screen, wait for a key, close. A signal during the wait
// closes the display, then ends the program as that signal would.
void install_key_wait(active_display& display);

void close_display(active_display& display);

// The emulated screen as a frame for a back end: its four planes and the palette in 8-bit.
selk_frame frame_of_screen();

// "selk — May 1993", or "selk — 2000/0" for a month outside 1-12.
std::string window_title(int year, int month);

}  // namespace selk
