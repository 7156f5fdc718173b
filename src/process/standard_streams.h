// Standard input, output and error as the program found them at its start.
#pragma once

namespace selk {

// Puts /dev/null on every one of the descriptors 0, 1 and 2 that is closed, so that no file the
// program opens later takes its number and receives text meant for the stream; remembers which
// were closed.
void guard_standard_streams();

// True when standard output was closed at the start: text meant for it cannot be delivered.
bool standard_output_was_closed();

// True when standard output is the terminal that controls the program (the one a terminal
// display draws on).
bool standard_output_is_controlling_terminal();

// True when the file at `path` is the one standard output writes to ("/dev/stdout",
// "/proc/self/fd/1", or its own name: the same inode); the null device is never one.
bool is_standard_output_file(const char* path);

}  // namespace selk
