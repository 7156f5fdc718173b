// A display back end that is open, and the pictures shown on it: present a frame, wait for what
// ends the wait, close. Which back end to open is the command line's choice (cli/display_choice).
#pragma once

#include <cstddef>
#include <string>

#include "frame/display.h"
#include "run/key_wait.h"

namespace selk {

// The room a back end has for the reason it gives.
inline constexpr size_t display_error_text_size = 512;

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

// Opens the back end with the request; false with its reason (escaped) when it cannot open.
bool open_display_ops(const selk_display_ops* ops, const selk_display_request& request, active_display& display,
                      std::string& error);

// Shows the frame on the display under the title and waits there; says what ended the wait.
// When showing fails, the reason and its kind are kept in display.failure and failure_kind.
key_wait_result show_and_wait(active_display& display, const selk_frame& frame, const std::string& title);

// Waits for the next key on what the display shows already.
key_wait_result wait_again(active_display& display);

void close_display(active_display& display);

}  // namespace selk
