// The titles a display puts on what it shows: "selk — May 1993" for a window or a terminal,
// "selk 1993-05" in a PNG file. A poster names its first and last month; months with Julian
// dates say so; with --at the hour and the zone of the evening are added.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "calendar/calendar_reform.h"
#include "calendar/local_evening.h"
#include "calendar/month_step.h"

namespace selk {

struct title_subject {
    calendar_month_name first;  // the first page's month as its heading shows it
    int months = 1;             // pages on the picture
    std::optional<clock_time> local_evening;
    std::string zone;  // the zone of local_evening, e.g. "Europe/Berlin"
    // The calendar of the pages; none for a first page in the page's own arithmetic (a yymm page),
    // whose title names no calendar.
    std::optional<calendar_reform> calendar;
};

// "selk — May 1993", "selk — November 1993 to January 1994", "selk — May 1993, 21:00 Europe/Berlin",
// "selk — March 1504, Julian calendar", "selk — October 1582, Julian and Gregorian calendars".
// A month outside 1-12 is written as the heading has it: "selk — 1993/14". A poster is named to
// its last page really shown, not to the black places past December 9999.
std::string window_title(const title_subject& subject);

// "January" to "December" for the months 1-12.
std::string_view month_name(int month);

// "selk 1993-05", "selk 1993-11 to 1994-01", "selk 1993-05 21:00 Europe/Berlin", "selk 1504-03
// Julian", "selk 1582-10 Julian-Gregorian".
std::string png_title(const title_subject& subject);

}  // namespace selk
