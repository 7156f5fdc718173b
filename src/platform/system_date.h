// The system's date, in local time.
#pragma once

#include <cstdint>

namespace selk {

struct system_date {
    int16_t year;   // four digits, for example 2026
    int16_t month;  // 1-12
    int16_t day;    // 1-31
};

// Today's date in local time from the system clock (1970-01-01 if the clock cannot be read), or
// from the source a test installed.
system_date get_system_date();

// Tests fix the date with this; nullptr returns to the real clock.
using date_source = system_date (*)();
void set_date_source(date_source source);

}  // namespace selk
