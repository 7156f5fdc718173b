#include "process/ending_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>

#include "process/signal_handlers.h"

namespace selk {
namespace {

// The faults the program's own instructions raise, and abort().
constexpr std::array<int, 7> crash_signals = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGTRAP, SIGSYS};

volatile std::sig_atomic_t stop_signal = 0;
volatile std::sig_atomic_t continued = 0;
volatile std::sig_atomic_t wake_write_fd = -1;
void (*volatile crash_cleanup)(void) = nullptr;

std::array<int, 2> wake_pipe = {-1, -1};
selk_signal_link link{};
bool installed = false;

void wake() {
    const int fd = wake_write_fd;
    if (fd < 0) return;
    const char byte = 0;
    [[maybe_unused]] const ssize_t ignored = write(fd, &byte, 1);
}

void on_ending_signal(int number) {
    const int saved_errno = errno;
    if (stop_signal == 0) stop_signal = number;
    wake();
    errno = saved_errno;
}

void on_continue(int) {
    const int saved_errno = errno;
    continued = continued + 1;
    wake();
    errno = saved_errno;
}

// Puts back what the back end asked for, then lets the signal act as it would have: a fault
// or an abort(), and the same signal sent with kill, end the program with that signal.
void on_crash(int number) {
    if (void (*const cleanup)(void) = crash_cleanup) {
        crash_cleanup = nullptr;
        cleanup();
    }
    end_by_signal(number);
}

void set_crash_cleanup(void (*cleanup)(void)) { crash_cleanup = cleanup; }

// Installs handler for number unless the program was started ignoring it: one call that also
// returns the action before, which is put back when it was SIG_IGN (the caller blocks the signal
// meanwhile, and setting SIG_IGN again discards one that came).
void catch_signal(int number, void (*handler)(int), const sigset_t& mask, int flags) {
    struct sigaction action {};
    action.sa_handler = handler;
    action.sa_mask = mask;
    action.sa_flags = flags;
    struct sigaction previous {};
    if (sigaction(number, &action, &previous) == 0 && previous.sa_handler == SIG_IGN)
        sigaction(number, &previous, nullptr);
}

// The ending signals and SIGCONT.
sigset_t ending_set() {
    sigset_t ending;
    sigemptyset(&ending);
    for (const int number : ending_signals_by_name) sigaddset(&ending, number);
    for (int number = SIGRTMIN; number <= SIGRTMAX; ++number) sigaddset(&ending, number);
    sigaddset(&ending, SIGCONT);
    return ending;
}

}  // namespace

void catch_ending_signals() {
    if (installed) return;
    installed = true;
    if (pipe2(wake_pipe.data(), O_CLOEXEC | O_NONBLOCK) == 0) wake_write_fd = wake_pipe[1];
    link = {&stop_signal, &continued, wake_pipe[0], set_crash_cleanup};

    // No SA_RESTART: a signal ends a blocking write to a pipe or a wait, which then looks at
    // the flag. Every ending signal is blocked while one of them is recorded, and while the
    // handlers go in.
    const sigset_t ending = ending_set();
    sigprocmask(SIG_BLOCK, &ending, nullptr);
    for (const int number : ending_signals_by_name) catch_signal(number, on_ending_signal, ending, 0);
    for (int number = SIGRTMIN; number <= SIGRTMAX; ++number)
        catch_signal(number, on_ending_signal, ending, 0);
    catch_signal(SIGCONT, on_continue, ending, SA_RESTART);

    struct sigaction crash {};
    crash.sa_handler = on_crash;
    sigemptyset(&crash.sa_mask);
    // SA_NODEFER | SA_RESETHAND: a fault inside the clean-up ends the program at once.
    crash.sa_flags = static_cast<int>(SA_NODEFER | SA_RESETHAND);
    for (const int number : crash_signals) {
        struct sigaction previous {};
        if (sigaction(number, &crash, &previous) != 0) continue;
        // Only where nothing else (a sanitizer, a debugger's helper) watches the signal, and
        // not where the program was started ignoring it.
        if (previous.sa_handler != SIG_DFL || (previous.sa_flags & SA_SIGINFO) != 0)
            sigaction(number, &previous, nullptr);
    }
    // Signals blocked by a program that handed its run over to this one arrive now.
    sigprocmask(SIG_UNBLOCK, &ending, nullptr);
}

sigset_t block_ending_signals() {
    const sigset_t ending = ending_set();
    sigset_t previous;
    sigprocmask(SIG_BLOCK, &ending, &previous);
    return previous;
}

const selk_signal_link* ending_signal_link() { return installed ? &link : nullptr; }

int pending_ending_signal() { return stop_signal; }

void end_if_signalled() {
    if (const int number = pending_ending_signal(); number != 0) end_by_signal(number);
}

void end_by_signal(int signal_number) {
    struct sigaction default_action {};
    default_action.sa_handler = SIG_DFL;
    sigemptyset(&default_action.sa_mask);
    sigaction(signal_number, &default_action, nullptr);
    sigset_t only_this;
    sigemptyset(&only_this);
    sigaddset(&only_this, signal_number);
    sigprocmask(SIG_UNBLOCK, &only_this, nullptr);
    raise(signal_number);
    _exit(128 + signal_number);
}

}  // namespace selk
