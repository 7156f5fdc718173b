// The evening hour of a page in local time, and the UT instant it is on each day.
#pragma once

#include <cstdint>

namespace selk {

// A local time of day, hour 0-23 and minute 0-59.
struct clock_time {
    int16_t hour = 0;
    int16_t minute = 0;
};

}  // namespace selk
