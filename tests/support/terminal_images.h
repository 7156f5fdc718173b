// What the terminal display sends, read back as a terminal reads it: a sixel image, and the
// base64 of a kitty transmission. Strict: whatever a terminal would have to guess at is refused
// with a reason, so the tests and the fuzzers see any malformed output.
#pragma once

#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace selk::test {

struct sixel_picture {
    int width = 0, height = 0;                    // the raster's size
    std::vector<int> pixels;                      // the register each pixel is painted with; -1: none
    std::map<int, std::array<int, 3>> registers;  // each register's red, green, blue in percent
};

// Reads the image the display writes: DCS 9;1;0 q, the raster "1;1;W;H, the registers defined in
// RGB percent, then bands of sixels in defined registers, nothing past the raster, and ST. A
// register is never redefined once it has painted.
bool read_sixel(std::string_view sixel, sixel_picture& out, std::string& error);

// A sixel register's percent as a terminal turns it back into an 8-bit level.
inline int level_of_percent(int percent) { return (percent * 255 + 50) / 100; }

// The bytes of standard base64 (padding only at the end); nullopt for any other character.
std::optional<std::string> decode_base64(std::string_view text);

}  // namespace selk::test
