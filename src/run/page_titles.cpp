#include "run/page_titles.h"

#include <array>

#include "calendar/decimal_text.h"
#include "process/message_text.h"

namespace selk {
namespace {

// clang-format off
constexpr std::array<const char*, 12> month_names{
    "January", "February", "March",     "April",   "May",      "June",
    "July",    "August",   "September", "October", "November", "December",
};
// clang-format on

std::string padded(int value, std::size_t width) {
    std::string digits = decimal_text(value);
    if (value >= 0 && digits.size() < width) digits.insert(0, width - digits.size(), '0');
    return digits;
}

std::string month_in_words(calendar_month_name m) {
    if (m.month >= 1 && m.month <= 12) return std::string(month_name(m.month)) + " " + padded(m.year, 4);
    return decimal_text(m.year) + "/" + decimal_text(m.month);
}

std::string month_in_digits(calendar_month_name m) { return padded(m.year, 4) + "-" + padded(m.month, 2); }

// The month of the last page really shown: later places past the end of the calendar are black.
std::optional<calendar_month_name> last_month(const title_subject& subject) {
    for (int index = subject.months - 1; index > 0; --index)
        if (auto month = month_of_page(subject.first, index)) return month;
    return std::nullopt;
}

// Which calendars the shown months' dates are in, when Julian dates are among them.
enum class calendars_shown { gregorian, julian, both };

calendars_shown calendars_of(const title_subject& subject) {
    const calendar_month_name first = subject.first;
    const calendar_month_name last = last_month(subject).value_or(first);
    if (!subject.calendar || first.month < 1 || first.month > 12) return calendars_shown::gregorian;
    const calendar_reform reform = *subject.calendar;
    if (!is_julian_day(first_day_of_month(first.year, first.month, reform), reform))
        return calendars_shown::gregorian;
    return is_julian_day(end_day_of_month(last.year, last.month, reform) - 1, reform)
               ? calendars_shown::julian
               : calendars_shown::both;
}

std::string evening(const title_subject& subject) {
    if (!subject.local_evening) return {};
    return padded(subject.local_evening->hour, 2) + ":" + padded(subject.local_evening->minute, 2) + " " +
           escaped(subject.zone);
}

// The words of one way of writing a title.
struct title_words {
    std::string_view start;
    std::string (*month)(calendar_month_name);
    std::string_view julian;  // after the months when all their dates are Julian
    std::string_view both;    // when they run from Julian into Gregorian dates
    std::string_view before_hour;
};

std::string title_in(const title_subject& subject, const title_words& words) {
    std::string title = std::string(words.start) + words.month(subject.first);
    if (const auto last = last_month(subject)) title += " to " + words.month(*last);
    const calendars_shown calendars = calendars_of(subject);
    if (calendars == calendars_shown::julian) title += words.julian;
    if (calendars == calendars_shown::both) title += words.both;
    if (subject.local_evening) title += std::string(words.before_hour) + evening(subject);
    return title;
}

}  // namespace

std::string_view month_name(int month) { return month_names[static_cast<std::size_t>(month - 1)]; }

std::string window_title(const title_subject& subject) {
    return title_in(subject, {"selk \u2014 ", month_in_words, ", Julian calendar",
                              ", Julian and Gregorian calendars", ", "});
}

std::string png_title(const title_subject& subject) {
    return title_in(subject, {"selk ", month_in_digits, " Julian", " Julian-Gregorian", " "});
}

}  // namespace selk
