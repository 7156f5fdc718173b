// The signals that end the program, and signal handlers held for a while and given back (the
// terminal's own SIGWINCH, SIGTSTP and SIGCONT while it owns the terminal). Header-only: each
// module compiles its own copy.
#pragma once

#include <array>
#include <csignal>
#include <cstddef>

namespace selk {

template <std::size_t count>
struct held_signals {
    std::array<int, count> numbers;
    std::array<struct sigaction, count> previous{};
    bool installed = false;
    std::size_t used = count;  // how many of numbers are held (a list counted at run time)
};

// The signals whose default action ends the process and that come from outside it: a terminal,
// kill, a timer, a broken pipe, a resource limit, and (added at run time) every real-time
// signal. Not the faults the program's own instructions raise (SIGSEGV, SIGBUS,
// SIGILL, SIGFPE, SIGTRAP, SIGSYS) nor SIGABRT: a handler that only takes note would return into
// the same fault. SIGKILL and SIGSTOP cannot be caught.
// clang-format off
inline constexpr std::array<int, 15> ending_signals_by_name = {
    SIGHUP,    SIGINT,    SIGQUIT,   SIGTERM,             // the terminal, kill
    SIGUSR1,   SIGUSR2,   SIGPIPE,   SIGIO,     SIGPWR,   // other programs, a pipe, I/O, power
    SIGALRM,   SIGVTALRM, SIGPROF,                        // timers
    SIGXCPU,   SIGXFSZ,   SIGSTKFLT,                      // resource limits, the coprocessor
};
// clang-format on
// Installs the handler for each signal, with all of them blocked while it runs. A signal the
// program was started ignoring (nohup, a background job) stays ignored.
template <std::size_t count>
void hold_signals(held_signals<count>& held, void (*handler)(int), int flags) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < held.used; ++i) sigaddset(&action.sa_mask, held.numbers[i]);
    action.sa_flags = flags;
    for (std::size_t i = 0; i < held.used; ++i) {
        sigaction(held.numbers[i], &action, &held.previous[i]);
        if (held.previous[i].sa_handler == SIG_IGN) sigaction(held.numbers[i], &held.previous[i], nullptr);
    }
    held.installed = true;
}

// Puts back the handlers found by hold_signals; does nothing when none are held.
template <std::size_t count>
void release_signals(held_signals<count>& held) {
    if (!held.installed) return;
    for (std::size_t i = 0; i < held.used; ++i) sigaction(held.numbers[i], &held.previous[i], nullptr);
    held.installed = false;
}

}  // namespace selk
