// The months the keys step to while browsing, and the titles that name them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "calendar/month_step.h"
#include "run/page_run.h"
#include "run/page_titles.h"

namespace selk {
namespace {

TEST(MonthStep, StepsGoOnFromTheRealMonthAndStopAtTheEnds) {
    struct step_case {
        calendar_month_name from;
        int32_t months;
        std::optional<calendar_month_name> to;  // nothing: the step cannot move
    };
    // clang-format off
    const std::vector<step_case> cases{
        {{1993,  5},   1, {{1993,  6}}},
        {{1993, 12},   1, {{1994,  1}}},
        {{1994,  1},  -1, {{1993, 12}}},
        {{1993, 14},   1, {{1994,  3}}},   // 9314 lays out as February 1994
        {{1993, 14},   0, {{1994,  2}}},
        {{2000,  0},   1, {{2000,  1}}},   // month 0 is December 1999
        {{1907, -5},   0, {{1906,  7}}},   // 93-05: month -5 of 1907
        {{2049, 12},   1, {{2050,  1}}},   // no year window
        {{1993,  5},  12, {{1994,  5}}},
        {{1993,  5}, -12, {{1992,  5}}},
        {{1993, 11},   3, {{1994,  2}}},
        {{9999, 12},   1, std::nullopt},   // past the last month: no step
        {{9999,  6},  12, std::nullopt},   // not part of the way either
        {{9999,  1},  12, std::nullopt},
        {{9998, 12},  12, {{9999, 12}}},
        {{   1,  1},  -1, std::nullopt},   // before the first month
        {{   1,  6}, -12, std::nullopt},
        {{   2,  1}, -12, {{   1,  1}}},
        {{ 223, 45},   0, {{226,  9}}},
        {{-18972, 47}, 1, {{   1,  1}}},   // from before the year 1, into the range
        {{-18972, 47}, -1, {{  1,  1}}},
        {{10000,  1}, 12, {{9999, 12}}},   // 999913 lays out as January 10000
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.from.year) + "/" + std::to_string(c.from.month) + " + " +
                     std::to_string(c.months));
        const std::optional<calendar_month_name> to = step_months(c.from, c.months);
        ASSERT_EQ(to.has_value(), c.to.has_value());
        if (!to) continue;
        EXPECT_EQ(to->year, c.to->year);
        EXPECT_EQ(to->month, c.to->month);
    }
}

// From every month of the range and for every step the keys make, a step back undoes a step on
// whenever the step moves at all.
TEST(MonthStep, AStepBackUndoesAStepOn) {
    int failures = 0;
    for (const int16_t year :
         {int16_t{1}, int16_t{2}, int16_t{500}, int16_t{1993}, int16_t{9998}, int16_t{9999}}) {
        for (int16_t month = 1; month <= 12; ++month) {
            for (int32_t months : {1, 2, 3, 11, 12}) {
                const calendar_month_name from{year, month};
                const auto on = step_months(from, months);
                if (!on) continue;
                const auto back = step_months(*on, -months);
                if ((!back || back->year != year || back->month != month) && ++failures < 10)
                    ADD_FAILURE() << year << "/" << month << " by " << months;
            }
        }
    }
    EXPECT_EQ(failures, 0);
}

// The pages of a poster: the first as named, then the real months after it; places past either
// end of the calendar stay black.
TEST(MonthStep, PagesOfAPoster) {
    struct page_case {
        calendar_month_name first;
        int index;
        std::optional<calendar_month_name> month;
    };
    // clang-format off
    const std::vector<page_case> cases{
        {{1993, 14},    0, {{1993, 14}}},   // as named
        {{1993, 14},    1, {{1994,  3}}},
        {{9999,  6},    6, {{9999, 12}}},
        {{9999,  6},    7, std::nullopt},
        {{9999, 12},    1, std::nullopt},
        {{-18972, 47},  0, {{-18972, 47}}},  // 2147483647, drawn as the page always was
        {{-18972, 47},  1, std::nullopt},
        {{-18972, 47}, 11, std::nullopt},
        {{   0, 11},    1, std::nullopt},    // December of the year 0
        {{   0, 11},    2, {{   1,  1}}},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.first.year) + "/" + std::to_string(c.first.month) + " page " +
                     std::to_string(c.index));
        const auto month = month_of_page(c.first, c.index);
        ASSERT_EQ(month.has_value(), c.month.has_value());
        if (!month) continue;
        EXPECT_EQ(month->year, c.month->year);
        EXPECT_EQ(month->month, c.month->month);
    }
}

