// The PNG back end: writes each presented frame to the output file as a PNG (png_encoder.h) at
// the request's scale, titled with present's title, where output_file.h says and as it says.
//
// Between open and close it catches SIGINT, SIGTERM, SIGHUP, SIGQUIT and SIGPIPE (only noting
// them: present stops writing at the next piece, removes its temporary file and returns the
// signal's number; wait_for_key reports one that came after present) and ignores SIGXFSZ, so
// that a file size limit is a failed write ("File too large"), not the end of the program.
//
// A failure for want of memory has the message "out of memory" and nothing else.
#pragma once

#include "frame/display.h"

namespace selk {

const selk_display_ops* png_display();

}  // namespace selk
