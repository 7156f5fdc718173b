/*
 * Presents an image in memory, a part of a picture or an enlarged picture as rows drawn one after
 * another. The part and the enlargement hold no picture themselves: they drive the one they refer
 * to, starting it in their own start and moving it on in next_row, so nobody else may advance that
 * source meanwhile. As all share one interface, they can be stacked, for instance a part of an
 * enlargement.
 */
#include "support/picture_views.h"

#include "support/png_image.h"

namespace selk::test {

// A bad index stops the loop with only the pixels to its left converted, so colours is complete
// only when the result is true.
bool colours_through_palette(std::span<const uint8_t> indices, std::span<const rgb> palette,
                             std::vector<uint8_t>& colours, int& bad_column) {
    colours.resize(3 * indices.size());
    for (std::size_t x = 0; x < indices.size(); ++x) {
        if (indices[x] >= palette.size()) {
            bad_column = static_cast<int>(x);
            return false;
        }
        const rgb& colour = palette[indices[x]];
        colours[3 * x] = colour[0];
        colours[3 * x + 1] = colour[1];
        colours[3 * x + 2] = colour[2];
    }
    return true;
}

// ---- An image in memory ----------------------------------------------------------------------

int image_rows::width() const { return image_.width; }
int image_rows::height() const { return image_.height; }
std::span<const rgb> image_rows::palette() const { return image_.palette; }

bool image_rows::start(std::string& error) {
    next_y_ = 0;
    // next_row cuts rows out of pixels by width alone, so the count must be exactly width x
    // height. Negative sizes are refused first, since the cast would turn them into huge numbers.
    if (image_.width < 0 || image_.height < 0 ||
        image_.pixels.size() !=
            static_cast<std::size_t>(image_.width) * static_cast<std::size_t>(image_.height)) {
        error = "not a whole image";
        return false;
    }
    return true;
}

bool image_rows::next_row(std::string& error) {
    if (next_y_ >= image_.height) {
        error = "no row past the last";
        return false;
    }
    const auto width = static_cast<std::size_t>(image_.width);
    // A view into the image's own pixels: row 2 of an image 640 wide is the 640 indices from 1280
    // on.
    indices_ =
        std::span<const uint8_t>(image_.pixels).subspan(static_cast<std::size_t>(next_y_) * width, width);
    int bad_column = 0;
    if (!colours_through_palette(indices_, image_.palette, colours_, bad_column)) {
        error = "row " + std::to_string(next_y_) + ": palette index " +
                std::to_string(indices_[static_cast<std::size_t>(bad_column)]) + " at column " +
                std::to_string(bad_column) + ", past the palette's " + std::to_string(image_.palette.size()) +
                " colours";
        return false;
    }
    // Moves on only after a good row, so calling again after a bad index fails at the same row.
    ++next_y_;
    return true;
}

// ---- A part of a picture ---------------------------------------------------------------------

bool region_rows::start(std::string& error) {
    // Started before the check, because the whole's size is known only then.
    if (!whole_.start(error)) return false;
    if (left_ < 0 || top_ < 0 || width_ < 0 || height_ < 0 || left_ + width_ > whole_.width() ||
        top_ + height_ > whole_.height()) {
        error = "the part " + std::to_string(width_) + " x " + std::to_string(height_) + " at (" +
                std::to_string(left_) + ", " + std::to_string(top_) + ") is not inside the picture of " +
                std::to_string(whole_.width()) + " x " + std::to_string(whole_.height());
        return false;
    }
    // Rows can only be read downwards, so those above the part are read and dropped: with top 5,
    // the first next_row yields row 5 of the whole.
    for (int y = 0; y < top_; ++y)
        if (!whole_.next_row(error)) return false;
    return true;
}

bool region_rows::next_row(std::string& error) { return whole_.next_row(error); }

std::span<const uint8_t> region_rows::indices() const {
    const auto row = whole_.indices();
    // A picture that is not indexed has no indices, and cutting left_ off an empty span would be
    // undefined.
    return row.empty() ? row : row.subspan(static_cast<std::size_t>(left_), static_cast<std::size_t>(width_));
}

std::span<const uint8_t> region_rows::colours() const {
    return whole_.colours().subspan(3 * static_cast<std::size_t>(left_),
                                    3 * static_cast<std::size_t>(width_));
}

// ---- A picture enlarged ----------------------------------------------------------------------

bool enlarged_rows::start(std::string& error) {
    // Otherwise a restart halfway through a square would first hand out leftovers of the old row.
    repeats_left_ = 0;
    if (scale_ < 1) {
        error = "a scale below 1";
        return false;
    }
    return picture_.start(error);
}

bool enlarged_rows::next_row(std::string& error) {
    // The buffers still hold the enlarged row. At scale 3 one call builds it and sets 2, two more
    // count down to 0, and the fourth reads the next source row.
    if (repeats_left_ > 0) {
        --repeats_left_;
        return true;
    }
    if (!picture_.next_row(error)) return false;
    repeats_left_ = scale_ - 1;
    const auto scale = static_cast<std::size_t>(scale_);
    const auto source_indices = picture_.indices();
    const auto source_colours = picture_.colours();
    const std::size_t width = source_colours.size() / 3;
    indices_.resize(source_indices.size() * scale);
    colours_.resize(source_colours.size() * scale);
    // Whole division finds the source pixel: at scale 3, columns 6, 7 and 8 all take pixel 2.
    for (std::size_t x = 0; x < width * scale; ++x) {
        if (!source_indices.empty()) indices_[x] = source_indices[x / scale];
        for (std::size_t c = 0; c < 3; ++c) colours_[3 * x + c] = source_colours[3 * (x / scale) + c];
    }
    return true;
}

}  // namespace selk::test
