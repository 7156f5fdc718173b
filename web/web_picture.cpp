#include "web_picture.h"

#include <memory>
#include <new>

#include "calendar/month_layout.h"
#include "calendar/delta_t.h"
#include "cli/options.h"
#include "frame/frame_pixels.h"
#include "output/icalendar.h"
#include "output/png_encoder.h"
#include "phases/phase_list.h"
#include "phases/rise_set_list.h"
#include "picture/calendar_page.h"
#include "platform/machine.h"
#include "run/page_loop.h"
#include "run/poster.h"

namespace selk {
namespace {

web_picture picture;
// The page's machine and its picture loop, kept from one request to the next: a page's work
// areas, once had, are never given back, so every request draws with the ones the first had. The
// last picture waits for its key like the program's: the next request or key ends its wait.
machine page_machine;
std::optional<page_loop> loop;

bool usable(const web_request& r) {
    const auto in_calendar = [](int year, int month) {
        return year >= first_browsable_year && year <= last_browsable_year && month >= 1 && month <= 12;
    };
    return in_calendar(r.year, r.month) && (!r.home || in_calendar(r.home->year, r.home->month)) &&
           r.months >= 1 && r.months <= max_poster_months && r.at_minutes >= -1 && r.at_minutes < 24 * 60;
}

page_run_settings settings_of(const web_request& request) {
    page_run_settings settings;
    settings.first = request.home.value_or(
        calendar_month_name{static_cast<int16_t>(request.year), static_cast<int16_t>(request.month)});
    settings.months = request.months;
    settings.browse = true;
    settings.southern_sky = request.south;
    settings.reform = request.reform;
    settings.place = request.place;
    if (request.at_minutes >= 0)
        settings.local_evening = clock_time{static_cast<int16_t>(request.at_minutes / 60),
                                            static_cast<int16_t>(request.at_minutes % 60)};
    // A place's sky is drawn at the page's evening hour on the zone's clock, as the program's.
    else if (request.place)
        settings.local_evening = page_evening;
    if (settings.local_evening) settings.zone = request.zone;
    // The page names its month as --month does, and takes the same Delta T.
    settings.first_delta_t = delta_t_model::long_term;
    // The canvas shows pixels only.
    settings.with_text = false;
    return settings;
}

void forget_picture() {
    // The pixels' room is kept (its size seldom changes); every pixel is written again.
    picture.png.clear();
    picture.width_px = picture.height_px = 0;
    picture.frame.reset();
}

// Takes the loop's picture (or its shortage) as the last picture.
int take(const shown_picture* shown) {
    page_machine.console.clear();  // the page's console has nowhere to go here
    if (shown == nullptr) return web_no_memory;
    // The page stays at its key wait, its frame valid, until the next request ends the wait.
    picture.frame = shown->frame;
    picture.first = shown->subject.first;
    picture.months = shown->subject.months;
    picture.window_title = loop->title(*shown, false);
    picture.png_title = loop->title(*shown, true);

    const selk_frame& frame = *picture.frame;
    const auto row_bytes = static_cast<std::size_t>(frame.width_px) * 4;
    const std::size_t size = row_bytes * static_cast<std::size_t>(frame.height_px);
    // The room holds the colour numbers of a row after the pixels, so that a step, whose picture
    // has the size of the one before, takes no memory here: once its picture is drawn it is shown.
    const std::size_t room = size + static_cast<std::size_t>(frame.width_px);
    if (picture.rgba.room < room) {
        picture.rgba = {};
        picture.rgba = {std::unique_ptr<uint8_t[]>(new uint8_t[room]), room};  // (not value-initialised)
    }
    frame_to_pixels(frame, 1, pixel_format::rgba8, row_bytes, picture.rgba.data(), picture.rgba.data() + size);
    picture.width_px = frame.width_px;
    picture.height_px = frame.height_px;
    return web_shown;
}

int render(const web_request& request) {
    if (!usable(request)) return web_bad_request;
    forget_picture();
    picture.reform = request.reform;  // a step keeps the calendar and the place
    picture.place = request.place;
    const page_run_settings settings = settings_of(request);
    if (!loop) {
        init_machine(page_machine);
        loop.emplace(page_machine, settings);
    }
    return take(loop->restart(settings, calendar_month_name{static_cast<int16_t>(request.year),
                                                            static_cast<int16_t>(request.month)}));
}

int step(int key) {
    if (!loop || !picture.frame || !step_for_key(key, picture.months)) return web_not_a_step;
    const shown_picture* next = loop->after_wait({key_wait_end::key, key, 0});
    if (next != nullptr && next->unchanged) return web_unchanged;
    forget_picture();
    return take(next);
}

int guarded(auto&& work) {
    try {
        return work();
    } catch (const std::bad_alloc&) {
        picture.rgba = {};
        picture.width_px = picture.height_px = 0;
        return web_no_memory;
    }
}

std::optional<phase_months> last_picture_months() {
    if (!picture.frame) return std::nullopt;
    return months_for_phases(picture.first, picture.months, picture.reform);
}

std::vector<local_phase> last_picture_phases() {
    const std::optional<phase_months> months = last_picture_months();
    return months ? phases_in_months(*months) : std::vector<local_phase>{};
}

}  // namespace

int render_web_picture(const web_request& request) {
    return guarded([&] { return render(request); });
}

int step_web_picture(int key) {
    return guarded([&] { return step(key); });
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

std::optional<picture_box> day_cell_on_last_picture(int year, int month, int day) {
    if (!picture.frame || !loop || year < first_browsable_year || year > last_browsable_year) return std::nullopt;
    const int64_t asked = gregorian_day({year, month, day});
    // (A date past the month's end is not one of its days.)
    if (gregorian_date_of(asked) != civil_date{year, month, day}) return std::nullopt;
    const int columns = std::min(picture.months, poster_columns);
    for (int index = 0; index < picture.months; ++index) {
        const std::optional<calendar_month_name> shown = month_of_page(picture.first, index);
        if (!shown) continue;
        const month_layout layout = reform_month_layout(shown->year, shown->month, picture.reform);
        for (int i = 0; i < layout.count; ++i) {
            const laid_out_day& cell = layout.days[static_cast<std::size_t>(i)];
            if (cell.day_count != asked) continue;
            return picture_box{index % columns * screen_width_px + cell_x(cell.column),
                               index / columns * screen_height_px + cell_y(loop->page(), cell.row), cell_width,
                               moon_size};
        }
    }
    return std::nullopt;
}

std::string last_picture_phase_lines() { return phase_lines(last_picture_phases()); }

// Only the phases the file's Gregorian years can write, as the program's file holds.
std::string last_picture_icalendar(const std::string& zone) {
    return icalendar_of_phases(phases_for_icalendar(last_picture_phases()).phases, zone);
}

std::string last_picture_rise_set_lines() {
    const std::optional<phase_months> months = last_picture_months();
    return months && picture.place ? rise_set_lines(moon_days(*months, *picture.place)) : std::string();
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
