// The Moon at one instant in a line of text, as pom(6) gives it: the phase's name, how much of the
// disc is lit, the Moon's age and the next principal phase in the local time of the zone (TZ).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "ephemeris/geographic_place.h"
#include "phases/phase_list.h"
#include "phases/rise_set_list.h"

namespace selk {

struct moon_at_instant {
    // "new Moon", "waxing crescent", "first quarter", "waxing gibbous", "full Moon",
    // "waning gibbous", "last quarter" or "waning crescent".
    std::string_view phase;
    int lit_percent = 0;    // the lit part of the disc, 0-100
    double age_days = 0.0;  // days since the last new Moon
    local_phase next;       // the first principal phase after the instant
};

// The Moon at `unix_seconds` (UT, seconds from 1970-01-01 0h), with the phases of the phase list;
// a principal phase is named within 12 hours of its instant, the phase between two otherwise.
// The instant lies in the years 1-9999; the next phase is dated in the reform's calendar.
moon_at_instant moon_at(int64_t unix_seconds, calendar_reform reform);

// The Moon in the sky of a place at the instant, its next rise or set dated in the reform's
// calendar.
struct moon_in_sky {
    int altitude_degrees = 0;              // of the topocentric centre, rounded to the degree
    std::optional<clock_crossing> next;    // the next rise or set, within a month
};
moon_in_sky moon_in_sky_at(int64_t unix_seconds, const geographic_place& place, calendar_reform reform);

// "Waxing gibbous, 68% lit, 10.3 days old; full Moon 2027-01-03 08:15 +0900\n"; with the sky
// of a place "...; altitude 23°, sets 2027-01-01 05:12 +0900\n" (a signed altitude; "rises" or
// "sets" says whether the Moon is up as the almanacs count it). The degree sign is UTF-8's where
// the text is (utf8), "altitude 23 deg" elsewhere.
std::string moon_line(const moon_at_instant& moon, const std::optional<moon_in_sky>& sky, bool utf8);

}  // namespace selk
