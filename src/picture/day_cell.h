// One day cell: the day number and the Moon in its phase, composed off screen as a 72 x 56
// planar image block and put on the screen in one piece.
//
// The block: width 72 and height 56 as little-endian words, then 56 rows of four 9-byte plane
// rows (planes 0-3). In a plane row, byte 0 is the tens digit, byte 1 the units digit and bytes
// 2-8 the Moon (Moon column u is image column 16 + u).
#pragma once

#include <cstdint>
#include <optional>

#include "ephemeris/phase_shape.h"
#include "picture/page_record.h"
#include "picture/turned_moon.h"

namespace selk {

struct machine;

// Byte offset of plane p of image row i in the day cell image.
constexpr int cell_plane_row_offset(int row, int plane) {
    return cell_header_bytes + cell_row_bytes * row + cell_plane_row_bytes * plane;
}

// Composes the day cell image for the day in the page's cell image buffer and puts it with its
// top-left corner at (x, y) with the replace action. Needs the radius table and the glyphs. With
// page.southern_sky the Moon part is turned half a turn before the put; with a turn, as that says
// (turned_moon.h).
void draw_day_cell(machine& m, const page_record& page, int16_t x, int16_t y, int16_t day,
                   const phase_shape& shape, const std::optional<moon_turn>& turn = std::nullopt);

}  // namespace selk
