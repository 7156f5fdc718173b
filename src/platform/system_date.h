// The system's date, in local time.
#pragma once

#include <cstdint>

namespace selk {

struct machine;

struct system_date {
    int16_t year;   // four digits, for example 2026
    int16_t month;  // 1-12
    int16_t day;    // 1-31
};

// Where a machine's date comes from: tests fix it with a source of their own; nullptr is the
// system clock.
using date_source = system_date (*)();

// Today's date in local time from the system clock (1970-01-01 if the clock cannot be read), or
// from the machine's date source.
system_date get_system_date(const machine& m);

void set_date_source(machine& m, date_source source);

// Where a machine's time now comes from, in seconds from 1970-01-01 0h UT; nullptr is the system
// clock.
using clock_source = int64_t (*)();

// Now in seconds from 1970-01-01 0h UT, from the system clock or the machine's clock source.
int64_t get_system_time(const machine& m);

}  // namespace selk
