// selk --now against the program's own phase list: the next principal phase and its local time
// are the list's, the age is the time since the list's last new Moon, the name is the principal
// phase's within 12 hours of it and the phase between two otherwise, and the lit part of the disc
// goes with the name.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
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

std::vector<std::string> in_zone(const std::string& zone) { return {"TZ=" + zone, "PATH=/usr/bin:/bin"}; }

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

std::string now_at(int64_t unix_seconds, const std::vector<std::string>& more = {},
                   const std::vector<std::string>& environment = tokyo) {
    std::vector<std::string> arguments{"--time=" + std::to_string(unix_seconds), "--", "--now"};
    arguments.insert(arguments.end(), more.begin(), more.end());
    const child_result run = run_child(test_driver, arguments, environment);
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

// The next phase is dated in --reform's calendar, as --phases dates it: today that differs only
// in the Julian calendar, 13 days behind the Gregorian date. The --phases list of the reform has
// the same line.
TEST(MoonNow, TheNextPhaseIsDatedInTheReformsCalendar) {
    const int64_t t = seconds_of("2027-01-10 20:00 +0900");
    const std::string gregorian = now_at(t);
    const std::size_t tail_at = gregorian.find("; ") + 2;
    const std::string name = gregorian.substr(tail_at, gregorian.find(" 20", tail_at) - tail_at);
    const int64_t next = seconds_of(gregorian.substr(tail_at + name.size() + 1));
    struct reform_case {
        std::string reform;
        int days_behind;  // the reform's date of the instant against the Gregorian one
    };
    for (const reform_case& c : std::vector<reform_case>{{"julian", 13}, {"1582", 0}, {"1752", 0}, {"gregorian", 0}}) {
        SCOPED_TRACE(c.reform);
        const std::string line = now_at(t, {"--reform=" + c.reform});
        // The zone's clock at the instant, its date moved back into the reform's calendar.
        const int64_t local = next + 9 * hour - c.days_behind * day;
        const std::chrono::year_month_day date{std::chrono::sys_days(std::chrono::days(local / day))};
        char shown[32];
        std::snprintf(shown, sizeof shown, "%04d-%02u-%02u %02lld:%02lld +0900", static_cast<int>(date.year()),
                      static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                      static_cast<long long>(local % day / hour), static_cast<long long>(local % hour / 60));
        EXPECT_EQ(line, gregorian.substr(0, tail_at) + name + " " + shown + "\n");
        const child_result list = run_child(
            program, {"--phases", "--reform=" + c.reform, "--month=" + std::string(shown).substr(0, 7)}, tokyo);
        EXPECT_NE(list.out.find(std::string(shown) + "  " + name + "\n"), std::string::npos) << list.out;
    }
}

// The altitude's degree sign is written in UTF-8 only where the locale's text is UTF-8; other
// locales get " deg", which every encoding writes.
TEST(MoonNow, TheDegreeSignFollowsTheLocale) {
    const int64_t t = seconds_of("2027-01-10 20:00 +0900");
    struct locale_case {
        std::vector<std::string> environment;
        std::string sign;  // after the altitude's digits
    };
    // clang-format off
    const std::vector<locale_case> cases{
        {{},                                   " deg,"},
        {{"LC_ALL=C"},                         " deg,"},
        {{"LC_ALL=POSIX"},                     " deg,"},
        {{"LC_ALL=C.UTF-8"},                   "\xc2\xb0,"},
        {{"LANG=C.UTF-8"},                     "\xc2\xb0,"},
        {{"LANG=C.UTF-8", "LC_CTYPE=C"},       " deg,"},
    };
    // clang-format on
    for (const locale_case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.environment));
        std::vector<std::string> environment = tokyo;
        environment.insert(environment.end(), c.environment.begin(), c.environment.end());
        const std::string line = now_at(t, {"--place=35.68,139.69"}, environment);
        const std::size_t at = line.find("; altitude ");
        ASSERT_NE(at, std::string::npos) << line;
        const std::size_t digits_end = line.find_first_not_of("-0123456789", at + 11);
        EXPECT_EQ(line.substr(digits_end, c.sign.size()), c.sign) << line;
    }
}

// A rise or a set of the --rise-set list.
struct listed_crossing {
    std::string local;  // "2027-01-08 05:24"
    std::string kind;   // "rises" or "sets"
};

// The list's events in time order (the months chosen have no change of the clock).
std::vector<listed_crossing> crossing_list(const std::vector<std::string>& arguments, const std::string& zone) {
    std::vector<std::string> all{"--rise-set"};
    all.insert(all.end(), arguments.begin(), arguments.end());
    const child_result run = run_child(program, all, in_zone(zone));
    EXPECT_EQ(run.exit_status, 0) << run.err;
    std::vector<listed_crossing> crossings;
    std::size_t at = 0;
    for (std::size_t end; (end = run.out.find('\n', at)) != std::string::npos; at = end + 1) {
        const std::string line = run.out.substr(at, end - at);
        const std::string rise = line.size() >= 22 ? line.substr(17, 5) : "";
        const std::string set = line.size() >= 33 ? line.substr(28, 5) : "";
        if (line.substr(12, 4) == "rise" && rise != "--:--") crossings.push_back({line.substr(0, 10) + " " + rise, "rises"});
        if (line.size() >= 33 && line.substr(24, 3) == "set" && set != "--:--")
            crossings.push_back({line.substr(0, 10) + " " + set, "sets"});
    }
    std::sort(crossings.begin(), crossings.end(),
              [](const listed_crossing& a, const listed_crossing& b) { return a.local < b.local; });
    return crossings;
}

