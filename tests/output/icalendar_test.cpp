// The iCalendar file's content lines: folding at 75 octets and the TEXT escapes.
#include "output/icalendar.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace selk {
namespace {

std::vector<std::string> physical_lines(const std::string& folded) {
    std::vector<std::string> lines;
    for (size_t at = 0; at < folded.size();) {
        const size_t end = folded.find("\r\n", at);
        if (end == std::string::npos) {
            ADD_FAILURE() << "no CRLF at the end";
            break;
        }
        lines.push_back(folded.substr(at, end - at));
        at = end + 2;
    }
    return lines;
}

// Folding and unfolding (every CRLF and the space after it taken out) give the line back.
std::string unfolded(const std::string& folded) {
    std::string line;
    const std::vector<std::string> lines = physical_lines(folded);
    for (size_t i = 0; i < lines.size(); ++i) line += i == 0 ? lines[i] : lines[i].substr(1);
    return line;
}

TEST(IcalendarLines, FoldAtSeventyFiveOctetsNeverInsideACharacter) {
    const std::string ae = "\xC3\xA4";            // two octets
    const std::string moon = "\xF0\x9F\x8C\x95";  // four octets
    struct fold_case {
        std::string line;
        std::vector<size_t> lengths;  // of the physical lines, CRLF left out
    };
    // clang-format off
    const std::vector<fold_case> cases{
        {"",                                   {0}},
        {std::string(75, 'a'),                 {75}},
        {std::string(76, 'a'),                 {75, 2}},
        {std::string(75 + 74, 'a'),            {75, 75}},
        {std::string(75 + 75, 'a'),            {75, 75, 2}},
        // A character across octet 75 goes whole to the next line.
        {std::string(74, 'a') + ae + "b",      {74, 4}},
        {std::string(73, 'a') + ae + "b",      {75, 2}},
        {std::string(72, 'a') + moon,          {72, 5}},
        {std::string(71, 'a') + moon + "b",    {75, 2}},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const std::string folded = folded_line(c.line);
        const std::vector<std::string> lines = physical_lines(folded);
        std::vector<size_t> lengths;
        for (const std::string& line : lines) lengths.push_back(line.size());
        EXPECT_EQ(lengths, c.lengths);
        for (size_t i = 1; i < lines.size(); ++i) EXPECT_EQ(lines[i].front(), ' ');
        EXPECT_EQ(unfolded(folded), c.line);
    }
}

TEST(IcalendarLines, TextIsEscaped) {
    struct escape_case {
        std::string text;
        std::string escaped;
    };
    // clang-format off
    const std::vector<escape_case> cases{
        {"Asia/Tokyo",                   "Asia/Tokyo"},
        {"EST5EDT,M3.2.0,M11.1.0",       "EST5EDT\\,M3.2.0\\,M11.1.0"},
        {"a;b\\c",                       "a\\;b\\\\c"},
        {"two\nlines",                   "two\\nlines"},
        {"\x1B[31mred\a\x7F",            "?[31mred??"},
        {"C1 \xC2\x9B and \xC2\xA0",     "C1 ? and \xC2\xA0"},
        {"T\xC3\xB6kyo \xE6\x9D\xB1",    "T\xC3\xB6kyo \xE6\x9D\xB1"},
        {"bad \xFF\xC3 end \xE6\x9D",    "bad ?? end ??"},
        {"overlong \xE0\x80\xAF",        "overlong ???"},  // '/' in three bytes
        {"surrogate \xED\xA0\x80",       "surrogate ???"},
    };
    // clang-format on
    for (const auto& c : cases) EXPECT_EQ(escaped_text(c.text), c.escaped) << c.text;
}

}  // namespace
}  // namespace selk
