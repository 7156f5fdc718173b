// Keeps a copy of the emulated screen as it is when the page waits for its key.
#pragma once

#include "platform/screen.h"

#include <array>

namespace selk::testing {

struct captured_screen {
    std::array<plane_bits, plane_count> planes{};
    int key_waits = 0;

    uint8_t colour(int x, int y) const;
};

// Installs a key-wait handler that copies the screen into the capture (and returns at once).
void capture_screen_at_key_wait(captured_screen& capture);
void stop_capturing();

}  // namespace selk::testing
