#include "backends/terminal/terminal_session.h"

#include <fcntl.h>
#include <langinfo.h>
#include <locale.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "backends/terminal/terminal_keys.h"
#include "frame/title_text.h"
#include "process/user_locale.h"

namespace selk::terminal {
namespace {

constexpr std::string_view enter_screen = "\033[?1049h\033[?25l";         // alternate, no cursor
constexpr std::string_view leave_screen = "\033[0m\033[?25h\033[?1049l";  // attributes, cursor, main
constexpr std::string_view push_title = "\033[22;0t";                     // XTWINOPS: save
constexpr std::string_view pop_title = "\033[23;0t";                      // and restore

// How long the program waits: for the rest of a key's sequence, for a terminal's answers, and
// for a terminal that does not read what is given back to it at the end.
constexpr int key_rest_ms = 50;
constexpr int first_answers_ms = 250;
constexpr int sixel_answers_ms = 150;
constexpr int give_back_ms = 1000;

// The program's flag of a signal that asks it to end (display.h), or a zero when it catches
// none; read wherever the session may wait or write for long.
const volatile sig_atomic_t no_signal = 0;
const volatile sig_atomic_t* stop_flag = &no_signal;

int stop_signal() { return *stop_flag; }

volatile sig_atomic_t resize_seen = 0;
volatile sig_atomic_t suspend_seen = 0;
volatile sig_atomic_t continued = 0;
volatile sig_atomic_t wake_fd = -1;
// For the crash clean-up, which can reach nothing else.
volatile sig_atomic_t crash_tty_fd = -1;
volatile sig_atomic_t crash_pops_title = 0;
struct termios crash_modes {};

// Records the terminal's own signals and wakes the wait through the pipe; only
// async-signal-safe calls.
void on_signal(int number) {
    const int saved_errno = errno;
    if (number == SIGWINCH) {
        resize_seen = 1;
    } else if (number == SIGTSTP) {
        suspend_seen = 1;
    } else if (number == SIGCONT) {
        continued = 1;
    }
    if (wake_fd >= 0) {
        const char byte = 0;
        [[maybe_unused]] const ssize_t ignored = write(wake_fd, &byte, 1);
    }
    errno = saved_errno;
}

// Gives the terminal back from inside the program's crash handler, which then lets the signal
// end the program.
void give_back_after_crash() {
    const int fd = crash_tty_fd;
    if (fd >= 0) {
        if (crash_pops_title != 0) {
            [[maybe_unused]] const ssize_t ignored = write(fd, pop_title.data(), pop_title.size());
        }
        [[maybe_unused]] const ssize_t ignored = write(fd, leave_screen.data(), leave_screen.size());
        tcsetattr(fd, TCSANOW, &crash_modes);
    }
}

void install_handlers(terminal_session& session, const selk_signal_link* link) {
    resize_seen = 0;
    suspend_seen = 0;
    continued = 0;
    wake_fd = session.wake_pipe[1];
    session.link = link;
    stop_flag = link != nullptr && link->stop_signal != nullptr ? link->stop_signal : &no_signal;
    hold_signals(session.signals, on_signal, SA_RESTART);
}

void install_crash_cleanup(terminal_session& session) {
    crash_modes = session.saved_modes;
    crash_tty_fd = session.tty_fd;
    if (session.link != nullptr && session.link->set_crash_cleanup != nullptr) {
        session.link->set_crash_cleanup(give_back_after_crash);
        session.crash_cleanup_set = true;
    }
}

void restore_handlers(terminal_session& session) {
    crash_tty_fd = -1;
    crash_pops_title = 0;
    if (session.crash_cleanup_set) {
        session.link->set_crash_cleanup(nullptr);
        session.crash_cleanup_set = false;
    }
    if (!session.signals.installed) return;
    release_signals(session.signals);
    wake_fd = -1;
}

// Line input and echo off, one byte at a time; signals from keys (Ctrl-C) stay on.
bool take_modes(terminal_session& session) {
    struct termios modes = session.saved_modes;
    modes.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    modes.c_lflag |= ISIG;
    modes.c_cc[VMIN] = 1;
    modes.c_cc[VTIME] = 0;
    session.modes_changed = true;  // before the call: a half-applied change is put back too
    return tcsetattr(session.tty_fd, TCSANOW, &modes) == 0;
}

long long now_ms() {
    struct timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

void drain_pipe(int fd) {
    char bytes[64];
    while (read(fd, bytes, sizeof bytes) > 0) {
    }
}

// Waits up to timeout_ms (-1: no limit) for the terminal to be readable or writable (events),
// or for a signal's wake-up (the terminal's own or the program's). Returns the terminal's
// revents, 0 on a time-out or a signal.
short wait_for_terminal(const terminal_session& session, short events, int timeout_ms) {
    const int program_wake = session.link != nullptr ? session.link->wake_fd : -1;
    std::array<pollfd, 3> watched = {
        {{session.tty_fd, events, 0}, {session.wake_pipe[0], POLLIN, 0}, {program_wake, POLLIN, 0}}};
    if (stop_signal() != 0 && (events & POLLOUT) == 0) return 0;
    const int ready = poll(watched.data(), program_wake >= 0 ? 3 : 2, timeout_ms);
    if (ready <= 0) return 0;
    if ((watched[1].revents & POLLIN) != 0) drain_pipe(session.wake_pipe[0]);
    if (program_wake >= 0 && (watched[2].revents & POLLIN) != 0) drain_pipe(program_wake);
    return watched[0].revents;
}

// Reads what the terminal has sent into input. False when the terminal is gone.
bool read_available(const terminal_session& session, std::string& input) {
    char bytes[512];
    for (;;) {
        const ssize_t got = read(session.tty_fd, bytes, sizeof bytes);
        if (got > 0) {
            input.append(bytes, static_cast<std::size_t>(got));
            if (static_cast<std::size_t>(got) < sizeof bytes) return true;
            continue;
        }
        if (got < 0 && (errno == EINTR)) continue;
        return got < 0 && errno == EAGAIN;
    }
}

// Writes bytes, waiting for the terminal while it does not read them. With watch_stop, a stop
// signal ends the writing (stopped) and written tells how far it got; else it gives up when the
// deadline (ms, monotonic) has passed.
write_result write_some(const terminal_session& session, std::string_view bytes, bool watch_stop,
                        long long deadline_ms, std::size_t& written) {
    written = 0;
    while (written < bytes.size()) {
        if (watch_stop && stop_signal() != 0) return write_result::stopped;
        const ssize_t count = write(session.tty_fd, bytes.data() + written, bytes.size() - written);
        if (count > 0) {
            written += static_cast<std::size_t>(count);
            continue;
        }
        if (count < 0 && errno == EINTR) continue;
        if (count < 0 && errno != EAGAIN) return write_result::failed;
        int timeout = -1;
        if (!watch_stop) {
            const long long left = deadline_ms - now_ms();
            if (left <= 0) return write_result::failed;
            timeout = static_cast<int>(left);
        }
        const short revents = wait_for_terminal(session, POLLOUT, timeout);
        if ((revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) return write_result::failed;
    }
    return write_result::done;
}

// Puts the terminal back as it was, leaving handlers and files open (for a suspension too).
void give_back_terminal(terminal_session& session) {
    if (session.screen_entered) {
        write_to_terminal(session, leave_screen);
        session.screen_entered = false;
    }
    if (session.modes_changed) {
        // Keys typed but not read are dropped, so none reaches the shell half-read. TCSANOW: a
        // terminal that does not read must not keep the program here.
        tcflush(session.tty_fd, TCIFLUSH);
        while (tcsetattr(session.tty_fd, TCSANOW, &session.saved_modes) != 0 && errno == EINTR) {
        }
        session.modes_changed = false;
    }
}

// Takes the terminal again after a suspension, with the title the program had given it. Returns
// false when it cannot.
bool retake_terminal(terminal_session& session) {
    if (!take_modes(session)) return false;
    session.screen_entered = true;
    if (!write_to_terminal(session, enter_screen)) return false;
    if (session.title_given_back) {
        session.title_given_back = false;
        session.title_saved = write_to_terminal(session, push_title);
        crash_pops_title = session.title_saved ? 1 : 0;
        if (session.title_saved) write_to_terminal(session, session.title_sequence);
    }
    return true;
}

// Stops the program as Ctrl-Z asks, with the terminal given back while it is stopped: the title
// too.
void suspend(terminal_session& session) {
    if (session.title_saved) {
        write_to_terminal(session, pop_title);
        session.title_saved = false;
        session.title_given_back = true;
        crash_pops_title = 0;
    }
    give_back_terminal(session);
    struct sigaction default_action {};
    default_action.sa_handler = SIG_DFL;
    sigemptyset(&default_action.sa_mask);
    struct sigaction ours {};
    sigaction(SIGTSTP, &default_action, &ours);
    raise(SIGTSTP);  // stops here until SIGCONT
    sigaction(SIGTSTP, &ours, nullptr);
}

bool ignored_terminal_type(const char* term) {
    return std::strncmp(term, "linux", 5) == 0;  // the Linux console shows OSC and APC as text
}

}  // namespace

bool locale_is_utf8() {
    // The user's locale as the environment names it, whether or not the program has set it yet.
    const locale_t user = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr));
    if (user == static_cast<locale_t>(nullptr)) return false;
    const bool utf8 = is_utf8_codeset(nl_langinfo_l(CODESET, user));
    freelocale(user);
    return utf8;
}

bool begin_session(terminal_session& session, const selk_signal_link* link, std::string& error) {
    const char* term = std::getenv("TERM");
    if (term == nullptr || *term == '\0' || std::strcmp(term, "dumb") == 0) {
        error = term == nullptr || *term == '\0' ? "no terminal: TERM is not set"
                                                 : "no terminal: TERM is \"dumb\"";
        return false;
    }
    session.tty_fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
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
    install_handlers(session, link);
    install_crash_cleanup(session);
    if (!take_modes(session)) {
        error = std::string("cannot set the terminal's modes: ") + std::strerror(errno);
        return false;
    }
    session.screen_entered = true;
    if (!write_to_terminal(session, enter_screen)) {
        error = std::string("cannot write to the terminal: ") + std::strerror(errno);
        return false;
    }
    // tmux keeps a title stack for each pane as xterm does (one that does not ignores these).
    if (!ignored_terminal_type(term)) session.title_saved = write_to_terminal(session, push_title);
    crash_pops_title = session.title_saved ? 1 : 0;
    return true;
}

void end_session(terminal_session& session, std::string_view final_bytes) {
    if (session.tty_fd >= 0) {
        std::string closing = session.open_sequence_end;
        closing += final_bytes;
        if (session.title_saved) closing += pop_title;
        session.open_sequence_end.clear();
        session.title_saved = false;
        session.title_given_back = false;
        crash_pops_title = 0;
        if (!closing.empty() && (session.screen_entered || session.modes_changed)) {
            write_to_terminal(session, closing);
        }
        give_back_terminal(session);
    }
    session.screen_entered = false;
    session.modes_changed = false;
    restore_handlers(session);
    for (int& fd : session.wake_pipe) {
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
        return {80, 24, 0, 0};
    }
    return sane_size({size.ws_col, size.ws_row, size.ws_xpixel, size.ws_ypixel});
}

terminal_answers ask_terminal(terminal_session& session, bool ask_pixel_size) {
    terminal_answers answers;
    const char* term = std::getenv("TERM");
    if (term == nullptr || ignored_terminal_type(term)) return answers;
    // One round: the questions, then the answers up to DA1's, or until the time is up.
    const auto round = [&](const std::string& questions, int timeout_ms) {
        answers.answered = false;
        if (!write_to_terminal(session, questions)) return;
        std::string input;
        std::size_t read_upto = 0;
        const long long deadline = now_ms() + timeout_ms;
        while (!answers.answered && stop_signal() == 0) {
            const long long left = deadline - now_ms();
            if (left <= 0) break;
            const short revents = wait_for_terminal(session, POLLIN, static_cast<int>(left));
            if ((revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) break;
            if ((revents & POLLIN) == 0) continue;
            if (!read_available(session, input)) break;
            read_upto += read_answers(std::string_view(input).substr(read_upto), answers);
        }
    };
    round(first_questions(ask_pixel_size), first_answers_ms);
    if (answers.answered && answers.sixel) {
        const terminal_answers first = answers;
        round(sixel_questions(), sixel_answers_ms);
        answers.answered = first.answered;
        answers.sixel = true;
    }
    return answers;
}

write_result write_pieces(terminal_session& session, const std::vector<output_piece>& pieces) {
    session.pieces_begun = 0;
    for (const output_piece& piece : pieces) {
        std::size_t written = 0;
        const write_result result = write_some(session, piece.bytes, true, 0, written);
        if (written > 0) ++session.pieces_begun;
        if (result != write_result::done) {
            session.open_sequence_end = end_of_cut_piece(piece, written);
            return result;
        }
    }
    return write_result::done;
}

bool write_to_terminal(const terminal_session& session, std::string_view bytes) {
    std::size_t written = 0;
    return write_some(session, bytes, false, now_ms() + give_back_ms, written) == write_result::done;
}

void set_title(terminal_session& session, std::string_view title) {
    const char* term = std::getenv("TERM");
    if (term == nullptr || ignored_terminal_type(term)) return;
    const std::string shown = locale_is_utf8() ? std::string(title) : title_in_ascii(title);
    std::string text = "\033]2;";
    for (const char c : shown) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) continue;  // nothing that would end or break the sequence
        text += c;
    }
    text += "\033\\";
    write_to_terminal(session, text);
    session.title_sequence = std::move(text);
}

