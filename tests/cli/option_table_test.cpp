// The option table that the parser, --help and the completions are made from: its rows are
// distinct and complete, and the manual page and the README describe every one.
#include "cli/option_table.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace selk {
namespace {

std::string read_text(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(OptionTable, RowsAreDistinctAndComplete) {
    std::set<std::string_view> names;
    std::set<char> short_names;
    for (const option_row& row : option_table) {
        SCOPED_TRACE(row.name);
        EXPECT_TRUE(row.name.starts_with("--") && row.name.size() > 3);
        EXPECT_EQ(row.name.find_first_of("= "), std::string_view::npos);
        EXPECT_TRUE(names.insert(row.name).second) << "twice";
        if (row.short_name != '\0') {
            EXPECT_TRUE(short_names.insert(row.short_name).second) << row.short_name;
        }
        EXPECT_FALSE(row.summary.empty());
        EXPECT_EQ(row.value.empty(), row.value_what.empty())
            << "a value needs its description, and only a value";
        EXPECT_EQ(row.hint == value_hint::words, !row.words.empty());
        if (row.value.empty()) {
            EXPECT_EQ(row.hint, value_hint::none);
        }
        EXPECT_EQ(find_long_option(row.name), &row);
    }
}

// A new row without its documentation fails here.
TEST(OptionTable, TheManualPageAndTheReadmeNameEveryOption) {
    const std::string manual = read_text(SELK_SOURCE_DIR "/docs/selk.1");
    const std::string readme = read_text(SELK_SOURCE_DIR "/README.md");
    ASSERT_FALSE(manual.empty());
    ASSERT_FALSE(readme.empty());
    for (const option_row& row : option_table) {
        const std::string name(row.name);
        std::string in_roff;  // roff writes every hyphen of an option as "\-"
        for (const char c : name) in_roff += c == '-' ? std::string("\\-") : std::string(1, c);
        EXPECT_NE(manual.find(in_roff), std::string::npos) << name << " in docs/selk.1";
        EXPECT_NE(readme.find("`" + name), std::string::npos) << name << " in README.md";
        if (row.short_name != '\0') {
            EXPECT_NE(manual.find(std::string("\\-") + row.short_name), std::string::npos) << row.short_name;
            EXPECT_NE(readme.find(std::string("`-") + row.short_name), std::string::npos) << row.short_name;
        }
    }
}

}  // namespace
}  // namespace selk
