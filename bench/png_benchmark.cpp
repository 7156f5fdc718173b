// The PNG encoding of one finished screen: the page of May 1993 as the key wait sees it.
#include "platform/display/screen_frame.h"
#include "picture/calendar_page.h"
#include "platform/display/png_encoder.h"
#include "platform/keyboard.h"
#include "platform/screen.h"

#include <benchmark/benchmark.h>

#include <array>
#include <string>
#include <vector>

namespace {

// The planes and palette as they stood when the page waited for its key.
struct page_copy {
    std::array<selk::plane_bits, selk::plane_count> planes{};
    selk_frame frame{};
};

selk::key_wait_result copy_at_key_wait(void* context) {
    auto& copy = *static_cast<page_copy*>(context);
    copy.frame = selk::frame_of_screen();
    copy.planes = selk::screen.planes;
    for (int p = 0; p < selk::plane_count; ++p)
        copy.frame.planes[p] = copy.planes[static_cast<size_t>(p)].data();
    return {};
}

// Draws the page of May 1993 once and returns its frame.
const selk_frame& page_frame() {
    static page_copy copy;
    static bool drawn = false;
    if (!drawn) {
        selk::page_record page{};
        page.calendar_year = 1993;
        page.calendar_month = 5;
        selk::set_key_wait_service(copy_at_key_wait, &copy);
        selk::draw_calendar_page(page);
        selk::set_key_wait_service(nullptr, nullptr);
        drawn = true;
    }
    return copy.frame;
}

void encode_frame_png_page(benchmark::State& state) {
    const selk_frame& frame = page_frame();
    std::vector<uint8_t> png;
    std::string error;
    for (auto _ : state) {
        if (!selk::encode_frame_png(frame, {1, "selk 1993-05"}, png, error)) state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(png.data());
    }
    state.counters["png_bytes"] = static_cast<double>(png.size());
}
BENCHMARK(encode_frame_png_page)->Unit(benchmark::kMicrosecond);

}  // namespace
