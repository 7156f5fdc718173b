// The Moon as seen from the southern hemisphere: the Moon picture of a composed day cell turned
// half a turn, so that a waxing Moon is lit on its left and the markings stand upside down.
#pragma once

#include <cstdint>

namespace selk {

// Turns the Moon part of the day cell image (image columns 16-71, all 56 rows, every plane) half
// a turn about the centre of its square: Moon pixel (u, i) takes the place of (55 - u, 55 - i).
// The header and the digit strip stay as they are.
void turn_moon_half_turn(uint8_t* cell_image);

}  // namespace selk
