#include "web_picture.h"

#include <new>

#include "calendar/delta_t.h"
#include "calendar/month_step.h"
#include "cli/options.h"
#include "frame/frame_halving.h"
#include "frame/frame_pixels.h"
#include "output/png_encoder.h"
#include "platform/machine.h"
#include "run/page_loop.h"

namespace selk {
namespace {

web_picture picture;
// The page's machine and its picture loop, kept from one request to the next: a page's work
// areas, once had, are never given back, so every request draws with the ones the first had. The
// last picture waits for its key like the program's: the next request ends its wait.
machine page_machine;
std::optional<page_loop> loop;

bool usable(const web_request& r) {
    return r.year >= first_browsable_year && r.year <= last_browsable_year && r.month >= 1 && r.month <= 12 &&
           r.months >= 1 && r.months <= max_poster_months && r.at_minutes >= -1 && r.at_minutes < 24 * 60;
}

page_run_settings settings_of(const web_request& request) {
    page_run_settings settings;
    settings.first = {static_cast<int16_t>(request.year), static_cast<int16_t>(request.month)};
    settings.months = request.months;
    settings.southern_sky = request.south;
    if (request.at_minutes >= 0) {
        settings.local_evening = clock_time{static_cast<int16_t>(request.at_minutes / 60),
                                            static_cast<int16_t>(request.at_minutes % 60)};
        settings.zone = request.zone;
    }
    // The page names its month as --month does, and takes the same Delta T.
    settings.first_delta_t = delta_t_model::long_term;
    // The canvas shows pixels only.
    settings.with_text = false;
    return settings;
}

int render(const web_request& request) {
    if (!usable(request)) return web_bad_request;
    picture.png.clear();
    picture.rgba.clear();
    picture.halved_rgba.clear();
    picture.halved_width_px = picture.halved_height_px = 0;
    picture.width_px = picture.height_px = 0;
    picture.frame.reset();

    const page_run_settings settings = settings_of(request);
    if (!loop) {
        init_machine(page_machine);
        loop.emplace(page_machine, settings);
    }
    const shown_picture* shown = loop->restart(settings);
    page_machine.console.clear();  // the page's console has nowhere to go here
    if (shown == nullptr) return web_no_memory;
    // The page stays at its key wait, its frame valid, until the next request ends the wait.
    picture.frame = shown->frame;
    picture.window_title = loop->title(*shown, false);
    picture.png_title = loop->title(*shown, true);

    const selk_frame& frame = *picture.frame;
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
    if (picture.png.empty() && picture.frame && picture.width_px > 0) {
        std::string error;
        try {
            if (!encode_frame_png(*picture.frame, {1, picture.png_title}, picture.png, error))
                picture.png.clear();
        } catch (const std::bad_alloc&) {
            picture.png.clear();
        }
    }
    return picture.png;
}

bool halve_last_web_picture() {
    if (!picture.halved_rgba.empty()) return true;
    if (!picture.frame || picture.width_px == 0) return false;
    try {
        halved_frame halved;
        if (!halve_frame(*picture.frame, halved)) return false;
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
    if (!picture.frame) return hash;
    const selk_frame& frame = *picture.frame;
    for (int k = 0; k < 4; ++k)
        for (int i = 0; i < frame.stride_bytes * frame.height_px; ++i) add(frame.planes[k][i]);
    for (const auto& colour : frame.palette)
        for (const uint8_t level : colour) add(level);
    return hash;
}

}  // namespace selk
