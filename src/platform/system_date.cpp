// Today's date from the system clock in local time, or from the machine's date source.

#include "platform/system_date.h"

#include <ctime>

#include "platform/machine.h"

namespace selk {

namespace {

// The local date now; 1970-01-01 if the clock cannot be read.
system_date clock_date() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (now == static_cast<std::time_t>(-1) || localtime_r(&now, &local) == nullptr) return {1970, 1, 1};
    return {static_cast<int16_t>(local.tm_year + 1900), static_cast<int16_t>(local.tm_mon + 1),
            static_cast<int16_t>(local.tm_mday)};
}

}  // namespace

system_date get_system_date(const machine& m) { return m.date != nullptr ? m.date() : clock_date(); }

void set_date_source(machine& m, date_source source) { m.date = source; }

int64_t get_system_time(const machine& m) {
    return m.clock != nullptr ? m.clock() : static_cast<int64_t>(std::time(nullptr));
}

}  // namespace selk
