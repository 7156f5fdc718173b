// --phases and --ics as a user runs them: the list of a table of months and zones, the options it
// refuses, the years it covers, and the same bytes on every run.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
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
         "2018-01-31 13:27 +0000  full Moon\n"},
        // None in the February after, in UT; fourteen hours east, January's second is February's.
        {"UTC", {"1802", "--phases"},
         "2018-02-07 15:54 +0000  last quarter\n"
         "2018-02-15 21:05 +0000  new Moon\n"
         "2018-02-23 08:09 +0000  first quarter\n"},
        {"Pacific/Kiritimati", {"--phases", "1802"},
         "2018-02-01 03:27 +1400  full Moon\n"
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
         "2024-03-03 20:54 +0530  last quarter\n"
         "2024-03-10 14:30 +0530  new Moon\n"
         "2024-03-17 09:41 +0530  first quarter\n"
         "2024-03-25 12:30 +0530  full Moon\n"},
        {"America/New_York", {"--phases", "--month=2024-03"},
         "2024-03-03 10:24 -0500  last quarter\n"
         "2024-03-10 05:00 -0400  new Moon\n"
         "2024-03-17 00:11 -0400  first quarter\n"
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
         "2017-12-17 22:31 -0800  new Moon\n"
         "2017-12-26 01:20 -0800  first quarter\n"
         "2018-01-01 18:24 -0800  full Moon\n"
         "2018-01-08 14:25 -0800  last quarter\n"
         "2018-01-16 18:17 -0800  new Moon\n"
         "2018-01-24 14:20 -0800  first quarter\n"
         "2018-01-31 05:27 -0800  full Moon\n"},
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

// A span of months for any --months: what lies in the calendar is listed (status 0) with a line
// on stderr where it stopped; nothing in the calendar is status 2.
TEST(Phases, SpansStopAtTheEndOfTheCalendar) {
    const std::string december_9999 =
        "9999-12-08 03:15 +0000  first quarter\n"
        "9999-12-14 20:56 +0000  full Moon\n"
        "9999-12-21 15:00 +0000  last quarter\n"
        "9999-12-29 17:59 +0000  new Moon\n";
    const std::string stopped = "selk: the phases stop at 9999-12, the last month of the calendar\n";
    struct span_case {
        std::vector<std::string> arguments;
        int status;
        std::string out, err;
    };
    // clang-format off
    const std::vector<span_case> cases{
        {{"--phases", "--month=9999-12", "--months=2"},          0, december_9999, stopped},
        {{"--phases", "--month=9999-12", "--months=2147483647"}, 0, december_9999, stopped},
        {{"--phases", "--month=9999-12", "--months=1"},          0, december_9999, ""},
        {{"--phases", "999911", "--months=13"},                  0, "", stopped},  // out checked below
        {{"--ics=-", "1000001"}, 2, "",
         "selk: no phases for 10000-01: they are computed for the years 1 to 9999\n"},
        {{"--phases", "1000001", "--months=24"}, 2, "",
         "selk: no phases for 10000-01 and the 23 months after it: they are computed for the years 1 to 9999\n"},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        const child_result run = run_child(program, c.arguments, in_zone("UTC"));
        EXPECT_EQ(run.exit_status, c.status);
        if (!c.out.empty() || c.status != 0) {
            EXPECT_EQ(run.out, c.out);
        }
        EXPECT_EQ(run.err, c.err);
    }
    // Two months of 9999, the span's end: the same lines as the two months asked for one by one.
    const std::string november = run_child(program, {"--phases", "--month=9999-11"}, in_zone("UTC")).out;
    EXPECT_EQ(run_child(program, {"--phases", "999911", "--months=13"}, in_zone("UTC")).out,
              november + december_9999);
    // Any number of months is one list: 25 years are the years one by one.
    std::string years;
    for (int year = 2000; year < 2025; ++year)
        years += run_child(program, {"--phases", "--months=12", "--month=" + std::to_string(year) + "-01"},
                           in_zone("Asia/Tokyo")).out;
    EXPECT_EQ(run_child(program, {"--phases", "--months=300", "--month=2000-01"}, in_zone("Asia/Tokyo")).out,
              years);
}

