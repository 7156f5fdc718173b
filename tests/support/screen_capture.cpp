#include "support/screen_capture.h"

#include <cstddef>

#include "picture/calendar_page.h"
#include "platform/keyboard.h"

namespace selk::test {

uint8_t captured_screen::colour(int x, int y) const {
    const auto at = static_cast<std::size_t>(y * plane_stride_bytes + x / 8);
    const int bit = 7 - x % 8;
    uint8_t c = 0;
    for (std::size_t p = 0; p < plane_count; ++p)
        c = static_cast<uint8_t>(c | ((planes[p][at] >> bit) & 1) << p);
    return c;
}

void capture_screen_at_key_wait(captured_screen& capture) {
    set_key_wait_service(
        [](void* context) {
            auto& into = *static_cast<captured_screen*>(context);
            into.planes = screen.planes;
            ++into.key_waits;
            return key_wait_result{};
        },
        &capture);
}

void stop_capturing() { set_key_wait_service(nullptr, nullptr); }

captured_screen capture_page(int16_t year, int16_t month, int* status, delta_t_model model) {
    captured_screen capture;
    page_record page{};
    page.delta_t = model;
    page.calendar_year = year;
    page.calendar_month = month;
    capture_screen_at_key_wait(capture);
    const int result = draw_calendar_page(page);
    stop_capturing();
    if (status != nullptr) *status = result;
    return capture;
}

}  // namespace selk::test
