/*
 * Turns command-line words into the month to show. choose_month first stores today's date in the
 * machine, then overwrites year and month from each argument that begins with a digit, so a later
 * one replaces an earlier one. The number parsing and the year window are separate steps, and
 * choose_month stores the year without windowing it: 9305 leaves year 93 and month 5.
 */
#include "cli/month_selection.h"

#include <algorithm>

#include "platform/machine.h"
#include "platform/system_date.h"

namespace selk {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Digits accumulate in unsigned 32-bit arithmetic, which wraps without undefined behaviour.
int32_t parse_bytes(std::string_view bytes) {
    uint32_t value = 0;
    bool negative = false;
    for (const char c : bytes) {
        if (is_digit(c))
            value = value * 10u + static_cast<uint32_t>(c - '0');
        else if (c == '-')
            negative = true;
    }
    return static_cast<int32_t>(negative ? 0u - value : value);
}

}  // namespace

void read_system_date(const machine& m, int16_t& year, int16_t& month, int16_t& day) {
    const system_date today = get_system_date(m);
    year = today.year;
    month = today.month;
    day = today.day;
}

int32_t parse_number(std::string_view text) {
    // The whole text, however long: a 16-bit last index would wrap beyond 32767 bytes.
    return parse_bytes(text);
}

int32_t parse_number_span(std::string_view text, int16_t first, int16_t last) {
    // A negative first index is later raised to 0, but a negative last index leaves nothing to
    // read.
    if (last < first || last < 0 || text.empty()) return 0;
    const auto begin = static_cast<std::size_t>(first < 0 ? 0 : first);
    const auto end = std::min(static_cast<std::size_t>(last) + 1, text.size());
    // Returning here also keeps substr from throwing when first lies beyond the text.
    if (begin >= end) return 0;
    return parse_bytes(text.substr(begin, end - begin));
}

void choose_month(machine& m, std::span<const std::string_view> arguments) {
    int16_t day = 0;
    read_system_date(m, m.calendar_year, m.calendar_month, day);
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        if (argument.empty() || !is_digit(argument.front())) continue;
        const int32_t value = parse_number(argument);
        // Truncating division; the remainder keeps the sign of the value (-99 to 99).
        const int32_t year = value / 100;
        m.calendar_year = static_cast<int16_t>(year);
        m.calendar_month = static_cast<int16_t>(value - 100 * year);
    }
}

// The order of the two steps matters: 49 becomes 1949 and then 2049, while 93 stops at 1993 and
// 2024 passes unchanged.
int16_t apply_year_window(int16_t year) {
    if (year < 100) year = static_cast<int16_t>(year + 1900);
    if (year < 1950) year = static_cast<int16_t>(year + 100);
    return year;
}

}  // namespace selk
