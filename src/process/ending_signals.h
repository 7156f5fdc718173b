// The program's one set of signal handlers, installed once before a display opens and kept for
// the rest of the run. Every signal whose default action ends the program is caught and only
// recorded (the first one's number), and a byte is written to a wake pipe, so that a back end
// can stop what it does, give the screen back, and the program then end as that signal would.
// The crash signals (SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGTRAP, SIGSYS), whether from a
// fault or from kill, run the back end's crash clean-up (the terminal put back) and then end the
// program by the signal's own default action, so the status and the core dump are its own.
#pragma once

#include <csignal>

#include "frame/display.h"

namespace selk {

// Installs the handlers; later calls do nothing. A signal the program was started ignoring
// (nohup, a background job) stays ignored; a crash signal someone else watches (a sanitizer, a
// debugger's helper) is left to them.
void catch_ending_signals();

// What a back end is handed (display.h); valid once catch_ending_signals has run.
const selk_signal_link* ending_signal_link();

// The first signal that asked the program to end since catch_ending_signals, or 0.
int pending_ending_signal();

// Blocks every ending signal (for a hand-over through execv: they stay pending across it);
// returns the mask as it was. catch_ending_signals unblocks them once its handlers are in place.
sigset_t block_ending_signals();

// Ends the program as the signal would have: its default action, so the shell sees 128 + N.
[[noreturn]] void end_by_signal(int signal_number);

// Ends the program by the signal pending_ending_signal names, if there is one.
void end_if_signalled();

}  // namespace selk
