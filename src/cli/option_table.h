// The command-line options, one row each. The parser (options.cpp), the --help text
// (help_text.cpp) and the bash and zsh completions (made at build time by
// completion_scripts.cpp) all come from this table. A new option is a row here and its case in
// options.cpp's apply().
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace selk {

enum class option_id : uint8_t {
    month,
    output,
    display,
    scale,
    browse,
    months,
    south,
    at,
    phases,
    ics,
    help,
    version,
    place,
    rise_set,
    reform,
    now
};

// What the shells offer for an option's value.
enum class value_hint : uint8_t {
    none,      // nothing to offer (a month, a time): the user types it
    file,      // file names
    words,     // the row's words
    displays,  // the names of the display table's rows
};

struct option_row {
    option_id id;
    std::string_view name;   // the long form: "--output"
    char short_name;         // '-o' for "-o", or '\0'
    std::string_view value;  // the value's name ("FILE"); empty for an option that takes none
    // --help's text for it, wrapped lines joined by '\n'. Empty for --display, which has a line
    // for each display, its text from the display table.
    std::string_view help;
    std::string_view summary;     // the completions' description of the option
    std::string_view value_what;  // the completions' description of its value ("scale (1-32)")
    value_hint hint;
    std::string_view words;  // the values offered, blank-separated, for value_hint::words
    bool text_only;          // asks for a text, not a page: nothing else is offered with it
};

// clang-format off
inline constexpr std::array option_table{
    option_row{option_id::month, "--month", '\0', "YYYY-MM",
        "the month to show, the year as written (e.g. 1993-05)",
        "the month to show, the year as written", "month (YYYY-MM)", value_hint::none, "", false},
    option_row{option_id::output, "--output", 'o', "FILE",
        "write the page to FILE as a PNG instead of showing it\n(- for standard output)",
        "write the page to FILE as a PNG (- for standard output)", "PNG file", value_hint::file, "", false},
    option_row{option_id::display, "--display", '\0', "NAME",
        "",
        "show the page there and nowhere else", "display", value_hint::displays, "", false},
    option_row{option_id::scale, "--scale", '\0', "N",
        "enlarge the page N times, 1-32 (a window: the largest\nthat fits the desktop)",
        "enlarge the page N times", "scale (1-32)", value_hint::words, "1 2 3 4", false},
    option_row{option_id::browse, "--browse", '\0', "",
        "step through the months: Right, Page Down, n, j next;\nLeft, Page Up, p, k back; Down, Up a year; Home, t the\n"
        "first page; any other key ends",
        "step through the months with the keys", "", value_hint::none, "", false},
    option_row{option_id::months, "--months", '\0', "N",
        "N months, 1-12, on one picture, three across; with\n--phases or --ics any number of months",
        "N months on one picture, three across", "months", value_hint::words, "1 2 3 4 5 6 7 8 9 10 11 12", false},
    option_row{option_id::south, "--south", '\0', "",
        "the Moon as seen from the southern hemisphere",
        "the Moon as seen from the southern hemisphere", "", value_hint::none, "", false},
    option_row{option_id::at, "--at", '\0', "HH:MM",
        "the Moon at that hour of the local time (TZ)",
        "the Moon at that hour of the local time", "time (HH:MM)", value_hint::none, "", false},
    option_row{option_id::phases, "--phases", '\0', "",
        "instead of the page, list the times of the new Moons,\nquarters and full Moons of the months in the local\n"
        "time (TZ), to the minute",
        "list the times of the Moon's phases instead of drawing the page", "", value_hint::none, "", false},
    option_row{option_id::ics, "--ics", '\0', "FILE",
        "write them to FILE as an iCalendar file (- for standard\noutput)",
        "write the times of the phases to FILE as iCalendar (- for standard output)", "iCalendar file",
        value_hint::file, "", false},
    option_row{option_id::help, "--help", 'h', "",
        "print this help",
        "print the help", "", value_hint::none, "", true},
    option_row{option_id::version, "--version", 'V', "",
        "print the version",
        "print the version", "", value_hint::none, "", true},
    option_row{option_id::place, "--place", '\0', "LAT,LON",
        "turn every Moon as it stands in the sky there at the\nevening hour (or --at's), grey when it is below the\n"
        "horizon; degrees, north and east positive (35.68,139.69)\nor with letters (33.87S,151.21E)",
        "turn every Moon as it stands in that place's sky", "place (LAT,LON)", value_hint::none, "", false},
    option_row{option_id::rise_set, "--rise-set", '\0', "",
        "instead of the page, list moonrise and moonset at --place\nfor every day of the months, in the local time (TZ)",
        "list moonrise and moonset at --place instead of drawing the page", "", value_hint::none, "", false},
    option_row{option_id::reform, "--reform", '\0', "WHEN",
        "the calendar of old dates, as cal has it: 1582 (the\ndefault: Julian up to 1582-10-04, Gregorian from\n"
        "1582-10-15), 1752 (Julian up to 1752-09-02), gregorian\nor julian (for every date); iCalendar files stay\n"
        "Gregorian",
        "the calendar of old dates: the Julian calendar up to a reform", "reform", value_hint::words,
        "1582 1752 gregorian julian", false},
    option_row{option_id::now, "--now", '\0', "",
        "instead of the page, one line: the Moon's phase now\n(or at --at's hour today), how much of it is lit, its\n"
        "age and the next new Moon, quarter or full Moon; with\n--place also its altitude there and its next rise or set",
        "print the Moon's phase now in one line", "", value_hint::none, "", false},
};
// clang-format on

// The row whose long name is NAME ("--scale"), or nullptr.
constexpr const option_row* find_long_option(std::string_view name) {
    for (const option_row& row : option_table)
        if (row.name == name) return &row;
    return nullptr;
}

// The row whose short form is -LETTER, or nullptr.
constexpr const option_row* find_short_option(char letter) {
    for (const option_row& row : option_table)
        if (row.short_name != '\0' && row.short_name == letter) return &row;
    return nullptr;
}

}  // namespace selk
