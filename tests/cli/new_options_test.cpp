// The options added for a modern system: naming the month, the short forms, unknown long options,
// browsing, posters and the evening sky.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/options.h"
#include "process/message_text.h"
#include "support/option_errors.h"
#include "support/parse_arguments.h"

namespace selk {
namespace {

using test::parse;
using test::remaining;

TEST(NewOptions, ShortFormsAndNamedMonth) {
    struct option_case {
        std::vector<std::string> arguments;
        std::optional<std::string> output;
        bool help, version;
        int year, month;  // of --month; 0 when none
        std::vector<std::string> rest;
    };
    // clang-format off
    const std::vector<option_case> cases{
        {{"-o", "x.png", "9305"},             "x.png",  false, false, 0,    0,  {"9305"}},
        {{"-ox.png"},                          "x.png",  false, false, 0,    0,  {}},
        {{"-o", "-h"},                         "-h",     false, false, 0,    0,  {}},
        {{"-h"},                               std::nullopt, true, false, 0, 0,  {}},
        {{"-V", "9305"},                       std::nullopt, false, true, 0, 0,  {"9305"}},
        {{"--month=1993-05", "9412"},          std::nullopt, false, false, 1993, 5, {"9412"}},
        {{"--month", "0001-01"},               std::nullopt, false, false, 1,    1,  {}},
        {{"--month=9999-12", "--month=2049-01"}, std::nullopt, false, false, 2049, 1, {}},
        // Single-dash words keep their old meaning: skipped by the month choice.
        {{"-x", "-9305", "-", "/?"},           std::nullopt, false, false, 0,    0,  {"-x", "-9305", "-", "/?"}},
        // After "--" everything is an argument.
        {{"--", "--output=x.png", "-h"},       std::nullopt, false, false, 0,    0,  {"--output=x.png", "-h"}},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.front());
        const auto result = parse(c.arguments);
        EXPECT_EQ(result.error, "");
        EXPECT_EQ(result.options.output_path, c.output);
        EXPECT_EQ(result.options.help, c.help);
        EXPECT_EQ(result.options.version, c.version);
        EXPECT_EQ(result.options.month.has_value(), c.year != 0);
        if (result.options.month) {
            EXPECT_EQ(result.options.month->year, c.year);
            EXPECT_EQ(result.options.month->month, c.month);
        }
        EXPECT_EQ(remaining(result.options), c.rest);
    }
}

TEST(NewOptions, BrowsePostersAndTheEveningSky) {
    const auto result = parse({"--browse", "--months=12", "--south", "--at=21:30", "0101"});
    ASSERT_EQ(result.error, "");
    EXPECT_TRUE(result.options.browse);
    EXPECT_EQ(result.options.months, 12);
    EXPECT_TRUE(result.options.southern_sky);
    ASSERT_TRUE(result.options.local_evening);
    EXPECT_EQ(result.options.local_evening->hour, 21);
    EXPECT_EQ(result.options.local_evening->minute, 30);
    EXPECT_EQ(remaining(result.options), std::vector<std::string>{"0101"});

    const auto plain = parse({"9305"});
    EXPECT_FALSE(plain.options.browse);
    EXPECT_EQ(plain.options.months, 1);
    EXPECT_FALSE(plain.options.southern_sky);
    EXPECT_FALSE(plain.options.local_evening);
}

// No message of the table shows a control byte as it is: a terminal would obey it.
TEST(NewOptions, UnusableValuesAndUnknownLongOptionsAreErrors) {
    for (const auto& c : test::option_error_cases()) {
        const auto result = parse(c.arguments);
        EXPECT_NE(result.error, "") << escaped(c.arguments.front());
        EXPECT_EQ(result.error.find('\x1b'), std::string::npos) << escaped(result.error);
    }
    EXPECT_EQ(parse({"--word"}).error.find("did you mean"), std::string::npos) << "nothing near it";
}

// Every near miss of an option gets the option suggested: a letter left out, added, changed or two
// swapped, and any case.
TEST(NewOptions, TheNearestOptionIsSuggestedForANearMiss) {
    // clang-format off
    const std::vector<std::pair<std::string, std::string>> cases{
        {"--scael=2",       "--scale"},    // two letters swapped
        {"--souht",         "--south"},
        {"--mnoths=3",      "--months"},
        {"--verison",       "--version"},
        {"--OUTPUT=x",      "--output"},   // case folded
        {"--Browse",        "--browse"},
        {"--DISPALY=window", "--display"}, // case and a swap
        {"--ouput",         "--output"},   // a letter left out
        {"--scalee",        "--scale"},    // one added
        {"--mont=1993-05",  "--month"},
        {"--a=21:00",       "--at"},
        {"--word",          ""},           // nothing near it
        {"--xyz",           ""},
        {"--helping",       ""},
    };
    // clang-format on
    for (const auto& [word, nearest] : cases) {
        EXPECT_EQ(nearest_option(word), nearest) << word;
        const std::string error = parse({word}).error;
        EXPECT_TRUE(error.starts_with("unknown option '" + word + "'")) << error;
        EXPECT_EQ(error.find("did you mean") != std::string::npos, !nearest.empty()) << error;
    }
}

// A value may be the next word for every option that takes one, as for --output and --month.
TEST(NewOptions, AValueMayBeTheNextWord) {
    const auto result =
        parse({"--scale", "3", "--months", "4", "--at", "21:00", "--display", "window", "9305"});
    ASSERT_EQ(result.error, "");
    EXPECT_EQ(result.options.scale, 3);
    EXPECT_EQ(result.options.months, 4);
    ASSERT_TRUE(result.options.local_evening);
    EXPECT_EQ(result.options.local_evening->hour, 21);
    EXPECT_EQ(result.options.display, "window");
    EXPECT_EQ(remaining(result.options), std::vector<std::string>{"9305"});
    EXPECT_EQ(parse({"--display", "terminal"}).options.display, "terminal");
    EXPECT_EQ(parse({"--month", "1993-05", "--output", "may.png"}).options.output_path, "may.png");
}

TEST(MessageText, ControlBytesAreShownEscaped) {
    // clang-format off
    const std::vector<std::pair<std::string, std::string>> cases{
        {"plain text, 9305 /?",        "plain text, 9305 /?"},
        {"\x1b[31m",                   "\\x1b[31m"},
        {std::string("a\0b", 3),       "a\\x00b"},
        {"tab\tline\nend\r\x7f",       "tab\\x09line\\x0aend\\x0d\\x7f"},
        {"\xe6\x9c\x88 ok",            "\xe6\x9c\x88 ok"},       // 月 in UTF-8 passes
        {"\xc2\x9b" "31m",             "\\xc2\\x9b31m"},          // U+009B, the C1 CSI
        {"\x9b" "31m",                 "\\x9b31m"},               // a lone 8-bit CSI
        {"\xff\xe6\x9c",               "\\xff\\xe6\\x9c"},        // not UTF-8, cut short
        {"\xed\xa0\x80",               "\\xed\\xa0\\x80"},        // a surrogate
        {"back\\slash",                "back\\slash"},
    };
    // clang-format on
    for (const auto& [text, shown] : cases) EXPECT_EQ(escaped(text), shown);
}

}  // namespace
}  // namespace selk
