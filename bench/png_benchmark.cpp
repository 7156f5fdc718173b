// The PNG encoding of finished screens: the page of May 1993 as the key wait sees it, the same
// rows through libdeflate (level 1) and zlib (run-length, as the program used before) for
// comparison, and a poster of twelve pages (1920 x 1600) at scales 1 to 32.
#include <benchmark/benchmark.h>
#include <libdeflate.h>
#include <zlib.h>

#include <array>
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "frame/frame_pixels.h"
#include "frame/screen_frame.h"
#include "output/png_encoder.h"
#include "picture/calendar_page.h"
#include "platform/machine.h"
#include "platform/screen.h"
#include "support/test_machine.h"

namespace {

// A frame and the planes it points to.
struct frame_copy {
    std::vector<uint8_t> planes[4];
    selk_frame frame{};
};

// Copies the drawn page's screen, as it is at the key wait.
void copy_screen(frame_copy& copy) {
    copy.frame = selk::frame_of_screen(selk::test::vm());
    for (size_t p = 0; p < 4; ++p) {
        copy.planes[p].assign(selk::test::vm().screen.planes[p].begin(),
                              selk::test::vm().screen.planes[p].end());
        copy.frame.planes[p] = copy.planes[p].data();
    }
}

frame_copy draw_page(int16_t year, int16_t month) {
    frame_copy copy;
    selk::page_record page{};
    selk::test::vm().calendar_year = year;
    selk::test::vm().calendar_month = month;
    if (selk::draw_calendar_page(selk::test::vm(), page) == selk::page_status_drawn) {
        copy_screen(copy);
        selk::finish_calendar_page(selk::test::vm(), page);
    }
    return copy;
}

const selk_frame& page_frame() {
    static const frame_copy copy = draw_page(1993, 5);
    return copy.frame;
}

// The twelve pages of 1993, three across and four down.
const selk_frame& poster_frame() {
    static frame_copy poster = [] {
        frame_copy built;
        constexpr size_t stride = 3 * 80, rows = 4 * 400;
        for (auto& plane : built.planes) plane.assign(stride * rows, 0);
        for (int16_t month = 1; month <= 12; ++month) {
            const frame_copy page = draw_page(1993, month);
            const size_t left = static_cast<size_t>((month - 1) % 3) * 80;
            const size_t top = static_cast<size_t>((month - 1) / 3) * 400;
            for (size_t p = 0; p < 4; ++p)
                for (size_t y = 0; y < 400; ++y)
                    std::memcpy(&built.planes[p][(top + y) * stride + left], &page.planes[p][y * 80], 80);
            built.frame = page.frame;
        }
        built.frame.width_px = 1920;
        built.frame.height_px = 1600;
        built.frame.stride_bytes = static_cast<int>(stride);
        for (size_t p = 0; p < 4; ++p) built.frame.planes[p] = built.planes[p].data();
        return built;
    }();
    return poster.frame;
}

// The page's rows as a PNG holds them: a filter byte (none) and 320 bytes of 4-bit pixels.
const std::vector<uint8_t>& page_rows() {
    static const std::vector<uint8_t> rows = [] {
        const selk_frame& frame = page_frame();
        const size_t row_bytes = (static_cast<size_t>(frame.width_px) + 1) / 2;
        std::vector<uint8_t> raw;
        std::vector<uint8_t> packed(row_bytes + selk::packed_row_slack);
        for (int y = 0; y < frame.height_px; ++y) {
            selk::frame_row_packed(frame, y, packed.data());
            raw.push_back(0);
            raw.insert(raw.end(), packed.begin(), packed.begin() + static_cast<std::ptrdiff_t>(row_bytes));
        }
        return raw;
    }();
    return rows;
}

void encode_frame_png_page(benchmark::State& state) {
    const selk_frame& frame = page_frame();
    std::vector<uint8_t> png;
    std::string error;
    for (auto _ : state) {
        if (!selk::encode_frame_png(frame, {1, "selk 1993-05"}, png, error))
            state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(png.data());
    }
    state.counters["png_bytes"] = static_cast<double>(png.size());
}
BENCHMARK(encode_frame_png_page)->Unit(benchmark::kMicrosecond);

// The zlib stream of the same rows from libdeflate at level 1: what the program would spend with
// it instead of its own run-length deflate (the chunks and CRCs not counted).
void reference_libdeflate_level1_page_rows(benchmark::State& state) {
    const std::vector<uint8_t>& rows = page_rows();
    libdeflate_compressor* compressor = libdeflate_alloc_compressor(1);
    std::vector<uint8_t> out(libdeflate_zlib_compress_bound(compressor, rows.size()));
    size_t size = 0;
    for (auto _ : state) {
        size = libdeflate_zlib_compress(compressor, rows.data(), rows.size(), out.data(), out.size());
        benchmark::DoNotOptimize(out.data());
    }
    libdeflate_free_compressor(compressor);
    state.counters["zlib_bytes"] = static_cast<double>(size);
}
BENCHMARK(reference_libdeflate_level1_page_rows)->Unit(benchmark::kMicrosecond);

// The same rows through zlib's run-length deflate (level 1, memory level 6), as libpng used it.
void reference_zlib_rle_page_rows(benchmark::State& state) {
    const std::vector<uint8_t>& rows = page_rows();
    std::vector<uint8_t> out(compressBound(static_cast<uLong>(rows.size())));
    size_t size = 0;
    for (auto _ : state) {
        z_stream stream{};
        deflateInit2(&stream, 1, Z_DEFLATED, 15, 6, Z_RLE);
        stream.next_in = const_cast<Bytef*>(rows.data());
        stream.avail_in = static_cast<uInt>(rows.size());
        stream.next_out = out.data();
        stream.avail_out = static_cast<uInt>(out.size());
        deflate(&stream, Z_FINISH);
        size = stream.total_out;
        deflateEnd(&stream);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["zlib_bytes"] = static_cast<double>(size);
}
BENCHMARK(reference_zlib_rle_page_rows)->Unit(benchmark::kMicrosecond);

// The poster at a scale, its bytes counted and dropped as they come (as a file would take them).
void encode_png_poster(benchmark::State& state) {
    const selk_frame& frame = poster_frame();
    const auto scale = static_cast<int>(state.range(0));
    size_t bytes = 0, pieces = 0;
    struct counted {
        size_t* bytes;
        size_t* pieces;
    } count{&bytes, &pieces};
    const selk::png_sink sink{&count, [](void* context, const uint8_t*, size_t size) {
                                  auto& c = *static_cast<counted*>(context);
                                  *c.bytes += size;
                                  ++*c.pieces;
                                  return true;
                              }};
    for (auto _ : state) {
        bytes = pieces = 0;
        if (selk::write_png(frame, {scale, "selk 1993"}, sink).status != selk::png_status::written)
            state.SkipWithError("the poster was not written");
    }
    state.counters["png_bytes"] = static_cast<double>(bytes);
    state.counters["pieces"] = static_cast<double>(pieces);
    state.counters["raw_bytes"] = static_cast<double>(1600 * scale) * (1 + 1920 * scale / 2);
}
BENCHMARK(encode_png_poster)->Arg(1)->Arg(2)->Arg(8)->Arg(32)->Unit(benchmark::kMillisecond);

}  // namespace
