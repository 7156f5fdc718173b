// Whole PNG pictures in tests, read and written through the row-by-row reader and writer
// (png_reader.h, png_writer.h).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace selk::test {

struct indexed_image {
    int width = 0;
    int height = 0;
    int bit_depth = 0;
    int colour_type = 0;
    std::vector<std::array<uint8_t, 3>> palette;
    std::vector<uint8_t> pixels;  // one palette index per pixel, row by row

    uint8_t at(int x, int y) const { return pixels[static_cast<size_t>(y * width + x)]; }
};

// Decodes an indexed PNG (any bit depth) to one index per pixel; false with a reason otherwise.
bool decode_indexed_png(const std::vector<uint8_t>& bytes, indexed_image& image, std::string& error);
bool read_indexed_png(const std::string& path, indexed_image& image, std::string& error);

std::vector<uint8_t> read_file(const std::string& path);

// Writes the image as an 8-bit indexed PNG with its palette; false with a reason otherwise.
bool write_indexed_png(const std::string& path, const indexed_image& image, std::string& error);

}  // namespace selk::test
