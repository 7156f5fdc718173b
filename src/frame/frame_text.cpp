/*
 * Rewrites UTF-8 text as ASCII in one pass from left to right, replacing the words of a small
 * table and marking the rest.
 */
#include "frame/frame_text.h"

#include <algorithm>

namespace selk {
namespace {

// clang-format off
struct ascii_word { std::string_view utf8; std::string_view ascii; };
// The first match wins, so 月曜 must stand before 月; the other way round Monday would come out as
// "?", for the 曜 left over.
constexpr ascii_word ascii_words[] = {
    {"日曜", "Sun"}, {"月曜", "Mon"}, {"火曜", "Tue"}, {"水曜", "Wed"},
    {"木曜", "Thu"}, {"金曜", "Fri"}, {"土曜", "Sat"},
    {"年",   "/"},   {"月",   ""},
};
// clang-format on

}  // namespace

std::string ascii_of(std::string_view utf8) {
    std::string out;
    std::size_t at = 0;
    while (at < utf8.size()) {
        const auto byte = static_cast<unsigned char>(utf8[at]);
        if (byte < 0x80) {
            out += static_cast<char>(byte);
            ++at;
            continue;
        }
        const auto word =
            std::find_if(std::begin(ascii_words), std::end(ascii_words),
                         [&](const ascii_word& w) { return utf8.substr(at).starts_with(w.utf8); });
        if (word != std::end(ascii_words)) {
            out += word->ascii;
            at += word->utf8.size();
            continue;
        }
        out += '?';
        // Skips the continuation bytes (80h-BFh), so a three-byte character gives one mark, not
        // three.
        ++at;
        while (at < utf8.size() && (static_cast<unsigned char>(utf8[at]) & 0xC0u) == 0x80u) ++at;
    }
    return out;
}

}  // namespace selk
