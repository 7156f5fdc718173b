// font_rom_gen: writes the font ROM tables as C++ source from two bitmap fonts.
//
//   font_rom_gen HALF_WIDTH_FONT JIS_FONT OUTPUT.cpp [--keep-half=CODE,...] [--keep-jis=CODE,...]
//
// HALF_WIDTH_FONT is an 8 x 16 font encoded by its 8-bit codes (JIS X 0201: ASCII / JIS-Roman and
// half-width katakana), JIS_FONT a 16 x 16 font encoded by JIS X 0208 codes (2121h-7E7Eh), both in
// any format FreeType reads (gzip'd PCF included). Each glyph is rendered in monochrome and placed
// in its cell by the font's ascent and the glyph's bitmap offsets, so baselines line up as the font
// draws them; ink outside the cell is dropped. The output is written beside OUTPUT and renamed
// into place, so an interrupted run never leaves a half-written table. With --keep-half (hex
// codes, e.g. 20,30) and --keep-jis (hex JIS codes, e.g. 472F,376E) only those glyphs are kept
// and every other one is left out, as if the font had none: the web page, which draws only its
// heading, its weekday row and its digits, ships tables that are almost all zeros and pack to
// almost nothing. Exit status 0 on success,
// 1 with a message on stderr otherwise.

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "platform/font_rom_data.h"

