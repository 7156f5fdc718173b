#include "phases/rise_set_list.h"

#include <cmath>
#include <cstdio>
#include <ctime>

#include "calendar/day_number.h"

namespace selk {
namespace {

constexpr double unix_epoch_jd = 2440587.5;  // 1970-01-01 0h
constexpr double seconds_per_day = 86400.0;
// The events are looked for this far beyond the months in UT: more than any zone's offset.
constexpr double margin_days = 2.0;
constexpr std::size_t rise_column_width = 12;  // "  rise HH:MM"

struct local_minute {
    int32_t year = 0, month = 0, day = 0, hour = 0, minute = 0;
};

// The zone's clock at a UT instant, to the nearest minute; UTC where the library cannot convert.
local_minute local_minute_of(double jd_ut) {
    const double seconds = (jd_ut - unix_epoch_jd) * seconds_per_day;
    const auto instant = static_cast<std::time_t>(std::floor(seconds / 60.0 + 0.5) * 60.0);
    std::tm t{};
    if (localtime_r(&instant, &t) == nullptr && gmtime_r(&instant, &t) == nullptr) return {};
    return {t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min};
}

bool same_day(const local_minute& a, const moon_day& d) {
    return a.year == d.year && a.month == d.month && a.day == d.day;
}

bool before_day(const local_minute& a, const moon_day& d) {
    if (a.year != d.year) return a.year < d.year;
    if (a.month != d.month) return a.month < d.month;
    return a.day < d.day;
}

double first_day_jd(calendar_month_name month) { return day_number(month.year, month.month, 1) - 0.5; }

std::string clock_text(const local_crossing* c) {
    char text[8];
    if (c == nullptr) return "--:--";
    std::snprintf(text, sizeof text, "%02d:%02d", c->hour, c->minute);
    return text;
}

const local_crossing* first_of(const std::vector<local_crossing>& crossings, horizon_crossing kind) {
    for (const local_crossing& c : crossings)
        if (c.crossing == kind) return &c;
    return nullptr;
}

}  // namespace

std::vector<moon_day> moon_days(const phase_months& months, const geographic_place& place) {
    tzset();
    const calendar_month_name after = real_month(months.last.year, months.last.month + 1);
    const double from = first_day_jd(months.first) - margin_days;
    const double to = first_day_jd(after) + margin_days;
    const horizon_events found = moon_rises_and_sets(place, from, to);

    std::vector<moon_day> days;
    bool up = found.up_at_start;
    std::size_t next = 0;
    for (calendar_month_name m = months.first;; m = real_month(m.year, m.month + 1)) {
        const int32_t length = month_length(m.year, m.month);
        for (int32_t d = 1; d <= length; ++d) {
            moon_day day{m.year, m.month, d, {}, false};
            for (; next < found.events.size(); ++next) {
                const horizon_event& e = found.events[next];
                const local_minute at = local_minute_of(e.jd_ut);
                if (!same_day(at, day) && !before_day(at, day)) break;
                if (same_day(at, day)) day.crossings.push_back({e.crossing, at.hour, at.minute});
                up = e.crossing == horizon_crossing::rise;
            }
            day.up = day.crossings.empty() && up;
            days.push_back(std::move(day));
        }
        if (m.year == months.last.year && m.month == months.last.month) break;
    }
    return days;
}

std::string rise_set_lines(const std::vector<moon_day>& days) {
    std::string lines;
    for (const moon_day& day : days) {
        char date[16];
        std::snprintf(date, sizeof date, "%04d-%02d-%02d", day.year, day.month, day.day);
        if (day.crossings.empty()) {
            lines += std::string(date) + (day.up ? "  up all day\n" : "  down all day\n");
            continue;
        }
        // The first rise and the first set share the day's line; every other event has its own.
        const local_crossing* rise = first_of(day.crossings, horizon_crossing::rise);
        const local_crossing* set = first_of(day.crossings, horizon_crossing::set);
        lines += std::string(date) + "  rise " + clock_text(rise) + "  set " + clock_text(set) + "\n";
        for (const local_crossing& c : day.crossings) {
            if (&c == rise || &c == set) continue;
            if (c.crossing == horizon_crossing::rise)
                lines += std::string(date) + "  rise " + clock_text(&c) + "\n";
            else
                lines += std::string(date) + std::string(rise_column_width, ' ') + "  set " + clock_text(&c) + "\n";
        }
    }
    return lines;
}

}  // namespace selk
