#include "picture/calendar_page.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "calendar/local_evening.h"
#include "calendar/month_layout.h"
#include "ephemeris/moon_horizon.h"
#include "ephemeris/phase_shape.h"
#include "picture/day_cell.h"
#include "picture/digit_glyphs.h"
#include "platform/console.h"
#include "platform/machine.h"
#include "platform/memory.h"
#include "platform/screen.h"
#include "platform/text.h"

namespace selk {

namespace {

// Shift-JIS texts of the page.
constexpr const char* heading_format = "%4d\x94\x4E  %2d\x8C\x8E";  // "%4d年  %2d月"
constexpr const char* weekday_names =                               // 日曜 月曜 ... 土曜
    "\x93\xFA\x97\x6A      \x8C\x8E\x97\x6A      \x89\xCE\x97\x6A      \x90\x85\x97\x6A"
    "      \x96\xD8\x97\x6A      \x8B\xE0\x97\x6A      \x93\x79\x97\x6A";
constexpr const char* memory_shortage_message = "\xD2\xD3\xD8\xCC\xBF\xB8";  // "ﾒﾓﾘﾌｿｸ"

constexpr int16_t heading_row = 1, heading_column = 30;
constexpr int16_t weekday_row = 2, weekday_column = 7;
constexpr int16_t column_pitch = digit_strip_width + moon_size + 8;  // 80
constexpr int16_t grid_left = 32, grid_top = 36;
constexpr int16_t evening_hour = page_evening.hour;

// The instant a day's Moon is drawn for, counted from 0h UT of the page's own date of the day:
// the local evening hour at the zone offset, or the page's local time in the TZ zone on the day
// with that day count.
ut_time_of_day evening_instant(const page_record& page, int32_t day_count) {
    if (page.local_evening) return ut_of_local_time(day_count, *page.local_evening);
    return {static_cast<int16_t>(evening_hour - page.zone_offset), 0, 0};
}

// How the day's Moon stands in the place's sky at its instant (hours from 0h UT of the day).
moon_turn turn_in_sky(const geographic_place& place, int32_t day_count, const ut_time_of_day& at,
                      const phase_shape& shape) {
    const double jd_ut = day_count - 0.5 + (at.hour + at.minute / 60.0 + at.second / 3600.0) / 24.0;
    const moon_view view = moon_seen_from(place, jd_ut);
    return {turn_for_bright_limb(shape, view.bright_limb_from_zenith_degrees), !view.up};
}

}  // namespace

int16_t cell_x(int16_t column) { return static_cast<int16_t>(column_pitch * column + grid_left); }

int16_t cell_y(const page_record& page, int16_t row) {
    return static_cast<int16_t>((moon_size + page.cell_row_gap) * row + grid_top);
}

void enter_graphics(machine& m, page_record& page) {
    set_display_mode(m, graphics_mode_640x400x16);
    page.cell_row_gap = 4;
    page.plane_fill_count = 3;
}

void leave_graphics(machine& m) {
    set_display_mode(m, start_up_text_mode);
    console_print(m, "\x1B[>1l");
}

void build_radius_table(page_record& page) {
    for (int16_t i = 0; i < moon_size; ++i) {
        const auto product = static_cast<int16_t>((moon_size - i - 1) * i);
        page.radius_table[i] = static_cast<float>(std::sqrt(static_cast<double>(product)));
    }
}

bool prepare_page(machine& m, page_record& page) {
    enter_graphics(m, page);
    display_config config{};
    get_display_config(m, config);
    set_viewport(m, 0, 0, static_cast<int16_t>(config.width_px - 1),
                 static_cast<int16_t>(config.height_px - 1));

    if (page.cell_image_buffer != nullptr && page.glyph_store != nullptr && page.radius_table != nullptr) {
        // A later page of the same run: its areas are cleared as fresh far blocks would be.
        std::fill_n(page.cell_image_buffer, cell_image_buffer_bytes, uint8_t{0});
        std::fill_n(page.glyph_store, glyph_count * glyph_bytes, uint8_t{0});
    } else {
        // All three are asked for before any is looked at; they are kept until the process ends.
        page.cell_image_buffer = allocate_far_block(m, cell_image_buffer_bytes, 1);
        page.glyph_store = allocate_far_block(m, glyph_count, glyph_bytes);
        page.radius_table = reinterpret_cast<float*>(allocate_near_block(m, radius_table_bytes));
        if (page.cell_image_buffer == nullptr || page.glyph_store == nullptr ||
            page.radius_table == nullptr) {
            leave_graphics(m);
            console_print(m, memory_shortage_message);
            return false;
        }
    }

    load_digit_glyphs(page.glyph_store);
    build_radius_table(page);
    page.zone_offset = 9;
    return true;
}

int draw_calendar_page(machine& m, page_record& page) {
    if (!prepare_page(m, page)) return page_status_no_memory;

    const int16_t year = m.calendar_year;
    const int16_t month = m.calendar_month;

    std::array<char, 32> heading{};
    set_text_position(m, heading_row, heading_column);
    format_text(heading, heading_format, {year, month});
    write_text(m, heading.data());
    set_text_position(m, weekday_row, weekday_column);
    write_text(m, weekday_names);

    const month_layout layout =
        page.calendar ? reform_month_layout(year, month, *page.calendar) : own_month_layout(year, month);
    phase_shape shape{};
    for (int i = 0; i < layout.count; ++i) {
        const laid_out_day& day = layout.days[static_cast<std::size_t>(i)];
        const ut_time_of_day evening = evening_instant(page, day.day_count);
        compute_phase_shape(day.moon_year, day.moon_month, day.moon_day, evening.hour, evening.minute,
                            evening.second, shape, page.delta_t);
        const int16_t x = cell_x(day.column);
        const int16_t y = cell_y(page, day.row);
        if (page.place) {
            draw_day_cell(m, page, x, y, day.number, shape, turn_in_sky(*page.place, day.day_count, evening, shape));
            continue;
        }
        draw_day_cell(m, page, x, y, day.number, shape);
    }

    return page_status_drawn;
}

void finish_calendar_page(machine& m, page_record&) { leave_graphics(m); }

}  // namespace selk
