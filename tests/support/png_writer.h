// Writing a PNG with libpng one row at a time: 8-bit indexed with a palette, or 8-bit RGB.
#pragma once

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>

#include "support/picture_rows.h"

// libpng's own types (png.h), kept out of the tests that include this.
struct png_struct_def;
struct png_info_def;

namespace selk::test {

class png_writer {
public:
    png_writer() = default;
    ~png_writer();  // a file not finished is closed and removed
    png_writer(const png_writer&) = delete;
    png_writer& operator=(const png_writer&) = delete;

    // Starts the file: indexed with the palette (1-256 colours), or RGB when it is empty.
    bool open(const std::string& path, int width, int height, std::span<const rgb> palette,
              std::string& error);
    // One row: width indices, or 3 x width bytes of RGB.
    bool write_row(std::span<const uint8_t> row, std::string& error);
    // Ends the file once every row is written.
    bool finish(std::string& error);

private:
    bool fail(std::string& error, const std::string& reason);
    void abandon();
    static void on_error(::png_struct_def* png, const char* message);

    std::string path_;
    std::FILE* file_ = nullptr;
    ::png_struct_def* png_ = nullptr;
    ::png_info_def* info_ = nullptr;
    std::size_t row_size_ = 0;
    int rows_left_ = 0;
    char libpng_message_[256] = {};
};

}  // namespace selk::test
