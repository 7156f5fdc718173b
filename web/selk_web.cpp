// The web page's entry: the functions its script calls. Each request draws its picture with the
// same page code the program runs, the key wait of each page copying the screen into the
// picture and returning at once, as a PNG file's run does; the browser's own event loop waits for
// the keys between requests. The last picture stays here for the canvas and for "Download PNG".

#include <emscripten/emscripten.h>

#include <cstdint>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "driver/month_step.h"
#include "driver/page_run.h"
#include "driver/page_titles.h"
#include "driver/poster.h"
#include "host/frame_pixels.h"
#include "host/png_encoder.h"
#include "host/screen_frame.h"
#include "picture/calendar_page.h"
#include "platform/screen.h"

namespace selk {
namespace {

// The status a request ends with, as the page's script reads it.
enum web_status : int {
    web_shown = 0,
    web_no_memory = 1,  // a work area, the picture or its pixels could not be had
    web_bad_request = 2,
};

struct web_picture {
    std::optional<poster> tiles;
    int pages = 1;
    int page = 0;  // the page being drawn
    std::vector<uint8_t> rgba;
    int width_px = 0;
    int height_px = 0;
    std::string window_title;
    std::string png_title;
    std::vector<uint8_t> png;
};

web_picture picture;
// Kept from one request to the next: a page's work areas, once had, are never given back.
page_record page{};

// Each page's key wait: its screen into its tile; the picture is whole after the last one.
key_wait_result capture_page(void*) {
    picture.tiles->put(picture.page, frame_of_screen());
    return {key_wait_end::key, SELK_KEY_OTHER, 0};
}

calendar_month_name month_of_page(calendar_month_name first, int index) {
    if (index == 0) return first;
    return step_months(real_month(first.year, first.month), index);
}

int render(int year, int month, int months, bool south, int at_minutes, const char* zone) {
    if (year < first_browsable_year || year > last_browsable_year || month < 1 || month > 12 || months < 1 ||
        months > 12 || at_minutes < -1 || at_minutes >= 24 * 60)
        return web_bad_request;
    const calendar_month_name first{static_cast<int16_t>(year), static_cast<int16_t>(month)};
    std::optional<clock_time> evening;
    if (at_minutes >= 0)
        evening = clock_time{static_cast<int16_t>(at_minutes / 60), static_cast<int16_t>(at_minutes % 60)};

    picture.png.clear();
    picture.rgba.clear();
    picture.tiles.reset();
    picture.tiles.emplace(months, screen_width_px, screen_height_px);
    picture.pages = months;
    page.southern_sky = south;
    page.local_evening = evening;
    set_key_wait_service(capture_page, nullptr);
    for (int index = 0; index < months; ++index) {
        const calendar_month_name shown = month_of_page(first, index);
        page.calendar_year = shown.year;
        page.calendar_month = shown.month;
        picture.page = index;
        if (draw_calendar_page(page) != page_status_shown) {
            set_key_wait_service(nullptr, nullptr);
            return web_no_memory;
        }
    }
    set_key_wait_service(nullptr, nullptr);

    const title_subject subject{first, months, evening, evening ? std::string(zone) : std::string()};
    picture.window_title = window_title(subject);
    picture.png_title = png_title(subject);
    const selk_frame frame = picture.tiles->frame();
    picture.width_px = frame.width_px;
    picture.height_px = frame.height_px;
    const auto row_bytes = static_cast<std::size_t>(frame.width_px) * 4;
    picture.rgba.resize(row_bytes * static_cast<std::size_t>(frame.height_px));
    if (!frame_to_pixels(frame, 1, pixel_format::rgba8, row_bytes, picture.rgba.data())) return web_no_memory;
    return web_shown;
}

}  // namespace
}  // namespace selk

using selk::picture;

extern "C" {

// Draws `months` pages from year-month (1-9999, 1-12), the southern view when south is not 0,
// each Moon at at_minutes past local midnight in the browser's zone (named `zone` in the titles),
// or at the page's own hour when it is -1. Returns 0 shown, 1 out of memory, 2 a bad request.
EMSCRIPTEN_KEEPALIVE int selk_render(int year, int month, int months, int south, int at_minutes,
                                     const char* zone) {
    try {
        return selk::render(year, month, months, south != 0, at_minutes, zone != nullptr ? zone : "");
    } catch (const std::bad_alloc&) {
        picture.rgba.clear();
        return selk::web_no_memory;
    }
}

// The last picture: its size, its RGBA pixels (row by row), and the window's title for it.
EMSCRIPTEN_KEEPALIVE int selk_width() { return picture.width_px; }
EMSCRIPTEN_KEEPALIVE int selk_height() { return picture.height_px; }
EMSCRIPTEN_KEEPALIVE const uint8_t* selk_pixels() { return picture.rgba.data(); }
EMSCRIPTEN_KEEPALIVE const char* selk_title() { return picture.window_title.c_str(); }

// The PNG file of the last picture, byte for byte the one selk --output writes for the same
// request; returns its size (0 when it could not be made) and selk_png_data() its bytes.
EMSCRIPTEN_KEEPALIVE int selk_png() {
    if (!picture.tiles) return 0;
    std::string error;
    try {
        if (picture.png.empty() &&
            !selk::encode_frame_png(picture.tiles->frame(), {1, picture.png_title}, picture.png, error))
            picture.png.clear();
    } catch (const std::bad_alloc&) {
        picture.png.clear();
    }
    return static_cast<int>(picture.png.size());
}
EMSCRIPTEN_KEEPALIVE const uint8_t* selk_png_data() { return picture.png.data(); }

// The month a browsing key leads to from year-month on a picture of `months` pages, as year *
// 100 + month; `first` (year * 100 + month) is where Home and t go. -1 for a key that does not step.
EMSCRIPTEN_KEEPALIVE int selk_step(int year, int month, int months, int key, int first) {
    const std::optional<selk::browse_step> step = selk::step_for_key(key, months);
    if (!step) return -1;
    if (step->to_first) return first;
    const selk::calendar_month_name to = selk::step_months(selk::real_month(year, month), step->months);
    return to.year * 100 + to.month;
}

}  // extern "C"
