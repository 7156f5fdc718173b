#include "driver/page_run.h"

#include "driver/page_titles.h"
#include "driver/poster.h"
#include "host/screen_frame.h"
#include "picture/calendar_page.h"
#include "platform/screen.h"

namespace selk {
namespace {

constexpr int32_t months_per_year = 12;

// What the key wait of each page does: copy the screen into its tile, and at the last page show
// the whole picture and wait there.
struct picture_wait {
    active_display& display;
    poster* tiles;  // nullptr for a single page: the screen itself is shown
    int page = 0;
    int pages = 1;
    std::string title;

    key_wait_result operator()() {
        const selk_frame screen = frame_of_screen();
        if (tiles == nullptr) return show_and_wait(display, screen, title);
        tiles->put(page, screen);
        if (page + 1 < pages) return {key_wait_end::key, SELK_KEY_OTHER, 0};
        return show_and_wait(display, tiles->frame(), title);
    }
};

// The key-wait service is installed for as long as the object lives.
class key_wait_installed {
public:
    explicit key_wait_installed(picture_wait& wait) {
        set_key_wait_service([](void* context) { return (*static_cast<picture_wait*>(context))(); }, &wait);
    }
    key_wait_installed(const key_wait_installed&) = delete;
    key_wait_installed& operator=(const key_wait_installed&) = delete;
    ~key_wait_installed() { set_key_wait_service(nullptr, nullptr); }
};

}  // namespace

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

page_run_result run_pages(active_display& display, const page_run_settings& settings) {
    std::optional<poster> tiles;
    picture_wait wait{display, nullptr, 0, settings.months, {}};
    const key_wait_installed installed(wait);

    page_record page{};
    page.southern_sky = settings.southern_sky;
    page.local_evening = settings.local_evening;
    page_run_result result;
    calendar_month_name shown = settings.first;
    page.delta_t = settings.first_delta_t;
    for (;;) {
        const title_subject subject{shown, settings.months, settings.local_evening, settings.zone};
        wait.title = display.is_png() ? png_title(subject) : window_title(subject);
        // A fresh poster for every picture: places past the end of the calendar stay black, and
        // the picture is shown at the last page really drawn.
        if (settings.months > 1) {
            tiles.emplace(settings.months, screen_width_px, screen_height_px);
            wait.tiles = &*tiles;
        }
        int last_drawn = 0;
        for (int index = 1; index < settings.months; ++index)
            if (month_of_page(shown, index)) last_drawn = index;
        wait.pages = last_drawn + 1;
        for (int index = 0; index <= last_drawn; ++index) {
            const std::optional<calendar_month_name> month = month_of_page(shown, index);
            if (!month) continue;
            page.calendar_year = month->year;
            page.calendar_month = month->month;
            wait.page = index;
            result.status = draw_calendar_page(page);
            result.ended_by = page.key_wait;
            if (result.status != page_status_shown || page.key_wait.end != key_wait_end::key) return result;
        }
        if (!settings.browse) return result;
        // Keys that step nowhere leave the picture as it is and wait for the next one.
        for (;;) {
            const std::optional<browse_step> step = step_for_key(result.ended_by.key, settings.months);
            if (!step) return result;
            if (step->to_first) {
                shown = settings.first;
                page.delta_t = settings.first_delta_t;
                break;
            }
            if (const auto next = step_months(shown, step->months)) {
                shown = *next;
                page.delta_t = delta_t_model::long_term;
                break;
            }
            result.ended_by = wait_again(display);
            if (result.ended_by.end != key_wait_end::key) return result;
        }
    }
}

}  // namespace selk
