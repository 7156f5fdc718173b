// The program's pages against pictures that were checked by eye and kept beside this file. The
// other page tests compare the program with the same code drawing in process, so a fault that
// both share (in the Moon texture, the digit glyphs or the series) shows only here.
//
// A new or changed picture: build/selk --output=tests/golden/NAME.png ARGUMENT, then look at it.
// On a difference the test leaves NAME-ACTUAL.png and NAME-DIFF.png in SELK_GOLDEN_FAILURE_DIR.
#include "support/child_process.h"
#include "support/png_image.h"
#include "support/scratch_directory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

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

// The picture of where two images differ: matching pixels dim, differing ones bright.
test::indexed_image difference_picture(const test::indexed_image& expected,
                                       const test::indexed_image& actual) {
    enum : uint8_t { dark, lit, missing, extra, recoloured };
    test::indexed_image diff;
    diff.width = expected.width;
    diff.height = expected.height;
    // clang-format off
    diff.palette = {
        {  0,   0,   0},  // dark in both
        { 80,  80,  80},  // the same colour, not dark, in both
        {255,   0,   0},  // the expected picture has ink here, the program's has none
        {  0, 255,   0},  // the program's picture has ink where the expected one has none
        {255, 255,   0},  // ink in both, of different colours
    };
    // clang-format on
    for (int y = 0; y < diff.height; ++y)
        for (int x = 0; x < diff.width; ++x) {
            const uint8_t e = expected.at(x, y), a = actual.at(x, y);
            const uint8_t mark = e == a   ? (e == 0 ? dark : lit)
                                 : a == 0 ? missing
                                 : e == 0 ? extra
                                          : recoloured;
            diff.pixels.push_back(mark);
        }
    return diff;
}

class GoldenPage : public test::scratch_directory_test, public ::testing::WithParamInterface<golden_page> {};

TEST_P(GoldenPage, Matches) {
    const golden_page& page = GetParam();
    const fs::path golden_file = golden_directory / (std::string(page.name) + ".png");
    const fs::path actual_file = failure_directory / (std::string(page.name) + "-ACTUAL.png");
    const fs::path diff_file = failure_directory / (std::string(page.name) + "-DIFF.png");
    fs::remove(actual_file);
    fs::remove(diff_file);

    const std::string output = path("page.png");
    const test::child_result run = test::run_child(program, {"--output=" + output, page.argument});
    ASSERT_EQ(run.exit_status, 0) << run.err;
    EXPECT_EQ(run.err, "");

    test::indexed_image expected, actual;
    std::string error;
    ASSERT_TRUE(test::read_indexed_png(golden_file.string(), expected, error))
        << error << " (make it with: selk --output=" << golden_file.string() << " " << page.argument << ")";
    ASSERT_TRUE(test::read_indexed_png(output, actual, error)) << error;
    ASSERT_EQ(actual.width, expected.width);
    ASSERT_EQ(actual.height, expected.height);
    EXPECT_EQ(actual.palette, expected.palette) << "the colours of the indices differ";

    long differing = 0;
    int first_x = -1, first_y = -1;
    for (int y = 0; y < expected.height; ++y)
        for (int x = 0; x < expected.width; ++x)
            if (actual.at(x, y) != expected.at(x, y)) {
                if (differing++ == 0) first_x = x, first_y = y;
            }
    if (differing == 0) return;

    fs::create_directories(failure_directory);
    fs::copy_file(output, actual_file, fs::copy_options::overwrite_existing);
    const bool diff_written =
        test::write_indexed_png(diff_file.string(), difference_picture(expected, actual), error);
    ADD_FAILURE() << differing << " pixels differ from " << golden_file.string() << "; the first at ("
                  << first_x << ", " << first_y << "): expected colour " << int{expected.at(first_x, first_y)}
                  << ", actual " << int{actual.at(first_x, first_y)}
                  << ".\n  The program's picture: " << actual_file.string()
                  << "\n  Where they differ (red: ink missing, green: extra ink, yellow: another colour): "
                  << (diff_written ? diff_file.string() : "not written, " + error);
}

INSTANTIATE_TEST_SUITE_P(Pages, GoldenPage, ::testing::ValuesIn(golden_pages),
                         [](const ::testing::TestParamInfo<golden_page>& row) {
                             return std::string(row.param.name);
                         });

}  // namespace
}  // namespace selk
