// --rise-set as a user runs it: one line a day in the zone's local time, the days without a rise
// or a set, the days with two, the polar days, the days the clocks change, and the errors. The
// times themselves are checked against an almanac in tests/ephemeris/rise_set_accuracy_test.cpp.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "support/child_process.h"

namespace selk {
namespace {

using test::child_result;
using test::run_child;

const std::string program = SELK_PROGRAM;

// The child's whole environment: the zone, and no display of any kind.
std::vector<std::string> in_zone(const std::string& zone) { return {"TZ=" + zone, "PATH=/usr/bin:/bin"}; }

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST(RiseSet, ListsEveryDayOfTheMonthsInTheLocalTime) {
    struct list_case {
        const char* what;
        std::string zone;
        std::vector<std::string> arguments;
        std::size_t days;                // distinct dates, in order
        std::vector<std::string> lines;  // each must appear, in this order, as a whole line
    };
    // clang-format off
    const std::vector<list_case> cases{
        {"Tokyo: no set on the 16th, no rise on the 29th", "Asia/Tokyo",
         {"--place=35.68,139.69", "--rise-set", "--month=2027-01"}, 31,
         {"2027-01-01  rise 00:45  set 11:46",
          "2027-01-15  rise 10:25  set 23:55",
          "2027-01-16  rise 10:53  set --:--",
          "2027-01-17  rise 11:27  set 01:02",
          "2027-01-29  rise --:--  set 10:16",
          "2027-01-31  rise 01:41  set 11:26"}},
        {"Reykjavik: two rises on one day, up for days, two sets on one day", "Atlantic/Reykjavik",
         {"--rise-set", "--place=64.15N,21.94W", "--month=2027-06", "--months=2"}, 61,
         {"2027-06-30  rise 00:10  set 20:29",
          "2027-06-30  rise 23:55",
          "2027-07-01  up all day",
          "2027-07-03  up all day",
          "2027-07-04  rise 02:18  set 00:49",
          "2027-07-06  rise 07:16  set 00:07",
          "2027-07-06              set 23:59",
          "2027-07-07  rise 09:16  set 23:52"}},
        {"Longyearbyen, 78 degrees north: the polar night's Moon", "Arctic/Longyearbyen",
         {"--place=78.22,15.65", "--rise-set", "--month=2027-01"}, 31,
         {"2027-01-10  down all day",
          "2027-01-11  rise 12:54  set 17:17",
          "2027-01-14  rise 08:48  set --:--",
          "2027-01-16  up all day",
          "2027-01-23  up all day",
          "2027-01-27  rise 00:00  set 07:12",
          "2027-01-28  down all day"}},
        {"Sydney: summer time ends on 4 April, the clock an hour back", "Australia/Sydney",
         {"--place=33.87S,151.21E", "--rise-set", "--month=2027-04"}, 30,
         {"2027-04-03  rise 03:13  set 16:43",
          "2027-04-04  rise 03:11  set 16:09",
          "2027-04-05  rise 04:10  set 16:35"}},
        {"London: summer time begins on 28 March", "Europe/London",
         {"--place=51.51,-0.13", "--rise-set", "--month=2027-03"}, 31,
         {"2027-03-27  rise 00:09  set 07:22",
          "2027-03-28  rise 02:15  set 09:04"}},
        {"London in UTC: the same instants an hour earlier from 28 March", "UTC",
         {"--place=51.51,-0.13", "--rise-set", "--month=2027-03"}, 31,
         {"2027-03-27  rise 00:09  set 07:22",
          "2027-03-28  rise 01:15  set 08:04"}},
        {"New York: summer time ends on 7 November", "America/New_York",
         {"--place=40.71N,74.01W", "--rise-set", "--month=2027-11"}, 30,
         {"2027-11-06  rise 14:07  set --:--",
          "2027-11-07  rise 13:30  set 00:51"}},
        {"a yymm argument and a year of them", "Asia/Tokyo",
         {"--place=35.68,139.69", "--rise-set", "--months=12", "2701"}, 365,
         {"2027-01-01  rise 00:45  set 11:46"}},
    };
    // clang-format on
    for (const list_case& c : cases) {
        SCOPED_TRACE(c.what);
        const child_result run = run_child(program, c.arguments, in_zone(c.zone));
        ASSERT_EQ(run.exit_status, 0) << run.err;
        EXPECT_EQ(run.err, "");
        const std::vector<std::string> lines = lines_of(run.out);
        // Every day has its line, in order; only a further event repeats a date.
        std::size_t days = 0;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (i == 0 || lines[i].substr(0, 10) != lines[i - 1].substr(0, 10)) ++days;
            if (i > 0) {
                EXPECT_LE(lines[i - 1].substr(0, 10), lines[i].substr(0, 10));
            }
        }
        EXPECT_EQ(days, c.days);
        auto from = lines.begin();
        for (const std::string& expected : c.lines) {
            const auto found = std::find(from, lines.end(), expected);
            EXPECT_NE(found, lines.end()) << "missing or out of order: " << expected << "\n" << run.out;
            if (found != lines.end()) from = found + 1;
        }
    }
}

// The days listed are those of the months in the calendar of --reform, each with its own date:
// the same events as the proleptic Gregorian list gives the same days, under other labels.
TEST(RiseSet, ListsTheDaysOfTheReformsCalendar) {
    struct same_days {
        const char* what;
        std::vector<std::string> arguments;            // the list in the reform's calendar
        std::size_t days;                              // the days it holds
        std::vector<std::string> gregorian_arguments;  // the same days in the Gregorian calendar
        // Runs of days: the first date in each list and how many days follow from it.
        struct run {
            const char* date;
            const char* gregorian_date;
            std::size_t days;
        };
        std::vector<run> runs;
    };
    // clang-format off
    const std::vector<same_days> cases{
        {"October 1582: the 1st to the 4th Julian, then the 15th", {"--month=1582-10"}, 21,
         {"--month=1582-10", "--reform=gregorian"}, {{"1582-10-01", "1582-10-11", 4}, {"1582-10-15", "1582-10-15", 17}}},
        {"September 1752 with --reform=1752: the 2nd, then the 14th", {"--month=1752-09", "--reform=1752"}, 19,
         {"--month=1752-09", "--reform=gregorian"}, {{"1752-09-01", "1752-09-12", 2}, {"1752-09-14", "1752-09-14", 17}}},
        {"February 1504 in the Julian calendar, the full Moon's leap day included", {"--month=1504-02"}, 29,
         {"--month=1504-02", "--months=2", "--reform=gregorian"}, {{"1504-02-01", "1504-02-11", 29}}},
        {"the Julian calendar for every date: 1900-02-29", {"--month=1900-02", "--reform=julian"}, 29,
         {"--month=1900-02", "--months=2", "--reform=gregorian"}, {{"1900-02-01", "1900-02-13", 29}}},
    };
    // clang-format on
    const auto list = [](std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), {"--place=18.0,-76.8", "--rise-set"});
        const child_result run = run_child(program, arguments, in_zone("America/Jamaica"));
        EXPECT_EQ(run.exit_status, 0) << run.err;
        EXPECT_EQ(run.err, "");
        return lines_of(run.out);
    };
    // The lines of `days` days from the first line of `date` on, without their dates.
    const auto run_of = [](const std::vector<std::string>& lines, const std::string& date, std::size_t days) {
        std::vector<std::string> events;
        std::size_t seen = 0;
        std::string current;
        for (const std::string& line : lines) {
            if (events.empty() && !line.starts_with(date)) continue;
            if (line.substr(0, 10) != current && ++seen > days) break;
            current = line.substr(0, 10);
            events.push_back(line.substr(10));
        }
        EXPECT_GE(seen, days) << "from " << date;
        return events;
    };
    for (const same_days& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<std::string> lines = list(c.arguments);
        const std::vector<std::string> gregorian = list(c.gregorian_arguments);
        std::vector<std::string> dates;
        for (const std::string& line : lines)
            if (dates.empty() || dates.back() != line.substr(0, 10)) dates.push_back(line.substr(0, 10));
        EXPECT_EQ(dates.size(), c.days);
        std::size_t in_runs = 0;
        for (const same_days::run& r : c.runs) {
            SCOPED_TRACE(r.date);
            EXPECT_EQ(run_of(lines, r.date, r.days), run_of(gregorian, r.gregorian_date, r.days));
            in_runs += r.days;
        }
        EXPECT_EQ(in_runs, c.days);
    }
}

