// The page record: the settings a page's drawing shares and its three work areas; the month it
// shows is the machine's calendar_year and calendar_month. prepare_page() fills it; the day cell
// and the digits read it.
#pragma once

#include <cstdint>
#include <optional>

#include "calendar/calendar_reform.h"
#include "calendar/delta_t.h"
#include "calendar/local_evening.h"
#include "ephemeris/geographic_place.h"
#include "picture/moon_texture.h"

namespace selk {

inline constexpr int16_t cell_width = digit_strip_width + moon_size;  // 72 pixels
inline constexpr int16_t cell_plane_row_bytes = cell_width / 8;       // 9
inline constexpr int16_t cell_row_bytes = cell_width / 2;             // 4 planes of 9 bytes: 36
inline constexpr int16_t cell_header_bytes = 4;
inline constexpr int cell_image_bytes = cell_header_bytes + moon_size * cell_row_bytes;  // 2020

// Asked for as seven cells' worth of rows plus 8 bytes; only the first cell image is used.
inline constexpr uint32_t cell_image_buffer_bytes = 7 * (cell_width * moon_size / 2) + 8;  // 14120
inline constexpr uint32_t glyph_count = 10;
inline constexpr uint16_t glyph_bytes = 16;
inline constexpr uint16_t radius_table_bytes = moon_size * sizeof(float);  // 224

static_assert(cell_image_bytes == 2020);
static_assert(cell_image_buffer_bytes == 14120);

struct page_record {
    // Into how many planes the Moon and the digits are copied: 4 adds plane 3 (colour 15 instead
    // of 7).
    int16_t plane_fill_count = 0;
    // Pixels between two grid rows of cells.
    int16_t cell_row_gap = 0;
    // Hours the page's local evening lies ahead of UT.
    int16_t zone_offset = 0;

    // Zero-filled; the day cell image is its first 2020 bytes.
    uint8_t* cell_image_buffer = nullptr;
    // Ten 8 x 16 digit patterns, 16 bytes each, for the digits 0-9.
    uint8_t* glyph_store = nullptr;
    // Half-width in pixels of the Moon disc on each of its 56 rows.
    float* radius_table = nullptr;

    // The sky as seen from the southern hemisphere: every Moon turned half a turn.
    bool southern_sky = false;
    // The Delta T of the page's Moons: its own models, or the long-term one for the months only
    // the options reach.
    delta_t_model delta_t = delta_t_model::own;
    // The evening hour in the local time of the TZ zone; none: 20:00 at the zone offset.
    std::optional<clock_time> local_evening;
    // Every Moon turned as it stands in this place's sky at its instant, grey below the horizon;
    // none: the page's own picture.
    std::optional<geographic_place> place;
    // The calendar of the page's days: none for the page's own day numbers (the proleptic
    // Gregorian calendar, any month), else a real month in the calendar of that reform.
    std::optional<calendar_reform> calendar;
};

}  // namespace selk
