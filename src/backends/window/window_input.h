// What a person does in the window, as the program's key codes (display.h): keys, the mouse wheel
// and clicks on the picture. Pure mapping of SDL's events; no window needed.
#pragma once

#include <SDL.h>

#include <optional>

namespace selk::window {

// The code of a pressed key: the arrows, Page Up/Down, Home and End (also on the keypad with
// Num Lock off) as selk_key, a printable key as the ASCII code of the key unshifted ('n' for
// Shift+N), Enter, Tab, Backspace and Escape as their ASCII codes, anything else SELK_KEY_OTHER.
// Nothing for a modifier pressed alone (Shift, Ctrl, Alt, AltGr, the logo keys, the locks): a
// person presses those on the way to another key, not to turn the page.
std::optional<int> key_code(const SDL_Keysym& key);

// Wheel down or right: SELK_KEY_RIGHT (the next page); up or left: SELK_KEY_LEFT. Nothing for a
// turn too small to count.
std::optional<int> wheel_code(const SDL_MouseWheelEvent& wheel);

// A left click on the left third of the picture (or the border left of it): SELK_KEY_LEFT; on
// the right third (or right of it): SELK_KEY_RIGHT. Nothing in the middle third (a click there
// is no key: only keys and closing the window end the page) and nothing for the other buttons.
std::optional<int> click_code(const SDL_MouseButtonEvent& button, int picture_left_px, int picture_width_px);

}  // namespace selk::window