// A place refused is an error whatever else the command line holds, with the forms it takes.
TEST(RiseSet, RefusesAPlaceItCannotUseWithTheFormsItTakes) {
    for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{
             {"--place=95,10", "--rise-set"},
             {"--place=35.68N;139.69E", "--rise-set"},
             {"--place=-33.87S,151.21E", "--output=page.png"},
         }) {
        const child_result run = run_child(program, arguments, in_zone("UTC"));
        EXPECT_EQ(run.exit_status, 2) << arguments.front();
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find("use LAT,LON in degrees, north and east positive (35.68,139.69), or with letters "
                               "(35.68N,139.69E, 33.87S,151.21E)"),
                  std::string::npos)
            << run.err;
    }
}

// A local day the zone's clock skipped (it moved on by a whole day) has no line: the dates listed
// are each month's days but that one, in order, each once. Days the clocks change by an hour
// are all there.
TEST(RiseSet, LeavesOutADayTheZoneSkipped) {
    struct skip_case {
        std::string zone, place, month;
        std::string skipped;  // "" when every day is there
        int days;             // in the month
    };
    // clang-format off
    const std::vector<skip_case> cases{
        {"Pacific/Apia",       "-13.83,-171.76", "2011-12", "2011-12-30", 31},
        {"Pacific/Kiritimati", "1.87,-157.4",    "1994-12", "1994-12-31", 31},
        {"Pacific/Apia",       "-13.83,-171.76", "2012-01", "",           31},
        {"America/New_York",   "40.71,-74.01",   "2027-03", "",           31},
        {"Europe/London",      "51.5,-0.12",     "2027-10", "",           31},
    };
    // clang-format on
    for (const skip_case& c : cases) {
        SCOPED_TRACE(c.zone + " " + c.month);
        const child_result run =
            run_child(program, {"--rise-set", "--place=" + c.place, "--month=" + c.month}, in_zone(c.zone));
        EXPECT_EQ(run.exit_status, 0) << run.err;
        std::vector<std::string> dates;
        for (const std::string& line : lines_of(run.out))
            if (dates.empty() || dates.back() != line.substr(0, 10)) dates.push_back(line.substr(0, 10));
        std::vector<std::string> expected;
        for (int day = 1; day <= c.days; ++day) {
            const std::string date = c.month + (day < 10 ? "-0" : "-") + std::to_string(day);
            if (date != c.skipped) expected.push_back(date);
        }
        EXPECT_EQ(dates, expected);
    }
}

