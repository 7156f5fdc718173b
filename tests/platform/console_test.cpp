#include "platform/console.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "platform/machine.h"
#include "process/console_output.h"

namespace selk {
namespace {

constexpr int32_t int32_min = std::numeric_limits<int32_t>::min();
constexpr int32_t int32_max = std::numeric_limits<int32_t>::max();

TEST(FormatText, FormatsTruncatesAndNeverWritesPastTheBuffer) {
    struct format_case {
        std::string_view format;
        std::vector<int32_t> values;
        std::size_t buffer_size;
        std::string expected;  // what the buffer holds before its NUL
    };
    const format_case cases[] = {
        {"%4d\x94\x4e  %2d\x8c\x8e", {1993, 5}, 32, "1993\x94\x4e   5\x8c\x8e"},
        {"%4d\x94\x4e  %2d\x8c\x8e", {223, 45}, 32, " 223\x94\x4e  45\x8c\x8e"},
        {"%4d|%2d", {12345, 123}, 32, "12345|123"},  // longer numbers take more room
        {"%d", {0}, 32, "0"},
        {"%d", {int32_min}, 32, "-2147483648"},
        {"%d", {int32_max}, 32, "2147483647"},
        {"%12d", {int32_min}, 32, " -2147483648"},
        {"%4d", {-12}, 32, " -12"},
        {"%-4d|", {7}, 32, "7   |"},
        {"%-3d|", {-5}, 32, "-5 |"},
        {"100%% %d%%", {3}, 32, "100% 3%"},
        {"%5x %d", {9}, 32, "%5x 9"},  // unknown conversion copied, value kept for the next %d
        {"a%", {}, 32, "a%"},
        {"a%-", {}, 32, "a%-"},
        {"[%d]", {}, 32, "[]"},  // no value left
        {"%d %d", {1}, 32, "1 "},
        {"%4d", {1993}, 3, "19"},
        {"%d", {int32_min}, 5, "-214"},
        {"abc", {}, 1, ""},
        {"%100000d", {42}, 8, "       "},  // width larger than the buffer
        {"%-100000d", {42}, 8, "42     "},
        {"%99999999999999999999999d", {1}, 10, "         "},
    };
    constexpr std::size_t guard = 8;
    for (const format_case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "format \"" << c.format << "\", buffer " << c.buffer_size);
        std::vector<char> storage(c.buffer_size + guard, '#');
        std::span<char> buffer(storage.data(), c.buffer_size);
        std::size_t written = 0;
        switch (c.values.size()) {
            case 0:
                written = format_text(buffer, c.format);
                break;
            case 1:
                written = format_text(buffer, c.format, {c.values[0]});
                break;
            default:
                written = format_text(buffer, c.format, {c.values[0], c.values[1]});
                break;
        }
        EXPECT_EQ(std::string(storage.data()), c.expected);
        EXPECT_EQ(written, c.expected.size());
        for (std::size_t i = c.buffer_size; i < storage.size(); ++i)
            ASSERT_EQ(storage[i], '#') << "byte " << i << " past the buffer was written";
    }
}

TEST(FormatText, EmptyBufferIsLeftUntouched) {
    char guard = '#';
    EXPECT_EQ(format_text(std::span<char>(&guard, 0), "%d", {5}), 0u);
    EXPECT_EQ(guard, '#');
}

TEST(FormatString, HasNoLengthLimit) {
    EXPECT_EQ(format_string("%4d\x94\x4e  %2d\x8c\x8e", {2026, 12}), "2026\x94\x4e  12\x8c\x8e");
    EXPECT_EQ(format_string("%20d", {int32_min}), std::string(9, ' ') + "-2147483648");
}

// Restores the C locale after a test that changes it.
class LocaleConversion : public ::testing::Test {
protected:
    void TearDown() override { std::setlocale(LC_CTYPE, "C"); }
};

constexpr std::string_view memory_shortage = "\xd2\xd3\xd8\xcc\xbf\xb8";  // ﾒﾓﾘﾌｿｸ

TEST_F(LocaleConversion, ShiftJisBecomesUtf8InAUtf8Locale) {
    ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
    EXPECT_EQ(shift_jis_to_locale(memory_shortage),
              "\xef\xbe\x92\xef\xbe\x93\xef\xbe\x98\xef\xbe\x8c\xef\xbd\xbf\xef\xbd\xb8");
    // 年 ends in 4Eh, which is also 'N': the pair must be converted as one character.
    EXPECT_EQ(shift_jis_to_locale("1993\x94\x4e 5\x8c\x8e"), "1993\xe5\xb9\xb4 5\xe6\x9c\x88");
    // An invalid byte and a lead byte at the very end each become "?".
    EXPECT_EQ(shift_jis_to_locale("a\xff"
                                  "b\x94"),
              "a?b?");
}

TEST_F(LocaleConversion, CharactersTheLocaleCannotShowBecomeQuestionMarks) {
    ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
    shift_jis_to_locale(memory_shortage);  // the first conversion has adopted a locale
    ASSERT_NE(std::setlocale(LC_CTYPE, "C"), nullptr);
    EXPECT_EQ(shift_jis_to_locale(memory_shortage), "??????");
    EXPECT_EQ(shift_jis_to_locale("x\x94\x4ey"), "x?y");
}

// The machine's console keeps the bytes as printed, in order, until they are taken; nothing
// reaches standard output before the front end delivers them.
TEST_F(LocaleConversion, ConsoleKeepsShiftJisUntilDeliveredThenWritesItInTheLocale) {
    ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
    machine m;
    init_machine(m);
    console_print(m, "\033[>1l");
    console_print(m, "Calendar with Moon.\nusage : SELK yymm\n");
    console_print(m, "%2d:", {7});
    console_print(m, memory_shortage);
    EXPECT_EQ(
        std::string(m.console.begin(), m.console.end()),
        std::string("\033[>1lCalendar with Moon.\nusage : SELK yymm\n 7:") + std::string(memory_shortage));
    ::testing::internal::CaptureStdout();
    console_deliver(m);
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_TRUE(m.console.empty());
    EXPECT_EQ(out,
              "\033[>1lCalendar with Moon.\nusage : SELK yymm\n 7:"
              "\xef\xbe\x92\xef\xbe\x93\xef\xbe\x98\xef\xbe\x8c\xef\xbd\xbf\xef\xbd\xb8");
}

}  // namespace
}  // namespace selk
