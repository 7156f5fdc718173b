// Hostile command lines given to the real program: huge, strange or numerous arguments still
// show their month; unusable option values end with a message, status 2 and no file at all.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/option_errors.h"
#include "support/png_image.h"
#include "support/scratch_directory.h"
#include "support/screen_png.h"
#include "support/test_machine.h"

namespace selk {
namespace {

namespace fs = std::filesystem;
using test::child_result;
using test::run_child;

const std::string program = SELK_PROGRAM;
// The longest single argument Linux passes (MAX_ARG_STRLEN is 128 KiB, NUL included).
constexpr size_t longest_argument = 128 * 1024 - 1;

class HostileCommandLine : public test::scratch_directory_test {
protected:
    // Runs the program with --output=FILE first and returns the PNG it wrote (empty if none).
    std::vector<uint8_t> page_of(const std::vector<std::string>& arguments, child_result& run) const {
        const std::string file = path("page.png");
        std::vector<std::string> all{"--output=" + file};
        all.insert(all.end(), arguments.begin(), arguments.end());
        run = run_child(program, all);
        auto bytes = test::read_file(file);
        fs::remove(file);
        return bytes;
    }
};

// A valid page: a 640 x 400 indexed PNG with 16 colours.
void expect_page_png(const std::vector<uint8_t>& bytes) {
    test::indexed_image image;
    std::string error;
    ASSERT_TRUE(test::decode_indexed_png(bytes, image, error)) << error;
    set_display_mode(test::vm(), graphics_mode_640x400x16);
    test::expect_screen_png_format(image, palette_rgb8(test::vm()));
}

std::string high_bytes() {
    std::string bytes;
    for (int b = 0x80; b <= 0xFF; ++b) bytes.push_back(static_cast<char>(b));
    return bytes;
}

// Arguments that are no error: each run must end with status 0 and a valid page, and those that
// name May 1993 last must give exactly its bytes.
TEST_F(HostileCommandLine, StrangeArgumentsStillShowAPage) {
    child_result plain;
    const std::vector<uint8_t> may_1993 = page_of({"9305"}, plain);
    ASSERT_EQ(plain.exit_status, 0) << plain.err;

    const std::string zeros_then_month = std::string(longest_argument - 4, '0') + "9305";
    std::vector<std::string> one_mebibyte;  // eight longest arguments of digits, May 1993 last
    for (int i = 0; i < 7; ++i)
        one_mebibyte.push_back(std::string(longest_argument, static_cast<char>('1' + i)));
    one_mebibyte.push_back(zeros_then_month);

    std::vector<std::string> each_high_byte;
    for (const char c : high_bytes()) each_high_byte.push_back(std::string(1, c));
    std::vector<std::string> ten_thousand;
    const std::vector<std::string> kinds{"0101", "x", "", "/?", "-word", "\xFF", "93-05", "1"};
    for (size_t i = 0; i < 9999; ++i) ten_thousand.push_back(kinds[i % kinds.size()]);
    ten_thousand.push_back("9305");

    struct strange_case {
        const char* what;
        std::vector<std::string> arguments;
        bool names_may_1993;
        bool not_yymm = false;  // the month word has other bytes than digits: a line says so
    };
    const std::vector<strange_case> cases{
        {"a longest argument of digits", {zeros_then_month}, true},
        {"1 MiB of digits in eight arguments", one_mebibyte, true},
        {"a longest argument of nines, wrapping", {std::string(longest_argument, '9')}, false},
        {"bytes 80h-FFh in one argument", {high_bytes()}, false},
        {"bytes 80h-FFh each alone, then the month",
         [&] {
             auto a = each_high_byte;
             a.push_back("9305");
             return a;
         }(),
         true},
        {"the month with bytes 80h-FFh after it", {"9305" + high_bytes()}, true, true},
        {"the month, then bytes 80h-FFh", {"9305", high_bytes()}, true},
        {"10,000 arguments", ten_thousand, true},
        {"an empty argument", {""}, false},
        {"empty arguments around the month", {"", "9305", ""}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        child_result run;
        const auto png = page_of(c.arguments, run);
        EXPECT_EQ(run.exit_status, 0) << run.err.substr(0, 500);
        if (c.not_yymm)
            EXPECT_TRUE(run.err.starts_with("selk: '9305\\x80") && run.err.ends_with(
                "' was read as yymm 9305; for May 1993 use --month=1993-05\n")) << run.err.substr(0, 500);
        else
            EXPECT_EQ(run.err, "");
        expect_page_png(png);
        if (c.names_may_1993) {
            EXPECT_TRUE(png == may_1993) << "not the page of May 1993";
        }
        EXPECT_TRUE(files().empty());
    }
}

// Unusable option values: a message naming the problem, status 2, nothing on standard output and
// no file written, not even a temporary one.
TEST_F(HostileCommandLine, UnusableOptionValuesAreErrorsThatWriteNothing) {
    // The rows name plain files; they would land in the scratch directory.
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(directory);
    for (const auto& c : test::option_error_cases()) {
        std::string line;
        for (const auto& a : c.arguments) line += "'" + a + "' ";
        SCOPED_TRACE(line);
        const child_result run = run_child(program, c.arguments);
        EXPECT_EQ(run.exit_status, 2);
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_TRUE(run.err.starts_with("selk: ")) << run.err;
        EXPECT_EQ(run.out, "");
        EXPECT_TRUE(files().empty());
    }
    std::filesystem::current_path(before);
}

// A file where a directory should be: the error names the path and the file stays as it was.
TEST_F(HostileCommandLine, AFileInPlaceOfADirectoryIsReportedAndKept) {
    const std::string blocker = path("not-a-directory");
    { std::ofstream(blocker) << "kept\n"; }
    const child_result run = run_child(program, {"--output=" + blocker + "/page.png", "9305"});
    EXPECT_EQ(run.exit_status, 2);
    EXPECT_NE(run.err.find("cannot write '" + blocker + "/page.png': Not a directory"), std::string::npos)
        << run.err;
    const auto bytes = test::read_file(blocker);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "kept\n");
    EXPECT_EQ(files(), std::vector<std::string>{"not-a-directory"});
}

}  // namespace
}  // namespace selk
