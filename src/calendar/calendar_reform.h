// The calendar a date is written in: the Julian calendar before a reform, the Gregorian after,
// as cal(1) and the almanacs write old dates. Dates are counted by their Julian Day Number.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace selk {

// 1582: Julian up to 1582-10-04, Gregorian from 1582-10-15 (the astronomers' convention);
// 1752: Julian up to 1752-09-02, Gregorian from 1752-09-14 (Great Britain and its colonies);
// gregorian: the proleptic Gregorian calendar for every date; julian: the Julian for every date.
enum class calendar_reform : uint8_t { year_1582, year_1752, gregorian, julian };

struct reform_row {
    calendar_reform reform;
    std::string_view name;       // the --reform value
    int64_t first_gregorian_day;  // Julian Day Number of the first Gregorian date
};

// clang-format off
inline constexpr std::array reform_table{
    reform_row{calendar_reform::year_1582, "1582",      2299161},   // 1582-10-15
    reform_row{calendar_reform::year_1752, "1752",      2361222},   // 1752-09-14
    reform_row{calendar_reform::gregorian, "gregorian", INT64_MIN},
    reform_row{calendar_reform::julian,    "julian",    INT64_MAX},
};
// clang-format on

// The rows stand in the order of the enumeration: a reform's row is found by its value.
static_assert([] {
    for (std::size_t i = 0; i < reform_table.size(); ++i)
        if (static_cast<std::size_t>(reform_table[i].reform) != i) return false;
    return true;
}());

// The row of a --reform value ("1582", "julian"), or nullptr.
const reform_row* find_reform(std::string_view name);

const reform_row& reform_of(calendar_reform reform);

// A date of some calendar; the month 1-12 and the day 1-31.
struct civil_date {
    int32_t year = 0;
    int32_t month = 0;
    int32_t day = 0;
    friend bool operator==(const civil_date&, const civil_date&) = default;
};

// Julian Day Numbers of a Gregorian and of a Julian calendar date (years from -4800 on), and the
// dates of a day number in each (day numbers from 0 on).
int64_t gregorian_day(civil_date date);
int64_t julian_day(civil_date date);
civil_date gregorian_date_of(int64_t day);
civil_date julian_date_of(int64_t day);

// The date the reform's calendar gives the day.
civil_date date_of_day(int64_t day, calendar_reform reform);

// The day of a date in the reform's calendar; nothing for a date that the calendar does not have
// (1582-10-10 with the 1582 reform, 1900-02-29 in the Gregorian calendar, 1993-04-31).
std::optional<int64_t> day_of_date(civil_date date, calendar_reform reform);

// Whether the day lies before the reform's first Gregorian date: a date of the Julian calendar.
bool is_julian_day(int64_t day, calendar_reform reform);

// The first day of a real month (1-12) in the reform's calendar, and the first day of the month
// after it: the month's days are [first, end), dropped days left out.
int64_t first_day_of_month(int32_t year, int32_t month, calendar_reform reform);
int64_t end_day_of_month(int32_t year, int32_t month, calendar_reform reform);

}  // namespace selk
