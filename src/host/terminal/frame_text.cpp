#include "host/terminal/frame_text.h"

#include <iconv.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <new>
#include <string_view>
#include <unordered_map>

#include "platform/font_rom.h"

namespace selk::terminal {
namespace {

constexpr int glyph_width_px = 8;
constexpr int glyph_height_px = 16;
// Rows of a day-number digit that the day cell copies; the others stay background.
constexpr int first_digit_row = 1;
constexpr int last_digit_row = 13;

using half_pattern = std::array<uint8_t, 16>;
using full_pattern = std::array<uint8_t, 32>;

template <std::size_t n>
struct pattern_hash {
    std::size_t operator()(const std::array<uint8_t, n>& p) const {
        return std::hash<std::string_view>{}(std::string_view(reinterpret_cast<const char*>(p.data()), n));
    }
};

// The characters worth recognising: letters, digits, punctuation and kana of the half-width
// set; JIS rows of punctuation, full-width letters, kana and kanji (not the symbol and
// line-drawing rows, whose blocks a Moon's texture could form).
bool recognised_half_width(unsigned code) {
    return (code >= 0x21 && code <= 0x7E) || (code >= 0xA1 && code <= 0xDF);
}
bool recognised_jis_row(unsigned row) {
    return row == 0x21 || (row >= 0x23 && row <= 0x25) || (row >= 0x30 && row <= 0x74);
}

struct glyph_tables {
    std::unordered_map<half_pattern, uint16_t, pattern_hash<16>> half;  // pattern -> code
    std::unordered_map<full_pattern, uint16_t, pattern_hash<32>> full;  // pattern -> JIS code
    std::array<half_pattern, 10> digits{};  // rows 1-13 of each digit, the rest cleared
};

// Adds a pattern unless it is blank; a pattern two characters share is dropped (it would say
// which of them only by chance). 0xFFFF marks such a pattern.
template <typename map, typename pattern>
void add_pattern(map& table, const pattern& p, uint16_t code) {
    if (std::all_of(p.begin(), p.end(), [](uint8_t b) { return b == 0; })) return;
    const auto [at, added] = table.emplace(p, code);
    if (!added) at->second = 0xFFFF;
}

const glyph_tables& tables() {
    static const glyph_tables built = [] {
        glyph_tables t;
        for (unsigned code = 0; code < 256; ++code) {
            if (!recognised_half_width(code)) continue;
            const auto rows = half_width_pattern(static_cast<uint8_t>(code));
            half_pattern p{};
            std::copy(rows.begin(), rows.end(), p.begin());
            add_pattern(t.half, p, static_cast<uint16_t>(code));
        }
        for (unsigned row = 0x21; row <= 0x7E; ++row) {
            if (!recognised_jis_row(row)) continue;
            for (unsigned cell = 0x21; cell <= 0x7E; ++cell) {
                const auto code = static_cast<uint16_t>(row << 8 | cell);
                const std::span<const uint8_t> rows = jis_pattern(code);
                if (rows.size() != 32) continue;
                full_pattern p{};
                std::copy(rows.begin(), rows.end(), p.begin());
                add_pattern(t.full, p, code);
            }
        }
        for (unsigned d = 0; d < 10; ++d) {
            const auto rows = half_width_pattern(static_cast<uint8_t>('0' + d));
            for (int r = first_digit_row; r <= last_digit_row; ++r)
                t.digits[d][static_cast<std::size_t>(r)] = rows[static_cast<std::size_t>(r)];
        }
        return t;
    }();
    return built;
}

// An image of colour numbers and the one colour of each 8-pixel byte of it.
struct colour_image {
    std::span<const uint8_t> colours;
    int width_px;
    int height_px;

    // The bits of the 8 pixels at byte column bx of row y that are not background, and their
    // colour in ink (0 when there are none); false when they are of more than one colour.
    bool byte_at(int bx, int y, uint8_t& bits, uint8_t& ink) const {
        bits = 0;
        ink = 0;
        const uint8_t* row =
            colours.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width_px);
        for (int i = 0; i < 8; ++i) {
            const uint8_t c = row[bx * 8 + i];
            if (c == 0) continue;
            if (ink != 0 && c != ink) return false;
            ink = c;
            bits = static_cast<uint8_t>(bits | (0x80u >> i));
        }
        return true;
    }

