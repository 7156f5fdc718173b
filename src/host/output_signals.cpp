/*
 * Between hold and release, keeps the number of the first caught signal for pending to report;
 * repeating either call does nothing.
 */
#include "host/output_signals.h"

#include <array>

#include "host/signal_handlers.h"

namespace selk {
namespace {

constexpr std::array<int, 5> caught_signals{SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE};

volatile std::sig_atomic_t pending_signal = 0;

// Notes the first signal; the writing looks at it between pieces and after every wait.
void on_signal(int number) {
    if (pending_signal == 0) pending_signal = number;
}

held_signals<caught_signals.size()> held{caught_signals};

}  // namespace

void output_signals::hold() {
    if (held_) return;
    // Cleared before the handler goes in, or a signal arriving in between would be lost.
    pending_signal = 0;
    hold_signals(held, on_signal, 0);
    struct sigaction ignore {};
    // With SIGXFSZ ignored, a write past the file size limit fails with EFBIG instead of ending
    // the process.
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGXFSZ, &ignore, &file_size_action_);
    held_ = true;
}

void output_signals::release() {
    if (!held_) return;
    release_signals(held);
    sigaction(SIGXFSZ, &file_size_action_, nullptr);
    held_ = false;
}

int output_signals::pending() { return pending_signal; }

const volatile std::sig_atomic_t* output_signals::pending_flag() { return &pending_signal; }

}  // namespace selk
