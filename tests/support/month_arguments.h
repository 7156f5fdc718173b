// Command lines and the month each shows, today being month_arguments_today. The month selection's
// test reads them as units; the program test runs the program on each and compares its page.
#pragma once

#include "platform/system_date.h"

#include <cstdint>
#include <string>
#include <vector>

namespace selk::test {

inline constexpr system_date month_arguments_today{2026, 12, 20};

struct month_argument_case {
    std::vector<std::string> arguments;  // after the program path
    int16_t year;                        // after the year window
    int16_t month;
};

inline const std::vector<month_argument_case>& month_argument_cases() {
    static const std::vector<month_argument_case> cases{
        {{}, 2026, 12},
        {{"/?", "9305"}, 1993, 5},
        {{"9305"}, 1993, 5},
        {{"1502"}, 2015, 2},
        {{"0002"}, 2000, 2},
        {{"0109"}, 2001, 9},
        {{"0512"}, 2005, 12},
        {{"4912"}, 2049, 12},
        {{"5001"}, 1950, 1},
        {{"199305"}, 1993, 5},
        {{"194905"}, 2049, 5},
        {{"9305", "9412"}, 1994, 12},
        {{"9305", "x"}, 1993, 5},
        {{"9305", "x", "-word", "9412"}, 1994, 12},
        {{"-9305"}, 2026, 12},
        {{"93-05"}, 1907, -5},
        {{"9"}, 2000, 9},
        {{"0"}, 2000, 0},
        {{"12345"}, 223, 45},
        {{"93a05"}, 1993, 5},
        {{""}, 2026, 12},
        {{"-word", "/x", "\x93\xFA"}, 2026, 12},
        // 4294967296 + 9305 wraps to 9305 in 32 bits.
        {{"4294976601"}, 1993, 5},
        // 2147483647 / 100 = 21474836, whose low 16 bits read as a signed year are -20972;
        // below 100 the window adds 1900, then below 1950 another 100.
        {{"2147483647"}, -18972, 47},
    };
    return cases;
}

}  // namespace selk::test
