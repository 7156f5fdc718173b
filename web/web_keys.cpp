/*
 * Maps a browser's key name to a display key code by trying the named keys first, then single
 * characters.
 */
#include "web_keys.h"

#include <array>
#include <utility>

#include "frame/display.h"

namespace selk {
namespace {

constexpr std::array<std::pair<std::string_view, int>, 8> named_keys{{
    {"ArrowRight", SELK_KEY_RIGHT},
    {"ArrowLeft", SELK_KEY_LEFT},
    {"ArrowUp", SELK_KEY_UP},
    {"ArrowDown", SELK_KEY_DOWN},
    {"PageUp", SELK_KEY_PAGE_UP},
    {"PageDown", SELK_KEY_PAGE_DOWN},
    {"Home", SELK_KEY_HOME},
    {"End", SELK_KEY_END},
}};

}  // namespace

int key_code_of(std::string_view key) {
    for (const auto& [name, code] : named_keys)
        if (key == name) return code;
    // A printable ASCII character is its own code.
    if (key.size() == 1 && key[0] > ' ' && key[0] < 0x7f) return key[0];
    // Space, "Enter" and characters outside ASCII, which take more than one byte in UTF-8, end
    // here.
    return SELK_KEY_OTHER;
}

}  // namespace selk
