// The browser's names of keys (KeyboardEvent.key) as the display's key codes (display.h), so
// that the page's keys take the program's own steps.
#pragma once

#include <string_view>

namespace selk {

// "ArrowRight" gives SELK_KEY_RIGHT, "n" gives 'n'; a key with no code of its own SELK_KEY_OTHER.
int key_code_of(std::string_view key);

}  // namespace selk
