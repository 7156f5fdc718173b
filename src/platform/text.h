// Text drawn into the graphics planes in Shift-JIS.
#pragma once

#include <string_view>

namespace selk {

struct machine;

// Draws text at the text position and advances it. The text ends at its first NUL byte or at the
// end of the view. A byte 81h-9Fh or E0h-FCh takes the next byte with it and the pair draws its
// 16 x 16 JIS X 0208 pattern over two columns; a lead byte with nothing after it draws nothing.
// Line feed moves to column 1 of the next row, carriage return to column 1; every other byte
// draws its 8 x 16 pattern in one column. Set pattern pixels take the text colour in all four
// planes; the other pixels stay as they were. Text never wraps: past column 80 or row 25 the
// position keeps counting (stopping at the int16 limits) and pixels off the screen are not drawn.
// A pair that is no JIS X 0208 character, or one the font lacks, draws nothing but still takes
// its two columns.
// Every word it draws (characters with ink, side by side, wholly on the screen) is recorded in
// the screen's texts; a blank, a character without a pattern or a line end ends a word.
void write_text(machine& m, std::string_view text);

// Records a word drawn by other means (the day numbers inside a cell image): its place in screen
// pixels, 16 rows high, and its Shift-JIS text. A word not wholly on the screen is not recorded.
void record_text(machine& m, int16_t x_px, int16_t y_px, int16_t width_px, uint8_t colour,
                 std::string_view shift_jis);

}  // namespace selk
