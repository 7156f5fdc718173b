/*
 * Rewrites text for printing in one pass over its bytes: printable ASCII and well-formed UTF-8
 * characters are copied, and what could act on a terminal goes through append_hex.
 */
#include "process/message_text.h"

#include <array>
#include <cstdint>

#include "process/utf8.h"

namespace selk {
namespace {

void append_hex(std::string& out, uint8_t value) {
    static constexpr std::array<char, 16> digits{'0', '1', '2', '3', '4', '5', '6', '7',
                                                 '8', '9', 'a', 'b', 'c', 'd', 'e', 'f'};
    out += "\\x";
    out += digits[value >> 4];
    out += digits[value & 0x0F];
}

}  // namespace

std::string escaped(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto byte = static_cast<uint8_t>(text[i]);
        if (byte >= 0x20 && byte < 0x7F) {
            out += text[i++];
            continue;
        }
        // Controls and DEL get 0 without asking utf8_length, which would count them as characters
        // of length 1 and let them through.
        const std::size_t length = byte >= 0x80 ? utf8_length(text, i) : 0;
        const bool c1_control = length == 2 && is_c1_control(text, i);
        if (length == 0 || c1_control) {
            // A malformed byte is escaped alone, so E5 41 gives \xe5 and then A.
            const std::size_t count = c1_control ? 2 : 1;
            for (std::size_t k = 0; k < count; ++k) append_hex(out, static_cast<uint8_t>(text[i + k]));
            i += count;
            continue;
        }
        out.append(text.substr(i, length));
        i += length;
    }
    return out;
}

}  // namespace selk
