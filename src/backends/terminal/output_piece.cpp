/*
 * Works out the bytes that close an escape string after a partial write, from its kind and the
 * count written.
 */
#include "backends/terminal/output_piece.h"

#include <string_view>

namespace selk::terminal {

std::string end_of_cut_piece(const output_piece& piece, std::size_t written) {
    if (written == 0 || written >= piece.bytes.size() || piece.kind == piece_kind::text) return {};
    if (piece.kind == piece_kind::sequence) return "\033\\";
    constexpr std::string_view tmux_begin = "\033Ptmux;";
    std::string end;
    if (written < tmux_begin.size()) {
        end = tmux_begin.substr(written);
        end += "\033\\";
        return end;
    }
    // An ESC inside the passthrough is doubled, so an odd run at the cut is half a pair.
    std::size_t escapes = 0;
    while (escapes < written - tmux_begin.size() && piece.bytes[written - 1 - escapes] == '\033') ++escapes;
    if (escapes % 2 == 1) end += '\033';
    end += "\033\033\\\033\\";
    return end;
}

}  // namespace selk::terminal