// With --place the line goes on with the Moon's altitude there (degrees, signed) and its next
// rise or set, which is the --rise-set list's. Ten minutes from a rise or a set the altitude is
// near the horizon's -0.8 degrees (the upper limb on the horizon with 34' of refraction), by at
// most what the turn of the sky gives in ten minutes (15 degrees an hour times cos latitude);
// midway between a rise and a set it is the height that the length of the arc implies.
TEST(MoonNow, WithAPlaceAddsTheAltitudeAndTheListsNextRiseOrSet) {
    struct place_case {
        const char* zone;
        const char* offset;
        std::string place;
        double latitude;
        std::string month;
    };
    const std::vector<place_case> cases{
        {"Asia/Tokyo", "+0900", "35.68,139.69", 35.68, "--month=2027-01"},
        {"Australia/Sydney", "+1100", "33.87S,151.21E", -33.87, "--month=2027-01"},
        {"America/Guayaquil", "-0500", "0.18S,78.47W", -0.18, "--month=2027-05"},
        // Up for days on end: the next set is days away.
        {"Atlantic/Reykjavik", "+0000", "64.15N,21.94W", 64.15, "--month=2027-06"},
    };
    constexpr double pi = 3.14159265358979323846;
    constexpr double horizon = -0.83;  // the centre's altitude at a rise or a set
    for (const place_case& c : cases) {
        SCOPED_TRACE(c.place);
        const std::vector<listed_crossing> list = crossing_list({"--place=" + c.place, c.month, "--months=2"}, c.zone);
        ASSERT_GE(list.size(), 40u);
        const std::string place = "--place=" + c.place;
        const auto seconds = [&](const listed_crossing& e) { return seconds_of(e.local + " " + c.offset); };
        const double turn_in_ten_minutes = 2.5 * std::cos(c.latitude * pi / 180) + 0.6;
        for (std::size_t i = 1; i + 1 < list.size() / 2; ++i) {
            const int64_t t = seconds(list[i]);
            if (t - seconds(list[i - 1]) < 20 * 60 || seconds(list[i + 1]) - t < 20 * 60) continue;
            for (const int64_t offset : {-600, 600}) {
                SCOPED_TRACE(list[i].kind + " " + list[i].local + " + " + std::to_string(offset) + " s");
                const std::string plain = now_at(t + offset, {}, in_zone(c.zone));
                const std::string line = now_at(t + offset, {place}, in_zone(c.zone));
                const listed_crossing& next = offset < 0 ? list[i] : list[i + 1];
                const std::string tail = ", " + next.kind + " " + next.local + " " + c.offset + "\n";
                ASSERT_TRUE(line.starts_with(plain.substr(0, plain.size() - 1) + "; altitude ")) << line << plain;
                ASSERT_TRUE(line.ends_with(tail)) << line << "expected the end " << tail;
                const int altitude = std::stoi(line.substr(plain.size() - 1 + std::string("; altitude ").size()));
                EXPECT_NEAR(altitude, horizon, turn_in_ten_minutes) << line;
                // Up (its set to come) above the horizon's altitude, down (its rise to come) below.
                if (next.kind == "sets")
                    EXPECT_GE(altitude, -1) << line;
                else
                    EXPECT_LE(altitude, -1) << line;
            }
        }
        // Midway between a rise and the next set, the length of the arc above the horizon says
        // the declination: cos H0 = (sin h0 - sin phi sin dec) / (cos phi cos dec), the
        // Moon's hour angle turning 360 degrees in 24 h 50 min; the greatest altitude is then
        // 90 - |phi - dec|.
        // (Near the equator the arc is half a day whatever the declination; near the poles the
        // Moon is up for days.)
        if (std::abs(c.latitude) < 20 || std::abs(c.latitude) > 60) continue;
        const double phi = c.latitude * pi / 180;
        for (std::size_t i = 0; i + 1 < list.size() / 2; ++i) {
            if (list[i].kind != "rises" || list[i + 1].kind != "sets") continue;
            const int64_t rise = seconds(list[i]), set = seconds(list[i + 1]);
            const double half_arc = static_cast<double>(set - rise) / 2 / (24 * hour + 50 * 60) * 2 * pi;
            const double a = std::sin(phi), b = std::cos(phi) * std::cos(half_arc);
            // a sin(dec) + b cos(dec) = sin h0 has two roots; the Moon's is the one within 30 degrees.
            const double root = std::asin(std::sin(horizon * pi / 180) / std::hypot(a, b));
            const double near = std::remainder(root - std::atan2(b, a), 2 * pi);
            const double dec = std::abs(near) < pi / 6 ? near : std::remainder(pi - root - std::atan2(b, a), 2 * pi);
            const double highest = 90 - std::abs(c.latitude - dec * 180 / pi);
            const std::string line = now_at((rise + set) / 2, {place}, in_zone(c.zone));
            SCOPED_TRACE(line);
            const std::size_t altitude_at = line.find("; altitude ");
            ASSERT_NE(altitude_at, std::string::npos);
            EXPECT_NEAR(std::stoi(line.substr(altitude_at + 11)), highest, 2.5) << dec * 180 / pi;
            EXPECT_NE(line.find(", sets " + list[i + 1].local + " "), std::string::npos);
        }
    }
}

}  // namespace
}  // namespace selk
