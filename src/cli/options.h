// The options of the modern program. They are taken out of the argument list before the month is
// chosen, so every other argument keeps the meaning it always had; only a word that begins with
// "--" and is none of them is an error.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "calendar/calendar_reform.h"
#include "calendar/local_evening.h"
#include "ephemeris/geographic_place.h"

namespace selk {

inline constexpr int max_window_scale = 32;
inline constexpr int max_poster_months = 12;
// --phases and --ics take any number of months; the span stops at the end of the calendar.
inline constexpr int max_phase_months = 2147483647;
// The calendar of the dates without --reform.
inline constexpr calendar_reform default_reform = calendar_reform::year_1582;

// A month named with --month=YYYY-MM: the year as written, 1-9999, and the month 1-12.
struct named_month {
    int16_t year = 0;
    int16_t month = 0;
};

struct command_line {
    std::optional<std::string> output_path;  // --output=FILE, --output FILE, -o FILE, -oFILE
    std::string_view display;                // --display=NAME, a row of the display table; empty: choose
    int scale = 0;                     // --scale=N, 1 to max_window_scale; 0 picks the largest that fits
    bool help = false;                 // --help, -h
    bool version = false;              // --version, -V
    std::optional<named_month> month;  // --month=YYYY-MM: the yymm arguments are then ignored
    bool browse = false;               // --browse: keys step through the months
    int months = 1;  // --months=N: N pages on one picture, 1-12; N months of phases, any number
    bool southern_sky = false;         // --south
    std::optional<clock_time> local_evening;  // --at=HH:MM
    bool phases = false;                      // --phases: the phases' instants as text, no page
    std::optional<std::string> ics_path;      // --ics=FILE, --ics FILE: the same as iCalendar
    std::optional<geographic_place> place;    // --place=LAT,LON: the Moons as that sky shows them
    bool rise_set = false;                    // --rise-set: moonrise and moonset at the place, no page
    calendar_reform reform = default_reform;  // --reform=WHEN
    bool reform_given = false;
    bool now = false;  // --now: the Moon now in one line, no page
    // The program path and every argument that is not one of the options above, in order.
    std::vector<std::string_view> arguments;
};

struct command_line_result {
    command_line options;
    std::string error;  // empty when the command line can be used; control bytes shown escaped
};

// Splits argv into the options (the rows of option_table.h) and the remaining arguments. An option
// that takes a value has it after "=" or as the next word ("--scale=3", "--scale 3"; "-o FILE",
// "-oFILE"). An unusable option value (an empty --output, a --scale that is not 1-32, an unknown
// --display, a malformed --month or --at), a missing value, an unknown word beginning with "--"
// (the nearest option suggested) and options that exclude each other are errors (--phases and
// --ics draw nothing and take none of the page's options, --now takes only --at and --reform,
// more than 12 --months are for --phases and --ics only); the first one found is reported. An
// option given twice keeps the last value. A lone "--" ends the options: every word after it is
// an argument. Single-dash words other than -o, -h and -V stay in the arguments.
command_line_result parse_command_line(int argc, const char* const* argv);

// "YYYY-MM", four digits 0001-9999 and two 01-12, or nothing.
std::optional<named_month> parse_named_month(std::string_view text);

// A place as --place takes it: "LAT,LON" in decimal degrees, north and east positive
// ("35.68,139.69", "-33.87,151.21"), or each with a letter instead of a sign ("35.68N,139.69E",
// "33.87S,151.21E", either case); blanks around the comma allowed. Latitude -90 to 90, longitude
// -180 to 180; anything else (a sign and a letter, exponents, a third part) is nothing.
std::optional<geographic_place> parse_place(std::string_view text);

// The forms parse_place takes, for an error message.
inline constexpr std::string_view place_forms =
    "use LAT,LON in degrees, north and east positive (35.68,139.69), or with letters "
    "(35.68N,139.69E, 33.87S,151.21E); latitude -90 to 90, longitude -180 to 180";

// "HH:MM", two digits 00-23 and two 00-59, or nothing.
std::optional<clock_time> parse_clock_time(std::string_view text);

// --months=N's value: a whole number 1 to max_poster_months, or nothing.
std::optional<int> parse_poster_months(std::string_view text);

// Why a --month, --months, --at, --reform or --place value is refused, as the command line says it.
std::string invalid_month_message(std::string_view text);
std::string invalid_months_message(std::string_view text);
std::string invalid_time_message(std::string_view text);
std::string invalid_reform_message(std::string_view text);
std::string invalid_place_message(std::string_view text);

// The option nearest to an unknown long option by edit distance, letters compared without case
// and a swap of two neighbours counted as one edit ("--ouput", "--scael" and "--OUTPUT" give
// "--output" and "--scale"), or empty when none is near enough to be meant.
std::string nearest_option(std::string_view word);

// The options an unknown long option is the beginning of, letters compared without case, in the
// table's order: "--out" gives "--output", "--pla=1,1" "--place", "--p" "--phases" and "--place".
// The options stay exact: these are only suggested.
std::vector<std::string_view> options_beginning_with(std::string_view word);

}  // namespace selk
