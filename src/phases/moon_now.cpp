#include "phases/moon_now.h"

#include <cmath>
#include <cstdio>
#include <optional>

#include "calendar/calendar_reform.h"
#include "ephemeris/moon_horizon.h"
#include "ephemeris/phase_shape.h"

namespace selk {
namespace {

constexpr int64_t seconds_per_minute = 60;
constexpr int64_t seconds_per_day = 86400;
constexpr int64_t unix_epoch_day = 2440588;  // day number of 1970-01-01
// Nearer to its instant than this, a principal phase gives the Moon its name.
constexpr int64_t principal_reach_seconds = 12 * 3600;
constexpr double pi = 3.14159265358979323846;
constexpr double unix_epoch_jd = 2440587.5;  // 1970-01-01 0h
// The next rise or set is looked for this far ahead: near the poles the Moon stays up (or down)
// for up to half a month, and it crosses the horizon at least twice in every month elsewhere.
constexpr double next_crossing_reach_days = 32.0;

// The names between two principal phases, after each of them in turn.
constexpr std::string_view between_names[4] = {"waxing crescent", "waxing gibbous", "waning gibbous",
                                               "waning crescent"};

int64_t floor_div(int64_t a, int64_t b) {
    const int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

int64_t seconds_of(const local_phase& p) { return p.unix_minute * seconds_per_minute; }

// The phases of the month of the instant and of the months on either side of it (in UT dates),
// dated in the reform's calendar.
std::vector<local_phase> phases_around(int64_t day, calendar_reform reform) {
    const civil_date date = date_of_day(day, reform);
    const calendar_month_name before = real_month(date.year, date.month - 1);
    const std::optional<phase_months> months = months_for_phases(before, 3, reform);
    return months ? phases_in_months(*months) : std::vector<local_phase>{};
}

// The Moon's elongation at the instant, as the pages compute it for every year.
double elongation_at(int64_t unix_seconds) {
    const int64_t day = floor_div(unix_seconds, seconds_per_day);
    const int64_t second_of_day = unix_seconds - day * seconds_per_day;
    const civil_date date = gregorian_date_of(day + unix_epoch_day);
    return elongation_degrees(static_cast<int16_t>(date.year), static_cast<int16_t>(date.month),
                              static_cast<int16_t>(date.day), static_cast<int16_t>(second_of_day / 3600),
                              static_cast<int16_t>(second_of_day / 60 % 60),
                              static_cast<int16_t>(second_of_day % 60), delta_t_model::long_term);
}

// "2027-01-03 08:15 +0900".
std::string clock_text(const minute_time& t, int32_t offset_seconds) {
    return minute_text(t) + " " + offset_text(offset_seconds);
}

}  // namespace

moon_in_sky moon_in_sky_at(int64_t unix_seconds, const geographic_place& place, calendar_reform reform) {
    const double jd_ut = unix_epoch_jd + static_cast<double>(unix_seconds) / seconds_per_day;
    // In the calendar of the phase the line names.
    return {static_cast<int>(std::lround(moon_seen_from(place, jd_ut).altitude_degrees)),
            next_crossing(place, jd_ut, next_crossing_reach_days, reform)};
}

moon_at_instant moon_at(int64_t unix_seconds, calendar_reform reform) {
    moon_at_instant moon;
    const double elongation = elongation_at(unix_seconds);
    moon.lit_percent = static_cast<int>(std::lround(50.0 * (1.0 - std::cos(elongation * pi / 180.0))));

    const std::vector<local_phase> phases =
        phases_around(floor_div(unix_seconds, seconds_per_day) + unix_epoch_day, reform);
    const local_phase* previous = nullptr;
    const local_phase* last_new = nullptr;
    const local_phase* next = nullptr;
    for (const local_phase& p : phases) {
        if (seconds_of(p) <= unix_seconds) {
            previous = &p;
            if (p.phase == lunar_phase::new_moon) last_new = &p;
        } else if (next == nullptr) {
            next = &p;
        }
    }
    if (next != nullptr) moon.next = *next;
    if (last_new != nullptr) moon.age_days = static_cast<double>(unix_seconds - seconds_of(*last_new)) / seconds_per_day;

    if (next != nullptr && seconds_of(*next) - unix_seconds <= principal_reach_seconds)
        moon.phase = phase_name(next->phase);
    else if (previous != nullptr && unix_seconds - seconds_of(*previous) <= principal_reach_seconds)
        moon.phase = phase_name(previous->phase);
    else if (previous != nullptr)
        moon.phase = between_names[static_cast<int>(previous->phase)];
    else
        moon.phase = between_names[elongation < 90.0 ? 0 : elongation < 180.0 ? 1 : elongation < 270.0 ? 2 : 3];
    return moon;
}

std::string moon_line(const moon_at_instant& moon, const std::optional<moon_in_sky>& sky, bool utf8) {
    std::string phase(moon.phase);
    if (!phase.empty()) phase[0] = static_cast<char>(phase[0] - 'a' + 'A');
    char text[64];
    std::snprintf(text, sizeof text, "%s, %d%% lit, %.1f days old; ", phase.c_str(), moon.lit_percent, moon.age_days);
    std::string line = text + std::string(phase_name(moon.next.phase)) + " " +
                       clock_text(moon.next.shown, moon.next.offset_seconds);
    if (sky) {
        line += "; altitude " + std::to_string(sky->altitude_degrees) + (utf8 ? "\xc2\xb0" : " deg");
        if (sky->next)
            line += std::string(sky->next->crossing == horizon_crossing::rise ? ", rises " : ", sets ") +
                    clock_text(sky->next->local, sky->next->offset_seconds);
    }
    return line + "\n";
}

}  // namespace selk
