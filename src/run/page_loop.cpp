/*
 * Draws the calendar as one page or as a poster of several months, and turns the key that ended a
 * wait into the next picture. first or restart gives a picture, the caller shows it and waits, and
 * after_wait takes what ended the wait; a null return ends the run, with result_ holding the
 * status and the end. The pointer returned is to picture_, which the next call changes. finished_
 * tells whether the page drawn last still needs finish_calendar_page.
 */
#include "run/page_loop.h"

#include "frame/screen_frame.h"
#include "picture/calendar_page.h"
#include "platform/screen.h"

namespace selk {
namespace {

constexpr int32_t months_per_year = 12;

}  // namespace

// With 3 months to a picture, right moves 3 months on and left 3 back, while down and up move 12
// whatever the picture holds. A key not listed gives no step, which after_wait takes as the end of
// browsing.
std::optional<browse_step> step_for_key(int key, int pages_per_picture) {
    switch (key) {
        case SELK_KEY_RIGHT:
        case SELK_KEY_PAGE_DOWN:
        case 'n':
        case 'j':
            return browse_step{false, pages_per_picture};
        case SELK_KEY_LEFT:
        case SELK_KEY_PAGE_UP:
        case 'p':
        case 'k':
            return browse_step{false, -pages_per_picture};
        case SELK_KEY_DOWN:
            return browse_step{false, months_per_year};
        case SELK_KEY_UP:
            return browse_step{false, -months_per_year};
        case SELK_KEY_HOME:
        case 't':
            return browse_step{true, 0};
        default:
            return std::nullopt;
    }
}

page_loop::page_loop(machine& m, const page_run_settings& settings) : machine_(m) { begin(settings); }

const shown_picture* page_loop::first() { return draw_picture(); }

std::optional<calendar_reform> page_loop::first_calendar() const {
    if (settings_.first_own_calendar) return std::nullopt;
    return settings_.reform;
}

const shown_picture* page_loop::restart(const page_run_settings& settings,
                                        std::optional<calendar_month_name> shown) {
    // This comes before begin, which overwrites the page_ that finish_calendar_page is given.
    if (!finished_) {
        finish_calendar_page(machine_, page_);
        finished_ = true;
    }
    begin(settings);
    if (shown && (shown->year != settings.first.year || shown->month != settings.first.month)) {
        shown_month_ = *shown;
        // A month other than the first takes the long-term model, as it does after a step in
        // after_wait.
        page_.delta_t = delta_t_model::long_term;
    }
    return draw_picture();
}

void page_loop::begin(const page_run_settings& settings) {
    settings_ = settings;
    shown_month_ = settings.first;
    page_.southern_sky = settings.southern_sky;
    page_.local_evening = settings.local_evening;
    page_.place = settings.place;
    page_.delta_t = settings.first_delta_t;
    first_page_calendar_ = first_calendar();
    // draw_picture chooses between page and poster by whether tiles_ is set, so a poster left from
    // earlier settings must go.
    tiles_.reset();
    result_ = {};
}

selk_frame page_loop::frame_of_page() {
    return settings_.with_text ? frame_of_screen(machine_, page_text_) : frame_of_screen(machine_);
}

const shown_picture* page_loop::draw_picture() {
    picture_.subject = {shown_month_, settings_.months, settings_.local_evening, settings_.zone,
                        first_page_calendar_};
    picture_.unchanged = false;
    // A fresh poster for every picture: places past the end of the calendar stay black.
    if (settings_.months > 1) tiles_.emplace(settings_.months, screen_width_px, screen_height_px);
    // The last place that has a month is found beforehand, because its page must stay unfinished
    // for the wait. If 4 places have months only at 0 and 1, last_drawn is 1: page 0 is finished
    // in the loop, page 1 by after_wait or restart.
    int last_drawn = 0;
    for (int index = 1; index < settings_.months; ++index)
        if (month_of_page(shown_month_, index)) last_drawn = index;
    bool drawn = false;
    for (int index = 0; index <= last_drawn; ++index) {
        const std::optional<calendar_month_name> month = month_of_page(shown_month_, index);
        if (!month) continue;
        machine_.calendar_year = month->year;
        machine_.calendar_month = month->month;
        // Only the first place can differ from the reform in the settings, and only until a step
        // moves the picture.
        page_.calendar = index == 0 ? first_page_calendar_ : settings_.reform;
        result_.status = draw_calendar_page(machine_, page_);
        if (result_.status != page_status_drawn) return nullptr;
        finished_ = false;
        drawn = true;
        if (!tiles_) {
            picture_.frame = frame_of_page();
            return &picture_;
        }
        tiles_->put(index, frame_of_page());
        if (index == last_drawn) break;
        // A page of the poster before its last: nothing waits for it.
        finish_calendar_page(machine_, page_);
        finished_ = true;
    }
    // With no page drawn tiles_ may be empty too, so this return must precede its use.
    if (!drawn) return nullptr;
    picture_.frame = tiles_->frame();
    return &picture_;
}

const shown_picture* page_loop::after_wait(const key_wait_result& ended_by) {
    result_.ended_by = ended_by;
    // A break at the key wait ends the program where it stands, the screen as it is.
    if (ended_by.end == key_wait_end::signal) return nullptr;
    // After a step that could not move, the same picture is waited on again with its page already
    // finished; the flag keeps it from being finished twice.
    if (!finished_) {
        finish_calendar_page(machine_, page_);
        finished_ = true;
    }
    if (ended_by.end != key_wait_end::key || !settings_.browse) return nullptr;
    const std::optional<browse_step> step = step_for_key(ended_by.key, settings_.months);
    if (!step) return nullptr;
    if (step->to_first) {
        shown_month_ = settings_.first;
        // Going back to the first month this way restores its own model and calendar; reaching it
        // by single steps keeps the long-term model and the reform.
        page_.delta_t = settings_.first_delta_t;
        first_page_calendar_ = first_calendar();
        return draw_picture();
    }
    if (const std::optional<calendar_month_name> next = step_months(shown_month_, step->months)) {
        shown_month_ = *next;
        page_.delta_t = delta_t_model::long_term;
        first_page_calendar_ = settings_.reform;
        return draw_picture();
    }
    // A step that cannot move: the picture stays, and the next key is waited for.
    picture_.unchanged = true;
    // The page is not drawn again, and unchanged tells the caller that the frame is still the one
    // shown.
    return &picture_;
}

}  // namespace selk
