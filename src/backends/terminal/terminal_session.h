// The controlling terminal while the page is up: /dev/tty in no-echo, one-key mode, the
// alternate screen with the cursor hidden, the window title, and the signals that end or
// disturb the wait.
//
// The program catches the signals that end it and hands over their flag and wake pipe
// (display.h); the session holds only its own: a resize, Ctrl-Z, the continuation after a stop.
// begin_session installs those before it changes anything, and end_session puts back exactly
// what was changed (title, modes, cursor, screen, handlers), in reverse order, once: it may be
// called any number of times and after a begin_session that failed half-way. A signal at any
// moment leaves the terminal for end_session; a crash (SIGSEGV, SIGABRT, ...) has the title,
// modes and screen put back by the program's crash handler, which then lets the signal end the
// program. Ctrl-Z gives all of them back while the program is stopped.
//
// Output goes to the terminal without blocking: a long image is written while watching for
// signals, so a terminal that reads slowly never keeps a stop waiting, and a sequence cut short
// is ended properly before the terminal is given back.
#pragma once

#include <termios.h>

#include <array>
#include <csignal>
#include <string>
#include <string_view>
#include <vector>

#include "backends/terminal/output_piece.h"
#include "backends/terminal/terminal_layout.h"
#include "backends/terminal/terminal_query.h"
#include "frame/display.h"
#include "process/signal_handlers.h"

namespace selk::terminal {

struct terminal_session {
    int tty_fd = -1;
    std::array<int, 2> wake_pipe = {-1, -1};  // the handlers write a byte to [1]
    held_signals<3> signals{{SIGWINCH, SIGTSTP, SIGCONT}};
    const selk_signal_link* link = nullptr;  // the program's signal flag and wake pipe, if any
    bool crash_cleanup_set = false;
    bool modes_changed = false;
    struct termios saved_modes {};
    bool screen_entered = false;
    bool title_saved = false;       // the terminal holds the title from before on its stack
    bool title_given_back = false;  // ... popped for a suspension, pushed again on return
    std::string title_sequence;     // the last title written, to write again after a suspension
    std::string open_sequence_end;  // what ends a sequence whose writing a signal cut short
    std::size_t pieces_begun = 0;   // of the last write_pieces: the pieces it began to write
    std::string pending_input;      // keys read but not yet returned
};

enum class write_result { done, stopped, failed };

// What woke the key wait.
enum class wake_kind { key, stop, resize, resume, failed };

struct wake_event {
    wake_kind kind;
    int signal_number;  // for stop: the signal
    int key = 0;        // for key: an ASCII code or a selk_key
};

// Opens /dev/tty, catches its own signals (link: the program's signal flag and wake pipe, or
// nullptr), turns off line input and echo, enters the alternate screen, hides the cursor and
// saves the window title. Returns false with the reason in error
// (no terminal, TERM unset or "dumb"); the caller then calls end_session.
bool begin_session(terminal_session& session, const selk_signal_link* link, std::string& error);

// Puts back the title, screen, cursor, modes and signal handlers and closes the files. Safe to
// call again; discards keys typed but not read, so none reaches the shell. final_bytes (the
// removal of images) are written first, after the end of any sequence left open. Never waits
// long for a terminal that does not read.
void end_session(terminal_session& session, std::string_view final_bytes = {});

// The terminal's current size in cells and, when it tells, in pixels.
terminal_size read_terminal_size(const terminal_session& session);

// Asks the terminal what it is (terminal_query.h), waiting a fraction of a second at most.
// The pixel size is asked only when ask_pixel_size. A stop signal ends the asking at once.
terminal_answers ask_terminal(terminal_session& session, bool ask_pixel_size);

// Writes the pieces in order. Returns stopped as soon as a stop signal arrives (a piece cut
// short is remembered, and end_session ends it), failed when the terminal is gone.
write_result write_pieces(terminal_session& session, const std::vector<output_piece>& pieces);

// Writes bytes to the terminal, giving up after a short time when it does not read them.
bool write_to_terminal(const terminal_session& session, std::string_view bytes);

// Sets the window title (in the locale's encoding: non-ASCII characters become ASCII where the
// locale has no UTF-8).
void set_title(terminal_session& session, std::string_view title);

// True when the user's locale (LC_ALL, LC_CTYPE, LANG) has UTF-8.
bool locale_is_utf8();

// True when a signal that ends the program has arrived since begin_session.
bool stop_requested();

// The number of the signal that stop_requested saw (0 when none).
int pending_stop_signal();


// Waits for a key, a stop signal, a resize, or the end of a suspension (Ctrl-Z, or a stop and
// SIGCONT; the terminal is put back while the program is stopped and taken again afterwards).
wake_event wait_for_wake(terminal_session& session);

}  // namespace selk::terminal
