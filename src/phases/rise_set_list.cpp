#include "phases/rise_set_list.h"

#include <cmath>
#include <string_view>
#include <vector>

#include "calendar/calendar_reform.h"
#include "calendar/zone_offset.h"

namespace selk {
namespace {

constexpr double unix_epoch_jd = 2440587.5;  // 1970-01-01 0h
constexpr double seconds_per_day = 86400.0;
// The events are looked for this far beyond the months in UT: more than any zone's offset.
constexpr double margin_days = 2.0;

constexpr int64_t unix_epoch_day = 2440588;  // day number of 1970-01-01
// A set on a line of its own: the rise column ("  rise HH:MM") left blank.
constexpr std::string_view set_column = "              set";
static_assert(set_column.size() == 12 + 5);

int64_t floor_div(int64_t a, int64_t b) {
    const int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// A minute of the zone's clock: its local day by its day number, whatever the calendar.
struct local_minute {
    int64_t day = 0;
    int32_t hour = 0, minute = 0;
    int32_t offset_seconds = 0;  // the zone's offset at the instant
};

// The zone's clock at UT instants, to the nearest minute. Its offset is asked of the zone
// (zone_offset.h: the C library's; in the web page the browser's) at an instant and a week
// later; when the two agree, the offset holds for the week between (no zone changes its clock
// and back within a week), and the instants in it are only converted.
class zone_clock {
public:
    local_minute at(double jd_ut) {
        const double seconds = (jd_ut - unix_epoch_jd) * seconds_per_day;
        const auto instant = static_cast<int64_t>(std::floor(seconds / 60.0 + 0.5) * 60.0);
        int64_t offset = 0;
        if (instant >= known_from_ && instant <= known_to_) {
            offset = known_offset_;
        } else {
            offset = zone_offset_at(instant);
            if (zone_offset_at(instant + week_seconds) == offset) {
                known_from_ = instant;
                known_to_ = instant + week_seconds;
                known_offset_ = offset;
            }
        }
        // The local time rounded to the minute itself: a zone's offset may have seconds (LMT).
        const auto local = static_cast<int64_t>(std::floor((seconds + static_cast<double>(offset)) / 60.0 + 0.5)) * 60;
        const int64_t day = floor_div(local, 86400);
        const int64_t second_of_day = local - day * 86400;
        return {day + unix_epoch_day, static_cast<int32_t>(second_of_day / 3600),
                static_cast<int32_t>(second_of_day / 60 % 60), static_cast<int32_t>(offset)};
    }

private:
    static constexpr int64_t week_seconds = 7 * 86400;

    int64_t known_from_ = 1, known_to_ = 0;
    int64_t known_offset_ = 0;
};

// Which local days the zone's clock shows at all: a zone that moves its clock on by a whole day
// (Samoa after 2011-12-29, Kiritimati after 1994-12-30) skips one, and such a day is no day of
// the list. The offset is asked once a week (no zone changes its clock and back within a week, as
// zone_clock has it); across a week whose two ends differ, the second of the change is found by
// halves.
class zone_days {
public:
    // The days [first, end) by day number.
    zone_days(int64_t first, int64_t end) {
        const int64_t last = midnight(end) + reach;
        int64_t before = zone_offset_at(midnight(first) - reach);
        for (int64_t t = midnight(first) - reach; t < last; t += week_seconds) {
            const int64_t after = zone_offset_at(t + week_seconds);
            if (after != before) changes_.push_back(change_in(t, t + week_seconds, before, after));
            before = after;
        }
    }

    bool exists(int64_t day) const {
        const int64_t start = midnight(day);
        // The clock's last second before the change is on an earlier day, its first after on a
        // later one.
        for (const offset_change& c : changes_)
            if (c.at + c.before <= start && c.at + c.after >= start + seconds_in_day) return false;
        return true;
    }

private:
    static constexpr int64_t seconds_in_day = 86400;
    static constexpr int64_t week_seconds = 7 * seconds_in_day;
    // A local day is shown within this of its midnight read as UT: zones' offsets stay within it.
    static constexpr int64_t reach = 2 * seconds_in_day;

    struct offset_change {
        int64_t at;  // the first second of the new offset (UT)
        int64_t before, after;
    };

    static int64_t midnight(int64_t day) { return (day - unix_epoch_day) * seconds_in_day; }

    static offset_change change_in(int64_t old_at, int64_t new_at, int64_t before, int64_t after) {
        while (new_at - old_at > 1) {
            const int64_t mid = old_at + (new_at - old_at) / 2;
            (zone_offset_at(mid) == before ? old_at : new_at) = mid;
        }
        return {new_at, before, after};
    }

    std::vector<offset_change> changes_;
};

// One line of the list, written into a buffer and added to the text whole (a string's append
// for every field cost more than the rest of the list).
class line_writer {
public:
    // value as `width` decimal digits, leading zeros kept.
    void digits(int32_t value, int width) {
        for (int k = width - 1; k >= 0; --k, value /= 10) at_[k] = static_cast<char>('0' + value % 10);
        at_ += width;
    }

    void text(std::string_view words) {
        words.copy(at_, words.size());
        at_ += words.size();
    }

    // "YYYY-MM-DD"
    void date(const moon_day& day) {
        digits(day.year, 4);
        text("-");
        digits(day.month, 2);
        text("-");
        digits(day.day, 2);
    }

    // " HH:MM", or " --:--" for no event.
    void clock(const local_crossing* c) {
        if (c == nullptr) {
            text(" --:--");
            return;
        }
        text(" ");
        digits(c->hour, 2);
        text(":");
        digits(c->minute, 2);
    }

    // The line ended and added to `lines`; the writer is empty again.
    void end_into(std::string& lines) {
        text("\n");
        lines.append(line_, static_cast<std::size_t>(at_ - line_));
        at_ = line_;
    }

private:
    char line_[64];  // the longest line is 34 characters
    char* at_ = line_;
};

const local_crossing* first_of(const std::vector<local_crossing>& crossings, horizon_crossing kind) {
    for (const local_crossing& c : crossings)
        if (c.crossing == kind) return &c;
    return nullptr;
}

}  // namespace

std::vector<moon_day> moon_days(const phase_months& months, const geographic_place& place) {
    refresh_zone();
    // The months' days in their own calendar, dropped days left out: [first, end) by day number.
    const int64_t first = first_day_of_month(months.first.year, months.first.month, months.reform);
    const int64_t end = end_day_of_month(months.last.year, months.last.month, months.reform);
    const horizon_events found = moon_rises_and_sets(place, static_cast<double>(first) - 0.5 - margin_days,
                                                     static_cast<double>(end) - 0.5 + margin_days);

    std::vector<moon_day> days;
    days.reserve(static_cast<std::size_t>(end - first));
    zone_clock clock;
    const zone_days shown(first, end);
    bool up = found.up_at_start;
    std::size_t next = 0;
    for (int64_t d = first; d < end; ++d) {
        const civil_date date = date_of_day(d, months.reform);
        moon_day day{date.year, date.month, date.day, {}, false};
        for (; next < found.events.size(); ++next) {
            const horizon_event& e = found.events[next];
            const local_minute at = clock.at(e.jd_ut);
            if (at.day > d) break;
            if (at.day == d) {
                if (day.crossings.empty()) day.crossings.reserve(2);  // a rise and a set, most days
                day.crossings.push_back({e.crossing, at.hour, at.minute});
            }
            up = e.crossing == horizon_crossing::rise;
        }
        day.up = day.crossings.empty() && up;
        if (shown.exists(d)) days.push_back(std::move(day));
    }
    return days;
}

std::optional<clock_crossing> next_crossing(const geographic_place& place, double jd_ut, double within_days,
                                            calendar_reform reform) {
    refresh_zone();
    const horizon_events found = moon_rises_and_sets(place, jd_ut, jd_ut + within_days);
    if (found.events.empty()) return std::nullopt;
    const horizon_event& e = found.events.front();
    const local_minute at = zone_clock().at(e.jd_ut);
    const civil_date date = date_of_day(at.day, reform);
    return clock_crossing{e.crossing, {date.year, date.month, date.day, at.hour, at.minute}, at.offset_seconds};
}

std::string rise_set_lines(const std::vector<moon_day>& days) {
    std::string lines;
    lines.reserve(days.size() * 36);
    line_writer line;
    for (const moon_day& day : days) {
        line.date(day);
        if (day.crossings.empty()) {
            line.text(day.up ? "  up all day" : "  down all day");
            line.end_into(lines);
            continue;
        }
        // The first rise and the first set share the day's line; every other event has its own.
        const local_crossing* rise = first_of(day.crossings, horizon_crossing::rise);
        const local_crossing* set = first_of(day.crossings, horizon_crossing::set);
        line.text("  rise");
        line.clock(rise);
        line.text("  set");
        line.clock(set);
        line.end_into(lines);
        for (const local_crossing& c : day.crossings) {
            if (&c == rise || &c == set) continue;
            line.date(day);
            line.text(c.crossing == horizon_crossing::rise ? "  rise" : set_column);
            line.clock(&c);
            line.end_into(lines);
        }
    }
    return lines;
}

}  // namespace selk
