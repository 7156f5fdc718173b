// What the terminal says of itself when asked: the questions (Primary Device Attributes, the
// kitty graphics query, the text area and cell size in pixels, the largest sixel image) and
// the parsing of its answers. The asking itself is in terminal_session.
//
// Every round of questions ends with DA1, which every terminal of the VT100 family answers, so
// the answers are complete when its reply has come; a terminal that answers nothing is given
// up after a short time.
#pragma once

#include <string>
#include <string_view>

namespace selk::terminal {

struct terminal_answers {
    bool answered = false;  // the DA1 reply came
    bool sixel = false;     // DA1 lists attribute 4
    bool kitty = false;     // the kitty graphics query was answered OK
    int text_width_px = 0;  // CSI 14 t: the text area
    int text_height_px = 0;
    int cell_width_px = 0;  // CSI 16 t: one character cell
    int cell_height_px = 0;
    bool sixel_limit_answered = false;  // any reply to CSI ? 2 ; 1 S, also a refusal
    int sixel_max_width_px = 0;         // its answer: the largest sixel image
    int sixel_max_height_px = 0;
};

// The largest sixel image assumed for a terminal that does not answer CSI ? 2 ; 1 S: xterm's
// default maxGraphicSize (xterm draws nothing at all of a larger image).
inline constexpr int unanswered_sixel_limit_px = 1000;

// The first round: the kitty query, the pixel sizes when ask_pixel_size, then DA1.
std::string first_questions(bool ask_pixel_size);

// The second round, for a terminal that has sixel: its largest image, then DA1.
std::string sixel_questions();

// Reads every complete reply in bytes into answers and returns how many bytes were read; a
// reply cut at the end of bytes is left for the next call (with the rest appended). Bytes that
// are no reply (a key typed meanwhile) are skipped.
std::size_t read_answers(std::string_view bytes, terminal_answers& answers);

}  // namespace selk::terminal
