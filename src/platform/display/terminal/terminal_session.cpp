/*
 * Takes over the controlling terminal for full-screen use and gives it back afterwards. Signal
 * handlers only set flags and write a byte to a pipe; the wait loop polls that pipe beside the
 * terminal and turns flags into events, so the real work runs outside the handler. The session
 * records each change made, which lets end_session also undo a begin_session that failed halfway.
 * The flags and the pipe's descriptor are shared by the whole module, so only one session can be
 * active at a time.
 */
#include "platform/display/terminal/terminal_session.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace selk::terminal {
namespace {

constexpr std::string_view enter_screen = "\033[?1049h\033[?25l";         // alternate, no cursor
constexpr std::string_view leave_screen = "\033[0m\033[?25h\033[?1049l";  // attributes, cursor, main

volatile sig_atomic_t stop_signal = 0;
volatile sig_atomic_t resize_seen = 0;
volatile sig_atomic_t suspend_seen = 0;
// The pipe's write end, kept here because a handler receives no session; -1 while no handlers are
// held.
volatile sig_atomic_t wake_fd = -1;

// Records the signal and wakes the wait through the pipe; only async-signal-safe calls.
void on_signal(int number) {
    // The handler can run between a failed call and the test of its errno, so the value must
    // survive the write below.
    const int saved_errno = errno;
    if (number == SIGWINCH) {
        resize_seen = 1;
    } else if (number == SIGTSTP) {
        suspend_seen = 1;
    } else if (stop_signal == 0) {
        // The first stop signal is the one reported; later ones do not replace it.
        stop_signal = number;
    }
    if (wake_fd >= 0) {
        const char byte = 0;
        // The pipe does not block. If it is full the write fails, but the unread bytes already
        // wake the poll, so the result does not matter.
        [[maybe_unused]] const ssize_t ignored = write(wake_fd, &byte, 1);
    }
    errno = saved_errno;
}

void install_handlers(terminal_session& session) {
    // Flags and descriptor are set before the handlers go in; the other way round, a signal
    // arriving in between could be erased or find no pipe.
    stop_signal = 0;
    resize_seen = 0;
    suspend_seen = 0;
    wake_fd = session.wake_pipe[1];
    hold_signals(session.signals, on_signal, SA_RESTART);
}

void restore_handlers(terminal_session& session) {
    if (!session.signals.installed) {
        return;
    }
    // The handlers go before wake_fd is reset, and end_session closes the pipe only after that, so
    // no handler can write to a closed or reused descriptor.
    release_signals(session.signals);
    wake_fd = -1;
}

// Line input and echo off, one byte at a time; signals from keys (Ctrl-C) stay on.
bool take_modes(terminal_session& session) {
    // Works on a copy: saved_modes must stay as found, as it is what give_back_terminal restores.
    struct termios modes = session.saved_modes;
    modes.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    modes.c_lflag |= ISIG;
    // A read returns as soon as one byte is there, with no time limit.
    modes.c_cc[VMIN] = 1;
    modes.c_cc[VTIME] = 0;
    session.modes_changed = true;  // before the call: a half-applied change is put back too
    return tcsetattr(session.tty_fd, TCSANOW, &modes) == 0;
}

// Puts the terminal back as it was, leaving handlers and files open (for a suspension too).
void give_back_terminal(terminal_session& session) {
    // Each flag is cleared once its step is undone, so a suspension followed by end_session does
    // not restore twice.
    if (session.screen_entered) {
        write_to_terminal(session, leave_screen);
        session.screen_entered = false;
    }
    if (session.modes_changed) {
        // TCSAFLUSH: after the output above, and dropping keys typed but not read.
        while (tcsetattr(session.tty_fd, TCSAFLUSH, &session.saved_modes) != 0 && errno == EINTR) {
        }
        session.modes_changed = false;
    }
}

// Takes the terminal again after a suspension. Returns false when it cannot.
bool retake_terminal(terminal_session& session) {
    if (!take_modes(session)) {
        return false;
    }
    // Set before the write, so that a partly written sequence is undone too.
    session.screen_entered = true;
    return write_to_terminal(session, enter_screen);
}

// Stops the program as Ctrl-Z asks, with the terminal given back while it is stopped.
void suspend(terminal_session& session) {
    give_back_terminal(session);
    struct sigaction default_action {};
    default_action.sa_handler = SIG_DFL;
    sigemptyset(&default_action.sa_mask);
    struct sigaction ours {};
    // Our handler only sets a flag, so the default action has to be in place for raise to stop the
    // process. The handler is kept in ours and put back after SIGCONT.
    sigaction(SIGTSTP, &default_action, &ours);
    raise(SIGTSTP);  // stops here until SIGCONT
    sigaction(SIGTSTP, &ours, nullptr);
}

void drain_pipe(const terminal_session& session) {
    char bytes[64];
    // The read end does not block, so an empty pipe gives -1 and ends the loop. The bytes carry no
    // meaning; the flags do.
    while (read(session.wake_pipe[0], bytes, sizeof bytes) > 0) {
    }
}

}  // namespace

