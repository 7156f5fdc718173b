// The terminal's two pixel writers with any frame and scale: a size from 1 x 1 to a twelve-page
// poster (1920 x 1600), any palette and colours, any scale 1-32 (the picture kept to a million
// pixels). Each output is read back as the terminal would: the sixel image painted band by band
// (colour registers in whole percent, "!" repeats, "$" and "-"), the kitty transmission's chunks
// checked (one complete APC each, at most 4096 base64 bytes, m=1 until the last) and its PNG
// decoded by libpng through the tests' PNG reader. Every pixel must have its colour.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "backends/terminal/pixel_protocols.h"
#include "fuzz_input.h"
#include "output/png_encoder.h"
#include "support/png_reader.h"
#include "support/terminal_images.h"

namespace {

void check(bool condition) {
    if (!condition) std::abort();
}

constexpr int max_width = 1920, max_height = 1600;
constexpr long max_picture_pixels = 1L << 20;

using rgb = std::array<uint8_t, 3>;

// ---- Sixel ----------------------------------------------------------------------------------

// A channel as sixel carries it: through whole percent, rounded both ways.
uint8_t through_percent(uint8_t value) {
    const unsigned percent = (unsigned{value} * 100u + 127u) / 255u;
    return static_cast<uint8_t>((percent * 255u + 50u) / 100u);
}

// ---- Kitty ----------------------------------------------------------------------------------

// The PNG carried by the transmission, its chunks checked on the way.
std::string kitty_payload(const std::vector<std::string>& chunks) {
    check(!chunks.empty());
    std::string payload;
    for (std::size_t i = 0; i < chunks.size(); ++i) {
        const std::string_view chunk = chunks[i];
        const bool last = i + 1 == chunks.size();
        check(chunk.starts_with("\033_G") && chunk.ends_with("\033\\"));
        check(chunk.find('\033', 1) == chunk.size() - 2);
        const std::size_t data = chunk.find(';');
        check(data != std::string_view::npos);
        const std::string_view keys = chunk.substr(3, data - 3);
        if (i == 0) {
            const std::string first = "a=T,f=100,i=" + std::to_string(selk::terminal::kitty_image_id) +
                                      ",p=" + std::to_string(selk::terminal::kitty_placement_id) +
                                      ",q=2,C=1,m=";
            check(keys == first + (last ? "0" : "1"));
        } else {
            check(keys == (last ? "m=0" : "m=1"));
        }
        const std::string_view base64 = chunk.substr(data + 1, chunk.size() - 2 - data - 1);
        check(!base64.empty() && base64.size() <= 4096 && (last || base64.size() % 4 == 0));
        payload += base64;
    }
    const std::optional<std::string> png = selk::test::decode_base64(payload);
    check(png.has_value());
    return *png;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    selk::fuzz::input_reader input(data, size);
    // Most frames small, so that many are tried; one in four up to the poster's size.
    const bool large = input.take<uint8_t>() % 4 == 3;
    const int width = 1 + input.take<uint16_t>() % (large ? max_width : 64);
    const int height = 1 + input.take<uint16_t>() % (large ? max_height : 64);
    int scale = 1 + input.take<uint8_t>() % selk::png_max_scale;
    while (scale > 1 && static_cast<long>(width) * height * scale * scale > max_picture_pixels) --scale;
    if (static_cast<long>(width) * height > max_picture_pixels) return 0;
    const auto palette_bytes = input.take<std::array<uint8_t, 48>>();
    const auto pixels = input.rest();

    // The colour numbers, the input's pixel bytes over and over (high bits set: only the low
    // four count), and the same as a frame of four planes.
    const auto w = static_cast<std::size_t>(width), h = static_cast<std::size_t>(height);
    std::vector<uint8_t> colours(w * h, 0);
    if (!pixels.empty())
        for (std::size_t i = 0; i < colours.size(); ++i) colours[i] = pixels[i % pixels.size()];
    const std::size_t stride = (w + 7) / 8;
    std::vector<uint8_t> planes(4 * stride * h, 0);
    for (std::size_t y = 0; y < h; ++y)
        for (std::size_t x = 0; x < w; ++x)
            for (std::size_t k = 0; k < 4; ++k)
                if (((colours[y * w + x] >> k) & 1u) != 0)
                    planes[k * stride * h + y * stride + x / 8] |= static_cast<uint8_t>(0x80u >> (x % 8));
    selk_frame frame{};
    frame.width_px = width;
    frame.height_px = height;
    frame.stride_bytes = static_cast<int>(stride);
    for (std::size_t k = 0; k < 4; ++k) frame.planes[k] = planes.data() + k * stride * h;
    for (std::size_t c = 0; c < 16; ++c) std::memcpy(frame.palette[c], palette_bytes.data() + 3 * c, 3);

    const auto s = static_cast<std::size_t>(scale);
    const std::size_t scaled_width = w * s, scaled_height = h * s;
    auto colour_at = [&](std::size_t x, std::size_t y) { return colours[(y / s) * w + x / s] & 15u; };

    // Sixel, from the colour numbers enlarged.
    std::vector<uint8_t> scaled;
    selk::terminal::scale_colours(colours, width, height, scale, scaled);
    check(scaled.size() == scaled_width * scaled_height);
    for (std::size_t i = 0; i < scaled.size(); ++i)
        check(scaled[i] == colours[(i / scaled_width / s) * w + (i % scaled_width) / s]);
    const std::string sixel = selk::terminal::sixel_image(scaled, static_cast<int>(scaled_width),
                                                          static_cast<int>(scaled_height), frame.palette);
    selk::test::sixel_picture painted;
    std::string error;
    check(selk::test::read_sixel(sixel, painted, error));
    check(static_cast<std::size_t>(painted.width) == scaled_width &&
          static_cast<std::size_t>(painted.height) == scaled_height);
    for (std::size_t y = 0; y < scaled_height; ++y)
        for (std::size_t x = 0; x < scaled_width; ++x) {
            const uint8_t* p = frame.palette[colour_at(x, y)];
            const int got = painted.pixels[y * scaled_width + x];
            check(got >= 0);
            const std::array<int, 3>& percent = painted.registers.at(got);
            check(rgb{static_cast<uint8_t>(selk::test::level_of_percent(percent[0])),
                      static_cast<uint8_t>(selk::test::level_of_percent(percent[1])),
                      static_cast<uint8_t>(selk::test::level_of_percent(percent[2]))} ==
                  rgb{through_percent(p[0]), through_percent(p[1]), through_percent(p[2])});
        }

    // Kitty, from the frame's PNG.
    std::vector<uint8_t> png;
    check(selk::encode_frame_png(frame, {scale, {}}, png, error));
    const std::string payload = kitty_payload(selk::terminal::kitty_image(png));
    selk::test::png_reader decoded{
        std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(payload.data()), payload.size())};
    check(decoded.start(error));  // libpng refused the file otherwise
    check(static_cast<std::size_t>(decoded.width()) == scaled_width &&
          static_cast<std::size_t>(decoded.height()) == scaled_height);
    for (std::size_t y = 0; y < scaled_height; ++y) {
        check(decoded.next_row(error));
        for (std::size_t x = 0; x < scaled_width; ++x)
            check(std::memcmp(decoded.colours().data() + x * 3, frame.palette[colour_at(x, y)], 3) == 0);
    }
    return 0;
}
