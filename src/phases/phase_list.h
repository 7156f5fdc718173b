// The principal phases of the Moon in the months a command line names, as the local time of the
// zone (TZ, as the C library reads it) shows them: the list --phases prints and --ics writes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "calendar/calendar_reform.h"
#include "calendar/month_step.h"
#include "ephemeris/phase_times.h"

namespace selk {

// Years the phases are computed for (Delta T is known for them).
inline constexpr int first_phase_year = 1;
inline constexpr int last_phase_year = 9999;

// A date and a time of day to the minute.
struct minute_time {
    int32_t year = 0;
    int32_t month = 0;
    int32_t day = 0;
    int32_t hour = 0;
    int32_t minute = 0;
};

struct local_phase {
    int32_t lunation = 0;  // the lunation of the phase (0 begins with the new Moon of 2000-01-06)
    lunar_phase phase = lunar_phase::new_moon;
    minute_time utc;             // the instant (UT) to the nearest minute
    minute_time local;           // the zone's clock at the instant, to the nearest minute
    minute_time shown;           // the same with its date in the calendar of the months asked for
    int64_t unix_minute = 0;     // the instant (UT) in minutes from 1970-01-01 0h, to the nearest
    int32_t offset_seconds = 0;  // the zone's offset at the instant
};

// The months from first (as a page lays it out) for `months` months, in real months, cut to the
// years 1-9999; nothing when none of them is inside. The months are those of the reform's
// calendar.
struct phase_months {
    calendar_month_name first;
    calendar_month_name last;
    calendar_reform reform = calendar_reform::gregorian;
    bool cut_before = false;  // the span began before January of the year 1
    bool cut_after = false;   // the span ran on past December 9999
};
std::optional<phase_months> months_for_phases(calendar_month_name first, int64_t months,
                                              calendar_reform reform = calendar_reform::gregorian);

// Every principal phase whose local date (to the minute, in the months' calendar) falls in the
// months, in time order.
std::vector<local_phase> phases_in_months(const phase_months& months);

// "1993-05-06 12:34 +0900  full Moon\n" per phase, the date in the months' calendar (`shown`);
// an offset with seconds is "+001932".
std::string phase_lines(const std::vector<local_phase>& phases);

// "+0900", "-0330", "+001932".
std::string offset_text(int32_t offset_seconds);

// "1993-05", "-0030-01": a month as a message names it.
std::string month_text(calendar_month_name month);

// "1993-05-06 12:34".
std::string minute_text(const minute_time& t);

// The value in decimal, zeros in front to `width` characters, a minus sign counted among them
// (printf's %0*d).
std::string zero_padded(int32_t value, int width);

}  // namespace selk
