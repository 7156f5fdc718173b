// Keeps a copy of the emulated screen as it is when the page waits for its key.
#pragma once

#include <array>

#include "picture/page_record.h"
#include "platform/screen.h"

namespace selk::test {

struct captured_screen {
    std::array<plane_bits, plane_count> planes{};
    int key_waits = 0;

    uint8_t colour(int x, int y) const;
};

// Installs a key-wait service that copies the screen into the capture (and returns at once).
void capture_screen_at_key_wait(captured_screen& capture);
void stop_capturing();

// Draws the page of the month in this process and returns the screen as it was at the key
// wait; status (when given) gets the page's result. Delta T is the page's own unless the
// long-term model of the months the options name is asked for.
captured_screen capture_page(int16_t year, int16_t month, int* status = nullptr,
                             delta_t_model model = delta_t_model::own);

}  // namespace selk::test
