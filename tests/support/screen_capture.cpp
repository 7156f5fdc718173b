#include "support/screen_capture.h"

#include "platform/keyboard.h"

#include <cstddef>

namespace selk::testing {

uint8_t captured_screen::colour(int x, int y) const {
    const auto at = static_cast<std::size_t>(y * plane_stride_bytes + x / 8);
    const int bit = 7 - x % 8;
    uint8_t c = 0;
    for (std::size_t p = 0; p < plane_count; ++p) c = static_cast<uint8_t>(c | ((planes[p][at] >> bit) & 1) << p);
    return c;
}

void capture_screen_at_key_wait(captured_screen& capture) {
    set_key_wait_handler(
        [](void* context) {
            auto& into = *static_cast<captured_screen*>(context);
            into.planes = screen.planes;
            ++into.key_waits;
        },
        &capture);
}

void stop_capturing() { set_key_wait_handler(nullptr, nullptr); }

}  // namespace selk::testing
