/*
 * Checks the command-line parser through parse, which hands back the filled-in options together
 * with an error text that is empty on success. The accepting tests compare option fields with
 * literal rows, while the rejecting test walks a shared table of bad arguments and looks only at
 * the message. Place texts go straight to parse_place first, and then one goes through the whole
 * command line to show that the two fit together.
 */
#include "cli/options.h"
#include "support/parse_arguments.h"

#include "support/option_errors.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace selk {
namespace {

using test::parse;
using test::remaining;

TEST(CommandLine, TakesTheLongOptionsOutAndKeepsEverythingElseInOrder) {
    // Only the words with two dashes are options here. A single dash or a slash leaves a word an
    // ordinary argument, so -9305, -word and /? stay, in their order around the two options taken
    // out.
    const auto result = parse({"9305", "--output=may.png", "-9305", "-word", "/?", "--scale=3", "x"});
    ASSERT_EQ(result.error, "");
    EXPECT_EQ(result.options.output_path, "may.png");
    EXPECT_EQ(result.options.scale, 3);
    EXPECT_EQ(remaining(result.options), (std::vector<std::string>{"9305", "-9305", "-word", "/?", "x"}));
}

TEST(CommandLine, ReadsEachOptionForm) {
    struct option_case {
        std::vector<std::string> arguments;
        std::optional<std::string> output;
        std::string_view display;
        int scale;
        bool help, version;
    };
    // The word after --output is its value even when it looks like an option: --help there becomes
    // the output path and help stays false. When --output is repeated the last value stands. An
    // option not given leaves its field at nullopt, an empty text, 0 or false.
    const std::vector<option_case> cases{
        {{"--output", "a b.png", "9305"}, "a b.png", "", 0, false, false},
        {{"--output", "--help"}, "--help", "", 0, false, false},
        {{"--output=x.png", "--output=y.png"}, "y.png", "", 0, false, false},
        {{"--display=window"}, std::nullopt, "window", 0, false, false},
        {{"--display=terminal", "--scale=32"}, std::nullopt, "terminal", 32, false, false},
        {{"--help"}, std::nullopt, "", 0, true, false},
        {{"--version", "9305"}, std::nullopt, "", 0, false, true},
    };
    for (const auto& c : cases) {
        const auto result = parse(c.arguments);
        SCOPED_TRACE(c.arguments.front());
        EXPECT_EQ(result.error, "");
        EXPECT_EQ(result.options.output_path, c.output);
        EXPECT_EQ(result.options.display, c.display);
        EXPECT_EQ(result.options.scale, c.scale);
        EXPECT_EQ(result.options.help, c.help);
        EXPECT_EQ(result.options.version, c.version);
    }
}

TEST(CommandLine, RejectsUnusableValuesWithAMessageNamingTheProblem) {
    for (const auto& c : test::option_error_cases()) {
        const auto result = parse(c.arguments);
        // Rows marked whole pin the full message; the others hold a fragment that must appear
        // somewhere in it.
        if (c.whole)
            EXPECT_EQ(result.error, c.message) << c.arguments.front();
        else
            EXPECT_NE(result.error.find(c.message), std::string::npos)
                << c.arguments.front() << " gave: '" << result.error << "'";
    }
}

// Every form --place takes, and the degrees each means.
TEST(CommandLine, ReadsThePlaceInEveryForm) {
    struct place_case {
        const char* text;
        double latitude, longitude;
    };
    // clang-format off
    const place_case cases[] = {
        {"35.68,139.69",      35.68,  139.69},
        {"35.68N,139.69E",    35.68,  139.69},
        {"35.68n,139.69e",    35.68,  139.69},
        {"+35.68,+139.69",    35.68,  139.69},
        {"33.87S,151.21E",   -33.87,  151.21},
        {"-33.87,151.21",    -33.87,  151.21},
        {"40.71N,74.01W",     40.71,  -74.01},
        {"40.71, -74.01",     40.71,  -74.01},  // a blank after the comma, as people write it
        {" 40.71 , 74.01W ",  40.71,  -74.01},
        {"90,180",            90.0,   180.0},
        {"90S,180W",         -90.0,  -180.0},
        {"0,0",                0.0,     0.0},
        {".5,5.",              0.5,     5.0},
        {"0035.6800,139.690",  35.68,  139.69},  // zeros that add no digit
        {"12.3456789012345,0.000000000001", 12.3456789012345, 1e-12},  // fifteen digits
    };
    // clang-format on
    for (const place_case& c : cases) {
        const auto place = parse_place(c.text);
        // Stops the test at the first unreadable text, since the next lines dereference the place.
        ASSERT_TRUE(place.has_value()) << c.text;
        // Exactly the double nearest the decimal, as the compiler reads the literal.
        EXPECT_EQ(place->latitude_degrees, c.latitude) << c.text;
        EXPECT_EQ(place->longitude_degrees, c.longitude) << c.text;
    }
    // The value starts with a minus sign and is a separate word, yet it must go to --place.
    const auto parsed = parse({"--place", "-33.87,151.21", "--rise-set", "--month=2027-01"});
    EXPECT_EQ(parsed.error, "");
    ASSERT_TRUE(parsed.options.place.has_value());
    EXPECT_DOUBLE_EQ(parsed.options.place->latitude_degrees, -33.87);
    EXPECT_TRUE(parsed.options.rise_set);
}

}  // namespace
}  // namespace selk
