// selk --now against the program's own phase list: the next principal phase and its local time
// are the list's, the age is the time since the list's last new Moon, the name is the principal
// phase's within 12 hours of it and the phase between two otherwise, and the lit part of the disc
// goes with the name.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "support/child_process.h"

namespace selk {
namespace {

using test::child_result;
using test::run_child;

const std::string program = SELK_PROGRAM;
const std::string test_driver = SELK_TEST_DRIVER;
const std::vector<std::string> tokyo{"TZ=Asia/Tokyo", "PATH=/usr/bin:/bin"};

constexpr int64_t hour = 3600;
constexpr int64_t day = 24 * hour;

struct listed_phase {
    int64_t unix_seconds = 0;  // the instant, to the minute
    std::string local;         // "2027-01-08 05:24 +0900"
    std::string name;          // "new Moon"
};

// "2027-01-08 05:24 +0900" as seconds from 1970-01-01 0h UT.
int64_t seconds_of(const std::string& local) {
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, offset = 0;
    if (std::sscanf(local.c_str(), "%d-%d-%d %d:%d %d", &y, &mo, &d, &h, &mi, &offset) != 6) return 0;
    const auto days = std::chrono::sys_days(std::chrono::year(y) / mo / d).time_since_epoch().count();
    const int64_t offset_seconds = (offset / 100) * hour + (offset % 100) * 60;
    return int64_t{days} * day + h * hour + mi * 60 - offset_seconds;
}

std::vector<listed_phase> phase_list(const std::vector<std::string>& months) {
    std::vector<std::string> arguments{"--phases"};
    arguments.insert(arguments.end(), months.begin(), months.end());
    const child_result run = run_child(program, arguments, tokyo);
    std::vector<listed_phase> phases;
    std::size_t at = 0;
    for (std::size_t end; (end = run.out.find('\n', at)) != std::string::npos; at = end + 1) {
        const std::string line = run.out.substr(at, end - at);
        const std::string local = line.substr(0, 22);
        phases.push_back({seconds_of(local), local, line.substr(24)});
    }
    return phases;
}

std::string now_at(int64_t unix_seconds) {
    const child_result run = run_child(test_driver, {"--time=" + std::to_string(unix_seconds), "--", "--now"}, tokyo);
    EXPECT_EQ(run.exit_status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    return run.out;
}

TEST(MoonNow, AgreesWithThePhaseList) {
    // A month before and after the instants, for the new Moon before and the phase after each.
    const std::vector<listed_phase> phases = phase_list({"--month=2026-11", "--months=4"});
    ASSERT_GE(phases.size(), 15u);
    const char* between[] = {"waxing crescent", "waxing gibbous", "waning gibbous", "waning crescent"};
    const std::vector<std::string> principal{"new Moon", "first quarter", "full Moon", "last quarter"};
    const std::vector<int64_t> offsets{-13 * hour, -11 * hour, -1, 0, 11 * hour, 13 * hour, 3 * day};
    for (std::size_t i = 5; i + 3 < phases.size(); ++i) {
        for (const int64_t offset : offsets) {
            const int64_t t = phases[i].unix_seconds + offset;
            SCOPED_TRACE(phases[i].name + " " + phases[i].local + " + " + std::to_string(offset) + " s");
            const listed_phase* previous = nullptr;
            const listed_phase* next = nullptr;
            const listed_phase* last_new = nullptr;
            for (const listed_phase& p : phases) {
                if (p.unix_seconds <= t) {
                    previous = &p;
                    if (p.name == "new Moon") last_new = &p;
                } else if (next == nullptr) {
                    next = &p;
                }
            }
            ASSERT_TRUE(previous && next && last_new);
            std::string name;
            if (next->unix_seconds - t <= 12 * hour)
                name = next->name;
            else if (t - previous->unix_seconds <= 12 * hour)
                name = previous->name;
            else
                name = between[std::find(principal.begin(), principal.end(), previous->name) - principal.begin()];
            name[0] = static_cast<char>(name[0] - 'a' + 'A');

            const std::string line = now_at(t);
            char age[16];
            std::snprintf(age, sizeof age, "%.1f", static_cast<double>(t - last_new->unix_seconds) / day);
            const std::string tail = "% lit, " + std::string(age) + " days old; " + next->name + " " + next->local + "\n";
            ASSERT_TRUE(line.starts_with(name + ", ")) << line;
            ASSERT_TRUE(line.ends_with(tail)) << line << "expected the end " << tail;
            const int lit = std::stoi(line.substr(name.size() + 2));
            EXPECT_TRUE(name != "New Moon" || lit <= 3) << line;
            EXPECT_TRUE(name != "Full Moon" || lit >= 97) << line;
            EXPECT_TRUE(!name.ends_with("quarter") || (lit >= 38 && lit <= 62)) << line;
            EXPECT_TRUE(!name.ends_with("crescent") || lit < 50) << line;
            EXPECT_TRUE(!name.ends_with("gibbous") || lit > 50) << line;
        }
    }
}

// --at names an hour of today in the zone: the same line as the instant it is.
TEST(MoonNow, AtTheHourOfToday) {
    const int64_t evening = seconds_of("2027-01-10 20:00 +0900");
    const child_result run = run_child(test_driver, {"--date=2027-01-10", "--", "--now", "--at=20:00"}, tokyo);
    EXPECT_EQ(run.exit_status, 0) << run.err;
    EXPECT_EQ(run.out, now_at(evening));
    const child_result month = run_child(program, {"--now", "9305"}, tokyo);
    EXPECT_EQ(month.exit_status, 2);
    EXPECT_EQ(month.out, "");
    EXPECT_TRUE(month.err.starts_with("selk: --now shows the Moon of today: it takes no month ('9305')\n"))
        << month.err;
}

}  // namespace
}  // namespace selk
