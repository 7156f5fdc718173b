// The PNG encoder: every file decoded (libpng and zlib, never our own code) and compared pixel by
// pixel with the frame, at every scale and at sizes that are not multiples of 8; the chunks, their
// CRCs, the Adler-32 and the filters checked one by one; the poster at its largest scale
// streamed and decoded row by row.
#include "output/png_encoder.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "frame/frame_pixels.h"
#include "frame/screen_frame.h"
#include "platform/image.h"
#include "platform/screen.h"
#include "platform/text.h"
#include "support/frame_builder.h"
#include "support/png_image.h"
#include "support/png_reader.h"
#include "support/screen_capture.h"
#include "support/screen_png.h"
#include "support/test_machine.h"

namespace selk {
namespace {

// ---- Frames ---------------------------------------------------------------------------------

using test::test_frame;

// Asymmetric in x and y (a flip or a transposition shows), every colour, runs of several lengths.
unsigned pattern_colour(int x, int y) {
    if (x == 1 && y == 0) return 9;
    return static_cast<unsigned>((x / 3 + 5 * (y / 2) + (x * y) % 7) % 16);
}

// ---- Reading PNGs back ----------------------------------------------------------------------

struct chunk {
    std::string type;
    std::vector<uint8_t> data;
    uint32_t stored_crc;
};

uint32_t read_be32(const uint8_t* at) {
    return uint32_t{at[0]} << 24 | uint32_t{at[1]} << 16 | uint32_t{at[2]} << 8 | at[3];
}

// The chunks in order; fails the test when the file is not a sequence of whole chunks.
std::vector<chunk> read_chunks(const std::vector<uint8_t>& png) {
    static constexpr uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<chunk> chunks;
    EXPECT_TRUE(png.size() >= 8 && std::equal(signature, signature + 8, png.begin()));
    size_t at = 8;
    while (at + 12 <= png.size()) {
        const uint32_t size = read_be32(&png[at]);
        if (at + 12 + size > png.size()) break;
        chunk c{std::string(png.begin() + static_cast<long>(at) + 4, png.begin() + static_cast<long>(at) + 8),
                std::vector<uint8_t>(png.begin() + static_cast<long>(at) + 8,
                                     png.begin() + static_cast<long>(at + 8 + size)),
                read_be32(&png[at + 8 + size])};
        chunks.push_back(std::move(c));
        at += 12 + size;
    }
    EXPECT_EQ(at, png.size()) << "bytes after the last whole chunk";
    return chunks;
}

std::vector<uint8_t> encode(const selk_frame& frame, int scale, std::string_view title = {}) {
    std::vector<uint8_t> png;
    std::string error;
    EXPECT_TRUE(encode_frame_png(frame, {scale, title}, png, error)) << error;
    return png;
}

// Decodes the PNG and compares it with the frame enlarged by scale; names the first difference.
void expect_png_shows_frame(const std::vector<uint8_t>& png, const selk_frame& frame, int scale) {
    test::indexed_image image;
    std::string error;
    ASSERT_TRUE(test::decode_indexed_png(png, image, error)) << error;
    ASSERT_EQ(image.width, frame.width_px * scale);
    ASSERT_EQ(image.height, frame.height_px * scale);
    EXPECT_EQ(image.bit_depth, 4);
    ASSERT_EQ(image.palette.size(), 16u);
    for (size_t c = 0; c < 16; ++c)
        EXPECT_EQ(image.palette[c],
                  (std::array<uint8_t, 3>{frame.palette[c][0], frame.palette[c][1], frame.palette[c][2]}))
            << "palette entry " << c;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            ASSERT_EQ(image.at(x, y), frame_colour(frame, x / scale, y / scale))
                << "first differing pixel " << x << "," << y << " at scale " << scale;
}

// ---- The page -------------------------------------------------------------------------------

// A screen with all sixteen colours: text, a block put at an odd x, and a ramp at the bottom.
void draw_test_screen() {
    set_display_mode(test::vm(), graphics_mode_640x400x16);
    set_text_position(test::vm(), 3, 5);
    write_text(test::vm(), "selk \x94\x4E\x8C\x8E 0123456789");
    const int width = 37, height = 11;
    std::vector<uint8_t> block{width, 0, height, 0};
    for (int row = 0; row < height; ++row)
        for (int plane = 0; plane < 4; ++plane)
            for (int byte = 0; byte < (width + 7) / 8; ++byte)
                block.push_back(static_cast<uint8_t>(0x35 * (row + 1) ^ (0x5A << plane) ^ byte * 17));
    ASSERT_TRUE(put_image(test::vm(), 301, 203, block, image_action::replace));
    for (int x = 0; x < screen_width_px; ++x)
        for (int p = 0; p < plane_count; ++p)
            if (((x / 40) >> p) & 1)
                test::vm().screen.planes[static_cast<size_t>(p)]
                                        [static_cast<size_t>(399 * plane_stride_bytes + x / 8)] |=
                    static_cast<uint8_t>(0x80 >> (x % 8));
}

TEST(PngEncoder, DecodesToTheEmulatedPlanesExactly) {
    draw_test_screen();
    const selk_frame frame = test::screen_frame();
    const std::vector<uint8_t> png = encode(frame, 1);

    test::indexed_image image;
    std::string error;
    ASSERT_TRUE(test::decode_indexed_png(png, image, error)) << error;
    test::expect_screen_png_format(image, palette_rgb8(test::vm()));
    std::vector<int> seen(16);
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 640; ++x) {
            ASSERT_EQ(image.at(x, y), frame_colour(frame, x, y)) << "first differing pixel " << x << "," << y;
            ++seen[image.at(x, y)];
        }
    for (int c = 0; c < 16; ++c) EXPECT_GT(seen[static_cast<size_t>(c)], 0) << "colour " << c;
    EXPECT_EQ(png, encode(frame_of_screen(test::vm()), 1)) << "the same frame gives the same bytes";
}

// ---- Sizes and scales -----------------------------------------------------------------------

TEST(PngEncoder, AnySizeAtAnyScaleDecodesToTheFrameEnlarged) {
    struct size_case {
        int width, height, scale;
    };
    const std::vector<size_case> cases{
        {1, 1, 1},   {1, 1, 32},    {5, 3, 1},     {5, 3, 2},    {5, 3, 3},
        {13, 5, 7},  {9, 1, 4},     {1, 37, 5},    {17, 11, 32}, {3, 2, 31},
        {641, 3, 1}, {640, 400, 1}, {640, 400, 2}, {1920, 8, 1}, {70, 9, 9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) + " at " +
                     std::to_string(c.scale));
        const test_frame built(c.width, c.height, pattern_colour);
        expect_png_shows_frame(encode(built.frame, c.scale), built.frame, c.scale);
    }
}

