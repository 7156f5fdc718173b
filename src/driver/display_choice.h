// Picks the display back end for a run, opens it, and shows finished frames on it when a page
// waits for its key.
#pragma once

#include <string>

#include "driver/options.h"
#include "host/display.h"
#include "platform/keyboard.h"

namespace selk {

struct active_display {
    const selk_display_ops* ops = nullptr;
    void* handle = nullptr;
    std::string failure;  // set when presenting or waiting failed; the run then ends with status 2

    bool is_png() const;
    bool is_terminal() const;
};

// The two ways a title is written: for a window or terminal, and into a PNG file.
struct display_titles {
    std::string window;
    std::string png;
};

// With --output the PNG file; with --display the one named; otherwise a window when a graphical
// session is there and a window can be opened, else the terminal when there is one. Returns false
// with the reason when none can be opened (text from a back end shown escaped). The display gets
// the program's signal flags (catch_ending_signals, before this).
bool open_display(const command_line& options, const display_titles& titles, active_display& display,
                  std::string& error);

// The title this display wants out of the two.
const std::string& title_for(const active_display& display, const display_titles& titles);

// Shows the frame on the display under the title and waits there; says what ended the wait.
// When showing fails, the reason is kept in display.failure.
key_wait_result show_and_wait(active_display& display, const selk_frame& frame, const std::string& title);

// Waits for the next key on what the display shows already.
key_wait_result wait_again(active_display& display);

void close_display(active_display& display);

}  // namespace selk