TEST(MonthStep, KeysThatStep) {
    struct key_case {
        int key;
        bool steps, to_first;
        int32_t months;
    };
    // clang-format off
    const std::vector<key_case> cases{
        {SELK_KEY_RIGHT,     true,  false,  3}, {SELK_KEY_PAGE_DOWN, true, false,  3},
        {'n',                true,  false,  3}, {'j',                true, false,  3},
        {SELK_KEY_LEFT,      true,  false, -3}, {SELK_KEY_PAGE_UP,   true, false, -3},
        {'p',                true,  false, -3}, {'k',                true, false, -3},
        {SELK_KEY_DOWN,      true,  false, 12}, {SELK_KEY_UP,        true, false, -12},
        {SELK_KEY_HOME,      true,  true,   0}, {'t',                true, true,   0},
        {'q',                false, false,  0}, {' ',                false, false, 0},
        {SELK_KEY_END,       false, false,  0}, {SELK_KEY_OTHER,     false, false, 0},
        {'N',                false, false,  0}, {27,                 false, false, 0},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        const auto step = step_for_key(c.key, 3);
        ASSERT_EQ(step.has_value(), c.steps);
        if (!step) continue;
        EXPECT_EQ(step->to_first, c.to_first);
        EXPECT_EQ(step->months, c.months);
    }
}

TEST(PageTitles, NameTheMonthsShown) {
    struct title_case {
        title_subject subject;
        std::string window, png;
    };
    // clang-format off
    const std::vector<title_case> cases{
        {{{1993,  6}, 1,  std::nullopt, "", {}},  "selk \u2014 June 1993", "selk 1993-06"},
        {{{   1,  1}, 1,  std::nullopt, "", {}},  "selk \u2014 January 0001", "selk 0001-01"},
        {{{ 999, 12}, 2,  std::nullopt, "", {}},
         "selk \u2014 December 0999 to January 1000", "selk 0999-12 to 1000-01"},
        {{{1993, 14}, 1,  std::nullopt, "", {}},  "selk \u2014 1993/14", "selk 1993-14"},
        {{{1993, 11}, 3,  std::nullopt, "", {}},
         "selk \u2014 November 1993 to January 1994", "selk 1993-11 to 1994-01"},
        {{{2026,  1}, 12, std::nullopt, "", {}},
         "selk \u2014 January 2026 to December 2026", "selk 2026-01 to 2026-12"},
        // Named to the last page really shown: the places past December 9999 are black.
        {{{9999,  6}, 12, std::nullopt, "", {}},
         "selk \u2014 June 9999 to December 9999", "selk 9999-06 to 9999-12"},
        {{{9999, 12},  2, std::nullopt, "", {}},  "selk \u2014 December 9999", "selk 9999-12"},
        {{{-18972, 47}, 12, std::nullopt, "", {}}, "selk \u2014 -18972/47", "selk -18972-47"},
        {{{1993,  5}, 1,  clock_time{21, 0}, "Europe/Berlin", {}},
         "selk \u2014 May 1993, 21:00 Europe/Berlin", "selk 1993-05 21:00 Europe/Berlin"},
        {{{1993,  5}, 1,  clock_time{6, 5}, "Bad\x1b[2J", {}},
         "selk \u2014 May 1993, 06:05 Bad\\x1b[2J", "selk 1993-05 06:05 Bad\\x1b[2J"},
        // Months with Julian dates say so; Gregorian ones, and a yymm page's own arithmetic, do not.
        {{{1504,  3}, 1,  std::nullopt, "", calendar_reform::year_1582},
         "selk \u2014 March 1504, Julian calendar", "selk 1504-03 Julian"},
        {{{1504,  3}, 1,  std::nullopt, "", calendar_reform::gregorian}, "selk \u2014 March 1504", "selk 1504-03"},
        {{{1582,  9}, 3,  clock_time{21, 0}, "UTC", calendar_reform::year_1582},
         "selk \u2014 September 1582 to November 1582, Julian and Gregorian calendars, 21:00 UTC",
         "selk 1582-09 to 1582-11 Julian-Gregorian 21:00 UTC"},
        {{{1582, 10}, 1,  std::nullopt, "", calendar_reform::year_1582},
         "selk \u2014 October 1582, Julian and Gregorian calendars", "selk 1582-10 Julian-Gregorian"},
        {{{1582, 10}, 1,  std::nullopt, "", calendar_reform::year_1752},
         "selk \u2014 October 1582, Julian calendar", "selk 1582-10 Julian"},
        {{{1993,  5}, 1,  std::nullopt, "", calendar_reform::julian},
         "selk \u2014 May 1993, Julian calendar", "selk 1993-05 Julian"},
        {{{1993,  5}, 1,  std::nullopt, "", calendar_reform::year_1582}, "selk \u2014 May 1993", "selk 1993-05"},
        {{{1993, 14}, 1,  std::nullopt, "", calendar_reform::julian}, "selk \u2014 1993/14", "selk 1993-14"},
    };
    // clang-format on
    for (const auto& c : cases) {
        EXPECT_EQ(window_title(c.subject), c.window);
        EXPECT_EQ(png_title(c.subject), c.png);
    }
}

}  // namespace
}  // namespace selk