TEST(PngEncoder, ScaleZeroIsOne) {
    const test_frame built(13, 5, pattern_colour);
    EXPECT_EQ(encode(built.frame, 0), encode(built.frame, 1));
}

// Noise: no runs, so many literals, several blocks and several IDAT chunks.
TEST(PngEncoder, NoiseSpansBlocksAndChunks) {
    uint32_t state = 12345;
    const test_frame built(640, 400, [&](int, int) {
        state = state * 1103515245u + 12345u;
        return (state >> 16) % 16;
    });
    const std::vector<uint8_t> png = encode(built.frame, 1);
    expect_png_shows_frame(png, built.frame, 1);
    const auto chunks = read_chunks(png);
    EXPECT_GT(std::count_if(chunks.begin(), chunks.end(), [](const chunk& c) { return c.type == "IDAT"; }),
              1);
}

// Literal counts that grow as the Fibonacci numbers from 2 (no byte equal to the one before, so
// all literals) under the end of block and one run of 230, once each: the codes form a chain,
// those two get 15 bits, and the run with its 5 extra bits and the distance takes 21 bits, so
// the block's bits leave the buffer two tokens at a time instead of three.
TEST(PngEncoder, ABlockWithLongTokensDecodes) {
    std::vector<int> left;  // literals of each byte value v * 0x11 still to place
    for (int a = 2, b = 3; left.size() < 14; b += a, a = b - a) left.push_back(a);
    constexpr int run_value = 5;
    --left[0];  // the row's filter byte, a 0
    std::vector<uint8_t> bytes;
    for (int previous = 0, run_placed = 0;;) {
        int most = -1;
        for (int v = 0; v < static_cast<int>(left.size()); ++v)
            if (v != previous && left[static_cast<size_t>(v)] > 0 &&
                (most < 0 || left[static_cast<size_t>(v)] > left[static_cast<size_t>(most)]))
                most = v;
        if (most < 0) break;
        --left[static_cast<size_t>(most)];
        const bool with_run = most == run_value && run_placed++ == 0;
        bytes.insert(bytes.end(), with_run ? 231 : 1, static_cast<uint8_t>(most * 0x11));
        previous = most;
    }
    const auto colour = [&](int x, int) {
        const uint8_t byte = bytes[static_cast<size_t>(x / 2)];
        return x % 2 == 0 ? byte >> 4u : byte & 15u;
    };
    const test_frame built(static_cast<int>(2 * bytes.size()), 1, colour);
    expect_png_shows_frame(encode(built.frame, 1), built.frame, 1);
}

