// Where the local evening's zone comes from: the seconds a zone is ahead of UT at an instant.
// The program reads the C library's zone database (zone_offset.cpp, the TZ zone); the web page
// links its own, the browser's zone.
#pragma once

#include <cstdint>

namespace selk {

// Seconds the local zone is ahead of UT at the UT instant t (seconds from 1970-01-01 0h UT, any
// instant of the years 1-9999); 0 where the zone cannot be read there.
int64_t zone_offset_at(int64_t t);

// Called before a run of zone_offset_at: rereads the zone where that is needed (tzset).
void refresh_zone();

}  // namespace selk
