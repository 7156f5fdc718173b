// Moonrise and moonset at a place for every day of some months, in the local time of the zone
// (TZ, as the C library reads it): the list --rise-set prints.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ephemeris/geographic_place.h"
#include "ephemeris/rise_set.h"
#include "phases/phase_list.h"

namespace selk {

struct local_crossing {
    horizon_crossing crossing = horizon_crossing::rise;
    int32_t hour = 0;  // the zone's clock, to the nearest minute
    int32_t minute = 0;
};

struct moon_day {
    int32_t year = 0;
    int32_t month = 0;
    int32_t day = 0;
    std::vector<local_crossing> crossings;  // in time order; a day's own by its local date
    bool up = false;  // with no crossing: whether the Moon stays up all day
};

// Every local day of the months, in order, with its rises and sets; a day the zone's clock skips
// (it moved on by a day) is not there.
std::vector<moon_day> moon_days(const phase_months& months, const geographic_place& place);

// The first rise or set in the `within_days` after the UT Julian date jd_ut, on the zone's clock
// as the list gives it, its date in the reform's calendar; nothing when the span has none.
struct clock_crossing {
    horizon_crossing crossing = horizon_crossing::rise;
    minute_time local;
    int32_t offset_seconds = 0;  // the zone's offset at the instant
};
std::optional<clock_crossing> next_crossing(const geographic_place& place, double jd_ut, double within_days,
                                            calendar_reform reform);

// One line a day: "1993-05-06  rise 05:12  set 18:40", "--:--" for an event the day has not;
// a further event of the same day on a line of its own, in its column; "up all day" or "down all
// day" for a day without either.
std::string rise_set_lines(const std::vector<moon_day>& days);

}  // namespace selk
