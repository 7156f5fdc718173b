// The machine the in-process tests, fuzzers and benchmarks of one program draw on, in static
// storage (its planes are too large for a thread's stack). Each binary holds one, as the program
// does.
#pragma once

#include <cstdint>

#include "frame/frame_pixels.h"
#include "frame/screen_frame.h"
#include "platform/machine.h"

namespace selk::test {

inline machine& vm() {
    static machine m;
    static const bool started = (init_machine(m), true);
    (void)started;
    return m;
}

// The tests' screen as a back end is handed it (valid until the screen is redrawn): its pixels
// are read through the host's frame, as every back end reads them.
inline selk_frame screen_frame() { return frame_of_screen(vm()); }

// The colour number (0-15) of one pixel of the tests' screen. A loop over many pixels takes
// screen_frame() once and asks frame_colour.
inline uint8_t screen_colour(int x, int y) { return frame_colour(screen_frame(), x, y); }

}  // namespace selk::test
