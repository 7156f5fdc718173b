// Picks the display back end for a run, opens it, and shows finished frames on it when a page
// waits for its key.
#pragma once

#include <string>
#include <string_view>

#include "cli/options.h"
#include "frame/display.h"
#include "run/key_wait.h"

namespace selk {

struct active_display {
    const selk_display_ops* ops = nullptr;
    void* handle = nullptr;
    // Set when presenting or waiting failed: the back end's reason and its kind, which gives the
    // exit status (1 for a shortage of memory, else 2).
    bool failed = false;
    std::string failure;
    int failure_kind = SELK_FAILURE_OTHER;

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

// Loads the display module of that name (or at that path) and opens it with the request; false
// with the reason (escaped) when it cannot be loaded or opened.
bool open_display_module(std::string_view name, const selk_display_request& request, active_display& display,
                         std::string& error);

// The title this display wants out of the two.
const std::string& title_for(const active_display& display, const display_titles& titles);

// Shows the frame on the display under the title and waits there; says what ended the wait.
// When showing fails, the reason and its kind are kept in display.failure and failure_kind.
key_wait_result show_and_wait(active_display& display, const selk_frame& frame, const std::string& title);

// Waits for the next key on what the display shows already.
key_wait_result wait_again(active_display& display);

void close_display(active_display& display);

}  // namespace selk
