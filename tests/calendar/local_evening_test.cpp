#include "calendar/local_evening.h"

#include "calendar/day_number.h"

#include "support/zone_fixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace selk {
namespace {

class LocalEvening : public test::zone_test {};

struct zone_case {
    const char* zone;
    int16_t year, month, day;
    clock_time local;
    ut_time_of_day expected;  // from 0h UT of the same date
    const char* why;
};

// clang-format off
const zone_case zone_cases[] = {
    {"UTC",                 2024,  3, 15, {20,  0}, { 20,  0,  0}, "no offset"},
    {"UTC",                 2024,  3, 15, {11,  0}, { 11,  0,  0}, "the page's usual instant"},
    {"Asia/Tokyo",          2024,  3, 15, {20,  0}, { 11,  0,  0}, "the page's usual instant"},
    {"JST-9",               2024,  3, 15, {20,  0}, { 11,  0,  0}, "a POSIX zone string"},
    {"America/New_York",    2024,  1, 15, {20,  0}, { 25,  0,  0}, "winter: the next UT day"},
    {"America/New_York",    2024,  7, 15, {20,  0}, { 24,  0,  0}, "summer time"},
    {"America/New_York",    2024,  1, 15, {23, 59}, { 28, 59,  0}, "late in the evening"},
    {"Asia/Kolkata",        2024,  6,  1, {20,  0}, { 14, 30,  0}, "a half-hour zone"},
    {"Asia/Kolkata",        2024,  6,  1, { 0, 10}, { -6, 40,  0}, "the UT day before"},
    {"Pacific/Kiritimati",  2024,  6,  1, { 0,  0}, {-14,  0,  0}, "the zone furthest ahead"},
    {"Pacific/Pago_Pago",   2024,  6,  1, {23, 59}, { 34, 59,  0}, "eleven hours behind"},
    // Berlin goes from +1 to +2 at 02:00 on 31 March 2024 and back at 03:00 on 27 October.
    {"Europe/Berlin",       2024,  3, 31, { 1, 59}, {  0, 59,  0}, "before the change"},
    {"Europe/Berlin",       2024,  3, 31, { 2,  0}, {  1,  0,  0}, "skipped: the offset before"},
    {"Europe/Berlin",       2024,  3, 31, { 2, 30}, {  1, 30,  0}, "skipped: the offset before"},
    {"Europe/Berlin",       2024,  3, 31, { 3,  0}, {  1,  0,  0}, "after the change"},
    {"Europe/Berlin",       2024,  3, 31, {20,  0}, { 18,  0,  0}, "the evening of the change"},
    {"Europe/Berlin",       2024,  3, 30, {20,  0}, { 19,  0,  0}, "the evening before"},
    {"Europe/Berlin",       2024, 10, 27, { 1, 59}, { -1, 59,  0}, "before the change"},
    {"Europe/Berlin",       2024, 10, 27, { 2,  0}, {  0,  0,  0}, "repeated: the offset before"},
    {"Europe/Berlin",       2024, 10, 27, { 2, 30}, {  0, 30,  0}, "repeated: the offset before"},
    {"Europe/Berlin",       2024, 10, 27, { 3,  0}, {  2,  0,  0}, "after the change"},
    {"Europe/Berlin",       2024, 10, 27, {20,  0}, { 19,  0,  0}, "the evening of the change"},
    // The day count runs on past December: day 22 of month 15 of 2000 is 24 March 2001, day 23
    // Sunday 25 March, when Berlin changed to summer time.
    {"Europe/Berlin",       2000, 15, 22, {20,  0}, { 19,  0,  0}, "the day count's own date"},
    {"Europe/Berlin",       2000, 15, 23, {20,  0}, { 18,  0,  0}, "the day count's own date"},
    // Sydney goes from +11 to +10 at 03:00 on 7 April 2024 and forward at 02:00 on 6 October.
    {"Australia/Sydney",    2024,  4,  7, { 2, 30}, { -9, 30,  0}, "repeated: the offset before"},
    {"Australia/Sydney",    2024, 10,  6, { 2, 30}, { -8, 30,  0}, "skipped: the offset before"},
    // Outside the rules: local mean time before the zones, the last rule continued after them.
    {"Asia/Tokyo",          1800,  1,  1, {20,  0}, { 10, 41,  1}, "local mean time +9:18:59"},
    {"America/New_York",       1,  1,  1, {20,  0}, { 24, 56,  2}, "local mean time -4:56:02"},
    {"America/New_York",    9999,  1, 15, {20,  0}, { 25,  0,  0}, "the rules carried on"},
    {"America/New_York",    9999,  7, 15, {20,  0}, { 24,  0,  0}, "the rules carried on"},
    {"Nowhere/Atlantis",    2024,  1, 15, {20,  0}, { 20,  0,  0}, "an unknown zone counts as UT"},
};
// clang-format on

TEST_F(LocalEvening, UtOfLocalTimeInFixedZones) {
    for (const zone_case& c : zone_cases) {
        use_zone(c.zone);
        const ut_time_of_day ut = ut_of_local_time(day_number(c.year, c.month, c.day), c.local);
        SCOPED_TRACE(std::string(c.zone) + " " + std::to_string(c.year) + "-" + std::to_string(c.month) +
                     "-" + std::to_string(c.day) + " " + std::to_string(c.local.hour) + ":" +
                     std::to_string(c.local.minute) + " (" + c.why + ")");
        EXPECT_EQ(ut.hour, c.expected.hour);
        EXPECT_EQ(ut.minute, c.expected.minute);
        EXPECT_EQ(ut.second, c.expected.second);
    }
}

// Any day count, far outside the zone's rules and the calendar's years, gives an instant within
// a day of the date, which the 8-bit hour of the time argument holds.
TEST_F(LocalEvening, AnyDayCountGivesAnInstantNearItsDate) {
    const int32_t days[] = {INT32_MIN, day_number(INT16_MIN, 1, 1), day_number(1, 1, 1) - 1,
                            day_number(10000, 1, 1), day_number(INT16_MAX, 12, 31), INT32_MAX};
    for (const char* zone : {"America/New_York", "Asia/Kolkata", "Pacific/Kiritimati", "UTC"}) {
        use_zone(zone);
        for (const int32_t day : days)
            for (const clock_time local : {clock_time{0, 0}, clock_time{23, 59}}) {
                const ut_time_of_day ut = ut_of_local_time(day, local);
                EXPECT_GE(ut.hour, -24) << zone << " " << day;
                EXPECT_LE(ut.hour, 47) << zone << " " << day;
                EXPECT_TRUE(ut.minute >= 0 && ut.minute < 60 && ut.second >= 0 && ut.second < 60);
            }
    }
}

// The zone is read again on every call, so a change of TZ between two pages takes effect.
TEST_F(LocalEvening, FollowsAChangeOfTz) {
    const int32_t day = day_number(2024, 1, 15);
    use_zone("Asia/Tokyo");
    EXPECT_EQ(ut_of_local_time(day, {20, 0}).hour, 11);
    use_zone("America/New_York");
    EXPECT_EQ(ut_of_local_time(day, {20, 0}).hour, 25);
}

}  // namespace
}  // namespace selk
