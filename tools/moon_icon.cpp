// selk-moon-icon FILE: writes the program's icon, the Moon of one day cell as the page draws it
// (6 May 1993, the evening after full Moon), enlarged twice on a black square, as a PNG.
// Run at build time; the icon is installed with the desktop entry.
#include <array>
#include <cstdio>
#include <vector>

#include "backends/png/png_display.h"
#include "calendar/day_number.h"
#include "frame/frame_pixels.h"
#include "frame/screen_frame.h"
#include "picture/calendar_page.h"
#include "platform/machine.h"

namespace selk {
namespace {

constexpr int16_t icon_year = 1993, icon_month = 5, icon_day = 6;
constexpr int icon_scale = 2;
constexpr int icon_margin_px = 8;
constexpr int icon_size_px = moon_size * icon_scale + 2 * icon_margin_px;  // 128
constexpr int icon_stride_bytes = icon_size_px / 8;

struct icon_picture {
    std::array<std::vector<uint8_t>, 4> planes;
    uint8_t palette[16][3]{};
    bool taken = false;
};

// Copies the Moon of the icon day out of the drawn page, enlarged.
void take_moon(icon_picture& icon, const machine& m, const page_record& page) {
    const selk_frame screen = frame_of_screen(m);
    const int cell = first_weekday(icon_year, icon_month) + icon_day - 1;
    const int left = cell_x(static_cast<int16_t>(cell % 7)) + digit_strip_width;
    const int top = cell_y(page, static_cast<int16_t>(cell / 7));
    for (auto& plane : icon.planes)
        plane.assign(static_cast<std::size_t>(icon_stride_bytes * icon_size_px), 0);
    for (int y = 0; y < moon_size * icon_scale; ++y)
        for (int x = 0; x < moon_size * icon_scale; ++x) {
            const uint8_t colour = frame_colour(screen, left + x / icon_scale, top + y / icon_scale);
            const int ix = icon_margin_px + x, iy = icon_margin_px + y;
            const auto at = static_cast<std::size_t>(iy * icon_stride_bytes + ix / 8);
            for (std::size_t k = 0; k < 4; ++k)
                if ((colour >> k) & 1u) icon.planes[k][at] |= static_cast<uint8_t>(0x80u >> (ix % 8));
        }
    std::copy(&screen.palette[0][0], &screen.palette[0][0] + sizeof icon.palette, &icon.palette[0][0]);
    icon.taken = true;
}

int write_icon(const char* path) {
    icon_picture icon;
    machine m;
    init_machine(m);
    m.calendar_year = icon_year;
    m.calendar_month = icon_month;
    page_record page{};
    const int status = draw_calendar_page(m, page);
    if (status == page_status_drawn) {
        take_moon(icon, m, page);
        finish_calendar_page(m, page);
    }
    if (status != page_status_drawn || !icon.taken) {
        std::fprintf(stderr, "selk-moon-icon: the page could not be drawn\n");
        return 1;
    }
    selk_frame frame{};
    frame.width_px = icon_size_px;
    frame.height_px = icon_size_px;
    frame.stride_bytes = icon_stride_bytes;
    for (std::size_t k = 0; k < 4; ++k) frame.planes[k] = icon.planes[k].data();
    std::copy(&icon.palette[0][0], &icon.palette[0][0] + sizeof frame.palette, &frame.palette[0][0]);

    // Through the PNG display, as the program writes its pages.
    const selk_display_ops* png = png_display();
    std::array<char, 512> error{};
    const selk_display_request request{"selk", 1, path, nullptr, 0};
    void* handle = png->open(&request, error.data(), error.size());
    const int shown =
        handle != nullptr ? png->present(handle, &frame, "selk", error.data(), error.size()) : -1;
    if (handle != nullptr) png->close(handle);
    if (shown != 0) {
        std::fprintf(stderr, "selk-moon-icon: %s\n", error.data());
        return 1;
    }
    return 0;
}

}  // namespace
}  // namespace selk

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: selk-moon-icon FILE\n");
        return 2;
    }
    return selk::write_icon(argv[1]);
}
