// The phase instants: the published method's worked examples to its last printed digit, and the
// phases of a span found once each, in order.
#include "ephemeris/phase_times.h"

#include <gtest/gtest.h>

#include <vector>

namespace selk {
namespace {

TEST(PhaseTimes, GiveTheWorkedExamplesOfTheMethod) {
    struct example {
        int32_t lunation;
        lunar_phase phase;
        double jde;  // as Meeus prints it, to 1e-5 day (0.9 s)
    };
    // clang-format off
    const std::vector<example> examples{
        {-283, lunar_phase::new_moon,     2443192.65118},  // 1977-02-18 03:37:42 TT (ex. 49.a)
        { 544, lunar_phase::last_quarter, 2467636.49186},  // 2044-01-21 23:48:17 TT (ex. 49.b)
    };
    // clang-format on
    for (const example& e : examples) EXPECT_NEAR(phase_instant_tt(e.lunation, e.phase), e.jde, 0.000005);
}

TEST(PhaseTimes, ASpanHasEveryPhaseOnceInOrder) {
    // 2000-01-01 to 2001-01-01 (TT): the first quarter of 2000-01-14 after the last quarter of
    // 1999-12-29, the new Moon of 2000-01-06 (lunation 0) among them.
    const std::vector<phase_event> events = phases_between_tt(2451544.5, 2451910.5);
    ASSERT_EQ(events.size(), 49u);
    EXPECT_EQ(events.front().phase, lunar_phase::new_moon);
    EXPECT_EQ(events.front().lunation, 0);
    EXPECT_NEAR(events.front().jde, 2451550.26, 0.01);  // 2000-01-06 18:14 UT, 18:15 TT
    for (size_t i = 1; i < events.size(); ++i) {
        const phase_event& before = events[i - 1];
        const phase_event& after = events[i];
        EXPECT_EQ(static_cast<int>(after.phase), (static_cast<int>(before.phase) + 1) % 4);
        EXPECT_EQ(after.lunation, before.lunation + (after.phase == lunar_phase::new_moon ? 1 : 0));
        // Quarters are 6.5 to 8.5 days apart.
        EXPECT_GT(after.jde - before.jde, 6.4);
        EXPECT_LT(after.jde - before.jde, 8.6);
    }
    // The ends are kept out: [from, to).
    EXPECT_TRUE(phases_between_tt(events[3].jde, events[3].jde).empty());
    EXPECT_EQ(phases_between_tt(events[3].jde, events[4].jde).size(), 1u);
}

}  // namespace
}  // namespace selk
