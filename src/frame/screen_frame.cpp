#include "frame/screen_frame.h"

#if !SELK_FRAMES_WITHOUT_TEXT
#include <iconv.h>
#endif

#include <string_view>

#include "platform/machine.h"
#include "platform/shift_jis.h"

namespace selk {

#if SELK_FRAMES_WITHOUT_TEXT
// The web page's frames carry no text runs (frame_text_none.cpp): nothing to convert.
void text_of_screen(const machine&, frame_text& out) { out.clear(); }
#else
namespace {

// The UTF-8 of a half-width code of the font (JIS X 0201: yen and overline where ASCII has
// backslash and tilde; half-width katakana at A1h-DFh); "?" for a code the set lacks.
std::string half_width_utf8(uint8_t code) {
    if (code == 0x5C) return "\u00A5";
    if (code == 0x7E) return "\u203E";
    if (code < 0x80) return std::string(1, static_cast<char>(code));
    if (!is_half_width_katakana(code)) return "?";
    const std::array<char, 3> utf8 = half_width_katakana_utf8(code);
    return {utf8.begin(), utf8.end()};
}

// The kanji of the page's own words, so that a page needs no converter.
// clang-format off
struct known_kanji { uint16_t jis; std::string_view utf8; };
constexpr known_kanji page_kanji[] = {
    {0x472F, "年"}, {0x376E, "月"}, {0x467C, "日"}, {0x4D4B, "曜"}, {0x3250, "火"},
    {0x3F65, "水"}, {0x4C5A, "木"}, {0x3662, "金"}, {0x455A, "土"},
};
// clang-format on

// JIS X 0208 codes to UTF-8: the page's kanji from the table, any other through its EUC-JP bytes
// (the converter opened at the first such character).
class jis_converter {
public:
    jis_converter() = default;
    jis_converter(const jis_converter&) = delete;
    jis_converter& operator=(const jis_converter&) = delete;
    ~jis_converter() {
        if (handle_ != invalid()) iconv_close(handle_);
    }

    // The character, or "?" when iconv does not know it.
    std::string utf8(uint16_t code) {
        for (const known_kanji& k : page_kanji)
            if (k.jis == code) return std::string(k.utf8);
        if (!opened_) {
            opened_ = true;
            handle_ = iconv_open("UTF-8", "EUC-JP");
        }
        if (handle_ == invalid()) return "?";
        char euc[2] = {static_cast<char>((code >> 8) | 0x80), static_cast<char>((code & 0xFF) | 0x80)};
        char utf8[8] = {};
        char* in = euc;
        char* out = utf8;
        std::size_t in_left = 2;
        std::size_t out_left = sizeof utf8;
        iconv(handle_, nullptr, nullptr, nullptr, nullptr);
        if (iconv(handle_, &in, &in_left, &out, &out_left) == static_cast<std::size_t>(-1)) return "?";
        return std::string(utf8, static_cast<std::size_t>(out - utf8));
    }

private:
    static iconv_t invalid() { return reinterpret_cast<iconv_t>(-1); }
    bool opened_ = false;
    iconv_t handle_ = invalid();
};

}  // namespace

void text_of_screen(const machine& m, frame_text& out) {
    out.clear();
    if (m.screen.texts.empty()) return;
    jis_converter jis;
    for (const screen_text& word : m.screen.texts) {
        frame_text::run converted{word.x_px, word.y_px, word.width_px, word.height_px, word.colour, {},
                                  0,         {}};
        const std::string_view bytes = word.shift_jis;
        for (std::size_t i = 0; i < bytes.size();) {
            const auto byte = static_cast<uint8_t>(bytes[i]);
            if (is_shift_jis_lead_byte(byte) && i + 1 < bytes.size()) {
                converted.utf8 += jis.utf8(shift_jis_to_jis(byte, static_cast<uint8_t>(bytes[i + 1])));
                converted.utf8_columns += 2;
                i += 2;
            } else {
                converted.utf8 += half_width_utf8(byte);
                converted.utf8_columns += 1;
                i += 1;
            }
        }
        converted.ascii = ascii_of(converted.utf8);
        out.add(std::move(converted));
    }
}
#endif

selk_frame frame_of_screen(const machine& m) {
    selk_frame frame{};
    frame.width_px = screen_width_px;
    frame.height_px = screen_height_px;
    frame.stride_bytes = plane_stride_bytes;
    for (int p = 0; p < plane_count; ++p) frame.planes[p] = m.screen.planes[static_cast<size_t>(p)].data();
    const auto palette = palette_rgb8(m);
    for (size_t c = 0; c < palette.size(); ++c) {
        frame.palette[c][0] = palette[c].red;
        frame.palette[c][1] = palette[c].green;
        frame.palette[c][2] = palette[c].blue;
    }
    return frame;
}

selk_frame frame_of_screen(const machine& m, frame_text& text) {
    selk_frame frame = frame_of_screen(m);
    text_of_screen(m, text);
    text.attach(frame);
    return frame;
}

}  // namespace selk
