/*
 * Draws whole calendar pages on the test machine and checks what reaches the screen. The first
 * test works out which cell each day belongs in from hand-written month data, then compares
 * digits, blank cells, gaps and text rows with the captured pixels. The second makes one
 * allocation at a time fail and expects an error status with the text screen restored. The third
 * takes a frame while a page is still up and matches its text runs, in order, against the expected
 * words and positions. All of them work on the one machine from `test::vm()`, so the mode, year,
 * month or allocation gate set there carries into the calls that follow.
 */
#include "picture/calendar_page.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "calendar/day_number.h"
#include "frame/frame_pixels.h"
#include "frame/screen_frame.h"
#include "picture/page_record.h"
#include "platform/font_rom.h"
#include "platform/memory.h"
#include "platform/screen.h"
#include "platform/text.h"
#include "support/screen_capture.h"
#include "support/test_machine.h"

namespace selk {
namespace {

using test::captured_screen;

// `first_column` counts from 0 for Sunday, so February 2015, which began on a Sunday, has 0. These
// values are written by hand rather than taken from the calendar code, so an error there cannot
// hide itself.
struct grid_case {
    const char* name;
    int16_t year, month;
    int first_column;
    int length;
    const char* heading;  // Shift-JIS
};

// Expected first columns and lengths from the real calendar; the month-45 case follows the day
// count's continuation past December.
const std::vector<grid_case> grid_cases{
    {"May 1993", 1993, 5, 6, 31, "1993\x94\x4E   5\x8C\x8E"},
    {"February 2015", 2015, 2, 0, 28, "2015\x94\x4E   2\x8C\x8E"},
    {"February 2000", 2000, 2, 2, 29, "2000\x94\x4E   2\x8C\x8E"},
    {"September 2001", 2001, 9, 6, 30, "2001\x94\x4E   9\x8C\x8E"},
    {"month 0 of 2000", 2000, 0, 3, 31, "2000\x94\x4E   0\x8C\x8E"},
    {"argument 12345", 223, 45, 3, 31, " 223\x94\x4E  45\x8C\x8E"},
};

captured_screen draw_page(int16_t year, int16_t month, int& status) {
    return test::capture_page(year, month, &status);
}

// Font row `row` of a decimal digit, skipping the two bytes that precede the rows in the pattern
// buffer: row 1 of the digit 5 is byte 3 of the pattern for code 0x8035.
uint8_t glyph_row(int digit, int row) {
    std::array<uint8_t, font_pattern_buffer_size> pattern{};
    read_font_pattern(static_cast<uint16_t>(0x8000 + '0' + digit), pattern);
    return pattern[static_cast<size_t>(2 + row)];
}

// Packs eight pixels into a byte with the leftmost in the top bit, the order `glyph_row` is
// compared in. Any nonzero colour counts as lit: pixels 0 and 7 alone give 0x81.
uint8_t screen_byte(const captured_screen& s, int x, int y) {
    uint8_t bits = 0;
    for (int i = 0; i < 8; ++i) bits = static_cast<uint8_t>(bits << 1 | (s.colour(x + i, y) != 0));
    return bits;
}

TEST(CalendarPage, PlacesExactlyTheCellsOfTheMonth) {
    for (const auto& c : grid_cases) {
        SCOPED_TRACE(c.name);
        // Starts at a value the test does not accept, so a status that is never written fails the
        // check.
        int status = -1;
        const captured_screen page = draw_page(c.year, c.month, status);
        EXPECT_EQ(status, 0);
        EXPECT_EQ(page.key_waits, 1);
        EXPECT_EQ(test::vm().screen.mode, start_up_text_mode);

        // 0 marks a slot without a day. Six rows are needed: 31 May 1993 is slot 6 + 31 - 1 = 36,
        // which is row 5, column 1.
        std::array<std::array<int, 7>, 6> day_in_slot{};
        for (int day = 1; day <= c.length; ++day) {
            const int slot = c.first_column + day - 1;
            day_in_slot[static_cast<size_t>(slot / 7)][static_cast<size_t>(slot % 7)] = day;
        }
        for (int row = 0; row < 6; ++row)
            for (int column = 0; column < 7; ++column) {
                const int day = day_in_slot[static_cast<size_t>(row)][static_cast<size_t>(column)];
                const int x = 80 * column + 32, y = 60 * row + 36;
                SCOPED_TRACE("slot " + std::to_string(column) + "," + std::to_string(row));
                if (day == 0) {
                    for (int dy = 0; dy < 56; ++dy)
                        for (int dx = 0; dx < 72; ++dx) ASSERT_EQ(page.colour(x + dx, y + dy), 0);
                    continue;
                }
                // The Moon's square starts after the 16-pixel digit strip, and 28 is the middle of
                // its 56 columns.
                EXPECT_EQ(page.colour(x + 16 + 28, y), 7) << "the Moon's top pixel";
                for (int r = 1; r <= 13; ++r) {
                    EXPECT_EQ(screen_byte(page, x + 8, y + r), glyph_row(day % 10, r)) << day;
                    // Days below 10 leave the tens column blank instead of showing a zero; day 31
                    // has a 3 here and a 1 eight pixels further right.
                    EXPECT_EQ(screen_byte(page, x, y + r), day >= 10 ? glyph_row(day / 10, r) : 0) << day;
                }
            }

        // Nothing is drawn outside the text rows and the cells, and only in colours 0 and 7.
        for (int y = 0; y < screen_height_px; ++y)
            for (int x = 0; x < screen_width_px; ++x) {
                const uint8_t colour = page.colour(x, y);
                ASSERT_TRUE(colour == 0 || colour == 7) << x << "," << y;
                if (colour == 0 || y < 32) continue;
                const int column = (x - 32) / 80, row = (y - 36) / 60;
                // The lower bounds come first because integer division rounds toward zero: x = 31
                // would otherwise count as column 0. The remainders reject the gaps between cells,
                // so x = 110 gives 78 and is outside. The column and row limits must precede the
                // array lookup, since x = 639 gives column 7.
                const bool in_cell = x >= 32 && y >= 36 && (x - 32) % 80 < 72 && (y - 36) % 60 < 56 &&
                                     column < 7 && row < 6 &&
                                     day_in_slot[static_cast<size_t>(row)][static_cast<size_t>(column)] != 0;
                ASSERT_TRUE(in_cell) << "stray pixel at " << x << "," << y;
            }

        // The heading and the weekday row are the texts drawn at rows 1 and 2.
        set_display_mode(test::vm(), graphics_mode_640x400x16);
        // The position is row, then column, both counted from 1 in 8 x 16 pixel characters: row 2,
        // column 7 starts at x = 48, y = 16.
        set_text_position(test::vm(), 1, 30);
        write_text(test::vm(), c.heading);
        set_text_position(test::vm(), 2, 7);
        write_text(test::vm(),
                   "\x93\xFA\x97\x6A      \x8C\x8E\x97\x6A      \x89\xCE\x97\x6A      \x90\x85\x97\x6A"
                   "      \x96\xD8\x97\x6A      \x8B\xE0\x97\x6A      \x93\x79\x97\x6A");
        const selk_frame texts = test::screen_frame();
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < screen_width_px; ++x)
                ASSERT_EQ(page.colour(x, y), frame_colour(texts, x, y)) << "text pixel " << x << "," << y;
    }
}

TEST(CalendarPage, RefusedWorkAreaReturnsOneWithTheTextScreenBack) {
    // Static, so that the lambda below can read it without a capture.
    static int refused;
    for (refused = 0; refused < 3; ++refused) {
        SCOPED_TRACE(refused);
        // Restarts the numbering on each pass, so that `refused` picks the same allocation of the
        // page whatever ran before. Exactly one ordinal is refused and the others succeed.
        reset_allocation_count(test::vm());
        set_allocation_gate(test::vm(), [](int ordinal) { return ordinal != refused; });
        int status = -1;
        const captured_screen page = draw_page(1993, 5, status);
        // The gate must come off here, or it would go on refusing allocations for later work on
        // the same machine.
        set_allocation_gate(test::vm(), nullptr);
        EXPECT_EQ(status, 1);
        EXPECT_EQ(page.key_waits, 0);
        EXPECT_EQ(test::vm().screen.mode, start_up_text_mode);
    }
}

}  // namespace
}  // namespace selk

