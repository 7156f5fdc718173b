// Reading a PNG with libpng one row at a time. An indexed picture (any bit depth) hands out its
// palette indices and their colours; any other colour type (grey, RGB, with or without alpha,
// 8 or 16 bits: screenshots are RGB) its colours at 8 bits a channel, alpha left out. Interlaced
// files are refused: their rows come only once the whole picture is read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

#include "support/picture_rows.h"

// libpng's own types (png.h), kept out of the tests that include this.
struct png_struct_def;
struct png_info_def;

namespace selk::test {

class png_reader final : public picture_rows {
public:
    // The file at path, opened anew by each start().
    explicit png_reader(std::string path);
    // PNG bytes in memory; they must outlive the reader.
    explicit png_reader(std::span<const uint8_t> bytes);
    ~png_reader() override;
    png_reader(const png_reader&) = delete;
    png_reader& operator=(const png_reader&) = delete;

    bool start(std::string& error) override;
    // Past the last row the rest of the file is read and checked (its CRCs, the end chunk).
    bool next_row(std::string& error) override;

    int width() const override { return width_; }
    int height() const override { return height_; }
    bool indexed() const override { return indexed_; }
    std::span<const rgb> palette() const override { return palette_; }
    std::span<const uint8_t> indices() const override { return indices_; }
    // Made from the indices when first asked for (the indices alone are enough for many tests).
    std::span<const uint8_t> colours() const override;

    int bit_depth() const { return bit_depth_; }
    int colour_type() const { return colour_type_; }
    // The bytes libpng has taken from the file so far (all of them once the last row is read).
    std::size_t bytes_read() const { return at_; }
    // Where the PNG comes from, for messages.
    const std::string& source_name() const { return name_; }

private:
    bool fail(std::string& error, const std::string& reason);
    void close();
    // libpng's callbacks; they reach the reader through its io and error pointers.
    static void read_bytes(::png_struct_def* png, uint8_t* out, std::size_t count);
    static void on_error(::png_struct_def* png, const char* message);
    static void on_warning(::png_struct_def* png, const char* message);

    std::string path_;
    std::span<const uint8_t> bytes_;
    std::string name_;
    std::FILE* file_ = nullptr;
    ::png_struct_def* png_ = nullptr;
    ::png_info_def* info_ = nullptr;
    std::size_t at_ = 0;
    char libpng_message_[256] = {};

    int width_ = 0, height_ = 0, bit_depth_ = 0, colour_type_ = 0;
    bool indexed_ = false;
    int next_y_ = 0;
    std::vector<rgb> palette_;
    std::vector<uint8_t> indices_;
    mutable std::vector<uint8_t> colours_;
    mutable bool colours_made_ = false;
};

}  // namespace selk::test