bool stop_requested() { return stop_signal() != 0; }

int pending_stop_signal() { return stop_signal(); }

wake_event wait_for_wake(terminal_session& session) {
    for (;;) {
        if (stop_signal() != 0) return {wake_kind::stop, stop_signal()};
        if (suspend_seen != 0) {
            suspend_seen = 0;
            suspend(session);
            continued = 0;
            if (!retake_terminal(session)) return {wake_kind::failed, 0};
            resize_seen = 0;
            return {wake_kind::resume, 0};
        }
        if (continued != 0) {
            // Stopped from outside (SIGSTOP) and continued: the shell may have changed the modes.
            continued = 0;
            if (!retake_terminal(session)) return {wake_kind::failed, 0};
            resize_seen = 0;
            return {wake_kind::resume, 0};
        }
        if (resize_seen != 0) {
            resize_seen = 0;
            return {wake_kind::resize, 0};
        }
        if (!session.pending_input.empty()) {
            std::optional<decoded_key> key = decode_key(session.pending_input, true);
            if (!key) {
                const short revents = wait_for_terminal(session, POLLIN, key_rest_ms);
                if ((revents & POLLIN) != 0) {
                    if (!read_available(session, session.pending_input)) return {wake_kind::failed, 0};
                    continue;
                }
                if (stop_signal() != 0 || suspend_seen != 0 || continued != 0 || resize_seen != 0) continue;
                key = decode_key(session.pending_input, false);
            }
            session.pending_input.erase(0, key->length);
            if (key->reply) continue;
            return {wake_kind::key, 0, key->key};
        }
        const short revents = wait_for_terminal(session, POLLIN, -1);
        if ((revents & POLLIN) != 0) {
            if (!read_available(session, session.pending_input)) return {wake_kind::failed, 0};
            continue;
        }
        if ((revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) return {wake_kind::failed, 0};
    }
}

}  // namespace selk::terminal
