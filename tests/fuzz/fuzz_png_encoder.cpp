// The PNG encoder with any frame: a size from 1 x 1 to a twelve-page poster (1920 x 1600), any
// row stride, palette and pixels, any scale 1-32 (the copied rows of a scale above 1 included),
// the picture kept to a few million pixels so that each input takes milliseconds. The file is
// decoded by libpng (zlib checks the stream and its Adler-32, libpng every CRC) and must hold
// the frame's palette and, pixel for pixel, the frame enlarged.
#include <png.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_input.h"
#include "host/png_encoder.h"

namespace {

void check(bool condition) {
    if (!condition) std::abort();
}

constexpr int max_width = 1920, max_height = 1600;
constexpr long max_picture_pixels = 1L << 22;

struct png_reader {
    const std::vector<uint8_t>* bytes;
    std::size_t at;
};

// Decodes the file row by row and compares it with the frame enlarged by scale.
void check_decodes_to(const std::vector<uint8_t>& png_bytes, const selk_frame& frame, int scale) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    check(png != nullptr && info != nullptr);
    png_reader source{&png_bytes, 0};
    std::vector<uint8_t> row;
    if (setjmp(png_jmpbuf(png))) std::abort();  // libpng refused the file
    png_set_user_limits(png, 0x7FFFFFFF, 0x7FFFFFFF);
    png_set_read_fn(png, &source, [](png_structp p, png_bytep out, png_size_t n) {
        auto* s = static_cast<png_reader*>(png_get_io_ptr(p));
        if (s->at + n > s->bytes->size()) png_error(p, "truncated");
        std::memcpy(out, s->bytes->data() + s->at, n);
        s->at += n;
    });
    png_read_info(png, info);
    const auto width = static_cast<long>(frame.width_px) * scale;
    const auto height = static_cast<long>(frame.height_px) * scale;
    check(static_cast<long>(png_get_image_width(png, info)) == width);
    check(static_cast<long>(png_get_image_height(png, info)) == height);
    check(png_get_bit_depth(png, info) == 4 && png_get_color_type(png, info) == PNG_COLOR_TYPE_PALETTE);
    png_colorp palette = nullptr;
    int entries = 0;
    check(png_get_PLTE(png, info, &palette, &entries) != 0 && entries == 16);
    for (int c = 0; c < 16; ++c)
        check(palette[c].red == frame.palette[c][0] && palette[c].green == frame.palette[c][1] &&
              palette[c].blue == frame.palette[c][2]);
    row.resize(png_get_rowbytes(png, info));
    // Each source row enlarged and packed as the PNG holds it, made pixel by pixel once.
    std::vector<uint8_t> expected(row.size());
    for (long y = 0; y < height; ++y) {
        png_read_row(png, row.data(), nullptr);
        const long source_y = y / scale;
        if (y % scale == 0) {
            std::fill(expected.begin(), expected.end(), uint8_t{0});
            for (long x = 0; x < width; ++x) {
                const long source_x = x / scale;
                const auto at = static_cast<std::size_t>(source_y * frame.stride_bytes + source_x / 8);
                unsigned colour = 0;
                for (unsigned k = 0; k < 4; ++k)
                    colour |= ((frame.planes[k][at] >> (7 - source_x % 8)) & 1u) << k;
                expected[static_cast<std::size_t>(x / 2)] |=
                    static_cast<uint8_t>(colour << (x % 2 == 0 ? 4 : 0));
            }
        }
        check(row == expected);
    }
    png_read_end(png, nullptr);
    check(source.at == png_bytes.size());  // nothing after IEND
    png_destroy_read_struct(&png, &info, nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    selk::fuzz::input_reader input(data, size);
    // Most frames small, so that many are tried; one in four up to the poster's size.
    const bool large = input.take<uint8_t>() % 4 == 3;
    const int width = 1 + input.take<uint16_t>() % (large ? max_width : 64);
    const int height = 1 + input.take<uint16_t>() % (large ? max_height : 64);
    const int spare_bytes = input.take<uint8_t>() % 4;
    int scale = 1 + input.take<uint8_t>() % selk::png_max_scale;
    while (scale > 1 && static_cast<long>(width) * height * scale * scale > max_picture_pixels) --scale;
    if (static_cast<long>(width) * height > max_picture_pixels) return 0;
    const auto palette = input.take<std::array<uint8_t, 48>>();
    const std::size_t title_size = input.take<uint8_t>() % 32u;
    const auto rest = input.rest();
    const std::string title(reinterpret_cast<const char*>(rest.data()),
                            std::min<std::size_t>(title_size, rest.size()));
    const auto pixels = rest.subspan(title.size());

    // The planes, one after the other, filled with the input's pixel bytes over and over.
    const int stride = (width + 7) / 8 + spare_bytes;
    const auto plane_bytes = static_cast<std::size_t>(stride) * static_cast<std::size_t>(height);
    std::vector<uint8_t> planes(4 * plane_bytes, 0);
    if (!pixels.empty())
        for (std::size_t i = 0; i < planes.size(); ++i) planes[i] = pixels[i % pixels.size()];
    selk_frame frame{};
    frame.width_px = width;
    frame.height_px = height;
    frame.stride_bytes = stride;
    for (std::size_t k = 0; k < 4; ++k) frame.planes[k] = planes.data() + k * plane_bytes;
    for (std::size_t c = 0; c < 16; ++c) std::memcpy(frame.palette[c], palette.data() + 3 * c, 3);

    std::vector<uint8_t> png;
    std::string error;
    check(selk::encode_frame_png(frame, {scale, title}, png, error));
    check_decodes_to(png, frame, scale);
    return 0;
}
