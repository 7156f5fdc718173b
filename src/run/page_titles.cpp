#include "run/page_titles.h"

#include <array>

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
    std::string digits = std::to_string(value);
    if (value >= 0 && digits.size() < width) digits.insert(0, width - digits.size(), '0');
    return digits;
}

std::string month_in_words(calendar_month_name m) {
    if (m.month >= 1 && m.month <= 12)
        return std::string(month_names[static_cast<std::size_t>(m.month - 1)]) + " " + padded(m.year, 4);
    return std::to_string(m.year) + "/" + std::to_string(m.month);
}

std::string month_in_digits(calendar_month_name m) { return padded(m.year, 4) + "-" + padded(m.month, 2); }

// The month of the last page really shown: later places past the end of the calendar are black.
std::optional<calendar_month_name> last_month(const title_subject& subject) {
    for (int index = subject.months - 1; index > 0; --index)
        if (auto month = month_of_page(subject.first, index)) return month;
    return std::nullopt;
}

std::string evening(const title_subject& subject) {
    if (!subject.local_evening) return {};
    return padded(subject.local_evening->hour, 2) + ":" + padded(subject.local_evening->minute, 2) + " " +
           escaped(subject.zone);
}

}  // namespace

std::string window_title(const title_subject& subject) {
    std::string title = "selk \u2014 " + month_in_words(subject.first);
    if (const auto last = last_month(subject)) title += " to " + month_in_words(*last);
    if (subject.local_evening) title += ", " + evening(subject);
    return title;
}

std::string png_title(const title_subject& subject) {
    std::string title = "selk " + month_in_digits(subject.first);
    if (const auto last = last_month(subject)) title += " to " + month_in_digits(*last);
    if (subject.local_evening) title += " " + evening(subject);
    return title;
}

}  // namespace selk
