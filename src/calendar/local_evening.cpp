// Local time to UT through the zone's offsets at UT instants (zone_offset.h): the offset in
// effect at a local time is found by trying the offsets in effect a little before and a little
// after it.

#include "calendar/local_evening.h"

#include "calendar/zone_offset.h"

namespace selk {
namespace {

inline constexpr int64_t unix_epoch_day = 2440588;  // day count of 1970-01-01
inline constexpr int64_t seconds_per_day = 86400;
inline constexpr int64_t seconds_per_hour = 3600;
inline constexpr int64_t seconds_per_minute = 60;
// Further from a local time than any zone's offset has ever been (under 16 hours), so that the
// offsets in effect this far before and after it are those on either side of any change of
// offset that could bear on it.
inline constexpr int64_t search_reach = 18 * seconds_per_hour;

// Whether the local time `wall` (seconds from 1970-01-01 0h on the local clock) is shown by the
// clock of the zone at the instant wall - offset.
bool shows(int64_t wall, int64_t offset) { return zone_offset_at(wall - offset) == offset; }

// The offset in effect at the local time `wall`. With the offsets before and after a change, a
// local time that only the earlier offset shows, or that both show (repeated), or neither
// (skipped), takes the earlier one; only a local time past the change takes the later one.
int64_t offset_at_local_time(int64_t wall) {
    const int64_t before = zone_offset_at(wall - search_reach);
    const int64_t after = zone_offset_at(wall + search_reach);
    if (before == after || shows(wall, before) || !shows(wall, after)) return before;
    return after;
}

int64_t floor_div(int64_t a, int64_t b) {
    const int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

}  // namespace

ut_time_of_day ut_of_local_time(int32_t day, clock_time local) {
    refresh_zone();
    const int64_t local_seconds = local.hour * seconds_per_hour + local.minute * seconds_per_minute;
    const int64_t wall = (day - unix_epoch_day) * seconds_per_day + local_seconds;
    // Seconds of UT from 0h UT of the day: within a day and a bit of it either way.
    const int64_t ut = local_seconds - offset_at_local_time(wall);

    const int64_t hour = floor_div(ut, seconds_per_hour);
    const int64_t rest = ut - hour * seconds_per_hour;
    const int64_t minute = rest / seconds_per_minute;
    return {static_cast<int16_t>(hour), static_cast<int16_t>(minute),
            static_cast<int16_t>(rest - minute * seconds_per_minute)};
}

}  // namespace selk
