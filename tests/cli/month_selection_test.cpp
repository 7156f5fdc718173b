/*
 * Checks how command-line words become a calendar year and month, and the number parsing and year
 * window used on the way. The fixture pins today's date and runs the month choice, then the
 * window, on the test machine, whose year and month fields the test reads back. The parsing and
 * window tests call their functions directly and need no machine.
 */
#include "cli/month_selection.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/system_date.h"
#include "support/month_arguments.h"
#include "support/test_machine.h"

namespace selk {
namespace {

system_date fixed_today() { return test::month_arguments_today; }

class MonthSelection : public ::testing::Test {
protected:
    void SetUp() override { set_date_source(test::vm(), fixed_today); }
    // Takes the fixed date off the machine again, so it does not outlast the test.
    void TearDown() override { set_date_source(test::vm(), nullptr); }

    static void choose(const std::vector<std::string>& arguments) {
        std::vector<std::string_view> views{"selk"};
        // The views point into the caller's strings, which must outlive the call.
        for (const auto& a : arguments) views.emplace_back(a);
        choose_month(test::vm(), views);
        // The window comes second because the table's expected years are those after it.
        test::vm().calendar_year = apply_year_window(test::vm().calendar_year);
    }
};

TEST_F(MonthSelection, CommandLinesGiveTheirMonths) {
    for (const auto& c : test::month_argument_cases()) {
        std::string line;
        for (const auto& a : c.arguments) line += "'" + a + "' ";
        SCOPED_TRACE(line);
        choose(c.arguments);
        EXPECT_EQ(test::vm().calendar_year, c.year);
        EXPECT_EQ(test::vm().calendar_month, c.month);
    }
}

TEST(YearWindow, MapsEveryRangeOfYears) {
    // Years below 50, negative ones too, gain 2000 (-93 gives 1907), 50 to 99 gain 1900, 100 to
    // 1949 gain 100, and later ones stay.
    const std::vector<std::pair<int16_t, int16_t>> cases{
        {0, 2000},    {49, 2049},   {50, 1950}, {99, 1999},  {100, 200},     {1949, 2049},
        {1950, 1950}, {2026, 2026}, {-1, 1999}, {-93, 1907}, {32767, 32767}, {-32768, -30768},
    };
    for (const auto& [before, after] : cases) EXPECT_EQ(apply_year_window(before), after) << before;
}

TEST(ParseNumber, ReadsDigitsAndSignAndIgnoresTheRest) {
    // A minus anywhere negates the whole number, and a second one does not cancel it. Values past
    // 31 bits wrap: 4294967295 gives -1.
    const std::vector<std::pair<std::string, int32_t>> cases{
        {"9305", 9305},
        {"93.05", 9305},
        {"93/05", 9305},
        {"9305abc", 9305},
        {"93-05", -9305},
        {"9-305", -9305},
        {"9305-", -9305},
        {"--9305", -9305},
        {"", 0},
        {"abc", 0},
        {"2147483647", 2147483647},
        {"2147483648", INT32_MIN},
        {"4294967295", -1},
        {"-2147483648", INT32_MIN},
    };
    for (const auto& [text, value] : cases) EXPECT_EQ(parse_number(text), value) << text;
}

TEST(ParseNumber, ReadsATextLongerThanSixteenBitsOfIndex) {
    // 40000 bytes: the last digit must count although its index does not fit in 16 bits.
    std::string text(39999, '0');
    text += '7';
    EXPECT_EQ(parse_number(text), 7);
}

TEST(ParseNumberSpan, ReadsOnlyTheBytesOfTheSpanAndNeverPastTheText) {
    const std::string text = "19-9305";
    struct span_case {
        int16_t first, last;
        int32_t value;
    };
    // Both ends are zero-based and inclusive, and are clipped to the text: -5..1 reads "19". A
    // span with nothing in it gives 0.
    const std::vector<span_case> cases{
        {0, 6, -199305}, {3, 6, 9305}, {0, 1, 19}, {4, 3, 0}, {3, 100, 9305}, {-5, 1, 19}, {-5, -1, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parse_number_span(text, c.first, c.last), c.value) << c.first << ".." << c.last;
}

}  // namespace
}  // namespace selk
