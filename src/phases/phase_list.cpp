/*
 * Turns the instants of the Moon's phases into dated local times and prints them.
 * months_for_phases first cuts a span of months to the supported years. phases_in_months then
 * searches that span with a margin, takes each event from TT to UT, to the zone's clock and to the
 * reform's calendar, and keeps it if its shown month is inside. The text functions print the shown
 * date with its offset, padding their numbers through zero_padded.
 */
#include "phases/phase_list.h"

#include <algorithm>
#include <cmath>

#include "calendar/decimal_text.h"
#include "calendar/delta_t.h"
#include "calendar/zone_offset.h"

namespace selk {
namespace {

constexpr double unix_epoch_jd = 2440587.5;  // 1970-01-01 0h
constexpr int64_t unix_epoch_day = 2440588;  // its day number
constexpr double seconds_per_day = 86400.0;
constexpr int64_t minutes_per_day = 1440;
// The phases are looked for this far beyond the months in UT: more than any zone's offset.
constexpr double margin_days = 2.0;

// Rounds down where C++ division rounds toward zero: minute -1 falls on day -1, not day 0, so the
// minute of the day stays within 0-1439.
int64_t floor_div(int64_t a, int64_t b) {
    const int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// The proleptic Gregorian date and the time of a minute counted from 1970-01-01 0h (the date by
// H. Hinnant's days-to-civil).
minute_time time_of_minute(int64_t minutes) {
    int64_t days = floor_div(minutes, minutes_per_day);
    const int64_t minute_of_day = minutes - days * minutes_per_day;
    // Days now count from 0000-03-01, which puts the leap day at the end of the shifted year. An
    // era is 400 years, or 146097 days.
    days += 719468;
    const int64_t era = floor_div(days, 146097);
    const int64_t day_of_era = days - era * 146097;
    const int64_t year_of_era =
        (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
    const int64_t day_of_year = day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
    // Months count from March as 0. Day 306 of the shifted year gives 1532 / 153 = 10, so January,
    // day 1, and the year below goes up by one.
    const int64_t shifted_month = (5 * day_of_year + 2) / 153;
    const int64_t day = day_of_year - (153 * shifted_month + 2) / 5 + 1;
    const int64_t month = shifted_month < 10 ? shifted_month + 3 : shifted_month - 9;
    const int64_t year = year_of_era + era * 400 + (month <= 2 ? 1 : 0);
    return {static_cast<int32_t>(year), static_cast<int32_t>(month), static_cast<int32_t>(day),
            static_cast<int32_t>(minute_of_day / 60), static_cast<int32_t>(minute_of_day % 60)};
}

// Seconds the zone is ahead of UT at the UT instant t (seconds from 1970-01-01 0h); 0 where the
// zone cannot be read there. The program's zone is the C library's; the web page's the browser's.
int32_t offset_at(double t) {
    // Floor, as a plain cast would move a fractional instant before 1970 to the later second.
    return static_cast<int32_t>(zone_offset_at(static_cast<int64_t>(std::floor(t))));
}

// Halves go up on both sides of 1970: -30 seconds is minute 0, -31 seconds is minute -1.
int64_t nearest_minute(double seconds) { return static_cast<int64_t>(std::floor(seconds / 60.0 + 0.5)); }

// One running count makes spans of months plain arithmetic: May 1993 is 1993 * 12 + 4 = 23920.
int64_t month_index(int32_t year, int32_t month) { return int64_t{year} * 12 + (month - 1); }

constexpr int64_t first_phase_index = int64_t{first_phase_year} * 12;
constexpr int64_t last_phase_index = int64_t{last_phase_year} * 12 + 11;

// The index must not be negative, since / and % round toward zero; months_for_phases clamps it to
// the supported years first.
calendar_month_name month_of_index(int64_t index) {
    return real_month(static_cast<int32_t>(index / 12), static_cast<int32_t>(index % 12 + 1));
}

// The Julian date at 0h UT of the first of a real month in the reform's calendar.
double first_day_jd(calendar_month_name month, calendar_reform reform) {
    // A Julian day begins at noon, so 0h lies half a day before the day number: 2440588 gives
    // 2440587.5.
    return static_cast<double>(first_day_of_month(month.year, month.month, reform)) - 0.5;
}

// The date of the minute with its day in the reform's calendar.
minute_time in_calendar(minute_time time, int64_t minutes, calendar_reform reform) {
    const civil_date date = date_of_day(floor_div(minutes, minutes_per_day) + unix_epoch_day, reform);
    time.year = date.year;
    time.month = date.month;
    time.day = date.day;
    return time;
}

}  // namespace

std::optional<phase_months> months_for_phases(calendar_month_name first, int64_t months,
                                              calendar_reform reform) {
    const int64_t from = month_index(first.year, first.month);
    // Both ends are included: three months from index 12 end at 14.
    const int64_t to = from + months - 1;
    if (months < 1 || to < first_phase_index || from > last_phase_index) return std::nullopt;
    // The ends are clamped, while the two flags compare the uncut ones, so a caller can still tell
    // that months were lost.
    return phase_months{month_of_index(std::max(from, first_phase_index)),
                        month_of_index(std::min(to, last_phase_index)), reform, from < first_phase_index,
                        to > last_phase_index};
}

std::vector<local_phase> phases_in_months(const phase_months& months) {
    refresh_zone();
    const calendar_month_name after = real_month(months.last.year, months.last.month + 1);
    // The margin lets in phases that the zone's offset moves across a month's edge; the surplus is
    // dropped by month index in the loop.
    const double from = first_day_jd(months.first, months.reform) - margin_days;
    const double to = first_day_jd(after, months.reform) + margin_days;
    const int64_t first_index = month_index(months.first.year, months.first.month);
    const int64_t last_index = month_index(months.last.year, months.last.month);

    std::vector<local_phase> phases;
    for (const phase_event& event : phases_between_tt(from, to)) {
        const double jd_ut =
            event.jde - observed_delta_t_seconds(decimal_year_of_julian_date(event.jde)) / seconds_per_day;
        const double unix_seconds = (jd_ut - unix_epoch_jd) * seconds_per_day;
        const int32_t offset = offset_at(unix_seconds);
        // The offset is added before rounding because it may have seconds. An instant at 40
        // seconds with offset 1172 makes 1212, minute 20; rounding to UT minute 1 first would make
        // 1232, minute 21.
        const int64_t local_minute = nearest_minute(unix_seconds + offset);
        const minute_time local = time_of_minute(local_minute);
        const minute_time shown = in_calendar(local, local_minute, months.reform);
        const int64_t index = month_index(shown.year, shown.month);
        // The test uses the shown date, as the months asked for belong to the reform's calendar.
        if (index < first_index || index > last_index) continue;
        const int64_t utc_minute = nearest_minute(unix_seconds);
        phases.push_back({event.lunation, event.phase, time_of_minute(utc_minute), local, shown,
                          utc_minute, offset});
    }
    return phases;
}

// The magnitude is held in 64 bits so that even the lowest int32_t can be negated. A number wider
// than the width is kept whole.
std::string zero_padded(int32_t value, int width) {
    // As printf's %0*d: the sign counts in the width.
    const int64_t magnitude = value < 0 ? -int64_t{value} : value;
    std::string digits = decimal_text(magnitude);
    const int room = width - (value < 0 ? 1 : 0);
    if (static_cast<int>(digits.size()) < room)
        digits.insert(0, static_cast<std::size_t>(room) - digits.size(), '0');
    return (value < 0 ? "-" : "") + digits;
}

std::string offset_text(int32_t offset_seconds) {
    // With the sign set aside, the divisions work on a positive number: -12600 gives 3 hours and
    // 30 minutes, "-0330".
    const int32_t magnitude = offset_seconds < 0 ? -offset_seconds : offset_seconds;
    std::string text = (offset_seconds < 0 ? "-" : "+") + zero_padded(magnitude / 3600, 2) +
                       zero_padded(magnitude / 60 % 60, 2);
    if (magnitude % 60 != 0) text += zero_padded(magnitude % 60, 2);
    return text;
}

std::string month_text(calendar_month_name month) {
    return zero_padded(month.year, 4) + "-" + zero_padded(month.month, 2);
}

std::string minute_text(const minute_time& t) {
    return zero_padded(t.year, 4) + "-" + zero_padded(t.month, 2) + "-" + zero_padded(t.day, 2) + " " +
           zero_padded(t.hour, 2) + ":" + zero_padded(t.minute, 2);
}

// Lines keep the order of the list, and an empty list gives an empty string.
std::string phase_lines(const std::vector<local_phase>& phases) {
    std::string lines;
    for (const local_phase& p : phases) {
        lines += minute_text(p.shown);
        lines += ' ';
        lines += offset_text(p.offset_seconds);
        lines += "  ";
        lines += phase_name(p.phase);
        lines += '\n';
    }
    return lines;
}

}  // namespace selk
