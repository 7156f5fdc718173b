// The controlling terminal while the page is up: /dev/tty in no-echo, one-key mode, the
// alternate screen with the cursor hidden, and the signals that end or disturb the wait.
//
// begin_session installs the signal handlers before it changes anything, and end_session puts
// back exactly what was changed (modes, cursor, screen, handlers), in reverse order, once: it may
// be called any number of times and after a begin_session that failed half-way. The handlers
// only record the signal, so a signal at any moment leaves the terminal for end_session.
#pragma once

#include <termios.h>

#include <array>
#include <csignal>
#include <string>
#include <string_view>

#include "platform/display/signal_handlers.h"
#include "platform/display/terminal/terminal_layout.h"

namespace selk::terminal {

struct terminal_session {
    int tty_fd = -1;
    std::array<int, 2> wake_pipe = {-1, -1};  // the handlers write a byte to [1]
    // SIGINT, SIGTERM and SIGHUP end the wait; SIGWINCH redraws; SIGTSTP suspends.
    held_signals<5> signals{{SIGINT, SIGTERM, SIGHUP, SIGWINCH, SIGTSTP}};
    bool modes_changed = false;
    struct termios saved_modes {};
    bool screen_entered = false;
};

// What woke the key wait.
enum class wake_kind { key, stop, resize, resume, failed };

struct wake_event {
    wake_kind kind;
    int signal_number;  // for stop: SIGINT, SIGTERM or SIGHUP
    int key = 0;        // for key: the byte read
};

// Opens /dev/tty, catches the signals, turns off line input and echo, enters the alternate
// screen and hides the cursor. Returns false with the reason in error (no terminal, TERM unset
// or "dumb"); the caller then calls end_session.
bool begin_session(terminal_session& session, std::string& error);

// Puts back the screen, cursor, modes and signal handlers and closes the files. Safe to call
// again; discards keys typed but not read, so none reaches the shell half-read.
void end_session(terminal_session& session);

// The terminal's current size in cells and, when it tells, in pixels.
terminal_size read_terminal_size(const terminal_session& session);

// Writes all of bytes to the terminal, going on after interrupted writes so that no escape
// sequence is ever cut short. Returns false when the terminal is gone.
bool write_to_terminal(const terminal_session& session, std::string_view bytes);

// True when SIGINT, SIGTERM or SIGHUP has arrived since begin_session.
bool stop_requested();

// The number of the signal that stop_requested saw (0 when none).
int pending_stop_signal();

// Waits for a key (read and discarded), a stop signal, a resize, or the end of a suspension
// (Ctrl-Z; the terminal is put back while the program is stopped and taken again afterwards).
wake_event wait_for_wake(terminal_session& session);

}  // namespace selk::terminal
