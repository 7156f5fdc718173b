/*
 * Keeps a list of text runs and lends it to a frame, and makes the ASCII form of UTF-8 text. Runs
 * are copied in with an offset, dropped by their starting point, and put in reading order by
 * attach, which fills a second list with plain pointers into the first. After a change to the
 * runs, attach has to be called again before the frame's text is read.
 */
#include "host/frame_text.h"

#include <algorithm>

namespace selk {
namespace {

// clang-format off
struct ascii_word { std::string_view utf8; std::string_view ascii; };
// Searched from the top, so 月曜 has to precede its own prefix 月, whose replacement is empty:
// 2024年5月 becomes 2024/5.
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
        ++at;
        while (at < utf8.size() && (static_cast<unsigned char>(utf8[at]) & 0xC0u) == 0x80u) ++at;
    }
    return out;
}

void frame_text::add_frame_runs(const selk_frame& frame, int dx, int dy) {
    for (int i = 0; i < frame.text_run_count && frame.text_runs != nullptr; ++i) {
        const selk_text_run& r = frame.text_runs[i];
        runs_.push_back(
            {r.x_px + dx, r.y_px + dy, r.width_px, r.height_px, r.colour, r.utf8, r.utf8_columns, r.ascii});
    }
}

// A run that starts left of or above the rectangle stays, even when it reaches into it.
void frame_text::erase_inside(int x_px, int y_px, int width_px, int height_px) {
    std::erase_if(runs_, [&](const run& r) {
        return r.x_px >= x_px && r.x_px < x_px + width_px && r.y_px >= y_px && r.y_px < y_px + height_px;
    });
}

void frame_text::attach(selk_frame& frame) {
    // Stable, so runs at the same place keep their order.
    std::stable_sort(runs_.begin(), runs_.end(), [](const run& a, const run& b) {
        return a.y_px != b.y_px ? a.y_px < b.y_px : a.x_px < b.x_px;
    });
    views_.clear();
    views_.reserve(runs_.size());
    for (const run& r : runs_)
        views_.push_back({r.x_px, r.y_px, r.width_px, r.height_px, r.colour, r.utf8.c_str(), r.utf8_columns,
                          r.ascii.c_str()});
    frame.text_runs = views_.empty() ? nullptr : views_.data();
    frame.text_run_count = static_cast<int>(views_.size());
}

}  // namespace selk
