// Day numbers of the Julian and the Gregorian calendar with the year counted from March, from
// 4801 BC so that every quotient is of a non-negative number (the Fliegel-Van Flandern form).

#include "calendar/calendar_reform.h"

#include <algorithm>

namespace selk {
namespace {

constexpr int64_t march_years = 4800;  // the count starts in March of the year -4800

// Months from March (0) to February (11) and the year they belong to.
struct march_count {
    int64_t year;
    int64_t month;
};

march_count from_march(civil_date date) {
    const int64_t before_march = date.month < 3 ? 1 : 0;
    return {date.year + march_years - before_march, date.month + 12 * before_march - 3};
}

// Days of the months before the March-based month m: 0, 31, 61, ... (153 days per 5 months).
int64_t days_before_month(int64_t m) { return (153 * m + 2) / 5; }

// The date of day `day_of_year` (0 from 1 March) of a March-based year.
civil_date from_day_of_year(int64_t year, int64_t day_of_year) {
    const int64_t m = (5 * day_of_year + 2) / 153;
    const int64_t day = day_of_year - days_before_month(m) + 1;
    const int64_t month = m + 3 - 12 * (m / 10);
    return {static_cast<int32_t>(year - march_years + m / 10), static_cast<int32_t>(month),
            static_cast<int32_t>(day)};
}

}  // namespace

const reform_row* find_reform(std::string_view name) {
    for (const reform_row& row : reform_table)
        if (row.name == name) return &row;
    return nullptr;
}

const reform_row& reform_of(calendar_reform reform) { return reform_table[static_cast<std::size_t>(reform)]; }

int64_t gregorian_day(civil_date date) {
    const auto [y, m] = from_march(date);
    return date.day + days_before_month(m) + 365 * y + y / 4 - y / 100 + y / 400 - 32045;
}

int64_t julian_day(civil_date date) {
    const auto [y, m] = from_march(date);
    return date.day + days_before_month(m) + 365 * y + y / 4 - 32083;
}

civil_date gregorian_date_of(int64_t day) {
    const int64_t a = day + 32044;
    const int64_t centuries = (4 * a + 3) / 146097;
    const int64_t in_centuries = a - 146097 * centuries / 4;
    const int64_t years = (4 * in_centuries + 3) / 1461;
    const civil_date date = from_day_of_year(years, in_centuries - 1461 * years / 4);
    return {static_cast<int32_t>(date.year + 100 * centuries), date.month, date.day};
}

civil_date julian_date_of(int64_t day) {
    const int64_t c = day + 32082;
    const int64_t years = (4 * c + 3) / 1461;
    return from_day_of_year(years, c - 1461 * years / 4);
}

bool is_julian_day(int64_t day, calendar_reform reform) { return day < reform_of(reform).first_gregorian_day; }

civil_date date_of_day(int64_t day, calendar_reform reform) {
    return is_julian_day(day, reform) ? julian_date_of(day) : gregorian_date_of(day);
}

std::optional<int64_t> day_of_date(civil_date date, calendar_reform reform) {
    if (date.month < 1 || date.month > 12 || date.day < 1 || date.day > 31) return std::nullopt;
    const int64_t gregorian = gregorian_day(date);
    if (!is_julian_day(gregorian, reform) && gregorian_date_of(gregorian) == date) return gregorian;
    const int64_t julian = julian_day(date);
    if (is_julian_day(julian, reform) && julian_date_of(julian) == date) return julian;
    return std::nullopt;
}

int64_t first_day_of_month(int32_t year, int32_t month, calendar_reform reform) {
    const int64_t julian = julian_day({year, month, 1});
    if (is_julian_day(julian, reform)) return julian;
    // The Gregorian 1st, or the first Gregorian day where the change drops the 1st.
    return std::max(gregorian_day({year, month, 1}), reform_of(reform).first_gregorian_day);
}

int64_t end_day_of_month(int32_t year, int32_t month, calendar_reform reform) {
    return month == 12 ? first_day_of_month(year + 1, 1, reform) : first_day_of_month(year, month + 1, reform);
}

}  // namespace selk