// ---- The chunks -----------------------------------------------------------------------------

TEST(PngEncoder, ChunksInOrderWithTheirCrcsSquarePixelsAndTheTitle) {
    const test_frame built(13, 5, pattern_colour);
    const int scale = 3;
    const std::vector<uint8_t> png = encode(built.frame, scale, "selk 1993-05");
    const auto chunks = read_chunks(png);

    std::vector<std::string> order;
    for (const chunk& c : chunks) {
        if (order.empty() || order.back() != c.type) order.push_back(c.type);
        uLong crc = crc32(0, reinterpret_cast<const Bytef*>(c.type.data()), 4);
        if (!c.data.empty()) crc = crc32(crc, c.data.data(), static_cast<uInt>(c.data.size()));
        EXPECT_EQ(c.stored_crc, crc) << c.type << " CRC";
    }
    EXPECT_EQ(order, (std::vector<std::string>{"IHDR", "PLTE", "pHYs", "tEXt", "IDAT", "IEND"}));

    const std::vector<uint8_t> header{0, 0, 0, 39, 0, 0, 0, 15, 4, 3, 0, 0, 0};
    EXPECT_EQ(chunks[0].data, header) << "39 x 15, 4 bits, indexed, deflate, no interlace";
    EXPECT_EQ(chunks[2].data, (std::vector<uint8_t>{0, 0, 0, 1, 0, 0, 0, 1, 0})) << "1:1, unit unknown";
    const std::string title(chunks[3].data.begin(), chunks[3].data.end());
    EXPECT_EQ(title, std::string("Title\0selk 1993-05", 18));

    // The zlib stream inflates (zlib checks its Adler-32) to unfiltered first rows and Up-filtered
    // copies, each row a filter byte and 20 bytes of 39 pixels.
    std::vector<uint8_t> stream;
    for (const chunk& c : chunks)
        if (c.type == "IDAT") stream.insert(stream.end(), c.data.begin(), c.data.end());
    const size_t row_bytes = 1 + (39 + 1) / 2;
    std::vector<uint8_t> raw(15 * row_bytes + 1);
    uLongf raw_size = raw.size();
    ASSERT_EQ(uncompress(raw.data(), &raw_size, stream.data(), stream.size()), Z_OK);
    ASSERT_EQ(raw_size, 15 * row_bytes);
    for (size_t y = 0; y < 15; ++y)
        EXPECT_EQ(raw[y * row_bytes], y % scale == 0 ? 0 : 2) << "filter of row " << y;
    for (size_t y = 0; y < 15; ++y)
        EXPECT_EQ(raw[y * row_bytes + row_bytes - 1] & 0x0F, 0) << "spare nibble of row " << y;
}

TEST(PngEncoder, NoTitleNoTextChunk) {
    const test_frame built(5, 3, pattern_colour);
    for (const chunk& c : read_chunks(encode(built.frame, 1, ""))) EXPECT_NE(c.type, "tEXt");
}

TEST(PngEncoder, TitleTextIsPrintableAscii) {
    struct title_case {
        std::string title, text;
    };
    const std::vector<title_case> cases{
        {"selk 1993-05", "selk 1993-05"},
        {"selk \xE2\x80\x94 May 1993", "selk ? May 1993"},  // one '?' for the em dash
        {"tab\there\nnew\x1B[31m", "tab?here?new?[31m"},    // controls
        {"caf\xE9 \xFF\x80 \xC3", "caf? ?? ?"},             // bytes that are not UTF-8
        {"\xF0\x9F\x8C\x95 moon \x7F", "? moon ?"},         // a four-byte sequence, DEL
        {"\xED\xA0\x80 \xE0\x80\xAF", "??? ???"},           // a surrogate, an overlong '/'
        {std::string(2000, 'x'), std::string(png_max_title_bytes, 'x')},
    };
    for (const auto& c : cases) EXPECT_EQ(png_title_text(c.title), c.text) << c.title;
}

// ---- Failures -------------------------------------------------------------------------------

