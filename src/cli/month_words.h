// Month arguments that are not yymm: words that begin with a digit and hold other bytes too
// ("1993-05", "93/05"). Only the last such word counts, as the last month argument wins. They are read as yymm all the same (the digits, a minus sign making the
// value negative), and the user is told what they were read as and which --month was likely
// meant.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "cli/options.h"

namespace selk {

struct month_word {
    std::string_view word;             // as written
    int32_t value = 0;                 // what it was read as (parse_number)
    std::optional<named_month> meant;  // the month it likely names
};

// The month word that names the month (the last argument after the program path that begins
// with a digit), when it is not all digits.
std::optional<month_word> month_word_not_yymm(std::span<const std::string_view> arguments);

// The month a word likely names: "1993-05", "1993/5" and "05/1993" May 1993, "93-05" (a year of
// two digits, through the year window) May 1993; else the month its yymm value names, when that
// is a real month of the years 1-9999; nothing otherwise.
std::optional<named_month> meant_month(std::string_view word);

// "'1993-05' was read as yymm -199305; for May 1993 use --month=1993-05".
std::string month_word_warning(const month_word& word);

// "'1993-05' is not yymm (digits only) with --phases; for May 1993 use --month=1993-05".
std::string month_word_error(const month_word& word, std::string_view mode);

}  // namespace selk