namespace {

namespace data = selk::font_rom_data;

// One glyph cell: width_bytes * 8 pixels across, 16 rows, row-major, most significant bit left.
struct cell_format {
    int width_bytes;
    int height_px;
};

constexpr cell_format half_width_cell{1, 16};
constexpr cell_format jis_cell{2, 16};

// A font open in FreeType; closes itself.
struct font_face {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    font_face() = default;
    font_face(const font_face&) = delete;
    font_face& operator=(const font_face&) = delete;
    ~font_face() {
        if (face != nullptr) FT_Done_Face(face);
        if (library != nullptr) FT_Done_FreeType(library);
    }
};

// Opens the font, selects its first bitmap strike and the charmap that carries the font's own
// codes. Returns false with a message on failure.
bool open_font(const char* path, font_face& font) {
    if (FT_Init_FreeType(&font.library) != 0) {
        std::fprintf(stderr, "font_rom_gen: cannot start FreeType\n");
        return false;
    }
    if (FT_New_Face(font.library, path, 0, &font.face) != 0) {
        std::fprintf(stderr, "font_rom_gen: cannot read font %s\n", path);
        return false;
    }
    if (font.face->num_fixed_sizes > 0 && FT_Select_Size(font.face, 0) != 0) {
        std::fprintf(stderr, "font_rom_gen: cannot select the bitmap size of %s\n", path);
        return false;
    }
    if (font.face->num_charmaps < 1 || FT_Set_Charmap(font.face, font.face->charmaps[0]) != 0) {
        std::fprintf(stderr, "font_rom_gen: %s has no character map\n", path);
        return false;
    }
    return true;
}

// Renders glyph `index` and ors its ink into `cell` (format `fmt`), the cell's row 0 lying
// `ascent_px` above the baseline. Returns false when FreeType cannot render it.
bool render_into_cell(FT_Face face, FT_UInt index, int ascent_px, cell_format fmt, uint8_t* cell) {
    if (FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_MONOCHROME | FT_LOAD_TARGET_MONO) != 0)
        return false;
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    if (bitmap.pixel_mode != FT_PIXEL_MODE_MONO) return false;
    const int cell_width_px = fmt.width_bytes * 8;
    const int top_row = ascent_px - slot->bitmap_top;
    for (int r = 0; r < static_cast<int>(bitmap.rows); ++r) {
        const int y = top_row + r;
        if (y < 0 || y >= fmt.height_px) continue;
        const unsigned char* src = bitmap.buffer + static_cast<std::ptrdiff_t>(r) * bitmap.pitch;
        for (int c = 0; c < static_cast<int>(bitmap.width); ++c) {
            const int x = slot->bitmap_left + c;
            if (x < 0 || x >= cell_width_px) continue;
            if ((src[c / 8] & (0x80 >> (c % 8))) == 0) continue;
            cell[y * fmt.width_bytes + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
        }
    }
    return true;
}

// The font's ascent in pixels at its selected strike.
int ascent_px(FT_Face face) { return static_cast<int>(face->size->metrics.ascender / 64); }

// Renders every glyph of the font at `path` into the cell that `cell_of(code)` gives, skipping
// codes it gives nullptr for. Returns the number of glyphs placed, or -1.
template <typename CellOf>
int read_font(const char* path, cell_format fmt, CellOf cell_of) {
    font_face font;
    if (!open_font(path, font)) return -1;
    const int ascent = ascent_px(font.face);
    int placed = 0;
    FT_UInt index = 0;
    for (FT_ULong code = FT_Get_First_Char(font.face, &index); index != 0;
         code = FT_Get_Next_Char(font.face, code, &index)) {
        uint8_t* cell = cell_of(code);
        if (cell == nullptr) continue;
        if (!render_into_cell(font.face, index, ascent, fmt, cell)) {
            std::fprintf(stderr, "font_rom_gen: cannot render code %lXh of %s\n", code, path);
            return -1;
        }
        ++placed;
    }
    return placed;
}

// Fills the 256 half-width cells from the font. Returns the number of glyphs placed, or -1.
int read_half_width(const char* path, std::vector<uint8_t>& table) {
    return read_font(path, half_width_cell, [&](FT_ULong code) -> uint8_t* {
        if (code >= data::half_width_codes) return nullptr;
        return table.data() + code * data::half_width_bytes;
    });
}

// Fills the 94 x 94 JIS cells and their presence flags. Returns the glyphs placed, or -1.
int read_jis(const char* path, std::vector<uint8_t>& table, std::vector<uint8_t>& present) {
    return read_font(path, jis_cell, [&](FT_ULong code) -> uint8_t* {
        const FT_ULong row = code >> 8;
        const FT_ULong col = code & 0xFF;
        if (row < 0x21 || row > 0x7E || col < 0x21 || col > 0x7E) return nullptr;
        const std::size_t slot = (row - 0x21) * data::jis_side + (col - 0x21);
        present[slot] = 1;
        return table.data() + slot * data::jis_bytes;
    });
}

// True when the cell holds any ink.
bool has_ink(const uint8_t* cell, std::size_t bytes) {
    for (std::size_t i = 0; i < bytes; ++i)
        if (cell[i] != 0) return true;
    return false;
}

// Writes `count` bytes as decimal numbers, `per_line` to a line, each line ended by `label(i)`.
template <typename Label>
void write_bytes(std::FILE* out, const uint8_t* bytes, std::size_t count, std::size_t per_line, Label label) {
    for (std::size_t i = 0; i < count; i += per_line) {
        for (std::size_t k = 0; k < per_line && i + k < count; ++k)
            std::fprintf(out, "%u,", static_cast<unsigned>(bytes[i + k]));
        std::fprintf(out, "%s\n", label(i / per_line).c_str());
    }
}

// Strips the directory part of a path, for the generated file's header line.
std::string base_name(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool write_source(const std::string& output, const std::string& half_font, const std::string& jis_font,
                  const std::vector<uint8_t>& half, const std::vector<uint8_t>& jis,
                  const std::vector<uint8_t>& present) {
    const std::string temporary = output + ".tmp";
    std::FILE* out = std::fopen(temporary.c_str(), "w");
    if (out == nullptr) {
        std::fprintf(stderr, "font_rom_gen: cannot write %s\n", temporary.c_str());
        return false;
    }
    std::fprintf(out,
                 "// Generated by font_rom_gen from %s and %s. Do not edit.\n"
                 "#include \"platform/font_rom_data.h\"\n\n"
                 "namespace selk::font_rom_data {\n\n",
                 base_name(half_font).c_str(), base_name(jis_font).c_str());
    auto half_label = [](std::size_t code) {
        char text[32];
        std::snprintf(text, sizeof text, " // %02zX", code);
        return std::string(text);
    };
    auto jis_label = [](std::size_t slot) {
        char text[32];
        std::snprintf(text, sizeof text, " // %02zX%02zX", 0x21 + slot / data::jis_side,
                      0x21 + slot % data::jis_side);
        return std::string(text);
    };
    auto row_label = [](std::size_t row) {
        char text[32];
        std::snprintf(text, sizeof text, " // %02zX", 0x21 + row);
        return std::string(text);
    };
    std::fprintf(out, "const uint8_t half_width[half_width_codes * half_width_bytes] = {\n");
    write_bytes(out, half.data(), half.size(), data::half_width_bytes, half_label);
    std::fprintf(out, "};\n\nconst uint8_t jis[jis_codes * jis_bytes] = {\n");
    write_bytes(out, jis.data(), jis.size(), data::jis_bytes, jis_label);
    std::fprintf(out, "};\n\nconst uint8_t jis_present[jis_codes] = {\n");
    write_bytes(out, present.data(), present.size(), data::jis_side, row_label);
    std::fprintf(out, "};\n\n}  // namespace selk::font_rom_data\n");
    const bool written = std::ferror(out) == 0;
    if (std::fclose(out) != 0 || !written) {
        std::fprintf(stderr, "font_rom_gen: error writing %s\n", temporary.c_str());
        std::remove(temporary.c_str());
        return false;
    }
    if (std::rename(temporary.c_str(), output.c_str()) != 0) {
        std::fprintf(stderr, "font_rom_gen: cannot rename %s to %s\n", temporary.c_str(), output.c_str());
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

// The codes named by "PREFIX" + hex codes of `digits` digits separated by commas ("472F,376E"),
// or nothing when the argument is not that.
std::optional<std::vector<unsigned long>> kept_codes(const std::string& argument, const std::string& prefix,
                                                     std::size_t digits) {
    if (argument.rfind(prefix, 0) != 0) return std::nullopt;
    std::vector<unsigned long> codes;
    std::size_t at = prefix.size();
    while (at < argument.size()) {
        std::size_t end = argument.find(',', at);
        if (end == std::string::npos) end = argument.size();
        const std::string code = argument.substr(at, end - at);
        char* stop = nullptr;
        const unsigned long value = std::strtoul(code.c_str(), &stop, 16);
        if (code.size() != digits || *stop != '\0') return std::nullopt;
        codes.push_back(value);
        at = end + 1;
    }
    return codes;
}

// The JIS slot of a JIS code, or nothing for a code outside 2121h-7E7Eh.
std::optional<std::size_t> jis_slot(unsigned long code) {
    const unsigned long row = code >> 8, cell = code & 0xFF;
    if (row < 0x21 || row > 0x7E || cell < 0x21 || cell > 0x7E) return std::nullopt;
    return (row - 0x21) * data::jis_side + (cell - 0x21);
}

// Leaves only the glyphs of `slots` (of `bytes` bytes each) in `glyphs`; returns how many had ink
// or were present.
int keep_only(std::vector<uint8_t>& glyphs, std::vector<uint8_t>* present,
              const std::vector<std::size_t>& slots, std::size_t bytes) {
    std::vector<uint8_t> kept(glyphs.size(), 0);
    std::vector<uint8_t> kept_present(present != nullptr ? present->size() : 0, 0);
    int count = 0;
    for (const std::size_t slot : slots) {
        const auto from = glyphs.begin() + static_cast<std::ptrdiff_t>(slot * bytes);
        if (present != nullptr) {
            if ((*present)[slot] == 0 || kept_present[slot] != 0) continue;
            kept_present[slot] = 1;
        }
        std::copy_n(from, bytes, kept.begin() + static_cast<std::ptrdiff_t>(slot * bytes));
        ++count;
    }
    glyphs.swap(kept);
    if (present != nullptr) present->swap(kept_present);
    return count;
}

}  // namespace

int main(int argc, char** argv) {
    std::optional<std::vector<std::size_t>> kept_half;
    std::optional<std::vector<std::size_t>> kept_jis;
    bool usable = argc >= 4;
    for (int i = 4; i < argc && usable; ++i) {
        const std::string argument = argv[i];
        if (const auto codes = kept_codes(argument, "--keep-half=", 2)) {
            kept_half.emplace(codes->begin(), codes->end());
        } else if (const auto jis_codes = kept_codes(argument, "--keep-jis=", 4)) {
            kept_jis.emplace();
            for (const unsigned long code : *jis_codes) {
                const std::optional<std::size_t> slot = jis_slot(code);
                if (!slot)
                    usable = false;
                else
                    kept_jis->push_back(*slot);
            }
        } else {
            usable = false;
        }
    }
    if (!usable) {
        std::fprintf(stderr,
                     "usage: font_rom_gen HALF_WIDTH_FONT JIS_FONT OUTPUT.cpp [--keep-half=CODE,...] "
                     "[--keep-jis=CODE,...]\n");
        return 1;
    }
    std::vector<uint8_t> half(data::half_width_codes * data::half_width_bytes, 0);
    std::vector<uint8_t> jis(data::jis_codes * data::jis_bytes, 0);
    std::vector<uint8_t> present(data::jis_codes, 0);

    int half_count = read_half_width(argv[1], half);
    int jis_count = read_jis(argv[2], jis, present);
    if (half_count < 0 || jis_count < 0) return 1;

    // A font that reads but maps no codes the way we expect (a Unicode-encoded font, say) would
    // give an empty ROM; refuse it rather than build a program with blank text.
    const uint8_t* digit_zero = half.data() + '0' * data::half_width_bytes;
    const std::size_t year_slot = (0x47 - 0x21) * data::jis_side + (0x2F - 0x21);  // JIS 472Fh
    if (!has_ink(digit_zero, data::half_width_bytes) || present[year_slot] == 0 ||
        !has_ink(jis.data() + year_slot * data::jis_bytes, data::jis_bytes)) {
        std::fprintf(stderr,
                     "font_rom_gen: the fonts lack the digit 0 or JIS 472Fh; are they encoded "
                     "by JIS X 0201 and JIS X 0208 codes?\n");
        return 1;
    }
    if (kept_half) half_count = keep_only(half, nullptr, *kept_half, data::half_width_bytes);
    if (kept_jis) jis_count = keep_only(jis, &present, *kept_jis, data::jis_bytes);
    if (!write_source(argv[3], argv[1], argv[2], half, jis, present)) return 1;
    std::printf("font_rom_gen: %d half-width and %d JIS glyphs\n", half_count, jis_count);
    return 0;
}
