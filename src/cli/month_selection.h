// Which month the page shows: today's, unless an argument written as yymm names another.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace selk {

struct machine;

// Today's date from the machine: the four-digit year, the month 1-12 and the day 1-31.
void read_system_date(const machine& m, int16_t& year, int16_t& month, int16_t& day);

// Sets the machine's calendar_year and calendar_month to today's month, then lets every argument after the
// program path that begins with a digit replace them: value / 100 is the year, the remainder the
// month; the last one wins. Other arguments are skipped without a message.
void choose_month(machine& m, std::span<const std::string_view> arguments);

// Two-digit years to 1950-2049: below 100 add 1900, then below 1950 add 100.
int16_t apply_year_window(int16_t year);

// The digits of the text as a 32-bit value that wraps modulo 2^32; a minus sign anywhere makes it
// negative; every other byte is ignored. "9305", "93.05" and "9305abc" give 9305, "93-05" -9305.
int32_t parse_number(std::string_view text);

// The same over the bytes first to last inclusive; indices outside the text are not read.
int32_t parse_number_span(std::string_view text, int16_t first, int16_t last);

}  // namespace selk
