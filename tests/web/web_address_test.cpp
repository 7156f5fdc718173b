// The web page's address and keys, read by its own code built natively: every value the command
// line would refuse is refused with the command line's message (the place with --place's), and
// the page's keys are the display's codes.
#include "web_address.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/display.h"
#include "web_keys.h"

namespace selk {
namespace {

struct address_case {
    std::string search, hash;
    int year, month, months;  // year 0: this month
    bool south;
    int at_minutes;
    std::string error;
    calendar_reform reform = calendar_reform::year_1582;
};

TEST(WebAddress, ReadsWhatTheCommandLineTakes) {
    // clang-format off
    const std::vector<address_case> cases{
        {"", "", 0, 0, 1, false, -1, ""},
        {"?month=1993-05", "", 1993, 5, 1, false, -1, ""},
        {"", "#0001-01", 1, 1, 1, false, -1, ""},
        // The hash names the month shown when both do (a step writes the hash).
        {"?month=1993-05", "#9999-12", 9999, 12, 1, false, -1, ""},
        {"?months=12&south=1&at=21%3A30", "#1993-05", 1993, 5, 12, true, 21 * 60 + 30, ""},
        {"?south", "", 0, 0, 1, true, -1, ""},
        {"?south=1&south=0", "", 0, 0, 1, false, -1, ""},
        // Parameters of others are left alone.
        {"?again=3&utm_source=x", "#1993-05", 1993, 5, 1, false, -1, ""},
        {"?month=abc", "", 0, 0, 1, false, -1, "invalid month 'abc': use YYYY-MM, for example 1993-05"},
        {"?month=0000-00", "", 0, 0, 1, false, -1, "invalid month '0000-00': use YYYY-MM, for example 1993-05"},
        {"", "#1993-13", 0, 0, 1, false, -1, "invalid month '1993-13': use YYYY-MM, for example 1993-05"},
        {"", "#%00x", 0, 0, 1, false, -1, "invalid month '\\x00x': use YYYY-MM, for example 1993-05"},
        {"?months=1000", "", 0, 0, 1, false, -1,
         "invalid number of months '1000': use a whole number from 1 to 12"},
        {"?months=", "#1993-05", 0, 0, 1, false, -1,
         "invalid number of months '': use a whole number from 1 to 12"},
        {"?at=25:99", "", 0, 0, 1, false, -1, "invalid time '25:99': use HH:MM, for example 20:00"},
        {"?at=9:00+pm", "", 0, 0, 1, false, -1, "invalid time '9:00 pm': use HH:MM, for example 20:00"},
        {"?south=maybe", "", 0, 0, 1, false, -1, "invalid value for south 'maybe': use south=1 or south=0"},
        {"?reform=julian&month=1900-02", "", 1900, 2, 1, false, -1, "", calendar_reform::julian},
        {"?reform=1752", "#1752-09", 1752, 9, 1, false, -1, "", calendar_reform::year_1752},
        {"?reform=gregorian&reform=1582", "", 0, 0, 1, false, -1, ""},
        {"?reform=Julian", "", 0, 0, 1, false, -1,
         "unknown calendar reform 'Julian': use 1582, 1752, gregorian, julian"},
        {"?reform=", "#1993-05", 0, 0, 1, false, -1, "unknown calendar reform '': use 1582, 1752, gregorian, julian"},
        // A calendar before a refused value is kept for the month shown meanwhile.
        {"?reform=julian&months=13", "", 0, 0, 1, false, -1,
         "invalid number of months '13': use a whole number from 1 to 12", calendar_reform::julian},
        // The first refused value is the message; those before it are kept, the month is not.
        {"?months=3&at=24:00&months=99", "#1993-05", 0, 0, 3, false, -1,
         "invalid time '24:00': use HH:MM, for example 20:00"},
    };
    // clang-format on
    for (const address_case& c : cases) {
        SCOPED_TRACE(c.search + c.hash);
        const web_address address = read_web_address(c.search, c.hash);
        EXPECT_EQ(address.error, c.error);
        EXPECT_EQ(address.month.has_value(), c.year != 0);
        if (address.month && c.year != 0) {
            EXPECT_EQ(address.month->year, c.year);
            EXPECT_EQ(address.month->month, c.month);
        }
        EXPECT_EQ(address.months, c.months);
        EXPECT_EQ(address.south, c.south);
        EXPECT_EQ(address.at_minutes, c.at_minutes);
        EXPECT_EQ(address.reform, c.reform);
    }
}

struct place_case {
    std::string search, hash;
    std::string place_text;  // empty: no place
    double latitude, longitude;
    bool south;
    std::string error;
};

TEST(WebAddress, ReadsThePlaceAsPlaceDoes) {
    const std::string forms = std::string(place_forms);
    // clang-format off
    const std::vector<place_case> cases{
        {"?place=35.68,139.69", "#1993-05", "35.68,139.69", 35.68, 139.69, false, ""},
        {"?place=33.87S,151.21e", "", "33.87S,151.21e", -33.87, 151.21, false, ""},
        // Blanks around the comma, as the address writes them (+ or %20); the comma escaped.
        {"?place=40.71N,+74.01W", "", "40.71N, 74.01W", 40.71, -74.01, false, ""},
        {"?place=-0.5%2C%20-78.5", "", "-0.5, -78.5", -0.5, -78.5, false, ""},
        {"?place=90,-180", "", "90,-180", 90, -180, false, ""},
        // South off beside a place is no conflict.
        {"?south=0&place=1,2", "", "1,2", 1, 2, false, ""},
        {"?place=91,0", "", "", 0, 0, false, "invalid place '91,0': " + forms},
        {"?place=35.68N,-139.69E", "", "", 0, 0, false, "invalid place '35.68N,-139.69E': " + forms},
        {"?place=35.68", "", "", 0, 0, false, "invalid place '35.68': " + forms},
        {"?place=", "", "", 0, 0, false, "invalid place '': " + forms},
        {"?place=1,2,3", "", "", 0, 0, false, "invalid place '1,2,3': " + forms},
        // A place turns every Moon already: the South view beside it is refused, either way round,
        // and the place is not kept (the South view, read first or not, is).
        {"?place=1,2&south=1", "#1993-05", "", 0, 0, true,
         "south cannot be used with place: every Moon is then turned as that place's sky shows it"},
        {"?south&place=1,2", "", "", 0, 0, true,
         "south cannot be used with place: every Moon is then turned as that place's sky shows it"},
        // A place before another refused value is kept for the month shown meanwhile.
        {"?place=1,2&months=13", "", "1,2", 1, 2, false,
         "invalid number of months '13': use a whole number from 1 to 12"},
    };
    // clang-format on
    for (const place_case& c : cases) {
        SCOPED_TRACE(c.search + c.hash);
        const web_address address = read_web_address(c.search, c.hash);
        EXPECT_EQ(address.error, c.error);
        EXPECT_EQ(address.place_text, c.place_text);
        ASSERT_EQ(address.place.has_value(), !c.place_text.empty());
        if (address.place) {
            EXPECT_EQ(address.place->latitude_degrees, c.latitude);
            EXPECT_EQ(address.place->longitude_degrees, c.longitude);
        }
        EXPECT_EQ(address.south, c.south);
        EXPECT_EQ(address.month.has_value(), c.error.empty() && !c.hash.empty());
    }
}

TEST(WebAddress, DecodesPercentAndPlus) {
    EXPECT_EQ(percent_decoded("21%3A00+x%2", true), "21:00 x%2");
    EXPECT_EQ(percent_decoded("a+b%zz%41", false), "a+b%zzA");
}

TEST(WebKeys, AreTheDisplaysCodes) {
    // clang-format off
    const std::vector<std::pair<std::string, int>> keys{
        {"ArrowRight", SELK_KEY_RIGHT}, {"ArrowLeft", SELK_KEY_LEFT}, {"ArrowUp", SELK_KEY_UP},
        {"ArrowDown", SELK_KEY_DOWN},   {"PageUp", SELK_KEY_PAGE_UP}, {"PageDown", SELK_KEY_PAGE_DOWN},
        {"Home", SELK_KEY_HOME},        {"n", 'n'},                  {"t", 't'},
        {"Shift", SELK_KEY_OTHER},      {" ", SELK_KEY_OTHER},       {"é", SELK_KEY_OTHER},
        {"", SELK_KEY_OTHER}};
    // clang-format on
    for (const auto& [name, code] : keys) EXPECT_EQ(key_code_of(name), code) << name;
}

}  // namespace
}  // namespace selk
