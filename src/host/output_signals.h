// The signals an output file is written under. While they are held, SIGINT, SIGTERM, SIGHUP,
// SIGQUIT and SIGPIPE are only noted (the writing stops at its next piece, removes its temporary
// file and reports the signal, and the caller then ends the program by it), and SIGXFSZ is
// ignored, so that a file size limit is a failed write ("File too large"), not the end of the
// program. One holder at a time.
#pragma once

#include <csignal>

namespace selk {

class output_signals {
public:
    output_signals() = default;
    output_signals(const output_signals&) = delete;
    output_signals& operator=(const output_signals&) = delete;
    ~output_signals() { release(); }

    // Installs the handlers (no SA_RESTART: a signal ends a wait on a pipe) and forgets any
    // signal noted before.
    void hold();
    // Puts back what was there before hold; does nothing when nothing is held.
    void release();

    // The first signal noted since hold, or 0.
    static int pending();
    // The same, for output_file's interrupted.
    static const volatile std::sig_atomic_t* pending_flag();

private:
    bool held_ = false;
    struct sigaction file_size_action_ {};
};

}  // namespace selk