// The iCalendar file's dates are Gregorian with four-digit years: Julian months whose instants run
// past 9999-12-31 in UTC stop there, as a span past 9999-12 does (a line on stderr, status 0), and
// with nothing inside it is status 2. --phases lists the Julian months whole: their dates are
// those of the calendar asked for, which ends at its own 9999-12.
TEST(Phases, IcalendarStopsAtTheLastGregorianMinute) {
    const std::string stopped =
        "selk: the iCalendar file stops at 9999-12-31 23:59 UTC, the last minute of its Gregorian calendar\n";
    struct end_case {
        std::vector<std::string> arguments;
        int status;
        int events;             // VEVENTs written
        std::string last_start; // the last DTSTART line
        std::string err;
    };
    // clang-format off
    const std::vector<end_case> cases{
        {{"--ics=-", "--reform=julian", "--month=9999-09", "--months=2"}, 0, 7, "DTSTART:99991229T175900Z", stopped},
        {{"--ics=-", "--reform=julian", "--month=9999-11", "--months=2"}, 2, 0, "",
         "selk: no phases for 9999-11 and the month after it in the iCalendar file: its dates are Gregorian, "
         "from 0001-01-01 00:00 UTC to 9999-12-31 23:59 UTC\n"},
        {{"--ics=-", "--month=9999-12"},                                  0, 4, "DTSTART:99991229T175900Z", ""},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        const child_result run = run_child(program, c.arguments, in_zone("UTC"));
        EXPECT_EQ(run.exit_status, c.status);
        EXPECT_EQ(run.err, c.err);
        int events = 0;
        std::string last_start;
        for (std::size_t at = run.out.find("DTSTART:"); at != std::string::npos; at = run.out.find("DTSTART:", at + 1)) {
            ++events;
            last_start = run.out.substr(at, run.out.find('\r', at) - at);
        }
        EXPECT_EQ(events, c.events);
        EXPECT_EQ(last_start, c.last_start);
    }
    const child_result listed =
        run_child(program, {"--phases", "--reform=julian", "--month=9999-12"}, in_zone("UTC"));
    EXPECT_EQ(listed.exit_status, 0);
    EXPECT_TRUE(listed.out.ends_with("9999-12-30 00:14 +0000  full Moon\n")) << listed.out;
}

// --ics to a file that is standard output, beside --phases, is refused as --ics=- is: nothing is
// written to it. The null device is no one's output.
TEST(Phases, StandardOutputIsWrittenOnce) {
    const std::string shell = "/bin/sh";
    const std::string file = testing::TempDir() + "selk-phases-out.txt";
    struct target_case {
        std::string ics;  // the --ics value; FILE is where standard output goes
        std::string out;  // the file standard output is redirected to
        bool refused;
    };
    // clang-format off
    const std::vector<target_case> cases{
        {"/dev/stdout",      file,        true},
        {"/proc/self/fd/1",  file,        true},
        {"/dev/fd/1",        file,        true},
        {file,               file,        true},   // the same file by its own name
        {"/dev/null",        "/dev/null", false},
        {file + ".ics",      file,        false},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ics);
        std::remove(file.c_str());
        std::remove((file + ".ics").c_str());
        const child_result run = run_child(
            shell, {"-c", "exec \"$0\" --phases --month=1993-05 --ics=\"$1\" > \"$2\"", program, c.ics, c.out},
            in_zone("UTC"));
        std::ifstream written(file, std::ios::binary);
        const std::string out((std::istreambuf_iterator<char>(written)), std::istreambuf_iterator<char>());
        if (c.refused) {
            EXPECT_EQ(run.exit_status, 2);
            EXPECT_EQ(run.err, "selk: --phases and --ics=" + c.ics +
                                   " cannot both write to standard output: give --ics another file\n" + try_help);
            EXPECT_EQ(out, "");
        } else {
            EXPECT_EQ(run.exit_status, 0) << run.err;
            if (c.out == file) {
                EXPECT_TRUE(out.starts_with("1993-05-06 03:34 +0000  full Moon\n")) << out;
            }
        }
    }
    std::remove(file.c_str());
    std::remove((file + ".ics").c_str());
}

}  // namespace
}  // namespace selk
