/*
 * Checks day numbers and month layouts for the Julian and Gregorian calendars and for the two
 * reforms that switch between them. Fixed day numbers anchor both calendars, and a walk through
 * the years 1-9999 then shows that the numbers have no gaps. On that ground the later tests check
 * which dates a reform leaves out, and how a month with missing days fills its grid. The loops
 * over whole calendars count their failures and print only the first few, while the table tests
 * name the row at fault through SCOPED_TRACE.
 */
#include "calendar/calendar_reform.h"

#include <gtest/gtest.h>

#include <string>

#include "calendar/month_layout.h"

namespace selk {
namespace {

constexpr calendar_reform reform_1582 = calendar_reform::year_1582;
constexpr calendar_reform reform_1752 = calendar_reform::year_1752;
constexpr calendar_reform gregorian = calendar_reform::gregorian;
constexpr calendar_reform julian = calendar_reform::julian;

std::string text(civil_date d) {
    return std::to_string(d.year) + "-" + std::to_string(d.month) + "-" + std::to_string(d.day);
}

TEST(CalendarReform, KnownDayNumbers) {
    struct row {
        bool in_julian;
        civil_date date;
        int64_t day;
    };
    // Day 0 is 1 January of the year -4712 in the Julian calendar. Pairs of rows pin the two
    // calendars to each other: Julian 4 October 1582 is 2299160 and Gregorian 15 October is
    // 2299161, the next day, while Julian 29 February 1504 and Gregorian 10 March 1504 share
    // 2270453.
    const row rows[] = {
        {false, {2000, 1, 1}, 2451545},   {true, {2000, 1, 1}, 2451558},
        {true, {-4712, 1, 1}, 0},         {false, {1, 1, 1}, 1721426},
        {true, {1, 1, 1}, 1721424},       {true, {1582, 10, 4}, 2299160},
        {false, {1582, 10, 15}, 2299161}, {true, {1752, 9, 2}, 2361221},
        {false, {1752, 9, 14}, 2361222},  {false, {9999, 12, 31}, 5373484},
        {true, {1504, 2, 29}, 2270453},   {false, {1504, 3, 10}, 2270453},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(text(r.date) + (r.in_julian ? " Julian" : " Gregorian"));
        EXPECT_EQ(r.in_julian ? julian_day(r.date) : gregorian_day(r.date), r.day);
        EXPECT_EQ(r.in_julian ? julian_date_of(r.day) : gregorian_date_of(r.day), r.date);
    }
}

// Every date of the years 1-9999 in both calendars, walked one day at a time with nothing but
// each calendar's leap rule: the day numbers run on by one and give the date back.
TEST(CalendarReform, EveryDateOfBothCalendarsCountsOnByOneDay) {
    for (const bool in_julian : {true, false}) {
        SCOPED_TRACE(in_julian ? "Julian" : "Gregorian");
        // The calendars part only at century years: 1900 is a leap year in the Julian one alone,
        // 2000 in both.
        const auto leap = [in_julian](int32_t y) {
            return in_julian ? y % 4 == 0 : (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
        };
        const int days_in[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
        // The walk takes its start from the function under test, so it proves only that the
        // numbers run on evenly; KnownDayNumbers fixes the start itself, at 1721424 Julian and
        // 1721426 Gregorian.
        int64_t expected = in_julian ? julian_day({1, 1, 1}) : gregorian_day({1, 1, 1});
        int failures = 0;
        for (int32_t y = 1; y <= 9999; ++y)
            for (int32_t m = 1; m <= 12; ++m) {
                const int length = days_in[m - 1] + (m == 2 && leap(y) ? 1 : 0);
                // expected is never reset at a month or year, so a day skipped or counted twice at
                // a month's end shows up from there on.
                for (int32_t d = 1; d <= length; ++d, ++expected) {
                    const civil_date date{y, m, d};
                    const int64_t day = in_julian ? julian_day(date) : gregorian_day(date);
                    const civil_date back = in_julian ? julian_date_of(day) : gregorian_date_of(day);
                    // failures goes up only on a mismatch, and the first four are printed; one
                    // wrong leap year could otherwise report millions of dates.
                    if ((day != expected || back != date) && ++failures < 5)
                        ADD_FAILURE() << text(date) << ": day " << day << ", expected " << expected
                                      << ", back " << text(back);
                }
            }
    }
}

TEST(CalendarReform, DatesThatExistInEachCalendar) {
    struct row {
        calendar_reform reform;
        civil_date date;
        bool exists;
    };
    // A 29 February in a century year depends on the side of the reform it falls on: 1700 has one
    // under the 1752 reform, still Julian then, and none under the 1582 one. The last rows are
    // dates of no calendar, which must give no day instead of running on into the next month.
    const row rows[] = {
        {reform_1582, {1582, 10, 4}, true},   {reform_1582, {1582, 10, 5}, false},
        {reform_1582, {1582, 10, 14}, false}, {reform_1582, {1582, 10, 15}, true},
        {reform_1582, {1500, 2, 29}, true},   {reform_1582, {1700, 2, 29}, false},
        {reform_1752, {1582, 10, 10}, true},  {reform_1752, {1700, 2, 29}, true},
        {reform_1752, {1752, 9, 2}, true},    {reform_1752, {1752, 9, 3}, false},
        {reform_1752, {1752, 9, 13}, false},  {reform_1752, {1752, 9, 14}, true},
        {julian, {1900, 2, 29}, true},        {gregorian, {1900, 2, 29}, false},
        {gregorian, {1582, 10, 10}, true},    {reform_1582, {1993, 4, 31}, false},
        {reform_1582, {1993, 13, 1}, false},  {reform_1582, {1993, 1, 0}, false},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(text(r.date) + " with " + std::string(reform_of(r.reform).name));
        const std::optional<int64_t> day = day_of_date(r.date, r.reform);
        // ASSERT leaves the test at the first wrong row, before the value is used.
        ASSERT_EQ(day.has_value(), r.exists);
        if (day) {
            EXPECT_EQ(date_of_day(*day, r.reform), r.date);
        }
    }
    // The day after the last Julian date is the first Gregorian one.
    EXPECT_EQ(*day_of_date({1582, 10, 4}, reform_1582) + 1, *day_of_date({1582, 10, 15}, reform_1582));
    // 2361221 + 1 = 2361222: the eleven dates from 3 to 13 September are left out, but no day is
    // lost.
    EXPECT_EQ(*day_of_date({1752, 9, 2}, reform_1752) + 1, *day_of_date({1752, 9, 14}, reform_1752));
}

TEST(CalendarReform, NamesOfTheOption) {
    // The addresses are compared, so a name must lead to its own row of the table and not merely
    // to one with equal contents.
    for (const reform_row& row : reform_table) EXPECT_EQ(find_reform(row.name), &row);
    EXPECT_EQ(find_reform("1583"), nullptr);
    // Names match by exact case.
    EXPECT_EQ(find_reform("Julian"), nullptr);
    EXPECT_EQ(find_reform(""), nullptr);
}

// The months of a reform as cal(1) shows them: the days that exist, each in its weekday's column.
TEST(MonthLayout, MonthsOfTheReformsLayOutTheDaysThatExist) {
    struct row {
        calendar_reform reform;
        int16_t year, month;
        int16_t first_column;  // of day 1
        std::vector<int16_t> numbers;
    };
    const auto run = [](int16_t from, int16_t to) {
        std::vector<int16_t> days;
        for (int16_t d = from; d <= to; ++d) days.push_back(d);
        return days;
    };
    // a is taken by value and extended as a copy. For October 1582 it joins 4 days and 17 days
    // into the 21 the month has.
    const auto joined = [](std::vector<int16_t> a, const std::vector<int16_t>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    // Columns count from Sunday as 0, so a first_column of 1 is a Monday. The same month stands
    // under several calendars to show that only the chosen reform changes it: September 1752 has
    // 19 days with the 1752 reform and 30 with the 1582 one.
    const row rows[] = {
        // Monday 1 to Thursday 4 October, then Friday 15.
        {reform_1582, 1582, 10, 1, joined(run(1, 4), run(15, 31))},
        {gregorian, 1582, 10, 5, run(1, 31)},
        {julian, 1582, 10, 1, run(1, 31)},
        // Tuesday 1 and Wednesday 2 September, then Thursday 14.
        {reform_1752, 1752, 9, 2, joined(run(1, 2), run(14, 30))},
        {reform_1582, 1752, 9, 5, run(1, 30)},
        // A Julian leap day in 1900; February begins on the Gregorian 13th, a Tuesday.
        {julian, 1900, 2, 2, run(1, 29)},
        {reform_1582, 1900, 2, 4, run(1, 28)},
        // cal 3 1504: Friday 1 March.
        {reform_1582, 1504, 3, 5, run(1, 31)},
        {reform_1582, 1, 1, 6, run(1, 31)},
        {reform_1582, 9999, 12, 3, run(1, 31)},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(std::to_string(r.year) + "-" + std::to_string(r.month) + " with " +
                     std::string(reform_of(r.reform).name));
        const month_layout layout = reform_month_layout(r.year, r.month, r.reform);
        // The counts must agree before the loop, which reads r.numbers by the layout's index.
        ASSERT_EQ(layout.count, static_cast<int>(r.numbers.size()));
        // The first cell's own count starts the run; the comparison with gregorian_date_of below
        // ties it to a real date.
        int64_t day = layout.days[0].day_count;
        int column = r.first_column, row = 0;
        // day and column move on by one per cell even where the printed number jumps: in October
        // 1582 the 4th is in column 4 and the 15th in column 5.
        for (int i = 0; i < layout.count; ++i, ++day) {
            const laid_out_day& d = layout.days[static_cast<std::size_t>(i)];
            EXPECT_EQ(d.number, r.numbers[static_cast<std::size_t>(i)]) << "cell " << i;
            EXPECT_EQ(d.column, column) << "day " << d.number;
            EXPECT_EQ(d.row, row) << "day " << d.number;
            // One day after the other, the Moon's date the Gregorian date of each.
            EXPECT_EQ(d.day_count, day);
            // In Julian months this differs from the number in the cell: the cell of 4 October
            // 1582 carries 14 October for the Moon.
            EXPECT_EQ((civil_date{d.moon_year, d.moon_month, d.moon_day}), gregorian_date_of(day));
            // After Saturday the next cell opens a new row: in October 1582 the 16th ends row 0
            // and the 17th starts row 1.
            if (++column == 7) {
                column = 0;
                ++row;
            }
        }
    }
}

// The proleptic Gregorian calendar is the page's own arithmetic: its layouts are the page's for
// every month of the years 1-9999.
TEST(MonthLayout, TheGregorianCalendarIsThePagesOwnForEveryMonth) {
    int failures = 0;
    for (int16_t year = 1; year <= 9999; ++year)
        for (int16_t month = 1; month <= 12; ++month) {
            const month_layout own = own_month_layout(year, month);
            const month_layout reformed = reform_month_layout(year, month, gregorian);
            bool same = own.count == reformed.count;
            // Starting from equal counts keeps the index valid for both layouts, and same ends the
            // loop at the first cell that differs.
            for (int i = 0; same && i < own.count; ++i) {
                const laid_out_day& a = own.days[static_cast<std::size_t>(i)];
                const laid_out_day& b = reformed.days[static_cast<std::size_t>(i)];
                same = a.number == b.number && a.column == b.column && a.row == b.row &&
                       a.moon_year == b.moon_year && a.moon_month == b.moon_month &&
                       a.moon_day == b.moon_day && a.day_count == b.day_count;
            }
            if (!same && ++failures < 5) ADD_FAILURE() << year << "-" << month;
        }
}

}  // namespace
}  // namespace selk
