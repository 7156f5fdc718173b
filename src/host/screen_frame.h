// The emulated screen as a frame for a display back end.
#pragma once

#include "host/display.h"

namespace selk {

struct machine;

// The machine's four planes (pointing into the screen, valid while it is not redrawn) and the
// current palette in 8-bit levels.
selk_frame frame_of_screen(const machine& m);

}  // namespace selk
