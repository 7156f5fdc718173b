// The iCalendar file's content lines: folding at 75 octets and the TEXT escapes; the years its dates can write.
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

// Only four-digit Gregorian years are written: a phase of a Julian month past 9999 in UTC, or of
// a month that begins in the year 0 in UTC, is left out and said.
TEST(IcalendarSpan, HoldsTheGregorianYearsOneToNineThousandNineHundredNinetyNine) {
    const auto phase_in = [](int32_t year, int32_t lunation) {
        local_phase p;
        p.lunation = lunation;
        p.utc = {year, 6, 1, 12, 0};
        return p;
    };
    struct span_case {
        std::vector<int32_t> years;
        std::vector<int32_t> kept;  // the lunations kept (each phase's lunation is its index)
        bool cut_before, cut_after;
    };
    // clang-format off
    const std::vector<span_case> cases{
        {{1, 2024, 9999},     {0, 1, 2}, false, false},
        {{9999, 10000},       {0},       false, true},
        {{0, 1},              {1},       true,  false},
        {{-1, 0, 10000},      {},        true,  true},
        {{},                  {},        false, false},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.years));
        std::vector<local_phase> phases;
        for (const int32_t year : c.years) phases.push_back(phase_in(year, static_cast<int32_t>(phases.size())));
        const icalendar_phases inside = phases_for_icalendar(phases);
        std::vector<int32_t> kept;
        for (const local_phase& p : inside.phases) kept.push_back(p.lunation);
        EXPECT_EQ(kept, c.kept);
        EXPECT_EQ(inside.cut_before, c.cut_before);
        EXPECT_EQ(inside.cut_after, c.cut_after);
    }
}

}  // namespace
}  // namespace selk
