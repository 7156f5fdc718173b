#include "web_picture.h"

#include <new>

#include "calendar/delta_t.h"
#include "driver/month_step.h"
#include "driver/options.h"
#include "driver/page_titles.h"
#include "host/frame_halving.h"
#include "host/frame_pixels.h"
#include "host/png_encoder.h"
#include "host/screen_frame.h"
#include "picture/calendar_page.h"
#include "platform/keyboard.h"
#include "platform/screen.h"

namespace selk {
namespace {

web_picture picture;
// Kept from one request to the next: a page's work areas, once had, are never given back.
page_record page{};

// Each page's key wait: its screen into its tile; the picture is whole after the last one.
key_wait_result capture_page(void*) {
    picture.tiles->put(picture.page, frame_of_screen());
    return {key_wait_end::key, SELK_KEY_OTHER, 0};
}

// The capture is the key wait for as long as the object lives.
class capture_installed {
public:
    capture_installed() { set_key_wait_service(capture_page, nullptr); }
    capture_installed(const capture_installed&) = delete;
    capture_installed& operator=(const capture_installed&) = delete;
    ~capture_installed() { set_key_wait_service(nullptr, nullptr); }
};

bool usable(const web_request& r) {
    return r.year >= first_browsable_year && r.year <= last_browsable_year && r.month >= 1 && r.month <= 12 &&
           r.months >= 1 && r.months <= max_poster_months && r.at_minutes >= -1 && r.at_minutes < 24 * 60;
}

int render(const web_request& request) {
    if (!usable(request)) return web_bad_request;
    const calendar_month_name first{static_cast<int16_t>(request.year), static_cast<int16_t>(request.month)};
    std::optional<clock_time> evening;
    if (request.at_minutes >= 0)
        evening = clock_time{static_cast<int16_t>(request.at_minutes / 60),
                             static_cast<int16_t>(request.at_minutes % 60)};

    picture.png.clear();
    picture.rgba.clear();
    picture.halved_rgba.clear();
    picture.halved_width_px = picture.halved_height_px = 0;
    picture.width_px = picture.height_px = 0;
    picture.tiles.reset();
    picture.tiles.emplace(request.months, screen_width_px, screen_height_px);
    page.southern_sky = request.south;
    page.local_evening = evening;
    // The page names its month as --month does, and takes the same Delta T.
    page.delta_t = delta_t_model::long_term;
    {
        const capture_installed capture;
        for (int index = 0; index < request.months; ++index) {
            // Places past December 9999 stay black, as on the program's posters.
            const std::optional<calendar_month_name> shown = month_of_page(first, index);
            if (!shown) continue;
            page.calendar_year = shown->year;
            page.calendar_month = shown->month;
            picture.page = index;
            if (draw_calendar_page(page) != page_status_shown) return web_no_memory;
        }
    }

    const title_subject subject{first, request.months, evening, evening ? request.zone : std::string()};
    picture.window_title = window_title(subject);
    picture.png_title = png_title(subject);
    const selk_frame frame = picture.tiles->frame();
    const auto row_bytes = static_cast<std::size_t>(frame.width_px) * 4;
    picture.rgba.resize(row_bytes * static_cast<std::size_t>(frame.height_px));
    if (!frame_to_pixels(frame, 1, pixel_format::rgba8, row_bytes, picture.rgba.data())) return web_no_memory;
    picture.width_px = frame.width_px;
    picture.height_px = frame.height_px;
    return web_shown;
}

}  // namespace

int render_web_picture(const web_request& request) {
    try {
        return render(request);
    } catch (const std::bad_alloc&) {
        picture.rgba.clear();
        picture.width_px = picture.height_px = 0;
        return web_no_memory;
    }
}

const web_picture& last_web_picture() { return picture; }

const std::vector<uint8_t>& last_web_png() {
    if (picture.png.empty() && picture.tiles && picture.width_px > 0) {
        std::string error;
        try {
            if (!encode_frame_png(picture.tiles->frame(), {1, picture.png_title}, picture.png, error))
                picture.png.clear();
        } catch (const std::bad_alloc&) {
            picture.png.clear();
        }
    }
    return picture.png;
}

bool halve_last_web_picture() {
    if (!picture.halved_rgba.empty()) return true;
    if (!picture.tiles || picture.width_px == 0) return false;
    try {
        halved_frame halved;
        if (!halve_frame(picture.tiles->frame(), halved)) return false;
        const auto row_bytes = static_cast<std::size_t>(halved.frame.width_px) * 4;
        picture.halved_rgba.resize(row_bytes * static_cast<std::size_t>(halved.frame.height_px));
        if (!frame_to_pixels(halved.frame, 1, pixel_format::rgba8, row_bytes, picture.halved_rgba.data())) {
            picture.halved_rgba.clear();
            return false;
        }
        picture.halved_width_px = halved.frame.width_px;
        picture.halved_height_px = halved.frame.height_px;
        return true;
    } catch (const std::bad_alloc&) {
        picture.halved_rgba.clear();
        return false;
    }
}

uint64_t last_web_picture_hash() {
    uint64_t hash = 0xCBF29CE484222325u;
    const auto add = [&hash](uint8_t byte) { hash = (hash ^ byte) * 0x100000001B3u; };
    if (!picture.tiles) return hash;
    const selk_frame frame = picture.tiles->frame();
    for (int k = 0; k < 4; ++k)
        for (int i = 0; i < frame.stride_bytes * frame.height_px; ++i) add(frame.planes[k][i]);
    for (const auto& colour : frame.palette)
        for (const uint8_t level : colour) add(level);
    return hash;
}

}  // namespace selk
