// Signal handlers a display back end holds while it owns the screen, and gives back in close.
// Header-only: each module compiles its own copy.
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
};

// Installs the handler for each signal, with all of them blocked while it runs. A signal the
// program was started ignoring (nohup, a background job) stays ignored.
template <std::size_t count>
void hold_signals(held_signals<count>& held, void (*handler)(int), int flags) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    for (const int number : held.numbers) sigaddset(&action.sa_mask, number);
    action.sa_flags = flags;
    for (std::size_t i = 0; i < count; ++i) {
        sigaction(held.numbers[i], &action, &held.previous[i]);
        if (held.previous[i].sa_handler == SIG_IGN) sigaction(held.numbers[i], &held.previous[i], nullptr);
    }
    held.installed = true;
}

// Puts back the handlers found by hold_signals; does nothing when none are held.
template <std::size_t count>
void release_signals(held_signals<count>& held) {
    if (!held.installed) return;
    for (std::size_t i = 0; i < count; ++i) sigaction(held.numbers[i], &held.previous[i], nullptr);
    held.installed = false;
}

}  // namespace selk
