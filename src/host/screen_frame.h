// The emulated screen as a frame for a display back end.
#pragma once

#include "host/display.h"

namespace selk {

// The screen's four planes (pointing into the screen, valid while it is not redrawn) and the
// current palette in 8-bit levels.
selk_frame frame_of_screen();

}  // namespace selk
