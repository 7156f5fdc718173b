#include "backends/terminal/terminal_keys.h"

#include "frame/display.h"

namespace selk::terminal {
namespace {

constexpr char escape = '\033';
// A sequence longer than this is no key a terminal sends: it is taken as one unknown key.
constexpr std::size_t longest_sequence = 32;

// The key of a CSI sequence's final byte, with the first parameter for the "~" forms.
int csi_key(char final_byte, int first_parameter) {
    switch (final_byte) {
        case 'A':
            return SELK_KEY_UP;
        case 'B':
            return SELK_KEY_DOWN;
        case 'C':
            return SELK_KEY_RIGHT;
        case 'D':
            return SELK_KEY_LEFT;
        case 'H':
            return SELK_KEY_HOME;
        case 'F':
            return SELK_KEY_END;
        case '~':
            break;
        default:
            return SELK_KEY_OTHER;
    }
    // clang-format off
    switch (first_parameter) {
        case 1: case 7: return SELK_KEY_HOME;
        case 4: case 8: return SELK_KEY_END;
        case 5:         return SELK_KEY_PAGE_UP;
        case 6:         return SELK_KEY_PAGE_DOWN;
        default:        return SELK_KEY_OTHER;
    }
    // clang-format on
}

// The length of the UTF-8 sequence that begins with lead (1 for a stray byte).
std::size_t utf8_length(unsigned char lead) {
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    if (lead >= 0xE0) return lead <= 0xEF ? 3 : 1;
    if (lead >= 0xC2) return 2;
    return 1;
}

// What a cut sequence becomes: nothing yet while more may follow, else one unknown key.
std::optional<decoded_key> incomplete(std::size_t length, bool more_may_follow) {
    if (more_may_follow && length < longest_sequence) return std::nullopt;
    return decoded_key{SELK_KEY_OTHER, length};
}

// True for the final bytes of the replies the program's questions get: DA1 "c", the sizes
// "t", XTSMGRAPHICS "S" (with "?"), a cursor position "R" with parameters.
bool is_reply(std::string_view sequence, char final_byte) {
    const bool marked = sequence.size() > 2 && sequence[2] == '?';
    return (marked && (final_byte == 'c' || final_byte == 'S')) || final_byte == 't' ||
           (final_byte == 'R' && sequence.size() > 3);
}

std::optional<decoded_key> decode_csi(std::string_view bytes, bool more_may_follow) {
    // ESC [ parameters (0x30-0x3F) intermediates (0x20-0x2F) final (0x40-0x7E)
    int first_parameter = 0;
    bool in_first = true;
    for (std::size_t i = 2; i < bytes.size() && i < longest_sequence; ++i) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c >= '0' && c <= '9' && in_first) {
            first_parameter = first_parameter * 10 + (c - '0');
        } else if (c >= 0x30 && c <= 0x3F) {
            in_first = false;
        } else if (c >= 0x20 && c <= 0x2F) {
            in_first = false;
        } else if (c >= 0x40 && c <= 0x7E) {
            const auto final_byte = static_cast<char>(c);
            return decoded_key{csi_key(final_byte, first_parameter), i + 1,
                               is_reply(bytes.substr(0, i + 1), final_byte)};
        } else {
            return decoded_key{SELK_KEY_OTHER, i};  // not a sequence byte: the sequence ends here
        }
    }
    return incomplete(bytes.size(), more_may_follow);
}

std::optional<decoded_key> decode_ss3(std::string_view bytes, bool more_may_follow) {
    if (bytes.size() < 3) return incomplete(bytes.size(), more_may_follow);
    const char final_byte = bytes[2];
    const int key = final_byte == 'H' || final_byte == 'F' || (final_byte >= 'A' && final_byte <= 'D')
                        ? csi_key(final_byte, 0)
                        : SELK_KEY_OTHER;
    return decoded_key{key, 3};
}

}  // namespace

std::optional<decoded_key> decode_key(std::string_view bytes, bool more_may_follow) {
    if (bytes.empty()) return std::nullopt;
    const auto first = static_cast<unsigned char>(bytes[0]);
    if (first != escape) {
        if (first >= 1 && first <= 126) return decoded_key{first, 1};
        const std::size_t length = first >= 0x80 ? utf8_length(first) : 1;
        if (bytes.size() < length) return incomplete(bytes.size(), more_may_follow);
        return decoded_key{SELK_KEY_OTHER, length};
    }
    if (bytes.size() == 1) {
        if (more_may_follow) return std::nullopt;
        return decoded_key{escape, 1};
    }
    if (bytes[1] == '[') return decode_csi(bytes, more_may_follow);
    if (bytes[1] == 'O') return decode_ss3(bytes, more_may_follow);
    if (bytes[1] == escape) return decoded_key{escape, 1};  // Escape pressed twice
    if (bytes[1] == '_' || bytes[1] == 'P' || bytes[1] == ']') {
        // A string up to ST or BEL: only terminals send these, never keys.
        for (std::size_t i = 2; i < bytes.size(); ++i) {
            if (bytes[i] == '\a') return decoded_key{SELK_KEY_OTHER, i + 1, true};
            if (bytes[i] == escape && i + 1 < bytes.size() && bytes[i + 1] == '\\')
                return decoded_key{SELK_KEY_OTHER, i + 2, true};
        }
        if (more_may_follow && bytes.size() < 4096) return std::nullopt;
        return decoded_key{SELK_KEY_OTHER, bytes.size(), true};
    }
    return decoded_key{SELK_KEY_OTHER, 2};  // Alt with a key
}

}  // namespace selk::terminal
