// The Moon as it stands in a place's sky: the Moon picture of a composed day cell turned about the
// centre of its square, on the page's own pixel grid, and drawn white or, below the horizon, grey.
#pragma once

#include <cstdint>

#include "ephemeris/phase_shape.h"

namespace selk {

// How a day's Moon is shown in the place's sky.
struct moon_turn {
    double degrees = 0.0;  // counter-clockwise on the screen
    bool grey = false;     // below the horizon: colour 8 instead of the white of the page
};

// The turn that brings the picture's bright limb to bright_limb_from_zenith_degrees (counter-
// clockwise from the top of the cell). The page's picture has its bright limb on the right
// (270 degrees) when it waxes, else on the left (90 degrees); the texture turns with it.
double turn_for_bright_limb(const phase_shape& shape, double bright_limb_from_zenith_degrees);

// Turns the Moon part of the day cell image (image columns 16-71, all 56 rows) counter-clockwise
// by turn.degrees about the centre of its square: every Moon pixel takes the value of the plane-0
// pixel nearest to where the turn brings it from. Only the disc is carried (the pixels within 28
// of the centre, where draw_day_cell lights any); the corners of the square come out clear. A
// turn of 0 leaves a composed cell as it is, a half turn is turn_moon_half_turn. The picture goes into planes 0-2 (and plane 3
// with a fill count of 4), or with turn.grey into plane 3 alone; the header and the digit strip
// stay as they are.
void turn_moon(uint8_t* cell_image, const moon_turn& turn, int16_t plane_fill_count);

}  // namespace selk
