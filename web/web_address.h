// The request a web page's address names, read with the command line's own checks: the month
// from the hash (#YYYY-MM) or ?month=, and ?months=, ?at=, ?south=, ?reform= and ?place= as
// --months, --at, --south, --reform and --place take them. Other parameters are left for others
// to read.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "cli/options.h"

namespace selk {

struct web_address {
    std::optional<named_month> month;  // nothing: this month
    int months = 1;
    bool south = false;
    int at_minutes = -1;  // -1: the page's own hour
    calendar_reform reform = default_reform;
    std::optional<geographic_place> place;
    std::string place_text;  // the place as the address writes it, decoded ("35.68N,139.69E")
    // The first value the command line would refuse, as its message says it ("invalid month
    // 'abc': use YYYY-MM, for example 1993-05"); empty when every value is usable. The address
    // is then this month with the values before it kept.
    std::string error;
};

// search is location.search ("?months=3&south=1" or empty), hash location.hash ("#1993-05" or
// empty), both as the browser gives them, percent-encoded.
web_address read_web_address(std::string_view search, std::string_view hash);

// A component of an address decoded: %XX as its byte and, in a query, '+' as a space.
std::string percent_decoded(std::string_view text, bool plus_is_space);

}  // namespace selk
