// The picture loop as a front end that draws one request after another drives it (the web page):
// a restarted loop draws what a fresh one draws, and takes no memory beyond its first page's.
#include "run/page_loop.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace selk {
namespace {

// The frame's rows of pixels (no bits past the width) in every plane, then its palette.
std::vector<uint8_t> frame_bytes(const selk_frame& frame) {
    std::vector<uint8_t> bytes;
    const auto row_bytes = static_cast<std::size_t>((frame.width_px + 7) / 8);
    for (const uint8_t* plane : frame.planes)
        for (int y = 0; y < frame.height_px; ++y) {
            const uint8_t* row = plane + static_cast<std::size_t>(y * frame.stride_bytes);
            bytes.insert(bytes.end(), row, row + row_bytes);
        }
    for (const auto& colour : frame.palette) bytes.insert(bytes.end(), colour, colour + 3);
    return bytes;
}

// What one loop's first picture shows, on a machine of its own.
std::vector<uint8_t> drawn_fresh(const page_run_settings& settings) {
    static machine fresh;
    fresh = machine{};
    init_machine(fresh);
    page_loop loop(fresh, settings);
    const shown_picture* picture = loop.first();
    return picture != nullptr ? frame_bytes(picture->frame) : std::vector<uint8_t>{};
}

page_run_settings settings(calendar_month_name first, int months, bool south,
                           std::optional<clock_time> evening = std::nullopt) {
    page_run_settings s;
    s.first = first;
    s.months = months;
    s.southern_sky = south;
    s.local_evening = evening;
    s.first_delta_t = delta_t_model::long_term;
    s.with_text = false;
    return s;
}

TEST(PageLoop, ARestartDrawsWhatAFreshLoopDrawsWithTheSameWorkAreas) {
    // Each request differs from the one before in what a loop might keep: the view, the hour,
    // the number of pages, a page left waiting.
    const std::vector<page_run_settings> requests{
        settings({1993, 5}, 1, false),
        settings({2024, 2}, 3, true),
        settings({1504, 3}, 1, false, clock_time{21, 30}),
        settings({9999, 11}, 4, false),  // places past the calendar's end stay black
        settings({1993, 5}, 1, false),
    };
    static machine shared;
    init_machine(shared);
    page_loop loop(shared, requests[0]);
    std::size_t blocks_after_first = 0;
    for (std::size_t i = 0; i < requests.size(); ++i) {
        const shown_picture* picture = i == 0 ? loop.first() : loop.restart(requests[i]);
        ASSERT_NE(picture, nullptr) << "request " << i;
        EXPECT_EQ(picture->subject.first.year, requests[i].first.year) << "request " << i;
        EXPECT_TRUE(frame_bytes(picture->frame) == drawn_fresh(requests[i])) << "request " << i;
        if (i == 0) blocks_after_first = shared.memory.blocks.size();
        EXPECT_EQ(shared.memory.blocks.size(), blocks_after_first) << "request " << i;
        // Every other request is left at its key wait, as a front end that moves on without one.
        if (i % 2 == 0) loop.after_wait({key_wait_end::key, 'q', 0});
    }
}

// Browsing keeps the calendar of the pages: a step lands on the month in the calendar asked for,
// and only Home goes back to a first page in the page's own arithmetic (a yymm page).
TEST(PageLoop, BrowseStepsDrawTheirMonthsInTheCalendarOfTheRun) {
    const auto in_calendar = [](calendar_month_name month, calendar_reform reform, bool own) {
        page_run_settings s = settings(month, 1, false);
        s.reform = reform;
        s.first_own_calendar = own;
        s.browse = true;
        return s;
    };
    struct step {
        int key;
        page_run_settings drawn_as;
    };
    const calendar_reform r1752 = calendar_reform::year_1752;
    const calendar_reform r1582 = calendar_reform::year_1582;
    const struct {
        page_run_settings run;
        std::vector<step> steps;
    } cases[] = {
        {in_calendar({1752, 8}, r1752, false),
         {{'n', in_calendar({1752, 9}, r1752, false)}, {'n', in_calendar({1752, 10}, r1752, false)},
          {'t', in_calendar({1752, 8}, r1752, false)}}},
        {in_calendar({1504, 3}, r1582, true),
         {{'n', in_calendar({1504, 4}, r1582, false)}, {'p', in_calendar({1504, 3}, r1582, false)},
          {'t', in_calendar({1504, 3}, r1582, true)}}},
    };
    // The Julian and the proleptic Gregorian March 1504 are different pages.
    ASSERT_NE(drawn_fresh(in_calendar({1504, 3}, r1582, true)), drawn_fresh(in_calendar({1504, 3}, r1582, false)));
    for (const auto& c : cases) {
        static machine m;
        m = machine{};
        init_machine(m);
        page_loop loop(m, c.run);
        const shown_picture* picture = loop.first();
        ASSERT_NE(picture, nullptr);
        EXPECT_TRUE(frame_bytes(picture->frame) == drawn_fresh(c.run));
        for (const step& s : c.steps) {
            SCOPED_TRACE(std::string("key ") + static_cast<char>(s.key) + " to " +
                         std::to_string(s.drawn_as.first.year) + "-" + std::to_string(s.drawn_as.first.month));
            const std::vector<uint8_t> expected = drawn_fresh(s.drawn_as);
            picture = loop.after_wait({key_wait_end::key, s.key, 0});
            ASSERT_NE(picture, nullptr);
            EXPECT_TRUE(frame_bytes(picture->frame) == expected);
        }
    }
}

}  // namespace
}  // namespace selk
