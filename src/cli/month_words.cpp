/*
 * Finds the argument that decides the month and, when it holds more than digits, works out which
 * month was likely meant and words a message about it. month_word_not_yymm scans the arguments and
 * bundles the word, its yymm value and the result of meant_month. The warning and error functions
 * then build their text from that bundle, sharing the closing suggestion. The bundle holds a view
 * of the argument, so the argument's bytes must outlive it.
 */
#include "cli/month_words.h"

#include <vector>

#include "calendar/decimal_text.h"
#include "cli/month_selection.h"
#include "phases/phase_list.h"
#include "process/message_text.h"
#include "run/page_titles.h"

namespace selk {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The runs of digits in the word, in order.
std::vector<std::string_view> digit_groups(std::string_view word) {
    std::vector<std::string_view> groups;
    for (std::size_t i = 0; i < word.size();) {
        if (!is_digit(word[i])) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < word.size() && is_digit(word[end])) ++end;
        groups.push_back(word.substr(i, end - i));
        i = end;
    }
    return groups;
}

// Nine digits fit in int32_t without wrapping; a longer run gives -1, which month_of refuses as a
// year or a month.
int32_t value_of(std::string_view digits) { return digits.size() > 9 ? -1 : parse_number(digits); }

// The ranges are checked on the 32-bit values, before the casts to int16_t could change them.
std::optional<named_month> month_of(int32_t year, int32_t month) {
    if (year < 1 || year > 9999 || month < 1 || month > 12) return std::nullopt;
    return named_month{static_cast<int16_t>(year), static_cast<int16_t>(month)};
}

// "for May 1993 use --month=1993-05", or the plain hint when no month is likely meant.
std::string suggestion(const month_word& word) {
    if (!word.meant) return "for a month use --month=YYYY-MM";
    return "for " + std::string(month_name(word.meant->month)) + " " + zero_padded(word.meant->year, 4) +
           " use --month=" + month_text({word.meant->year, word.meant->month});
}

}  // namespace

std::optional<named_month> meant_month(std::string_view word) {
    const std::vector<std::string_view> groups = digit_groups(word);
    // With exactly two groups their lengths decide which is the year, whatever bytes separate
    // them. Other pairs, such as "5-93", name no month and do not fall back to the yymm value.
    if (groups.size() == 2) {
        const std::string_view a = groups[0], b = groups[1];
        if (a.size() == 4 && b.size() <= 2) return month_of(value_of(a), value_of(b));
        if (a.size() <= 2 && b.size() == 4) return month_of(value_of(b), value_of(a));
        if (a.size() == 2 && b.size() <= 2)
            return month_of(apply_year_window(static_cast<int16_t>(value_of(a))), value_of(b));
        return std::nullopt;
    }
    // One group, or three and more, is judged by its yymm value: "9305abc" gives 9305, hence 93
    // and 5, May 1993. "1993-05-17" turns negative and names nothing.
    const int32_t value = parse_number(word);
    if (value < 0) return std::nullopt;
    return month_of(apply_year_window(static_cast<int16_t>(value / 100)), value % 100);
}

std::optional<month_word> month_word_not_yymm(std::span<const std::string_view> arguments) {
    // The test comes before the decrement, so i runs from the last index down to 1 and an empty
    // span is never indexed.
    for (std::size_t i = arguments.size(); i-- > 1;) {
        const std::string_view argument = arguments[i];
        if (argument.empty() || !is_digit(argument.front())) continue;
        for (const char c : argument)
            if (!is_digit(c)) return month_word{argument, parse_number(argument), meant_month(argument)};
        // An all-digit word ends the search, because it overrides earlier ones in choose_month
        // too: "93-05 9306" reports nothing.
        return std::nullopt;
    }
    return std::nullopt;
}

std::string month_word_warning(const month_word& word) {
    return "'" + escaped(word.word) + "' was read as yymm " + decimal_text(word.value) + "; " +
           suggestion(word);
}

std::string month_word_error(const month_word& word, std::string_view mode) {
    return "'" + escaped(word.word) + "' is not yymm (digits only) with " + std::string(mode) + "; " +
           suggestion(word);
}

}  // namespace selk
