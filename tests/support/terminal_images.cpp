/*
 * Parses terminal picture data back into values a test can compare. read_sixel walks the image
 * body once, keeping the current register, column and band, and stops with a reason and a byte
 * position at the first thing it does not accept. The base64 decoder stands apart and reports
 * failure only by an empty optional.
 */
#include "support/terminal_images.h"

#include <cstddef>
#include <cstdint>

namespace selk::test {
namespace {

// A decimal number at text[at], moving at past it; none when there is no digit or it is huge.
std::optional<int> read_number(std::string_view text, std::size_t& at) {
    if (at >= text.size() || text[at] < '0' || text[at] > '9') return std::nullopt;
    long value = 0;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
        value = value * 10 + (text[at] - '0');
        // The largest number accepted is 99999999. Testing after each digit keeps value from
        // overflowing, however long the run of digits.
        if (value >= 100000000) return std::nullopt;
    }
    return static_cast<int>(value);
}

bool refuse(std::string& error, std::string reason, std::size_t at) {
    error = std::move(reason) + " (at byte " + std::to_string(at) + ")";
    return false;
}

}  // namespace

bool read_sixel(std::string_view sixel, sixel_picture& out, std::string& error) {
    constexpr std::string_view start = "\033P9;1;0q\"1;1;";
    if (!sixel.starts_with(start) || !sixel.ends_with("\033\\"))
        return refuse(error, "not a sixel image with square pixels ended by ST", 0);
    // The start ends in a semicolon and ST begins with an escape, so the two cannot overlap and
    // the length cannot go below zero.
    const std::string_view body = sixel.substr(start.size(), sixel.size() - start.size() - 2);
    // A terminal would take an escape as the end of the image, so only the final ST may hold one.
    if (const std::size_t escape = body.find('\033'); escape != std::string_view::npos)
        return refuse(error, "an escape inside the image", start.size() + escape);
    std::size_t at = 0;
    const std::optional<int> width = read_number(body, at);
    if (!width || at >= body.size() || body[at++] != ';') return refuse(error, "no raster width", at);
    const std::optional<int> height = read_number(body, at);
    if (!height) return refuse(error, "no raster height", at);
    out = {*width,
           *height,
           std::vector<int>(static_cast<std::size_t>(*width) * static_cast<std::size_t>(*height), -1),
           {}};

    std::map<int, bool> painted;  // the registers that have painted
    int x = 0, band = 0, colour = -1;
    const auto paint = [&](char data, int count) {
        // A sixel carries six pixels in its low bits, the lowest bit on top: ? paints none and ~
        // all six. Any other byte that the loop does not know, a line break for instance, also
        // ends up here and is refused.
        if (data < 0x3F || data > 0x7E) return refuse(error, "not a sixel", at);
        if (colour < 0 || !out.registers.contains(colour))
            return refuse(error, "paint in an undefined register", at);
        // Even a blank sixel (?) counts as painting, so it too bars a later redefinition of the
        // register.
        painted[colour] = true;
        const unsigned bits = static_cast<unsigned>(data - 0x3F);
        for (int k = 0; k < count; ++k, ++x) {
            if (x >= out.width) return refuse(error, "a sixel past the raster's width", at);
            for (int r = 0; r < 6; ++r) {
                if (((bits >> r) & 1u) == 0) continue;
                // The letter A is 0x41, so its bits are 2 and only r = 1 is set; in band 2 that is
                // row 13. In a picture 400 high, band 66 starts at row 396, so there only the top
                // four bits may be set.
                const int y = band * 6 + r;
                if (y >= out.height) return refuse(error, "a sixel past the raster's height", at);
                out.pixels[static_cast<std::size_t>(y * out.width + x)] = colour;
            }
        }
        return true;
    };
    while (at < body.size()) {
        const char c = body[at];
        if (c == '#') {
            ++at;
            const std::optional<int> number = read_number(body, at);
            if (!number || *number > 255) return refuse(error, "no register number 0-255", at);
            colour = *number;
            // A number alone selects a register; with ;2;R;G;B after it, the register is defined
            // and selected as well.
            if (at < body.size() && body[at] == ';') {
                ++at;
                // An absent number compares unequal to 2 too, so both cases are refused here.
                if (read_number(body, at) != 2) return refuse(error, "a colour not in RGB percent", at);
                std::array<int, 3> percent{};
                for (int& channel : percent) {
                    if (at >= body.size() || body[at++] != ';')
                        return refuse(error, "a colour short of a channel", at);
                    const std::optional<int> value = read_number(body, at);
                    if (!value || *value > 100) return refuse(error, "a channel not 0-100 %", at);
                    channel = *value;
                }
                if (painted[colour]) return refuse(error, "a register redefined after it painted", at);
                out.registers[colour] = percent;
            }
        } else if (c == '$' || c == '-') {
            // $ goes back to the left edge of the same band, so another register can paint over
            // it; - goes on to the next band.
            x = 0;
            if (c == '-') ++band;
            ++at;
        } else if (c == '!') {
            ++at;
            const std::optional<int> count = read_number(body, at);
            if (!count || *count == 0 || at >= body.size())
                return refuse(error, "a repeat without a count or a sixel", at);
            // !12~ paints twelve columns of six pixels, just as twelve ~ in a row would.
            if (!paint(body[at++], *count)) return false;
        } else {
            if (!paint(c, 1)) return false;
            ++at;
        }
    }
    return true;
}

std::optional<std::string> decode_base64(std::string_view text) {
    static constexpr std::string_view digits =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    unsigned bits = 0;
    int count = 0;
    bool padded = false;
    for (const char c : text) {
        if (c == '=') {
            padded = true;
            continue;
        }
        const std::size_t value = digits.find(c);
        if (padded || value == std::string_view::npos) return std::nullopt;
        // Old bits are never cleared: they move up and out, and the mask below picks the eight
        // wanted. For SGk= the first two digits give 12 bits, of which the upper eight are H; k
        // brings the four left to ten, which gives i, and the last two bits are dropped.
        bits = (bits << 6) | static_cast<unsigned>(value);
        count += 6;
        if (count >= 8) {
            count -= 8;
            out += static_cast<char>((bits >> count) & 0xFFu);
        }
    }
    return out;
}

}  // namespace selk::test
