// The poster of twelve pages (1920 x 1600, three across and four down) written through the PNG
// back end as the program writes a page: open, present, close. For measuring the largest PNGs
// from outside (time, peak resident size): bench/poster_png.sh.
//
//   selk-png-poster SCALE FILE
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "backends/png/png_display.h"
#include "frame/screen_frame.h"
#include "picture/calendar_page.h"
#include "platform/machine.h"
#include "platform/screen.h"
#include "support/test_machine.h"

namespace {

constexpr size_t stride = 3 * 80, rows = 4 * 400;

struct poster {
    std::vector<uint8_t> planes[4];
    int month = 0;
};

// Copies the drawn page's screen into the tile of its month.
void copy_page(poster& p) {
    const size_t left = static_cast<size_t>((p.month - 1) % 3) * 80;
    const size_t top = static_cast<size_t>((p.month - 1) / 3) * 400;
    for (size_t k = 0; k < 4; ++k)
        for (size_t y = 0; y < 400; ++y)
            std::memcpy(&p.planes[k][(top + y) * stride + left], &selk::test::vm().screen.planes[k][y * 80],
                        80);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: selk-png-poster SCALE FILE\n");
        return 2;
    }
    poster p;
    for (auto& plane : p.planes) plane.assign(stride * rows, 0);
    selk_frame frame{};
    for (p.month = 1; p.month <= 12; ++p.month) {
        selk::page_record page{};
        selk::test::vm().calendar_year = 1993;
        selk::test::vm().calendar_month = static_cast<int16_t>(p.month);
        if (selk::draw_calendar_page(selk::test::vm(), page) != selk::page_status_drawn) return 1;
        copy_page(p);
        selk::finish_calendar_page(selk::test::vm(), page);
    }
    selk::set_display_mode(selk::test::vm(), selk::graphics_mode_640x400x16);
    frame = selk::frame_of_screen(selk::test::vm());
    frame.width_px = 1920;
    frame.height_px = 1600;
    frame.stride_bytes = static_cast<int>(stride);
    for (size_t k = 0; k < 4; ++k) frame.planes[k] = p.planes[k].data();

    const selk_display_ops* png = selk::png_display();
    const selk_display_request request{"selk 1993", std::atoi(argv[1]), argv[2], nullptr, 0};
    char error[512] = "";
    void* handle = png->open(&request, error, sizeof error);
    if (handle == nullptr) {
        std::fprintf(stderr, "selk-png-poster: %s\n", error);
        return 2;
    }
    const int shown = png->present(handle, &frame, "selk 1993", error, sizeof error);
    png->close(handle);
    if (shown != 0) std::fprintf(stderr, "selk-png-poster: %s\n", shown < 0 ? error : "interrupted");
    return shown == 0 ? 0 : 1;
}
