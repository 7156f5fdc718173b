/*
 * Turns the query and hash of a page's address into a web_address, stopping at the first value
 * that is refused. The query is cut at '&' and '=' before its pieces are decoded, so an encoded
 * separator stays inside its value. Each decoded pair goes to one function that sets the matching
 * field or the error text, and the hash follows last, as a month.
 */
#include "web_address.h"

#include <algorithm>

#include "process/message_text.h"

namespace selk {
namespace {

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A name not listed here is passed over without an error, and a repeated name overwrites the
// earlier value.
void take(web_address& address, std::string_view name, std::string_view value) {
    if (name == "south") {
        // A flag in an address: present, or 1, is on; 0 is off.
        if (value.empty() || value == "1")
            address.south = true;
        else if (value == "0")
            address.south = false;
        else
            address.error = "invalid value for south '" + escaped(value) + "': use south=1 or south=0";
        return;
    }
    if (name == "month") {
        address.month = parse_named_month(value);
        if (!address.month) address.error = invalid_month_message(value);
    } else if (name == "months") {
        const std::optional<int> months = parse_poster_months(value);
        if (months)
            address.months = *months;
        else
            address.error = invalid_months_message(value);
    } else if (name == "at") {
        if (const std::optional<clock_time> at = parse_clock_time(value))
            address.at_minutes = at->hour * 60 + at->minute;
        else
            address.error = invalid_time_message(value);
    } else if (name == "place") {
        address.place = parse_place(value);
        address.place_text = value;
        if (!address.place) address.error = invalid_place_message(value);
    } else if (name == "reform") {
        if (const reform_row* row = find_reform(value))
            address.reform = row->reform;
        else
            address.error = invalid_reform_message(value);
    }
}

}  // namespace

// An escape that is cut short or has a bad digit is copied as it stands, so "%4" and "%zz" come
// out unchanged, while "%2C" gives 2 * 16 + 12 = 44, a comma. A '+' that comes from "%2B" stays a
// '+'.
std::string percent_decoded(std::string_view text, bool plus_is_space) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const int high = i + 2 < text.size() && text[i] == '%' ? hex_digit(text[i + 1]) : -1;
        const int low = high >= 0 ? hex_digit(text[i + 2]) : -1;
        if (low >= 0) {
            out += static_cast<char>(high * 16 + low);
            i += 2;
        } else {
            out += plus_is_space && text[i] == '+' ? ' ' : text[i];
        }
    }
    return out;
}

web_address read_web_address(std::string_view search, std::string_view hash) {
    web_address address;
    if (search.starts_with('?')) search.remove_prefix(1);
    while (!search.empty() && address.error.empty()) {
        const std::string_view pair = search.substr(0, search.find('&'));
        // The last pair has no '&' after it, so the step is capped at what is left.
        search.remove_prefix(std::min(search.size(), pair.size() + 1));
        const std::size_t equals = pair.find('=');
        take(address, percent_decoded(pair.substr(0, equals), true),
             equals == std::string_view::npos ? "" : percent_decoded(pair.substr(equals + 1), true));
    }
    if (hash.starts_with('#')) hash.remove_prefix(1);
    // Read after the query, so "#1993-05" wins over ?month=.
    if (address.error.empty() && !hash.empty()) take(address, "month", percent_decoded(hash, false));
    if (address.error.empty() && address.place && address.south) {
        address.error = "south cannot be used with place: every Moon is then turned as that place's sky shows it";
        address.place.reset();
    }
    // Also drops the text of a place that failed to parse, which was stored before the check.
    if (!address.place) address.place_text.clear();
    if (!address.error.empty()) address.month.reset();
    return address;
}

}  // namespace selk
