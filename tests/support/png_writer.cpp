/*
 * Feeds libpng one row after another and removes the output file when writing fails midway. open
 * checks the arguments and writes the header, write_row counts the wanted rows down, and finish
 * ends the stream only once that count is zero. Errors before the final close go through fail,
 * which drops the libpng state and the file, so a new open is needed after one.
 */
#include "support/png_writer.h"

#include <png.h>

#include <cerrno>
#include <cstring>

namespace selk::test {

png_writer::~png_writer() { abandon(); }

// The file is removed only while file_ is set: after open has created it and before finish has
// closed it. A size that open refuses therefore leaves whatever is at the path alone.
void png_writer::abandon() {
    if (png_ != nullptr) png_destroy_write_struct(&png_, info_ != nullptr ? &info_ : nullptr);
    png_ = nullptr;
    info_ = nullptr;
    if (file_ != nullptr) {
        std::fclose(file_);
        std::remove(path_.c_str());
    }
    file_ = nullptr;
}

bool png_writer::fail(std::string& error, const std::string& reason) {
    abandon();
    error = path_ + ": " + reason;
    return false;
}

void png_writer::on_error(png_structp png, png_const_charp message) {
    auto* self = static_cast<png_writer*>(png_get_error_ptr(png));
    std::snprintf(self->libpng_message_, sizeof self->libpng_message_, "%s", message);
    // libpng requires that an error handler does not return. The jump lands in the setjmp of the
    // method now running, which reads the message from the object.
    png_longjmp(png, 1);
}

bool png_writer::open(const std::string& path, int width, int height, std::span<const rgb> palette,
                      std::string& error) {
    // Done before path_ changes, so an unfinished earlier picture is removed under its own name.
    abandon();
    path_ = path;
    if (width <= 0 || height <= 0 || palette.size() > 256)
        return fail(error, "cannot write a picture of " + std::to_string(width) + " x " +
                               std::to_string(height) + " with " + std::to_string(palette.size()) +
                               " palette colours");
    file_ = std::fopen(path.c_str(), "wb");
    if (file_ == nullptr) return fail(error, std::string("cannot write: ") + std::strerror(errno));
    png_ = png_create_write_struct(PNG_LIBPNG_VER_STRING, this, on_error, nullptr);
    if (png_ != nullptr) info_ = png_create_info_struct(png_);
    if (png_ == nullptr || info_ == nullptr) return fail(error, "libpng has no memory");
    png_color entries[256];  // a plain array: libpng's errors jump back past this scope
    for (std::size_t i = 0; i < palette.size(); ++i)
        entries[i] = {palette[i][0], palette[i][1], palette[i][2]};
    if (setjmp(png_jmpbuf(png_))) return fail(error, libpng_message_);
    png_init_io(png_, file_);
    png_set_IHDR(png_, info_, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 palette.empty() ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (!palette.empty()) png_set_PLTE(png_, info_, entries, static_cast<int>(palette.size()));
    png_write_info(png_, info_);
    // For a width of 640 this is 640 bytes indexed and 1920 bytes RGB.
    row_size_ = static_cast<std::size_t>(width) * (palette.empty() ? 3u : 1u);
    rows_left_ = height;
    return true;
}

bool png_writer::write_row(std::span<const uint8_t> row, std::string& error) {
    if (png_ == nullptr || rows_left_ == 0) return fail(error, "no row is wanted");
    if (row.size() != row_size_) return fail(error, "a row of the wrong size");
    // Each method sets its own jump point, because the one set in open is dead once open has
    // returned.
    if (setjmp(png_jmpbuf(png_))) return fail(error, libpng_message_);
    png_write_row(png_, row.data());
    --rows_left_;
    return true;
}

bool png_writer::finish(std::string& error) {
    if (png_ == nullptr || rows_left_ != 0) return fail(error, "not every row is written");
    if (setjmp(png_jmpbuf(png_))) return fail(error, libpng_message_);
    png_write_end(png_, nullptr);
    png_destroy_write_struct(&png_, &info_);
    png_ = nullptr;
    info_ = nullptr;
    // fclose writes out what is still buffered, so its failure means an incomplete file.
    const bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    if (!closed) {
        std::remove(path_.c_str());
        error = path_ + ": cannot write: " + std::strerror(errno);
        return false;
    }
    return true;
}

}  // namespace selk::test
