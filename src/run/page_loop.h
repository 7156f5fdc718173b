// The pictures of a run, one at a time, for the front end that shows them.
//
// A picture is one page, or with --months a poster of several pages side by side. The loop draws
// a picture up to its key wait and hands it over (picture_source.h); the front end shows it,
// waits for a key (or for whatever else ends the wait) and hands back what ended it. The loop
// then runs what follows the wait (the return to text mode) and, while browsing, draws the month
// the key steps to. loop.result() then gives the pages' status and what ended the last wait.
//
// The machine's console collects what the pages print; the front end takes those bytes after
// each call (take_console_bytes) and decides where they go. A poster's pages before the last are
// copied into their tiles and finished at once; only the whole picture waits for a key. A
// poster's places past the end of the calendar stay black, and the picture waits at the last page
// really drawn. A picture that comes back unchanged is waited on again, not shown anew.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "calendar/calendar_reform.h"
#include "calendar/delta_t.h"
#include "calendar/local_evening.h"
#include "calendar/month_step.h"
#include "ephemeris/geographic_place.h"
#include "picture/page_record.h"
#include "platform/machine.h"
#include "run/page_titles.h"
#include "run/picture_source.h"
#include "run/poster.h"

namespace selk {

struct page_run_settings {
    calendar_month_name first;  // the month the command line named, drawn as named
    int months = 1;             // pages on one picture, 1-12
    bool browse = false;
    bool southern_sky = false;
    std::optional<clock_time> local_evening;
    std::string zone;  // the zone of local_evening, for the titles
    // Every Moon turned as it stands in this place's sky at local_evening, grey below the horizon.
    std::optional<geographic_place> place;
    // The Delta T of the first picture's Moons; every picture a browse step reaches takes the
    // long-term one.
    delta_t_model first_delta_t = delta_t_model::own;
    // The calendar of the pages (--reform). The first picture's first page takes the page's own
    // day numbers instead when first_own_calendar is set (a page a yymm argument names); every
    // other page is a real month in this calendar.
    calendar_reform reform = calendar_reform::year_1582;
    bool first_own_calendar = false;
    // Whether the frames carry the page's words as text runs (a display that writes pixels only,
    // the PNG file, has no use for them).
    bool with_text = true;
};

struct page_run_result {
    int status = 0;              // 0, or 1 when a page's work areas could not be had
    key_wait_result ended_by{};  // what ended the last key wait
};

// What a key does while browsing: how many months it moves, or back to the first page.
struct browse_step {
    bool to_first = false;
    int32_t months = 0;
};

// The step of a key, or nothing for a key that ends the program. Right, Page Down, n and j go
// on by one picture (pages_per_picture months), Left, Page Up, p and k back; Down and Up by a
// year; Home and t to the first picture.
std::optional<browse_step> step_for_key(int key, int pages_per_picture);

class page_loop {
public:
    page_loop(machine& m, const page_run_settings& settings);
    page_loop(const page_loop&) = delete;
    page_loop& operator=(const page_loop&) = delete;

    // Draws the first picture; nullptr when there is nothing to show (a work area could not be
    // had: the text screen is back with the message, and result().status is 1).
    const shown_picture* first();

    // Starts again with other settings, keeping the work areas the pages already have (a front
    // end that draws one request after another, the web page, holds one loop for all of them):
    // finishes the page drawn last if its wait never ended, then draws the first picture.
    // From `shown`, when given, instead of the first month, as if browsed to it (Home and t still
    // lead to the first).
    const shown_picture* restart(const page_run_settings& settings,
                                 std::optional<calendar_month_name> shown = std::nullopt);

    // After the wait of the picture shown last. A signal leaves the screen as it stands and ends
    // the loop (the front end ends the program as that signal would); otherwise the page returns
    // to text mode (once, however often the picture is waited on), and a stepping key while
    // browsing draws the next picture. nullptr: the run is over.
    const shown_picture* after_wait(const key_wait_result& ended_by);

    // "selk — May 1993" for a window or terminal, "selk 1993-05" in a PNG file.
    std::string title(const shown_picture& picture, bool for_png) const {
        return for_png ? png_title(picture.subject) : window_title(picture.subject);
    }

    const page_run_result& result() const { return result_; }

    // The record of the page drawn last (its grid's layout).
    const page_record& page() const { return page_; }

private:
    // Takes the settings of a run (from its first month on), with nothing yet drawn for it.
    void begin(const page_run_settings& settings);
    const shown_picture* draw_picture();
    // The calendar of the first picture's first page.
    std::optional<calendar_reform> first_calendar() const;
    selk_frame frame_of_page();

    machine& machine_;
    page_run_settings settings_;
    std::optional<poster> tiles_;
    page_record page_{};
    calendar_month_name shown_month_;
    // The calendar of the shown picture's first page: none for the page's own day numbers.
    std::optional<calendar_reform> first_page_calendar_;
    frame_text page_text_;
    shown_picture picture_;
    bool finished_ = true;  // what follows the key wait has run for the page drawn last
    page_run_result result_;
};

}  // namespace selk
