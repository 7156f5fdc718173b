/*
 * Swaps the process-wide SIGXFSZ action and later restores it, and passes on the ending-signal
 * state kept elsewhere.
 */
#include "output/output_signals.h"

#include "process/ending_signals.h"

namespace selk {

void output_signals::hold() {
    // A second hold would save SIG_IGN as the earlier action, and release would then leave SIGXFSZ
    // ignored.
    if (held_) return;
    catch_ending_signals();
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGXFSZ, &ignore, &file_size_action_);
    held_ = true;
}

void output_signals::release() {
    if (!held_) return;
    sigaction(SIGXFSZ, &file_size_action_, nullptr);
    held_ = false;
}

int output_signals::pending() { return pending_ending_signal(); }

const volatile std::sig_atomic_t* output_signals::pending_flag() { return ending_signal_link()->stop_signal; }

}  // namespace selk
