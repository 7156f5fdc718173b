// The system's date, in local time.
#pragma once

#include <cstdint>

namespace selk {

struct system_date {
    int16_t year;   // four digits, for example 2026
    int16_t month;  // 1-12
    int16_t day;    // 1-31
};

system_date get_system_date();

// Tests fix the date with this; nullptr returns to the real clock.
using date_source = system_date (*)();
void set_date_source(date_source source);

}  // namespace selk
