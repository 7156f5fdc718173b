// A piece of the output that draws a page: plain text, one complete escape string (APC, DCS),
// or such a string in tmux's passthrough; and what ends a piece that a signal cut short, so that
// the terminal is given back in its ground state.
#pragma once

#include <cstddef>
#include <string>

namespace selk::terminal {

enum class piece_kind { text, sequence, tmux_sequence };

struct output_piece {
    piece_kind kind;
    std::string bytes;
};

// The bytes that end a piece cut short after written bytes: ST for an escape string; in tmux's
// passthrough the rest of its opening, the pair of a lone doubled ESC, the inner string's ST and
// the passthrough's own. Nothing for text (a cut CSI ends at the next ESC) or a whole piece.
std::string end_of_cut_piece(const output_piece& piece, std::size_t written);

}  // namespace selk::terminal