    // The pattern of the 8 x 16 cell at byte column bx and row y in one colour; false when the
    // cell holds more than one colour besides background.
    bool cell_at(int bx, int y, half_pattern& pattern, uint8_t& ink) const {
        ink = 0;
        for (int r = 0; r < glyph_height_px; ++r) {
            uint8_t bits = 0;
            uint8_t row_ink = 0;
            if (!byte_at(bx, y + r, bits, row_ink)) return false;
            if (row_ink != 0) {
                if (ink != 0 && row_ink != ink) return false;
                ink = row_ink;
            }
            pattern[static_cast<std::size_t>(r)] = bits;
        }
        return true;
    }
};

struct glyph {
    int x_px;
    int y_px;
    int width_px;
    uint8_t colour;
    uint16_t code;  // half-width code, or a JIS code (>= 0x2121) when width_px is 16
};

// The UTF-8 of a half-width code of the font (JIS X 0201: yen and overline where ASCII has
// backslash and tilde; half-width katakana at A1h-DFh).
std::string half_width_utf8(uint16_t code) {
    if (code == 0x5C) return "\u00A5";
    if (code == 0x7E) return "\u203E";
    if (code < 0x80) return std::string(1, static_cast<char>(code));
    const unsigned scalar = 0xFF61u + (code - 0xA1u);  // U+FF61-U+FF9F
    std::string out;
    out += static_cast<char>(0xE0u | (scalar >> 12));
    out += static_cast<char>(0x80u | ((scalar >> 6) & 0x3Fu));
    out += static_cast<char>(0x80u | (scalar & 0x3Fu));
    return out;
}

// The UTF-8 of a JIS X 0208 code, through its EUC-JP bytes; "" when iconv does not know it.
std::string jis_utf8(uint16_t code) {
    static iconv_t converter = iconv_open("UTF-8", "EUC-JP");
    if (converter == reinterpret_cast<iconv_t>(-1)) return {};
    char euc[2] = {static_cast<char>((code >> 8) | 0x80), static_cast<char>((code & 0xFF) | 0x80)};
    char utf8[8] = {};
    char* in = euc;
    char* out = utf8;
    std::size_t in_left = 2;
    std::size_t out_left = sizeof utf8;
    iconv(converter, nullptr, nullptr, nullptr, nullptr);
    if (iconv(converter, &in, &in_left, &out, &out_left) == static_cast<std::size_t>(-1)) return {};
    return std::string(utf8, static_cast<std::size_t>(out - utf8));
}

// clang-format off
struct ascii_word { std::string_view utf8; std::string_view ascii; };
constexpr ascii_word ascii_words[] = {
    {"日曜", "Sun"}, {"月曜", "Mon"}, {"火曜", "Tue"}, {"水曜", "Wed"},
    {"木曜", "Thu"}, {"金曜", "Fri"}, {"土曜", "Sat"},
    {"年",   "/"},   {"月",   ""},
};
// clang-format on

// The run's text in ASCII: its ASCII characters, the page's kanji words in English, and "?"
// for any other character.
std::string ascii_of(std::string_view utf8) {
    std::string out;
    std::size_t at = 0;
    while (at < utf8.size()) {
        const auto byte = static_cast<unsigned char>(utf8[at]);
        if (byte < 0x80) {
            out += static_cast<char>(byte == 0x5C ? '\\' : byte);
            ++at;
            continue;
        }
        const ascii_word* word = nullptr;
        for (const ascii_word& w : ascii_words) {
            if (utf8.substr(at).starts_with(w.utf8)) {
                word = &w;
                break;
            }
        }
        if (word != nullptr) {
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

bool has_word_character(const std::vector<glyph>& glyphs, std::size_t first, std::size_t end) {
    for (std::size_t i = first; i < end; ++i) {
        const uint16_t c = glyphs[i].code;
        if (glyphs[i].width_px == 16 || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') ||
            (c >= 'a' && c <= 'z') || c >= 0xA1) {
            return true;
        }
    }
    return false;
}

// The glyphs on the text grid, and a map of the grid cells they cover.
void find_grid_glyphs(const colour_image& image, std::vector<glyph>& glyphs, std::vector<bool>& covered) {
    const glyph_tables& t = tables();
    const int columns = image.width_px / glyph_width_px;
    const int rows = image.height_px / glyph_height_px;
    covered.assign(static_cast<std::size_t>(columns * rows), false);
    for (int row = 0; row < rows; ++row) {
        const int y = row * glyph_height_px;
        for (int column = 0; column < columns; ++column) {
            half_pattern left{};
            uint8_t ink = 0;
            if (!image.cell_at(column, y, left, ink) || ink == 0) continue;
            half_pattern right{};
            uint8_t right_ink = 0;
            if (column + 1 < columns && image.cell_at(column + 1, y, right, right_ink) &&
                (right_ink == ink || right_ink == 0)) {
                full_pattern both{};
                for (std::size_t r = 0; r < 16; ++r) {
                    both[2 * r] = left[r];
                    both[2 * r + 1] = right[r];
                }
                const auto found = t.full.find(both);
                if (found != t.full.end() && found->second != 0xFFFF) {
                    glyphs.push_back({column * glyph_width_px, y, 16, ink, found->second});
                    covered[static_cast<std::size_t>(row * columns + column)] = true;
                    covered[static_cast<std::size_t>(row * columns + column + 1)] = true;
                    ++column;
                    continue;
                }
            }
            const auto found = t.half.find(left);
            if (found != t.half.end() && found->second != 0xFFFF) {
                glyphs.push_back({column * glyph_width_px, y, 8, ink, found->second});
                covered[static_cast<std::size_t>(row * columns + column)] = true;
            }
        }
    }
}

// Day-number digits off the text grid: any row, any byte column, rows 1-13 of the digit and
// background above and below.
void find_loose_digits(const colour_image& image, const std::vector<bool>& covered,
                       std::vector<glyph>& glyphs) {
    const glyph_tables& t = tables();
    const int columns = image.width_px / glyph_width_px;
    const int grid_rows = image.height_px / glyph_height_px;
    for (int bx = 0; bx < columns; ++bx) {
        for (int y = 0; y + glyph_height_px <= image.height_px; ++y) {
            const int top_row = y / glyph_height_px;
            const int bottom_row = std::min(grid_rows - 1, (y + glyph_height_px - 1) / glyph_height_px);
            if (covered[static_cast<std::size_t>(top_row * columns + bx)] ||
                covered[static_cast<std::size_t>(bottom_row * columns + bx)]) {
                continue;
            }
            half_pattern pattern{};
            uint8_t ink = 0;
            if (!image.cell_at(bx, y, pattern, ink) || ink == 0) continue;
            for (unsigned d = 0; d < 10; ++d) {
                if (pattern == t.digits[d]) {
                    glyphs.push_back({bx * glyph_width_px, y, 8, ink, static_cast<uint16_t>('0' + d)});
                    break;
                }
            }
        }
    }
}

// The pixel columns (or rows) of background next to the run, up to 8, outward from it.
void measure_margins(const colour_image& image, text_run& run) {
    const auto background = [&](int x, int y) {
        return image.colours[static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width_px) +
                             static_cast<std::size_t>(x)] == 0;
    };
    const auto column_clear = [&](int x) {
        for (int y = run.y_px; y < run.y_px + run.height_px; ++y)
            if (!background(x, y)) return false;
        return true;
    };
    const auto row_clear = [&](int y) {
        for (int x = run.x_px; x < run.x_px + run.width_px; ++x)
            if (!background(x, y)) return false;
        return true;
    };
    constexpr int most = 8;
    while (run.margin_left_px < most && run.x_px - run.margin_left_px - 1 >= 0 &&
           column_clear(run.x_px - run.margin_left_px - 1)) {
        ++run.margin_left_px;
    }
    while (run.margin_right_px < most && run.x_px + run.width_px + run.margin_right_px < image.width_px &&
           column_clear(run.x_px + run.width_px + run.margin_right_px)) {
        ++run.margin_right_px;
    }
    while (run.margin_top_px < most && run.y_px - run.margin_top_px - 1 >= 0 &&
           row_clear(run.y_px - run.margin_top_px - 1)) {
        ++run.margin_top_px;
    }
    while (run.margin_bottom_px < most && run.y_px + run.height_px + run.margin_bottom_px < image.height_px &&
           row_clear(run.y_px + run.height_px + run.margin_bottom_px)) {
        ++run.margin_bottom_px;
    }
}

}  // namespace

std::vector<text_run> find_text(std::span<const uint8_t> colours, int width_px, int height_px) {
    std::vector<text_run> runs;
    if (width_px < glyph_width_px || height_px < glyph_height_px ||
        colours.size() < static_cast<std::size_t>(width_px) * static_cast<std::size_t>(height_px)) {
        return runs;
    }
    try {
        const colour_image image{colours, width_px, height_px};
        std::vector<glyph> glyphs;
        std::vector<bool> covered;
        find_grid_glyphs(image, glyphs, covered);
        find_loose_digits(image, covered, glyphs);
        std::sort(glyphs.begin(), glyphs.end(), [](const glyph& a, const glyph& b) {
            return a.y_px != b.y_px ? a.y_px < b.y_px : a.x_px < b.x_px;
        });
        for (std::size_t first = 0; first < glyphs.size();) {
            std::size_t end = first + 1;
            while (end < glyphs.size() && glyphs[end].y_px == glyphs[first].y_px &&
                   glyphs[end].colour == glyphs[first].colour &&
                   glyphs[end].x_px == glyphs[end - 1].x_px + glyphs[end - 1].width_px) {
                ++end;
            }
            if (has_word_character(glyphs, first, end)) {
                text_run run{glyphs[first].x_px,
                             glyphs[first].y_px,
                             0,
                             glyph_height_px,
                             glyphs[first].colour,
                             {},
                             0,
                             {}};
                for (std::size_t i = first; i < end; ++i) {
                    const glyph& g = glyphs[i];
                    run.utf8 += g.width_px == 16 ? jis_utf8(g.code) : half_width_utf8(g.code);
                    run.utf8_columns += g.width_px / glyph_width_px;
                    run.width_px += g.width_px;
                }
                run.ascii = ascii_of(run.utf8);
                measure_margins(image, run);
                runs.push_back(std::move(run));
            }
            first = end;
        }
    } catch (const std::bad_alloc&) {
        runs.clear();
    }
    return runs;
}

text_overlay place_text(const std::vector<text_run>& runs, cell_area area, int width_px, int height_px,
                        int terminal_columns, bool utf8) {
    text_overlay overlay;
    if (width_px <= 0 || height_px <= 0 || area.columns <= 0 || area.rows <= 0) return overlay;
    const auto to_column = [&](long long x) {
        return area.column + static_cast<int>(x * area.columns / width_px);
    };
    const auto to_row = [&](long long y) { return area.row + static_cast<int>(y * area.rows / height_px); };
    const auto to_column_end = [&](long long x) {
        return area.column + static_cast<int>((x * area.columns + width_px - 1) / width_px);
    };
    const auto to_row_end = [&](long long y) {
        return area.row + static_cast<int>((y * area.rows + height_px - 1) / height_px);
    };

    struct taken {
        int row, first, end, source_y;  // cells [first, end) of row, for the run at source_y
    };
    std::vector<taken> placed;
    // The first column at or after column where columns cells fit on row with a free cell on
    // either side, or -1; runs of another text row may not be touched at all.
    const auto free_at = [&](int row, int column, int columns, int source_y) {
        for (bool moved = true; moved;) {
            moved = false;
            for (const taken& t : placed) {
                if (t.row != row || column + columns + 1 <= t.first || t.end + 1 <= column) continue;
                if (t.source_y != source_y) return -1;
                column = t.end + 1;
                moved = true;
            }
        }
        return column + columns <= terminal_columns ? column : -1;
    };

    for (const text_run& run : runs) {
        const int first_column = to_column(run.x_px);
        const int end_column = std::max(first_column + 1, to_column_end(run.x_px + run.width_px));
        const int first_row = to_row(run.y_px);
        const int end_row = std::max(first_row + 1, to_row_end(run.y_px + run.height_px));
        // With the cells that lie wholly in the background around the run.
        const int clear_first_column = std::min(first_column, to_column_end(run.x_px - run.margin_left_px));
        const int clear_end_column =
            std::max(end_column, to_column(run.x_px + run.width_px + run.margin_right_px));
        const int clear_first_row = std::min(first_row, to_row_end(run.y_px - run.margin_top_px));
        const int clear_end_row = std::max(end_row, to_row(run.y_px + run.height_px + run.margin_bottom_px));
        overlay.cleared.push_back({clear_first_column, clear_first_row, clear_end_column - clear_first_column,
                                   clear_end_row - clear_first_row});

        const std::string& text = utf8 ? run.utf8 : run.ascii;
        const int columns = utf8 ? run.utf8_columns : static_cast<int>(run.ascii.size());
        if (columns == 0) continue;
        const int middle_row = to_row(run.y_px + run.height_px / 2);
        for (const int row : {middle_row, middle_row + 1, middle_row - 1}) {
            if (row < area.row || row >= area.row + area.rows) continue;
            const int column = free_at(row, first_column, columns, run.y_px);
            if (column < 0) continue;
            placed.push_back({row, column, column + columns, run.y_px});
            overlay.texts.push_back({column, row, text, run.colour});
            break;
        }
    }
    return overlay;
}

}  // namespace selk::terminal
