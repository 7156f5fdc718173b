/*
 * Decodes a PNG with libpng one row at a time, from a file or from bytes in memory. start opens
 * the source, reads what precedes the image data and sets up the conversions; next_row then
 * fetches the rows strictly downwards, and colours translates an indexed row when asked. libpng
 * reports errors by a long jump back to the setjmp in start or next_row, which hands the reason to
 * fail. That closes everything, and only another start makes the reader usable again.
 */
#include "support/png_reader.h"

#include <png.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace selk::test {

png_reader::png_reader(std::string path) : path_(std::move(path)), name_(path_) {}

// path_ stays empty here, which is how start knows to open no file and read_bytes to copy from
// bytes_.
png_reader::png_reader(std::span<const uint8_t> bytes) : bytes_(bytes), name_("the PNG bytes") {}

png_reader::~png_reader() { close(); }

// May be called in any state and repeatedly, as start, fail and the destructor do: whatever is
// released is set to null.
void png_reader::close() {
    if (png_ != nullptr) png_destroy_read_struct(&png_, info_ != nullptr ? &info_ : nullptr, nullptr);
    png_ = nullptr;
    info_ = nullptr;
    if (file_ != nullptr) std::fclose(file_);
    file_ = nullptr;
}

// Closing leaves png_ null, which is what makes next_row refuse to go on after a failure.
bool png_reader::fail(std::string& error, const std::string& reason) {
    close();
    error = name_ + ": " + reason;
    return false;
}

// libpng's read callback must deliver exactly count bytes or not return. at_ advances for files
// too, so that the message can say where the data ended.
void png_reader::read_bytes(png_structp png, png_bytep out, std::size_t count) {
    auto* self = static_cast<png_reader*>(png_get_io_ptr(png));
    std::size_t got = 0;
    if (self->file_ != nullptr) {
        got = std::fread(out, 1, count, self->file_);
    } else if (self->at_ < self->bytes_.size()) {
        got = std::min(count, self->bytes_.size() - self->at_);
        std::memcpy(out, self->bytes_.data() + self->at_, got);
    }
    self->at_ += got;
    if (got < count) {
        char message[128];
        std::snprintf(message, sizeof message, "the PNG ends early, after %zu bytes", self->at_);
        // Ends in on_error and does not come back; the jump skips this frame, which holds nothing
        // that needs a destructor.
        png_error(png, message);
    }
}

void png_reader::on_error(png_structp png, png_const_charp message) {
    auto* self = static_cast<png_reader*>(png_get_error_ptr(png));
    // Copied into the reader before the jump, because message may lie in a frame the jump
    // discards, as the one from read_bytes does.
    std::snprintf(self->libpng_message_, sizeof self->libpng_message_, "%s", message);
    png_longjmp(png, 1);
}

void png_reader::on_warning(png_structp, png_const_charp) {}  // a test reads what it must check

bool png_reader::start(std::string& error) {
    close();
    at_ = 0;
    next_y_ = 0;
    width_ = height_ = bit_depth_ = colour_type_ = 0;
    indexed_ = false;
    colours_made_ = false;
    palette_.clear();
    if (!path_.empty()) {
        file_ = std::fopen(path_.c_str(), "rb");
        if (file_ == nullptr) return fail(error, std::string("cannot open: ") + std::strerror(errno));
    }
    png_ = png_create_read_struct(PNG_LIBPNG_VER_STRING, this, on_error, on_warning);
    if (png_ != nullptr) info_ = png_create_info_struct(png_);
    if (png_ == nullptr || info_ == nullptr) return fail(error, "libpng has no memory");
    // Errors raised by the libpng calls below, including those from read_bytes, come back here as
    // a second return of setjmp.
    if (setjmp(png_jmpbuf(png_))) return fail(error, libpng_message_);
    png_set_user_limits(png_, 0x7FFFFFFF, 0x7FFFFFFF);  // a poster at scale 32 is 61,440 pixels wide
    png_set_read_fn(png_, this, read_bytes);
    png_read_info(png_, info_);
    width_ = static_cast<int>(png_get_image_width(png_, info_));
    height_ = static_cast<int>(png_get_image_height(png_, info_));
    bit_depth_ = png_get_bit_depth(png_, info_);
    colour_type_ = png_get_color_type(png_, info_);
    if (png_get_interlace_type(png_, info_) != PNG_INTERLACE_NONE)
        return fail(error, "an interlaced PNG, which cannot be read row by row");
    indexed_ = colour_type_ == PNG_COLOR_TYPE_PALETTE;
    if (indexed_) {
        png_colorp entries = nullptr;
        int count = 0;
        if (png_get_PLTE(png_, info_, &entries, &count) == 0)
            return fail(error, "an indexed PNG without a palette");
        for (int i = 0; i < count; ++i)
            palette_.push_back({entries[i].red, entries[i].green, entries[i].blue});
        // A 4-bit row of 640 pixels is 320 bytes in the file and becomes 640 bytes here.
        png_set_packing(png_);  // one index a byte
    } else {
        // Whatever the file holds, these bring it to three 8-bit values a pixel: transparency
        // becomes alpha and is then dropped, 16 bits are cut to 8, and grey is repeated as red,
        // green and blue.
        png_set_expand(png_);  // grey below 8 bits to 8
        png_set_strip_16(png_);
        png_set_gray_to_rgb(png_);
        png_set_strip_alpha(png_);
    }
    // Must follow the conversions, so that png_get_rowbytes tells the converted size.
    png_read_update_info(png_, info_);
    const auto width = static_cast<std::size_t>(width_);
    // png_read_row writes this many bytes without knowing the buffer's size, so it must match what
    // is allocated below: for 640 pixels, 640 bytes indexed or 1920 otherwise.
    if (png_get_rowbytes(png_, info_) != (indexed_ ? width : 3 * width))
        return fail(error, "libpng gives rows of an unexpected size");
    indices_.assign(indexed_ ? width : 0, 0);
    colours_.assign(3 * width, 0);
    return true;
}

bool png_reader::next_row(std::string& error) {
    if (png_ == nullptr) return fail(error, "not started, or an earlier row failed");
    if (next_y_ >= height_) return fail(error, "no row past the last");
    // Set anew in each call: the jump target made in start died when start returned.
    if (setjmp(png_jmpbuf(png_)))
        return fail(error, "row " + std::to_string(next_y_) + ": " + libpng_message_);
    png_read_row(png_, indexed_ ? indices_.data() : colours_.data(), nullptr);
    // Reads on to the end of the PNG, so a file damaged or cut off after its last row fails at
    // that row instead of passing as whole.
    if (next_y_ + 1 == height_) png_read_end(png_, nullptr);
    const int y = next_y_++;
    // Other pictures were decoded straight into colours_; an indexed row is translated only when
    // colours is called, and once at most.
    colours_made_ = !indexed_;
    // An index past the palette is possible only where the bit depth allows more colours.
    if (indexed_ && palette_.size() < (std::size_t{1} << bit_depth_))
        for (std::size_t x = 0; x < indices_.size(); ++x)
            if (indices_[x] >= palette_.size())
                return fail(error, "row " + std::to_string(y) + ": palette index " +
                                       std::to_string(indices_[x]) + " at column " + std::to_string(x) +
                                       ", past the palette's " + std::to_string(palette_.size()) +
                                       " colours");
    return true;
}

std::span<const uint8_t> png_reader::colours() const {
    if (!colours_made_) {
        int bad_column = 0;  // none: next_row has checked every index
        colours_through_palette(indices_, palette_, colours_, bad_column);
        colours_made_ = true;
    }
    return colours_;
}

}  // namespace selk::test