TEST(PngEncoder, ASinkThatStopsIsNotWrittenToAgain) {
    uint32_t state = 7;
    const test_frame built(640, 400, [&](int, int) {
        state = state * 1103515245u + 12345u;
        return (state >> 16) % 16;
    });
    int calls = 0;
    const png_sink refusing{&calls, [](void* context, const uint8_t*, size_t) {
                                ++*static_cast<int*>(context);
                                return false;
                            }};
    EXPECT_EQ(write_png(built.frame, {1, {}}, refusing).status, png_status::sink_stopped);
    EXPECT_EQ(calls, 1);
}

TEST(PngEncoder, UnusableFramesAndScalesAreRefusedWithAReason) {
    const test_frame built(5, 3, pattern_colour);
    struct refusal {
        const char* what;
        selk_frame frame;
        int scale;
    };
    selk_frame no_pixels = built.frame;
    no_pixels.width_px = 0;
    selk_frame short_rows = built.frame;
    short_rows.stride_bytes = 0;
    selk_frame no_plane = built.frame;
    no_plane.planes[2] = nullptr;
    selk_frame huge = built.frame;
    huge.width_px = 0x7FFFFFF0;
    huge.stride_bytes = 0x7FFFFFF0 / 8 + 1;
    const std::vector<refusal> cases{
        {"no pixels", no_pixels, 1},   {"short rows", short_rows, 1}, {"no plane", no_plane, 1},
        {"scale 33", built.frame, 33}, {"scale -1", built.frame, -1}, {"too wide for a PNG", huge, 2},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> png;
        std::string error;
        EXPECT_FALSE(encode_frame_png(c.frame, {c.scale, {}}, png, error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
        EXPECT_TRUE(png.empty()) << c.what;
    }
}

// ---- The largest poster ---------------------------------------------------------------------

// Twelve real pages, three across and four down (1920 x 1600), at scale 32: 61,440 x 51,200
// pixels, 1.5 GB of rows. The bytes arrive in pieces of about 64 KiB and decode, row by row, to
// the pages enlarged.
TEST(PngEncoder, TwelvePagePosterAtScale32StreamsInSmallPieces) {
    constexpr int across = 3, down = 4, scale = 32;
    const int width = 640 * across, height = 400 * down;
    std::vector<test::captured_screen> pages;
    for (int16_t month = 1; month <= 12; ++month) pages.push_back(test::capture_page(1993, month));
    test_frame poster(
        width, height,
        [&](int x, int y) {
            return pages[static_cast<size_t>(y / 400 * across + x / 640)].colour(x % 640, y % 400);
        },
        0);
    set_display_mode(test::vm(), graphics_mode_640x400x16);
    const auto palette = palette_rgb8(test::vm());
    for (size_t c = 0; c < 16; ++c) std::memcpy(poster.frame.palette[c], &palette[c], 3);

    struct collected {
        std::vector<uint8_t> png;
        size_t largest_piece = 0;
    } out;
    const png_sink sink{&out, [](void* context, const uint8_t* bytes, size_t size) {
                            auto& o = *static_cast<collected*>(context);
                            o.png.insert(o.png.end(), bytes, bytes + size);
                            o.largest_piece = std::max(o.largest_piece, size);
                            return true;
                        }};
    ASSERT_EQ(write_png(poster.frame, {scale, "selk 1993"}, sink).status, png_status::written);
    EXPECT_LE(out.largest_piece, size_t{128 * 1024});

    // Each row of the poster enlarged, made here pixel by pixel, against the file read row by row
    // (no more than a row in memory).
    std::vector<uint8_t> expected(static_cast<size_t>(width * scale));
    int expected_for = -1;
    test::png_reader decoded{std::span<const uint8_t>(out.png)};
    std::string error;
    ASSERT_TRUE(decoded.start(error)) << error;
    ASSERT_EQ(decoded.width(), width * scale);
    ASSERT_EQ(decoded.height(), height * scale);
    for (int y = 0; y < height * scale; ++y) {
        ASSERT_TRUE(decoded.next_row(error)) << error;
        const int source_y = y / scale;
        if (source_y != expected_for) {
            for (int x = 0; x < width; ++x)
                std::fill_n(expected.begin() + x * scale, scale,
                            static_cast<uint8_t>(frame_colour(poster.frame, x, source_y)));
            expected_for = source_y;
        }
        ASSERT_EQ(std::memcmp(decoded.indices().data(), expected.data(), expected.size()), 0)
            << "first differing row " << y;
    }
    EXPECT_EQ(decoded.bytes_read(), out.png.size());
}

}  // namespace
}  // namespace selk
