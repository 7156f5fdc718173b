// The program's pages against pictures that were checked by eye and kept beside this file. The
// other page tests compare the program with the same code drawing in process, so a fault that
// both share (in the Moon texture, the digit glyphs or the series) shows only here.
//
// A new or changed picture: build/selk --output=tests/golden/NAME.png ARGUMENT (for a place:
// TZ=ZONE build/selk --output=... --month=ARGUMENT --place=PLACE), then look at it.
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
    const char* place = nullptr;  // --place's value, with the month as --month and TZ set
    const char* zone = nullptr;
    const char* at = nullptr;  // --at's value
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
    // Each Moon as it stands in a place's sky at 20:00 local time (or --at's hour), grey below
    // the horizon. January 2027: new Moon on the 7th, full Moon on the 22nd.
    // The equator: the evening crescents of the 9th-11th lie on their backs, a boat.
    {"turned_quito_2027_01",        "2027-01", "-0.18,-78.47", "America/Guayaquil"},
    // 60 degrees north: the crescents stand lit low on the right, the waning Moons below the horizon.
    {"turned_helsinki_2027_01",     "2027-01", "60.17N,24.94E", "Europe/Helsinki"},
    // 35 degrees south: lit on the left; the full Moon of the 22nd not yet risen at 20:00.
    {"turned_buenos_aires_2027_01", "2027-01", "34.60S,58.38W", "America/Argentina/Buenos_Aires"},
    // At noon in Tokyo most Moons are below the horizon: grey.
    {"turned_tokyo_noon_2027_01",   "2027-01", "35.68,139.69", "Asia/Tokyo", "12:00"},
};
// clang-format on

void PrintTo(const golden_page& page, std::ostream* out) {
    *out << page.name << " (" << page.argument << (page.place != nullptr ? std::string(" at ") + page.place : "")
         << ")";
}

class GoldenPage : public test::scratch_directory_test, public ::testing::WithParamInterface<golden_page> {};

TEST_P(GoldenPage, Matches) {
    const golden_page& page = GetParam();
    const fs::path golden_file = golden_directory / (std::string(page.name) + ".png");
    fs::remove(failure_directory / (std::string(page.name) + "-ACTUAL.png"));
    fs::remove(failure_directory / (std::string(page.name) + "-DIFF.png"));

    const std::string output = path("page.png");
    std::vector<std::string> arguments{"--output=" + output};
    std::vector<std::string> environment;
    if (page.place != nullptr) {
        arguments.push_back(std::string("--month=") + page.argument);
        arguments.push_back(std::string("--place=") + page.place);
        if (page.at != nullptr) arguments.push_back(std::string("--at=") + page.at);
        environment.push_back(std::string("TZ=") + page.zone);
    } else {
        arguments.push_back(page.argument);
    }
    const test::child_result run = test::run_child(program, arguments, environment);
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
