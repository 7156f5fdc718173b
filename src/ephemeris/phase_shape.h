// The shape of the lit Moon on one evening.
#pragma once

#include <cstdint>

#include "calendar/delta_t.h"

namespace selk {

// Positions across one pixel row of the Moon as fractions of the row's half-width:
// -1 the left limb, 0 the centre column, +1 the right limb, as seen on the screen.
struct phase_shape {
    float dark_from;   // left end of the dark span
    float dark_to;     // right end of the dark span, >= dark_from
    float edge_left;   // a pixel lit on every row, after the dark span is cleared
    float edge_right;  // the other lit pixel
};

// The Moon's ecliptic longitude less the Sun's, reduced to 0-360 degrees, at the given UT date
// and time. Month, day, hour and minute are narrowed to 8 bits with wrap-around. Delta T and the
// series are the page's own unless the long-term model is asked for: then outside 1850-2049 the
// long-term Delta T and the series on mean elements with their higher powers of time.
double elongation_degrees(int16_t year, int16_t month, int16_t day, int16_t hour, int16_t minute,
                          int16_t seconds, delta_t_model model = delta_t_model::own);

// The phase shape for an elongation in degrees: new Moon below 1 or above 359 (or not a number),
// full Moon between 179 and 181, waxing below 180, waning above.
phase_shape phase_shape_for_elongation(double elongation);

// Fills the shape for the given UT date and time; every input gives positions in [-1, +1]
// with dark_from <= dark_to.
void compute_phase_shape(int16_t year, int16_t month, int16_t day, int16_t hour, int16_t minute,
                         int16_t seconds, phase_shape& shape, delta_t_model model = delta_t_model::own);

}  // namespace selk