// A span past the calendar's end gives what is in range and says where it stopped, as --phases
// does; a span with nothing in range is refused.
TEST(RiseSet, ASpanStopsAtTheEndOfTheCalendar) {
    const child_result run =
        run_child(program, {"--rise-set", "--place=35,139", "--month=9999-12", "--months=2"}, in_zone("UTC"));
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(run.err, "selk: the rise and set times stop at 9999-12, the last month of the calendar\n");
    EXPECT_EQ(run.out.rfind("9999-12-31  ", std::string::npos) != std::string::npos, true) << run.out;
    EXPECT_EQ(run.out.find("10000-"), std::string::npos) << run.out;
    const child_result last = run_child(program, {"--rise-set", "--place=35,139", "--month=9999-12"}, in_zone("UTC"));
    EXPECT_EQ(last.exit_status, 0);
    // The last day of the calendar has its line (its times rest on a Delta T extrapolated by hours).
    EXPECT_NE(last.out.find("\n9999-12-31  "), std::string::npos) << last.out;
}

// The zone the times are in comes from TZ alone: a zone the library cannot read is said once and
// the times are UTC's.
TEST(RiseSet, AnUnknownZoneGivesUtcAndSaysSo) {
    const child_result utc = run_child(program, {"--place=0,0", "--rise-set", "--month=2027-02"}, in_zone("UTC"));
    const child_result odd =
        run_child(program, {"--place=0,0", "--rise-set", "--month=2027-02"}, in_zone("No/Such_Zone"));
    EXPECT_EQ(odd.exit_status, 0);
    EXPECT_EQ(odd.out, utc.out);
    EXPECT_NE(odd.err.find("unknown time zone 'No/Such_Zone'"), std::string::npos) << odd.err;
}

}  // namespace
}  // namespace selk
