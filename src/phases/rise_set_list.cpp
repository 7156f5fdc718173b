#include "phases/rise_set_list.h"

#include <cmath>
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

// The zone's clock at UT instants, to the nearest minute. Its offset is asked of the library at
// an instant and a week later; when the two agree, the offset holds for the week between (no zone
// changes its clock and back within a week), and the instants in it are only converted.
class zone_clock {
public:
    local_minute at(double jd_ut) {
        const double seconds = (jd_ut - unix_epoch_jd) * seconds_per_day;
        const auto instant = static_cast<std::time_t>(std::floor(seconds / 60.0 + 0.5) * 60.0);
        long offset = 0;
        if (instant >= known_from_ && instant <= known_to_) {
            offset = known_offset_;
        } else {
            offset = offset_at(instant);
            if (offset_at(instant + week_seconds) == offset) {
                known_from_ = instant;
                known_to_ = instant + week_seconds;
                known_offset_ = offset;
            }
        }
        const std::time_t local = instant + offset;
        std::tm t{};
        if (gmtime_r(&local, &t) == nullptr) return {};
        return {t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min};
    }

private:
    static constexpr std::time_t week_seconds = 7 * 86400;

    // Seconds the zone is ahead of UT at the instant; 0 where the library cannot convert it.
    static long offset_at(std::time_t instant) {
        std::tm t{};
        return localtime_r(&instant, &t) != nullptr ? t.tm_gmtoff : 0;
    }

    std::time_t known_from_ = 1, known_to_ = 0;
    long known_offset_ = 0;
};

// value as `width` decimal digits, leading zeros kept.
void append_digits(std::string& text, int32_t value, int width) {
    char digits[12];
    for (int k = width - 1; k >= 0; --k, value /= 10) digits[k] = static_cast<char>('0' + value % 10);
    text.append(digits, static_cast<std::size_t>(width));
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

// " HH:MM", or " --:--" for no event.
void append_clock(std::string& text, const local_crossing* c) {
    if (c == nullptr) {
        text += " --:--";
        return;
    }
    text += ' ';
    append_digits(text, c->hour, 2);
    text += ':';
    append_digits(text, c->minute, 2);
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
    zone_clock clock;
    bool up = found.up_at_start;
    std::size_t next = 0;
    for (calendar_month_name m = months.first;; m = real_month(m.year, m.month + 1)) {
        const int32_t length = month_length(m.year, m.month);
        for (int32_t d = 1; d <= length; ++d) {
            moon_day day{m.year, m.month, d, {}, false};
            for (; next < found.events.size(); ++next) {
                const horizon_event& e = found.events[next];
                const local_minute at = clock.at(e.jd_ut);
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
    lines.reserve(days.size() * 36);
    for (const moon_day& day : days) {
        const auto date = [&] {
            append_digits(lines, day.year, 4);
            lines += '-';
            append_digits(lines, day.month, 2);
            lines += '-';
            append_digits(lines, day.day, 2);
        };
        date();
        if (day.crossings.empty()) {
            lines += day.up ? "  up all day\n" : "  down all day\n";
            continue;
        }
        // The first rise and the first set share the day's line; every other event has its own.
        const local_crossing* rise = first_of(day.crossings, horizon_crossing::rise);
        const local_crossing* set = first_of(day.crossings, horizon_crossing::set);
        lines += "  rise";
        append_clock(lines, rise);
        lines += "  set";
        append_clock(lines, set);
        lines += '\n';
        for (const local_crossing& c : day.crossings) {
            if (&c == rise || &c == set) continue;
            date();
            if (c.crossing == horizon_crossing::rise) {
                lines += "  rise";
            } else {
                lines += std::string(rise_column_width, ' ');
                lines += "  set";
            }
            append_clock(lines, &c);
            lines += '\n';
        }
    }
    return lines;
}

}  // namespace selk
