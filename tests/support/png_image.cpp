#include "support/png_image.h"

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>

namespace selk::test {

std::vector<uint8_t> read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool decode_indexed_png(const std::vector<uint8_t>& bytes, indexed_image& image, std::string& error) {
    struct reader {
        const std::vector<uint8_t>* bytes;
        size_t at;
    } source{&bytes, 0};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        error = "libpng could not decode the file";
        return false;
    }
    png_set_read_fn(png, &source, [](png_structp p, png_bytep out, png_size_t n) {
        auto* s = static_cast<reader*>(png_get_io_ptr(p));
        if (s->at + n > s->bytes->size()) png_error(p, "truncated");
        std::copy_n(s->bytes->data() + s->at, n, out);
        s->at += n;
    });
    png_read_info(png, info);
    image.width = static_cast<int>(png_get_image_width(png, info));
    image.height = static_cast<int>(png_get_image_height(png, info));
    image.bit_depth = png_get_bit_depth(png, info);
    image.colour_type = png_get_color_type(png, info);
    png_colorp palette = nullptr;
    int entries = 0;
    image.palette.clear();
    if (png_get_PLTE(png, info, &palette, &entries) != 0)
        for (int i = 0; i < entries; ++i) image.palette.push_back({palette[i].red, palette[i].green, palette[i].blue});
    if (image.colour_type != PNG_COLOR_TYPE_PALETTE) {
        png_destroy_read_struct(&png, &info, nullptr);
        error = "not an indexed-colour PNG";
        return false;
    }
    png_set_packing(png);  // one index per byte
    png_read_update_info(png, info);
    image.pixels.assign(static_cast<size_t>(image.width * image.height), 0);
    for (int y = 0; y < image.height; ++y)
        png_read_row(png, image.pixels.data() + static_cast<size_t>(y * image.width), nullptr);
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

bool read_indexed_png(const std::string& path, indexed_image& image, std::string& error) {
    const auto bytes = read_file(path);
    if (bytes.empty()) {
        error = "cannot read " + path;
        return false;
    }
    return decode_indexed_png(bytes, image, error);
}

bool write_indexed_png(const std::string& path, const indexed_image& image, std::string& error) {
    if (image.width <= 0 || image.height <= 0 || image.palette.empty() || image.palette.size() > 256 ||
        image.pixels.size() != static_cast<size_t>(image.width * image.height)) {
        error = "not a whole indexed image";
        return false;
    }
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        error = "cannot write " + path;
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        error = "libpng could not write " + path;
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height), 8,
                 PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_color palette[256];  // a plain array: libpng's errors jump back past this scope
    for (size_t i = 0; i < image.palette.size(); ++i)
        palette[i] = {image.palette[i][0], image.palette[i][1], image.palette[i][2]};
    png_set_PLTE(png, info, palette, static_cast<int>(image.palette.size()));
    png_write_info(png, info);
    for (int y = 0; y < image.height; ++y)
        png_write_row(png, image.pixels.data() + static_cast<size_t>(y * image.width));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    if (std::fclose(file) != 0) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace selk::test
