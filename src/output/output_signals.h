// The signals an output file is written under: the program's ending signals
// (ending_signals.h, caught once for the whole run) are only noted while it writes (the writing
// stops at its next piece, removes its temporary file and reports the signal, and the caller
// then ends the program by it), and SIGXFSZ is ignored while held, so that a file size limit is
// a failed write ("File too large"), not the end of the program. One holder at a time.
#pragma once

#include <csignal>

namespace selk {

class output_signals {
public:
    output_signals() = default;
    output_signals(const output_signals&) = delete;
    output_signals& operator=(const output_signals&) = delete;
    ~output_signals() { release(); }

    // Makes sure the program's handlers are in place (no SA_RESTART: a signal ends a wait on a
    // pipe) and ignores SIGXFSZ.
    void hold();
    // Puts SIGXFSZ back as it was before hold; does nothing when nothing is held. The ending
    // signals stay caught for the rest of the run.
    void release();

    // The first ending signal noted in the run, or 0.
    static int pending();
    // The same, for output_file's interrupted.
    static const volatile std::sig_atomic_t* pending_flag();

private:
    bool held_ = false;
    struct sigaction file_size_action_ {};
};

}  // namespace selk
