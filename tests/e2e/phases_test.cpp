// --phases and --ics as a user runs them: the list of a table of months and zones, the options it
// refuses, the years it covers, and the same bytes on every run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/child_process.h"

namespace selk {
namespace {

using test::child_result;
using test::run_child;

const std::string program = SELK_PROGRAM;
const std::string try_help = "Try 'selk --help' for more information.\n";

// The child's whole environment: the zone, and no display of any kind, so that a run that tried
// to draw would fail.
std::vector<std::string> in_zone(const std::string& zone) { return {"TZ=" + zone, "PATH=/usr/bin:/bin"}; }

TEST(Phases, ListsThePhasesOfTheNamedMonthsInLocalTime) {
    struct list_case {
        std::string zone;
        std::vector<std::string> arguments;
        std::string lines;
    };
    // clang-format off
    const std::vector<list_case> cases{
        // Two full Moons in one month.
        {"UTC", {"--phases", "--month=2018-01"},
         "2018-01-02 02:24 +0000  full Moon\n"
         "2018-01-08 22:25 +0000  last quarter\n"
         "2018-01-17 02:17 +0000  new Moon\n"
         "2018-01-24 22:20 +0000  first quarter\n"
         "2018-01-31 13:26 +0000  full Moon\n"},
        // None in the February after, in UT; fourteen hours east, January's second is February's.
        {"UTC", {"1802", "--phases"},
         "2018-02-07 15:54 +0000  last quarter\n"
         "2018-02-15 21:05 +0000  new Moon\n"
         "2018-02-23 08:09 +0000  first quarter\n"},
        {"Pacific/Kiritimati", {"--phases", "1802"},
         "2018-02-01 03:26 +1400  full Moon\n"
         "2018-02-08 05:54 +1400  last quarter\n"
         "2018-02-16 11:05 +1400  new Moon\n"
         "2018-02-23 22:09 +1400  first quarter\n"},
        {"Asia/Tokyo", {"--phases", "9305"},
         "1993-05-06 12:34 +0900  full Moon\n"
         "1993-05-13 21:20 +0900  last quarter\n"
         "1993-05-21 23:07 +0900  new Moon\n"
         "1993-05-29 03:21 +0900  first quarter\n"},
        // A half-hour zone; summer time beginning within the month (10 March).
        {"Asia/Kolkata", {"--phases", "--month=2024-03"},
         "2024-03-03 20:53 +0530  last quarter\n"
         "2024-03-10 14:30 +0530  new Moon\n"
         "2024-03-17 09:40 +0530  first quarter\n"
         "2024-03-25 12:30 +0530  full Moon\n"},
        {"America/New_York", {"--phases", "--month=2024-03"},
         "2024-03-03 10:23 -0500  last quarter\n"
         "2024-03-10 05:00 -0400  new Moon\n"
         "2024-03-17 00:10 -0400  first quarter\n"
         "2024-03-25 03:00 -0400  full Moon\n"},
        // Summer time ending within the month, in a half-hour zone.
        {"Australia/Adelaide", {"--phases", "--month=2024-04"},
         "2024-04-02 13:45 +1030  last quarter\n"
         "2024-04-09 03:51 +0930  new Moon\n"
         "2024-04-16 04:43 +0930  first quarter\n"
         "2024-04-24 09:19 +0930  full Moon\n"},
        // Several months across a new year.
        {"America/Los_Angeles", {"--phases", "--months=2", "--month=2017-12"},
         "2017-12-03 07:47 -0800  full Moon\n"
         "2017-12-09 23:51 -0800  last quarter\n"
         "2017-12-17 22:30 -0800  new Moon\n"
         "2017-12-26 01:20 -0800  first quarter\n"
         "2018-01-01 18:24 -0800  full Moon\n"
         "2018-01-08 14:25 -0800  last quarter\n"
         "2018-01-16 18:17 -0800  new Moon\n"
         "2018-01-24 14:20 -0800  first quarter\n"
         "2018-01-31 05:26 -0800  full Moon\n"},
        // The 14th month of 1993 is February 1994, as the page lays it out.
        {"UTC", {"--phases", "9314"},
         "1994-02-03 08:06 +0000  last quarter\n"
         "1994-02-10 14:30 +0000  new Moon\n"
         "1994-02-18 17:47 +0000  first quarter\n"
         "1994-02-26 01:15 +0000  full Moon\n"},
        // An offset of whole seconds (Monrovia Mean Time, until 1972).
        {"Africa/Monrovia", {"--phases", "--month=1960-01"},
         "1960-01-05 18:08 -004430  first quarter\n"
         "1960-01-13 23:06 -004430  full Moon\n"
         "1960-01-21 14:16 -004430  last quarter\n"
         "1960-01-28 05:31 -004430  new Moon\n"},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE("TZ=" + c.zone + " " + testing::PrintToString(c.arguments));
        const child_result run = run_child(program, c.arguments, in_zone(c.zone));
        EXPECT_EQ(run.exit_status, 0) << run.err;
        EXPECT_EQ(run.out, c.lines);
        EXPECT_EQ(run.err, "");
    }
}

// The first and the last month covered: their times rest on the long-term Delta T, so only what
// does not is held here.
TEST(Phases, TheFirstAndTheLastMonthsAreCovered) {
    for (const std::string month : {"0001-01", "9999-12"}) {
        SCOPED_TRACE(month);
        const child_result run = run_child(program, {"--phases", "--month=" + month}, in_zone("UTC"));
        EXPECT_EQ(run.exit_status, 0) << run.err;
        size_t lines = 0;
        for (size_t at = 0; (at = run.out.find(month + "-", at)) != std::string::npos; ++at) ++lines;
        EXPECT_EQ(lines, 4u) << run.out;
    }
}

TEST(Phases, AYearHasEveryPhaseOnceInOrder) {
    const child_result run =
        run_child(program, {"--phases", "--months=12", "--month=2024-01"}, in_zone("UTC"));
    ASSERT_EQ(run.exit_status, 0) << run.err;
    std::vector<std::string> lines;
    for (size_t at = 0; at < run.out.size();) {
        const size_t end = run.out.find('\n', at);
        lines.push_back(run.out.substr(at, end - at));
        at = end + 1;
    }
    // 2024 has 13 last quarters and new Moons and 12 of the others; sorted as text they stay in
    // time order.
    EXPECT_EQ(lines.size(), 50u);
    EXPECT_TRUE(std::is_sorted(lines.begin(), lines.end()));
    const std::vector<std::string> cycle{"last quarter", "new Moon", "first quarter", "full Moon"};
    for (size_t i = 0; i < lines.size(); ++i)
        EXPECT_TRUE(lines[i].ends_with("  " + cycle[i % 4])) << lines[i];
    EXPECT_TRUE(lines.front().starts_with("2024-01-")) << lines.front();
    EXPECT_TRUE(lines.back().starts_with("2024-12-")) << lines.back();
}

// A zone the C library cannot read counts as UTC, and the user is told.
TEST(Phases, AnUnknownZoneIsUtcWithANote) {
    const child_result run = run_child(program, {"--phases", "9305"}, in_zone("Nowhere/Land"));
    EXPECT_EQ(run.exit_status, 0) << run.err;
    EXPECT_EQ(run.out,
              "1993-05-06 03:34 +0000  full Moon\n"
              "1993-05-13 12:20 +0000  last quarter\n"
              "1993-05-21 14:07 +0000  new Moon\n"
              "1993-05-28 18:21 +0000  first quarter\n");
    EXPECT_EQ(run.err, "selk: unknown time zone 'Nowhere/Land' in TZ: the times are given in UTC\n");
}

TEST(Phases, TheSameCommandGivesTheSameBytes) {
    const std::vector<std::string> arguments{"--ics=-", "--months=12", "--month=2024-01"};
    const child_result first = run_child(program, arguments, in_zone("Europe/Berlin"));
    const child_result second = run_child(program, arguments, in_zone("Europe/Berlin"));
    ASSERT_EQ(first.exit_status, 0) << first.err;
    EXPECT_EQ(first.out, second.out);
    EXPECT_TRUE(first.out.starts_with("BEGIN:VCALENDAR\r\n"));
}

TEST(Phases, RefusesWhatMeansAPage) {
    struct refused_case {
        std::vector<std::string> arguments;
        std::string message;
    };
    const std::string phases =
        "selk: --phases lists the Moon's phases instead of drawing the page: it cannot be used with ";
    const std::string ics =
        "selk: --ics lists the Moon's phases instead of drawing the page: it cannot be used with ";
    // clang-format off
    const std::vector<refused_case> cases{
        {{"--phases", "--output=may.png", "9305"}, phases + "--output\n"},
        {{"--phases", "--display=window"},         phases + "--display\n"},
        {{"--browse", "--phases"},                 phases + "--browse\n"},
        {{"--phases", "--scale=2"},                phases + "--scale\n"},
        {{"--ics=may.ics", "--south"},             ics + "--south\n"},
        {{"--ics", "may.ics", "--at=21:00"},       ics + "--at (the phases are instants, shown in the local time of TZ)\n"},
        {{"--phases", "--ics=-"},                  "selk: --phases and --ics=- cannot both write to standard output: give --ics a file name\n"},
        {{"--ics"},                                "selk: option --ics needs a file name: --ics=FILE\n"},
        {{"--ics="},                               "selk: option --ics needs a file name, not an empty one\n"},
        {{"--phases=yes"},                         "selk: option --phases takes no value\n"},
        {{"--phase"},                              "selk: unknown option '--phase'; did you mean '--phases'?\n"},
        {{"--ics=-", "1000001"},
         "selk: no phases for 10000-01: they are computed for the years 1 to 9999\n"},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        const child_result run = run_child(program, c.arguments, in_zone("UTC"));
        EXPECT_EQ(run.exit_status, 2);
        EXPECT_EQ(run.out, "");
        const bool usage_error = !c.message.starts_with("selk: no phases");
        EXPECT_EQ(run.err, c.message + (usage_error ? try_help : ""));
    }
}

}  // namespace
}  // namespace selk
