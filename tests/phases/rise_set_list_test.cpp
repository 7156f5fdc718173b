// The local minute of each rise and set in the list: the event's instant plus the zone's offset,
// to the nearest minute, in offsets of whole minutes and in the local mean times with seconds that
// zones had before the standard ones.
#include "phases/rise_set_list.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <ostream>
#include <vector>

#include "support/zone_fixture.h"

namespace selk {
namespace {

class RiseSetMinutes : public test::zone_test {};

struct clock_event {
    int day = 0;     // of March 2027
    int minute = 0;  // of the day
    horizon_crossing crossing = horizon_crossing::rise;
    friend bool operator==(const clock_event&, const clock_event&) = default;
};

void PrintTo(const clock_event& e, std::ostream* out) {
    *out << e.day << " " << e.minute / 60 << ":" << e.minute % 60 << (e.crossing == horizon_crossing::rise ? " rise" : " set");
}

TEST_F(RiseSetMinutes, AreTheInstantsPlusTheOffsetToTheNearestMinute) {
    struct zone_case {
        const char* tz;
        int offset_seconds;  // ahead of UT
    };
    const zone_case zones[] = {{"UTC0", 0}, {"XYZ-9", 9 * 3600}, {"XYZ-0:00:40", 40}, {"XYZ+5:07:10", -18430}};
    constexpr int64_t first_day = 2461466;  // 2027-03-01
    constexpr double unix_epoch_jd = 2440587.5;
    constexpr int64_t unix_epoch_day = 2440588;
    const geographic_place place{18.0, -76.8};
    const std::optional<phase_months> march = months_for_phases({2027, 3}, 1);
    ASSERT_TRUE(march);
    const horizon_events found = moon_rises_and_sets(place, static_cast<double>(first_day) - 2.5,
                                                     static_cast<double>(first_day) + 33.5);
    for (const zone_case& zone : zones) {
        SCOPED_TRACE(zone.tz);
        use_zone(zone.tz);
        tzset();
        // Every event of March on the clock of a fixed offset.
        std::vector<clock_event> expected;
        for (const horizon_event& e : found.events) {
            const double seconds = (e.jd_ut - unix_epoch_jd) * 86400 + zone.offset_seconds;
            const auto minute = static_cast<int64_t>(std::floor(seconds / 60 + 0.5));
            const int64_t day = static_cast<int64_t>(std::floor(static_cast<double>(minute) / 1440)) + unix_epoch_day;
            if (day >= first_day && day < first_day + 31)
                expected.push_back({static_cast<int>(day - first_day + 1),
                                    static_cast<int>(minute - (day - unix_epoch_day) * 1440), e.crossing});
        }
        std::vector<clock_event> listed;
        for (const moon_day& day : moon_days(*march, place)) {
            EXPECT_EQ(day.month, 3);
            for (const local_crossing& c : day.crossings) listed.push_back({day.day, c.hour * 60 + c.minute, c.crossing});
        }
        EXPECT_GT(expected.size(), 50u);
        EXPECT_EQ(listed, expected);
    }
}

}  // namespace
}  // namespace selk
