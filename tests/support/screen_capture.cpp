#include "support/screen_capture.h"

#include <cstddef>

#include "picture/calendar_page.h"
#include "support/test_machine.h"

namespace selk::test {

uint8_t captured_screen::colour(int x, int y) const {
    const auto at = static_cast<std::size_t>(y * plane_stride_bytes + x / 8);
    const int bit = 7 - x % 8;
    uint8_t c = 0;
    for (std::size_t p = 0; p < plane_count; ++p)
        c = static_cast<uint8_t>(c | ((planes[p][at] >> bit) & 1) << p);
    return c;
}

captured_screen capture_page(page_record& page, int* status) {
    captured_screen capture;
    machine& m = vm();
    const int result = draw_calendar_page(m, page);
    if (result == page_status_drawn) {
        capture.planes = m.screen.planes;
        ++capture.key_waits;
        finish_calendar_page(m, page);
    }
    if (status != nullptr) *status = result;
    return capture;
}

captured_screen capture_page(int16_t year, int16_t month, int* status, delta_t_model model) {
    vm().calendar_year = year;
    vm().calendar_month = month;
    page_record page{};
    page.delta_t = model;
    return capture_page(page, status);
}

}  // namespace selk::test
