// The PNG back end: writes the frame to a file as a 640 x 400 4-bit indexed PNG.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/display/display.h"

namespace selk {

const selk_display_ops* png_display();

// The PNG bytes of a frame: 4-bit indexed colour with the frame's 16-entry palette, the same
// bytes for the same frame on every run. Returns false with a reason when libpng fails.
bool encode_frame_png(const selk_frame& frame, std::vector<uint8_t>& png, std::string& error);

// Writes bytes to path atomically: a temporary file beside it, then a rename. On failure the
// temporary file is removed, an existing file at path is left as it was, and the reason is given.
// A symbolic link is followed (the file it names is replaced, the link stays); a pipe or a device
// at path is written into as it is.
bool write_file_atomically(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error);

}  // namespace selk
