// A picture handed out one row at a time, from the top, so that a large poster is never held
// whole: a PNG file or bytes (png_reader.h), an image in memory, or a part or an enlargement of
// another picture.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace selk::test {

using rgb = std::array<uint8_t, 3>;

class picture_rows {
public:
    virtual ~picture_rows() = default;

    // Begins at the top row (again); after it the size and palette are known. False with a reason.
    virtual bool start(std::string& error) = 0;
    // Moves to the next row (the first after start); false with a reason, also past the last.
    virtual bool next_row(std::string& error) = 0;

    virtual int width() const = 0;
    virtual int height() const = 0;
    // An indexed picture has a palette and hands out the index of each pixel as well.
    virtual bool indexed() const = 0;
    virtual std::span<const rgb> palette() const = 0;

    // The current row: one palette index per pixel (indexed pictures only), and three bytes
    // (red, green, blue) per pixel for any picture.
    virtual std::span<const uint8_t> indices() const = 0;
    virtual std::span<const uint8_t> colours() const = 0;
};

// Fills colours (three bytes a pixel) from indices through the palette; false when an index is
// past the palette's end, with the first such pixel's column in bad_column.
bool colours_through_palette(std::span<const uint8_t> indices, std::span<const rgb> palette,
                             std::vector<uint8_t>& colours, int& bad_column);

}  // namespace selk::test
