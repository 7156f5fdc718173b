// The emulated screen as a frame for a display back end.
#pragma once

#include "frame/display.h"
#include "frame/frame_text.h"

namespace selk {

struct machine;

// The machine's four planes (pointing into the screen, valid while it is not redrawn) and the
// current palette in 8-bit levels.
selk_frame frame_of_screen(const machine& m);

// The words recorded on the machine's screen, converted: UTF-8 (JIS X 0201 for the half-width
// set, so 5Ch is the yen sign) and ASCII (see selk_text_run).
void text_of_screen(const machine& m, frame_text& out);

// The frame with the words written on the screen as its text runs, kept in text.
selk_frame frame_of_screen(const machine& m, frame_text& text);

}  // namespace selk
