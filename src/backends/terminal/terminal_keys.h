// The bytes a terminal sends for a key press, turned into the program's key codes (display.h):
// arrows, Page Up/Down, Home and End in their CSI and SS3 forms, printable bytes as themselves,
// and every other complete sequence as one SELK_KEY_OTHER. No terminal I/O here.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace selk::terminal {

struct decoded_key {
    int key;             // an ASCII code (1-126) or a selk_key
    std::size_t length;  // the bytes it took
    bool reply = false;  // a terminal's answer to a question (one that came late), no key
};

// The first key in bytes. nullopt when bytes is empty, or when it holds only the start of a
// sequence and more_may_follow (the caller then waits a little for the rest and asks again with
// more_may_follow false: ESC alone is the Escape key, a cut sequence is SELK_KEY_OTHER).
// Device attribute, window size and graphics replies, and any APC, DCS or OSC string, are
// marked reply.
std::optional<decoded_key> decode_key(std::string_view bytes, bool more_may_follow);

}  // namespace selk::terminal
