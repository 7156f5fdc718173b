// The pages of a run: one page, or a poster of several, and with --browse the months the keys
// step to. Each page is a whole run of the page drawing; its key wait hands the screen to the
// display (a poster's pages before the last only copy it into their tile) and the driver decides
// from what ended the wait whether to draw another month or to end.
#pragma once

#include <optional>
#include <string>

#include "calendar/delta_t.h"
#include "calendar/local_evening.h"
#include "driver/display_choice.h"
#include "driver/month_step.h"
#include "platform/keyboard.h"

namespace selk {

struct page_run_settings {
    calendar_month_name first;  // the month the command line named, drawn as named
    int months = 1;             // pages on one picture, 1-12
    bool browse = false;
    bool southern_sky = false;
    std::optional<clock_time> local_evening;
    std::string zone;  // the zone of local_evening, for the titles
    // The Delta T of the first picture's Moons; every picture a browse step reaches takes the
    // long-term one.
    delta_t_model first_delta_t = delta_t_model::own;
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

// Draws the pictures on the open display until a key that does not step, the window closed, a
// signal or a failure ends a wait.
page_run_result run_pages(active_display& display, const page_run_settings& settings);

}  // namespace selk
