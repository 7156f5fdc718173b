/*
 * Turns SDL's key, wheel and button events into the program's key codes by table lookup and
 * integer arithmetic. The three functions are independent and keep no state between events. An
 * empty result means the event counts as no key at all, unlike SELK_KEY_OTHER, which reports a key
 * press without a code of its own.
 */
#include "backends/window/window_input.h"

#include "frame/display.h"

namespace selk::window {
namespace {

// A key whose code is the same whatever the modifiers; keypad Enter is here because Num Lock does
// not change it.
struct named_key {
    SDL_Keycode sym;
    int code;
};

// clang-format off
constexpr named_key navigation_keys[] = {
    {SDLK_RIGHT,    SELK_KEY_RIGHT},     {SDLK_LEFT,     SELK_KEY_LEFT},
    {SDLK_UP,       SELK_KEY_UP},        {SDLK_DOWN,     SELK_KEY_DOWN},
    {SDLK_PAGEUP,   SELK_KEY_PAGE_UP},   {SDLK_PAGEDOWN, SELK_KEY_PAGE_DOWN},
    {SDLK_HOME,     SELK_KEY_HOME},      {SDLK_END,      SELK_KEY_END},
    {SDLK_KP_ENTER, '\r'},
};

// The keypad: with Num Lock on its digit or sign, with it off the key printed beside the digit.
struct keypad_key {
    SDL_Keycode sym;
    int with_num_lock;
    int without_num_lock;
};
constexpr keypad_key keypad_keys[] = {
    {SDLK_KP_0, '0', SELK_KEY_OTHER},    {SDLK_KP_1, '1', SELK_KEY_END},
    {SDLK_KP_2, '2', SELK_KEY_DOWN},     {SDLK_KP_3, '3', SELK_KEY_PAGE_DOWN},
    {SDLK_KP_4, '4', SELK_KEY_LEFT},     {SDLK_KP_5, '5', SELK_KEY_OTHER},
    {SDLK_KP_6, '6', SELK_KEY_RIGHT},    {SDLK_KP_7, '7', SELK_KEY_HOME},
    {SDLK_KP_8, '8', SELK_KEY_UP},       {SDLK_KP_9, '9', SELK_KEY_PAGE_UP},
    {SDLK_KP_PERIOD, '.', SELK_KEY_OTHER},
};

constexpr SDL_Keycode modifier_keys[] = {
    SDLK_LSHIFT, SDLK_RSHIFT, SDLK_LCTRL,    SDLK_RCTRL,   SDLK_LALT,       SDLK_RALT,
    SDLK_LGUI,   SDLK_RGUI,   SDLK_MODE,     SDLK_CAPSLOCK, SDLK_NUMLOCKCLEAR, SDLK_SCROLLLOCK,
};
// clang-format on

}  // namespace

std::optional<int> key_code(const SDL_Keysym& key) {
    // Modifiers must drop out first: their SDL codes lie above the ASCII range, so they would
    // otherwise end as SELK_KEY_OTHER.
    for (const SDL_Keycode modifier : modifier_keys) {
        if (key.sym == modifier) return std::nullopt;
    }
    for (const named_key& named : navigation_keys) {
        if (key.sym == named.sym) return named.code;
    }
    for (const keypad_key& keypad : keypad_keys) {
        if (key.sym == keypad.sym) {
            return (key.mod & KMOD_NUM) != 0 ? keypad.with_num_lock : keypad.without_num_lock;
        }
    }
    // SDL's code for a printable key is the character the key makes without Shift.
    if (key.sym > 0 && key.sym < 127) return static_cast<int>(key.sym);
    // Reached by function keys, Delete (127), an unknown key (0) and characters beyond ASCII.
    return SELK_KEY_OTHER;
}

std::optional<int> wheel_code(const SDL_MouseWheelEvent& wheel) {
    const int flip = wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1 : 1;
    const int down = -wheel.y * flip;  // SDL counts up as positive
    const int right = wheel.x * flip;
    // Vertical movement wins; sideways movement counts only when y is 0. With y = 1, down is -1
    // (left), or 1 (right) when flipped.
    const int forward = down != 0 ? down : right;
    if (forward > 0) return SELK_KEY_RIGHT;
    if (forward < 0) return SELK_KEY_LEFT;
    return std::nullopt;
}

std::optional<int> click_code(const SDL_MouseButtonEvent& button, int picture_left_px, int picture_width_px) {
    if (button.button != SDL_BUTTON_LEFT) return std::nullopt;
    // Negative left of the picture, which the first test takes as left. Multiplying by 3 avoids
    // rounding the thirds: at width 100, 0-33 is left, 34-66 nothing, 67 on right.
    const int across = button.x - picture_left_px;
    if (across * 3 < picture_width_px) return SELK_KEY_LEFT;
    if (across * 3 >= picture_width_px * 2) return SELK_KEY_RIGHT;
    return std::nullopt;
}

}  // namespace selk::window
