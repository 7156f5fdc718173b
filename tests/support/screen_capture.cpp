/*
 * The month overloads set the year and month on the shared test machine and hand a fresh record to
 * the record overload, which draws, copies the planes and finishes; colour() later decodes that
 * copy without the machine.
 */
#include "support/screen_capture.h"

#include <cstddef>

#include "frame/frame_pixels.h"
#include "picture/calendar_page.h"
#include "support/test_machine.h"

namespace selk::test {

uint8_t captured_screen::colour(int x, int y) const {
    // The copy's planes as a frame, read as a back end reads one; the palette plays no part.
    selk_frame frame{};
    frame.width_px = screen_width_px;
    frame.height_px = screen_height_px;
    frame.stride_bytes = plane_stride_bytes;
    // The frame only points into this capture's planes, so it is good no longer than they are.
    for (std::size_t p = 0; p < plane_count; ++p) frame.planes[p] = planes[p].data();
    return frame_colour(frame, x, y);
}

captured_screen capture_page(page_record& page, int* status) {
    captured_screen capture;
    machine& m = vm();
    const int result = draw_calendar_page(m, page);
    if (result == page_status_drawn) {
        // Copied before finish_calendar_page, which goes back to text mode; a page not drawn skips
        // both and leaves key_waits at 0.
        capture.planes = m.screen.planes;
        ++capture.key_waits;
        finish_calendar_page(m, page);
    }
    if (status != nullptr) *status = result;
    return capture;
}

captured_screen capture_page(int16_t year, int16_t month, int* status, delta_t_model model) {
    // The month is not put back afterwards.
    vm().calendar_year = year;
    vm().calendar_month = month;
    page_record page{};
    page.delta_t = model;
    return capture_page(page, status);
}

captured_screen capture_named_month(int16_t year, int16_t month, calendar_reform reform) {
    vm().calendar_year = year;
    vm().calendar_month = month;
    page_record page{};
    page.delta_t = delta_t_model::long_term;
    page.calendar = reform;
    // No status is passed, so a failed drawing shows only as key_waits 0.
    return capture_page(page);
}

}  // namespace selk::test