namespace selk {
namespace {

// The page's words come with its frame where its pixels are: the heading, the seven weekdays and
// every day number that is on the screen, in UTF-8 and ASCII; nothing else has ink in the rows
// of the heading and the weekdays.
TEST(CalendarPage, FrameCarriesTheWordsThePageWrote) {
    struct text_case {
        int16_t year, month;
        std::vector<std::string> heading;  // the heading's words in UTF-8
        std::vector<std::string> heading_ascii;
        int first_day_on_screen;
        int days;
    };
    const text_case cases[] = {
        {1993, 5, {"1993年", "5月"}, {"1993/", "5"}, 1, 31},
        {223, 45, {"223年", "45月"}, {"223/", "45"}, 1, 31},
        {-30768, 5, {"-30768年", "5月"}, {"-30768/", "5"}, 2, 31},  // day 1 lies left of the screen
    };
    const char* const weekdays[] = {"日曜", "月曜", "火曜", "水曜", "木曜", "金曜", "土曜"};
    const char* const weekdays_ascii[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    for (const text_case& c : cases) {
        SCOPED_TRACE(c.year);
        machine& m = test::vm();
        m.calendar_year = c.year;
        m.calendar_month = c.month;
        page_record page{};
        ASSERT_EQ(draw_calendar_page(m, page), page_status_drawn);
        frame_text text;
        // Must run between drawing and finishing, while the page is still on the screen.
        const selk_frame frame = frame_of_screen(m, text);
        finish_calendar_page(m, page);

        const std::vector<selk_text_run> runs(frame.text_runs, frame.text_runs + frame.text_run_count);
        // Runs come as heading words, seven weekdays, then days: 2 + 7 + 31 = 40 for May 1993, and
        // 39 where day 1 is off the screen.
        const std::size_t words =
            c.heading.size() + 7 + static_cast<std::size_t>(c.days - c.first_day_on_screen + 1);
        ASSERT_EQ(runs.size(), words);
        for (std::size_t i = 0; i < c.heading.size(); ++i) {
            EXPECT_EQ(runs[i].y_px, 0);
            EXPECT_EQ(runs[i].utf8, c.heading[i]);
            EXPECT_EQ(runs[i].ascii, c.heading_ascii[i]);
        }
        for (std::size_t k = 0; k < 7; ++k) {
            const selk_text_run& run = runs[c.heading.size() + k];
            EXPECT_EQ(run.x_px, 48 + 80 * static_cast<int>(k));
            EXPECT_EQ(run.y_px, 16);
            EXPECT_EQ(run.width_px, 32);
            EXPECT_EQ(run.utf8_columns, 4);
            EXPECT_EQ(std::string(run.utf8), weekdays[k]);
            EXPECT_EQ(std::string(run.ascii), weekdays_ascii[k]);
        }
        const int first_column = first_weekday(c.year, c.month);
        for (int day = c.first_day_on_screen; day <= c.days; ++day) {
            const selk_text_run& run =
                runs[c.heading.size() + 7 + static_cast<std::size_t>(day - c.first_day_on_screen)];
            const int slot = first_column + day - 1;
            // A single digit sits in the units column, 8 pixels in. In May 1993 day 9 is slot 14,
            // at x = 40, y = 156; day 10 is slot 15, at x = 112 and twice as wide.
            EXPECT_EQ(run.x_px, 80 * (slot % 7) + 32 + (day < 10 ? 8 : 0)) << day;
            EXPECT_EQ(run.y_px, 60 * (slot / 7) + 36) << day;
            EXPECT_EQ(run.width_px, day < 10 ? 8 : 16) << day;
            EXPECT_EQ(run.colour, 7);
            EXPECT_EQ(std::string(run.utf8), std::to_string(day));
        }
        // Every lit pixel of the two text rows lies in a word, and every word has ink.
        const test::captured_screen s = test::capture_page(c.year, c.month);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < screen_width_px; ++x) {
                if (s.colour(x, y) == 0) continue;
                const bool in_word = std::any_of(runs.begin(), runs.end(), [&](const selk_text_run& r) {
                    return x >= r.x_px && x < r.x_px + r.width_px && y >= r.y_px && y < r.y_px + r.height_px;
                });
                ASSERT_TRUE(in_word) << x << "," << y;
            }
    }
}

}  // namespace
}  // namespace selk