bool begin_session(terminal_session& session, std::string& error) {
    const char* term = std::getenv("TERM");
    if (term == nullptr || *term == '\0' || std::strcmp(term, "dumb") == 0) {
        error = term == nullptr || *term == '\0' ? "no terminal: TERM is not set"
                                                 : "no terminal: TERM is \"dumb\"";
        return false;
    }
    // Opened by name so that the page still works when standard input or output is redirected.
    session.tty_fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (session.tty_fd < 0) {
        error = std::string("no terminal: cannot open /dev/tty: ") + std::strerror(errno);
        return false;
    }
    if (!isatty(session.tty_fd) || tcgetattr(session.tty_fd, &session.saved_modes) != 0) {
        error = "no terminal: /dev/tty is not a terminal";
        return false;
    }
    if (pipe2(session.wake_pipe.data(), O_CLOEXEC | O_NONBLOCK) != 0) {
        error = std::string("cannot set up the terminal: ") + std::strerror(errno);
        return false;
    }
    // Handlers come before any change to the terminal, so a held signal arriving from here on is
    // recorded and the terminal can still be restored.
    install_handlers(session);
    if (!take_modes(session)) {
        error = std::string("cannot set the terminal's modes: ") + std::strerror(errno);
        return false;
    }
    session.screen_entered = true;
    if (!write_to_terminal(session, enter_screen)) {
        error = std::string("cannot write to the terminal: ") + std::strerror(errno);
        return false;
    }
    return true;
}

void end_session(terminal_session& session) {
    if (session.tty_fd >= 0) {
        give_back_terminal(session);
    }
    session.screen_entered = false;
    session.modes_changed = false;
    restore_handlers(session);
    for (int& fd : session.wake_pipe) {
        // Each descriptor becomes -1 once closed, so a repeated call closes nothing twice.
        if (fd >= 0) {
            ::close(fd);
            fd = -1;
        }
    }
    if (session.tty_fd >= 0) {
        ::close(session.tty_fd);
        session.tty_fd = -1;
    }
}

terminal_size read_terminal_size(const terminal_session& session) {
    struct winsize size {};
    if (ioctl(session.tty_fd, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0) {
        // The usual 80 x 24 cells stand in when the size is unknown; zero pixels means no pixel
        // size is known.
        return {80, 24, 0, 0};
    }
    return {size.ws_col, size.ws_row, size.ws_xpixel, size.ws_ypixel};
}

bool write_to_terminal(const terminal_session& session, std::string_view bytes) {
    // A write may take only part of the bytes: if 600 of 1000 go out, the next turn sends the
    // other 400. On failure errno is left for the caller's message.
    while (!bytes.empty()) {
        const ssize_t written = write(session.tty_fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR || errno == EAGAIN) {
                continue;
            }
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

// Stays true until the next install_handlers, so each later wait reports the stop again.
bool stop_requested() { return stop_signal != 0; }

int pending_stop_signal() { return stop_signal; }

wake_event wait_for_wake(terminal_session& session) {
    for (;;) {
        // The flags are tested on each turn before polling, a stop first, so it wins over a
        // suspension or a resize.
        if (stop_signal != 0) {
            return {wake_kind::stop, stop_signal};
        }
        if (suspend_seen != 0) {
            // Cleared before acting, so that a request arriving meanwhile is kept for the next
            // turn.
            suspend_seen = 0;
            suspend(session);
            if (!retake_terminal(session)) {
                return {wake_kind::failed, 0};
            }
            // The redraw after a resume reads the size afresh, which covers a resize seen during
            // the suspension.
            resize_seen = 0;
            return {wake_kind::resume, 0};
        }
        if (resize_seen != 0) {
            resize_seen = 0;
            return {wake_kind::resize, 0};
        }
        std::array<pollfd, 2> watched = {{{session.tty_fd, POLLIN, 0}, {session.wake_pipe[0], POLLIN, 0}}};
        // A signal landing after the tests above is not missed: its byte is already in the pipe,
        // so the poll returns at once.
        if (poll(watched.data(), watched.size(), -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            return {wake_kind::failed, 0};
        }
        // Looked at before the keys. The handler sets its flag before writing the byte, so after
        // draining, the next turn finds the flag.
        if ((watched[1].revents & POLLIN) != 0) {
            drain_pipe(session);
            continue;
        }
        if ((watched[0].revents & POLLIN) != 0) {
            // One byte is one event: an arrow key sending ESC [ A arrives as three. A read of 0
            // bytes means end of input and counts as failed.
            unsigned char key = 0;
            const ssize_t got = read(session.tty_fd, &key, 1);
            if (got == 1) {
                return {wake_kind::key, 0, key};
            }
            if (got < 0 && (errno == EINTR || errno == EAGAIN)) {
                continue;
            }
            return {wake_kind::failed, 0};
        }
        // Tested after input, so bytes already typed are delivered first. Without this test a
        // hung-up terminal would make the loop spin, as poll would keep returning at once.
        if ((watched[0].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
            return {wake_kind::failed, 0};
        }
    }
}

}  // namespace selk::terminal
