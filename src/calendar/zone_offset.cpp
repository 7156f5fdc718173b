// The local zone through the C library: the TZ environment variable, the system's when it is unset.

#include "calendar/zone_offset.h"

#include <ctime>

namespace selk {

static_assert(sizeof(std::time_t) >= 8, "dates of the years 1-9999 need a 64-bit time_t");

int64_t zone_offset_at(int64_t t) {
    const auto instant = static_cast<std::time_t>(t);
    std::tm local{};
    if (localtime_r(&instant, &local) == nullptr) return 0;
    return local.tm_gmtoff;
}

void refresh_zone() { tzset(); }

}  // namespace selk
