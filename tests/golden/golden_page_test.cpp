// The program's pages against pictures that were checked by eye and kept beside this file. The
// other page tests compare the program with the same code drawing in process, so a fault that
// both share (in the Moon texture, the digit glyphs or the series) shows only here.
//
// A new or changed picture: build/selk --output=tests/golden/NAME.png ARGUMENT, then look at it.
// On a difference the test leaves NAME-ACTUAL.png and NAME-DIFF.png in SELK_GOLDEN_FAILURE_DIR.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/image_compare.h"
#include "support/png_image.h"
#include "support/scratch_directory.h"

namespace selk {
namespace {

namespace fs = std::filesystem;

const std::string program = SELK_PROGRAM;
const fs::path golden_directory = SELK_GOLDEN_DIR;
const fs::path failure_directory = SELK_GOLDEN_FAILURE_DIR;

struct golden_page {
    const char* name;      // the picture is NAME.png; also the test's name
    const char* argument;  // the month argument on the command line
};

// clang-format off
const golden_page golden_pages[] = {
    {"may_1993",             "9305"},        // starts on Saturday, 31 days: all six rows
    {"january_2000",         "0001"},        // starts on Saturday, 31 days, new Moon on the 6th
    {"february_2000",        "0002"},        // a leap February
    {"month_0_of_2000",      "0"},           // December 1999 under the heading "2000年  0月"
    {"year_223_month_45",    "12345"},       // a month far past December
    {"year_minus_30768_may", "3276805"},     // first column -1: day 1 lies left of the screen
    {"largest_argument",     "2147483647"},  // year -18972 month 47, first column -6
};
// clang-format on

void PrintTo(const golden_page& page, std::ostream* out) {
    *out << page.name << " (" << page.argument << ")";
}

class GoldenPage : public test::scratch_directory_test, public ::testing::WithParamInterface<golden_page> {};

TEST_P(GoldenPage, Matches) {
    const golden_page& page = GetParam();
    const fs::path golden_file = golden_directory / (std::string(page.name) + ".png");
    fs::remove(failure_directory / (std::string(page.name) + "-ACTUAL.png"));
    fs::remove(failure_directory / (std::string(page.name) + "-DIFF.png"));

    const std::string output = path("page.png");
    const test::child_result run = test::run_child(program, {"--output=" + output, page.argument});
    ASSERT_EQ(run.exit_status, 0) << run.err;
    EXPECT_EQ(run.err, "");

    test::indexed_image expected, actual;
    std::string error;
    ASSERT_TRUE(test::read_indexed_png(golden_file.string(), expected, error))
        << error << " (make it with: selk --output=" << golden_file.string() << " " << page.argument << ")";
    ASSERT_TRUE(test::read_indexed_png(output, actual, error)) << error;
    EXPECT_EQ(actual.palette, expected.palette) << "the colours of the indices differ";
    EXPECT_TRUE(test::images_match(expected, actual, page.name, failure_directory.string()))
        << "against " << golden_file.string();
}

INSTANTIATE_TEST_SUITE_P(Pages, GoldenPage, ::testing::ValuesIn(golden_pages),
                         [](const ::testing::TestParamInfo<golden_page>& row) {
                             return std::string(row.param.name);
                         });

}  // namespace
}  // namespace selk
