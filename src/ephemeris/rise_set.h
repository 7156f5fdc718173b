// Moonrise and moonset at a place: the instants the upper limb of the topocentric Moon crosses
// the horizon lowered by 34' of refraction (moon_horizon.h), as almanacs define them.
#pragma once

#include <cstdint>
#include <vector>

#include "ephemeris/geographic_place.h"

namespace selk {

enum class horizon_crossing : uint8_t { rise, set };

struct horizon_event {
    double jd_ut = 0.0;  // the instant, UT Julian date, to about a second
    horizon_crossing crossing = horizon_crossing::rise;
};

struct horizon_events {
    bool up_at_start = false;           // the Moon is up at jd_ut_from
    std::vector<horizon_event> events;  // in time order, rises and sets alternating
};

// Every rise and set in [jd_ut_from, jd_ut_to). A graze shorter than a few minutes (the Moon up,
// or down, for less than min_search_step_days) may go unseen: both of its events, never one.
horizon_events moon_rises_and_sets(const geographic_place& place, double jd_ut_from, double jd_ut_to);

inline constexpr double min_search_step_days = 10.0 / 1440;

}  // namespace selk
