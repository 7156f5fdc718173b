// The PNG encoder with any frame: a size from 1 x 1 to a twelve-page poster (1920 x 1600), any
// row stride, palette and pixels, any scale 1-32 (the copied rows of a scale above 1 included),
// the picture kept to a few million pixels so that each input takes milliseconds. The file is
// decoded row by row by the tests' PNG reader (libpng: zlib checks the stream and its Adler-32,
// libpng every CRC) and must hold the frame's palette and, pixel for pixel, the frame enlarged.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "fuzz_input.h"
#include "output/png_encoder.h"
#include "support/png_reader.h"

namespace {

void check(bool condition) {
    if (!condition) std::abort();
}

constexpr int max_width = 1920, max_height = 1600;
constexpr long max_picture_pixels = 1L << 22;

// Decodes the file row by row and compares it with the frame enlarged by scale.
void check_decodes_to(const std::vector<uint8_t>& png_bytes, const selk_frame& frame, int scale) {
    selk::test::png_reader png{std::span<const uint8_t>(png_bytes)};
    std::string error;
    check(png.start(error));  // libpng refused the file otherwise
    const auto width = static_cast<long>(frame.width_px) * scale;
    const auto height = static_cast<long>(frame.height_px) * scale;
    check(png.width() == width && png.height() == height);
    check(png.bit_depth() == 4 && png.indexed() && png.palette().size() == 16);
    for (std::size_t c = 0; c < 16; ++c)
        check(png.palette()[c] ==
              selk::test::rgb{frame.palette[c][0], frame.palette[c][1], frame.palette[c][2]});
    // Each source row enlarged, made pixel by pixel once.
    std::vector<uint8_t> expected(static_cast<std::size_t>(width));
    for (long y = 0; y < height; ++y) {
        check(png.next_row(error));
        const long source_y = y / scale;
        if (y % scale == 0)
            for (long x = 0; x < width; ++x) {
                const long source_x = x / scale;
                const auto at = static_cast<std::size_t>(source_y * frame.stride_bytes + source_x / 8);
                unsigned colour = 0;
                for (unsigned k = 0; k < 4; ++k)
                    colour |= ((frame.planes[k][at] >> (7 - source_x % 8)) & 1u) << k;
                expected[static_cast<std::size_t>(x)] = static_cast<uint8_t>(colour);
            }
        check(std::equal(expected.begin(), expected.end(), png.indices().begin(), png.indices().end()));
    }
    check(png.bytes_read() == png_bytes.size());  // nothing after IEND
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
