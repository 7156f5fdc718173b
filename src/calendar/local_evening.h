// The evening hour of a page in local time, and the UT instant it is on each day.
#pragma once

#include <cstdint>

namespace selk {

// A local time of day, hour 0-23 and minute 0-59.
struct clock_time {
    int16_t hour = 0;
    int16_t minute = 0;
};

// A UT instant as a time of day counted from 0h UT of a given date. The hour runs on past the
// date: negative for an instant on the day before, 24 and above for one on the day after.
// Minute and second are 0-59.
struct ut_time_of_day {
    int16_t hour = 0;
    int16_t minute = 0;
    int16_t second = 0;
};

// The UT instant of the local time `local` on the day with the day count `day` (day_number's
// count: the Julian Day Number from the year 1 on), counted from 0h UT of that same day. The
// zone is that of the TZ environment variable, the system's when TZ is unset, as the C library
// reads it. The offset is the one in effect at that local time, summer time included; a local
// time that a change of offset skips or repeats takes the offset in effect before the change.
// Where the zone's rules do not reach the day, the library's offset for it is used (the local
// mean time of old dates, for most zones); a zone the library cannot read counts as UT. The
// result has a second other than 0 only for an offset that is not whole minutes.
ut_time_of_day ut_of_local_time(int32_t day, clock_time local);

}  // namespace selk
