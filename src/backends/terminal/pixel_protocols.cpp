/*
 * Turns image data into terminal escape strings held in memory. For kitty, a finished PNG is cut
 * into base64 chunks that must be sent in the order returned, because the first carries the
 * image's keys and the last ends the transfer. For sixel, colour numbers become palette
 * definitions followed by bands of six pixel rows, one pass per colour in the band. Enlarging is a
 * separate step that comes before the sixel encoding, whose width and height are those of the
 * enlarged image.
 */
#include "backends/terminal/pixel_protocols.h"

#include <array>
#include <cstdio>
#include <cstring>

namespace selk::terminal {
namespace {

constexpr std::size_t kitty_chunk_base64 = 4096;  // the most kitty takes in one chunk
// 3072 bytes, a multiple of three, so each chunk but the last encodes without padding and fills
// exactly 4096 digits.
constexpr std::size_t kitty_chunk_bytes = kitty_chunk_base64 / 4 * 3;
constexpr std::string_view base64_digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

void append_base64(std::string& out, const uint8_t* bytes, std::size_t count) {
    std::size_t i = 0;
    for (; i + 3 <= count; i += 3) {
        const unsigned word = (unsigned{bytes[i]} << 16) | (unsigned{bytes[i + 1]} << 8) | bytes[i + 2];
        out += base64_digits[(word >> 18) & 63u];
        out += base64_digits[(word >> 12) & 63u];
        out += base64_digits[(word >> 6) & 63u];
        out += base64_digits[word & 63u];
    }
    // One byte left over gives two digits and "==", two bytes give three digits and "=".
    if (i < count) {
        const unsigned second = i + 1 < count ? bytes[i + 1] : 0u;
        const unsigned word = (unsigned{bytes[i]} << 16) | (second << 8);
        out += base64_digits[(word >> 18) & 63u];
        out += base64_digits[(word >> 12) & 63u];
        out += i + 1 < count ? base64_digits[(word >> 6) & 63u] : '=';
        out += '=';
    }
}

// A sixel data character for six bits, repeated count times (with "!count" when shorter).
void append_sixels(std::string& out, unsigned bits, std::size_t count) {
    // Six bits, 0 to 63, map to '?' up to '~'; bits 5 (first and third rows) give 'D'.
    const char c = static_cast<char>(0x3F + bits);
    // From four on the repeat form is shorter: "!4D" is three bytes against four, while at three
    // both are equal.
    if (count > 3) {
        out += '!';
        out += std::to_string(count);
        out += c;
    } else {
        out.append(count, c);
    }
}

// A colour channel in whole percent, rounded: what the terminal turns back nearest to value.
unsigned percent_of(uint8_t value) { return (unsigned{value} * 100u + 127u) / 255u; }

}  // namespace

std::vector<std::string> kitty_image(std::span<const uint8_t> png) {
    std::vector<std::string> chunks;
    const std::size_t total = png.size();
    if (total == 0) return chunks;
    chunks.reserve(total / kitty_chunk_bytes + 1);
    for (std::size_t start = 0; start < total; start += kitty_chunk_bytes) {
        const std::size_t count = std::min(kitty_chunk_bytes, total - start);
        // For 7000 bytes the chunks hold 3072, 3072 and 856, marked m=1, m=1 and m=0.
        const bool last = start + count >= total;
        std::string chunk;
        chunk.reserve(kitty_chunk_base64 + 96);
        if (start == 0) {
            char keys[160];
            std::snprintf(keys, sizeof keys, "\033_Ga=T,f=100,i=%u,p=%u,q=2,C=1,m=%d;", kitty_image_id,
                          kitty_placement_id, last ? 0 : 1);
            chunk = keys;
        } else {
            chunk = last ? "\033_Gm=0;" : "\033_Gm=1;";
        }
        append_base64(chunk, png.data() + start, count);
        chunk += "\033\\";
        chunks.push_back(std::move(chunk));
    }
    return chunks;
}

std::string kitty_delete() { return "\033_Ga=d,d=I,i=" + std::to_string(kitty_image_id) + ",q=2\033\\"; }

std::string sixel_image(std::span<const uint8_t> colours, int width_px, int height_px,
                        const uint8_t (&palette)[16][3]) {
    const auto width = static_cast<std::size_t>(width_px);
    const auto height = static_cast<std::size_t>(height_px);
    std::string out;
    if (width == 0 || height == 0 || colours.size() < width * height) return out;

    // DCS P1=9 (square pixels) P2=1 (bits 0 leave what is there) q, then the raster size.
    out = "\033P9;1;0q\"1;1;" + std::to_string(width) + ";" + std::to_string(height);
    // Only colours that occur are defined. The mask keeps each index inside the 16 entries, here
    // and in the passes below.
    std::array<bool, 16> used{};
    for (std::size_t i = 0; i < width * height; ++i) used[colours[i] & 15u] = true;
    for (unsigned c = 0; c < 16; ++c) {
        if (!used[c]) continue;
        char definition[48];
        std::snprintf(definition, sizeof definition, "#%u;2;%u;%u;%u", c, percent_of(palette[c][0]),
                      percent_of(palette[c][1]), percent_of(palette[c][2]));
        out += definition;
    }

    // One entry a column for the colour being drawn; bit 0 is the band's top row.
    std::vector<uint8_t> bits(width);
    for (std::size_t band = 0; band < height; band += 6) {
        const std::size_t rows = std::min<std::size_t>(6, height - band);
        std::array<bool, 16> in_band{};
        for (std::size_t r = 0; r < rows; ++r) {
            const uint8_t* row = colours.data() + (band + r) * width;
            for (std::size_t x = 0; x < width; ++x) in_band[row[x] & 15u] = true;
        }
        bool first_colour = true;
        // The passes overlay one another: a column's zero bits leave the pixels of earlier colours
        // alone.
        for (unsigned c = 0; c < 16; ++c) {
            if (!in_band[c]) continue;
            std::fill(bits.begin(), bits.end(), uint8_t{0});
            for (std::size_t r = 0; r < rows; ++r) {
                const uint8_t* row = colours.data() + (band + r) * width;
                for (std::size_t x = 0; x < width; ++x) {
                    if ((row[x] & 15u) == c) bits[x] = static_cast<uint8_t>(bits[x] | (1u << r));
                }
            }
            if (!first_colour) out += '$';  // back to the band's start for the next colour
            first_colour = false;
            out += '#';
            out += std::to_string(c);
            std::size_t end = width;
            while (end > 0 && bits[end - 1] == 0) --end;  // nothing to draw after the last bit
            // Empty columns before end are still written, as '?', since they move the position
            // along. Columns 1 1 1 1 1 0 0 become "!5@".
            for (std::size_t x = 0; x < end;) {
                std::size_t run = 1;
                while (x + run < end && bits[x + run] == bits[x]) ++run;
                append_sixels(out, bits[x], run);
                x += run;
            }
        }
        // Moves down to the next band, so none follows the last: a height of 12 gets one, after
        // the first band.
        if (band + 6 < height) out += '-';
    }
    out += "\033\\";
    return out;
}

// colours must hold width_px * height_px bytes and must not view out's own storage, which the
// resize may move.
void scale_colours(std::span<const uint8_t> colours, int width_px, int height_px, int scale,
                   std::vector<uint8_t>& out) {
    const auto width = static_cast<std::size_t>(width_px);
    const auto s = static_cast<std::size_t>(scale);
    const std::size_t scaled_width = width * s;
    out.resize(scaled_width * static_cast<std::size_t>(height_px) * s);
    for (std::size_t y = 0; y < static_cast<std::size_t>(height_px); ++y) {
        uint8_t* first = out.data() + y * s * scaled_width;
        const uint8_t* source = colours.data() + y * width;
        for (std::size_t x = 0; x < width; ++x) std::memset(first + x * s, source[x], s);
        // The first of the s rows is built pixel by pixel and then copied: at scale 3 the row 1 4
        // becomes 111444, copied twice below.
        for (std::size_t k = 1; k < s; ++k) std::memcpy(first + k * scaled_width, first, scaled_width);
    }
}

}  // namespace selk::terminal
