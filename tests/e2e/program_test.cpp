// The program as a user runs it: its output, its exit status, the PNG it writes.
#include <algorithm>
#include <cctype>
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "cli/month_selection.h"
#include "picture/calendar_page.h"
#include "platform/screen.h"
#include "support/child_process.h"
#include "support/console_bytes.h"
#include "support/month_arguments.h"
#include "support/png_image.h"
#include "support/scratch_directory.h"
#include "support/screen_capture.h"
#include "support/screen_png.h"
#include "support/test_machine.h"
#include "version.h"

namespace selk {
namespace {

namespace fs = std::filesystem;
using test::child_result;
using test::run_child;

const std::string program = SELK_PROGRAM;
// The driver takes its own options before a "--", such as a fixed date or an allocation to refuse;
// what follows is the command line of the program.
const std::string test_driver = SELK_TEST_DRIVER;
using test::page_console_bytes;
// The refusal test compares a message of halfwidth katakana byte for byte in UTF-8, so it can't
// depend on the locale the tests are started in.
const std::vector<std::string> utf8_environment{"LC_ALL=C.UTF-8", "PATH=/usr/bin:/bin"};

// The tests use path() to name files in the scratch directory and files() to list it, which is how
// a leftover file is noticed.
class Program : public test::scratch_directory_test {};

// The screen the page shows, drawn in this process and caught at the key wait.
test::captured_screen reference_page(int16_t year, int16_t month) { return test::capture_page(year, month); }

// The assertions here return from this helper only, so after a mismatch the calling test goes on
// to its next step.
void expect_png_is_page(const std::string& file, int16_t year, int16_t month) {
    test::indexed_image image;
    std::string error;
    ASSERT_TRUE(test::read_indexed_png(file, image, error)) << error;
    // The mode is set before the palette is read from the machine, because that palette is what
    // the PNG is held against.
    set_display_mode(test::vm(), graphics_mode_640x400x16);
    test::expect_screen_png_format(image, palette_rgb8(test::vm()));
    EXPECT_EQ(image.palette[7], (std::array<uint8_t, 3>{255, 255, 255}));
    EXPECT_EQ(image.palette[0], (std::array<uint8_t, 3>{0, 0, 0}));

    const auto page = reference_page(year, month);
    // Assertions rather than expectations end the scan at the first bad pixel; a wholly wrong page
    // could otherwise report 256,000 failures. The first one limits the page to the two indices
    // whose colours were checked above, the second compares it with the drawn screen.
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 640; ++x) {
            ASSERT_TRUE(image.at(x, y) == 0 || image.at(x, y) == 7) << x << "," << y;
            ASSERT_EQ(image.at(x, y), page.colour(x, y)) << "first differing pixel " << x << "," << y;
        }
}

TEST_F(Program, UsageTextForASingleSlashQuestionMark) {
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"/?"}, {"--output=" + path("never.png"), "/?"}}) {
        const child_result run = run_child(program, arguments);
        EXPECT_EQ(run.exit_status, 0);
        EXPECT_EQ(run.out, "Calendar with Moon.\nusage : SELK yymm\n");
        EXPECT_EQ(run.err, "");
    }
    // The second command line also names an output file, so an empty directory shows that the
    // usage text is given instead of a page.
    EXPECT_TRUE(files().empty());
}

TEST_F(Program, HelpAndVersionAnswerWithStatusZero) {
    const child_result help = run_child(program, {"--help"});
    EXPECT_EQ(help.exit_status, 0);
    EXPECT_NE(help.out.find("--output=FILE"), std::string::npos);
    const child_result version = run_child(program, {"--version"});
    EXPECT_EQ(version.exit_status, 0);
    // The version, then one line that names the licence.
    EXPECT_EQ(version.out, std::string("selk ") + selk::program_version +
                               "\nCopyright (c) 2026 the selk developers. Licence: MIT (Expat); there is no "
                               "warranty.\n");
}

// Through the test driver, whose fixed date is the rows' today; the golden tests run the program
// itself on a few months.
TEST_F(Program, WritesThePageOfEachMonthToAPng) {
    const system_date today = test::month_arguments_today;
    const std::string date = "--date=" + std::to_string(today.year) + "-" + std::to_string(today.month) +
                             "-" + std::to_string(today.day);
    for (const auto& c : test::month_argument_cases()) {
        // The quotes keep an empty argument visible in the trace.
        std::string line;
        for (const auto& a : c.arguments) line += "'" + a + "' ";
        SCOPED_TRACE(line);
        const std::string file = path("page.png");
        std::vector<std::string> arguments{date, "--", "--output=" + file};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const child_result run = run_child(test_driver, arguments);
        EXPECT_EQ(run.exit_status, 0) << run.err;
        EXPECT_EQ(run.out, page_console_bytes);
        // A month word with other bytes than digits is still read as yymm, with a line that says so.
        const auto word = std::find_if(c.arguments.rbegin(), c.arguments.rend(), [](const std::string& a) {
            // The search runs from the last argument backwards to one that begins with a digit,
            // which skips options and empty words. The cast is needed because isdigit is undefined
            // for negative char values.
            return !a.empty() && std::isdigit(static_cast<unsigned char>(a[0]));
        });
        // The comparison with rend comes first, since there may be no such word to dereference. A
        // word like 9305 gives false here; 93x5 would give true and so require the note on
        // standard error.
        const bool not_yymm =
            word != c.arguments.rend() && word->find_first_not_of("0123456789") != std::string::npos;
        if (not_yymm)
            EXPECT_NE(run.err.find("was read as yymm"), std::string::npos) << run.err;
        else
            EXPECT_EQ(run.err, "");
        expect_png_is_page(file, c.year, c.month);
        // Removed so that the next case can't be compared with the page of this one.
        fs::remove(file);
    }
}

TEST_F(Program, SameMonthGivesTheSameBytesAndTodayIsTheDefault) {
    const child_result first = run_child(program, {"--output=" + path("a.png"), "9305"});
    // The file name is given as a separate argument here, so both spellings of the option are
    // covered.
    const child_result second = run_child(program, {"--output", path("b.png"), "9305"});
    // No month is passed: the driver's date of 20 May 1993 has to select the same page as 9305.
    const child_result today =
        run_child(test_driver, {"--date=1993-05-20", "--", "--output=" + path("c.png")});
    ASSERT_EQ(first.exit_status + second.exit_status + today.exit_status, 0);
    const auto bytes = test::read_file(path("a.png"));
    // Without this, files that were all empty would count as equal.
    EXPECT_FALSE(bytes.empty());
    EXPECT_EQ(bytes, test::read_file(path("b.png")));
    EXPECT_EQ(bytes, test::read_file(path("c.png")));
}

// The page's requests for memory refused one at a time, from the first on, until the refused one
// lies past the page's last request and the page shows.
TEST_F(Program, RefusedMemoryGivesStatusOneAndTheMessageAfterTextMode) {
    const std::string file = path("page.png");
    int refused = 0;
    for (;; ++refused) {
        // The bound ends the loop if the page keeps failing however late the refused request
        // comes.
        ASSERT_LT(refused, 64) << "the page still fails with every request up to this one granted";
        SCOPED_TRACE("refusing request " + std::to_string(refused));
        const child_result run = run_child(
            test_driver, {"--refuse-allocation=" + std::to_string(refused), "--", "--output=" + file, "9305"},
            utf8_environment);
        // If the page makes N requests, the runs refusing 0 to N-1 fail and the run refusing N,
        // which is never reached, succeeds. The loop therefore leaves with refused equal to N.
        if (run.exit_status == 0) break;
        ASSERT_EQ(run.exit_status, 1) << run.err;
        // Graphics mode, back to text mode, the function-key line, then the message, no line end.
        EXPECT_EQ(run.out, page_console_bytes + "\uFF92\uFF93\uFF98\uFF8C\uFF7F\uFF78");
        EXPECT_EQ(run.err, "");
        // Each round uses the same file name, so a page left by a failed run would show up here
        // before the successful run writes its own.
        EXPECT_TRUE(files().empty()) << "no page is written";
    }
    // Were the driver's option ignored, the first run would succeed and the loop would end at zero
    // with nothing tested.
    EXPECT_GT(refused, 0) << "refusing the first request must stop the page";
    expect_png_is_page(file, 1993, 5);
}

TEST_F(Program, UnwritableOutputIsAnErrorThatLeavesNoFileBehind) {
    fs::create_directory(path("dir"));
    struct output_case {
        std::string output;
        std::string message;
    };
    // With its extension the name has 304 characters, more than the 255 bytes common file systems
    // allow for one name.
    const std::string long_name = path(std::string(300, 'n') + ".png");
    const std::vector<output_case> cases{
        {"--output=" + path("dir"), "cannot write '" + path("dir") + "': Is a directory"},
        {"--output=" + path("missing/page.png"),
         "cannot write '" + path("missing/page.png") + "': No such file or directory"},
        {"--output=" + long_name, "cannot write '" + long_name + "': File name too long"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.output);
        const child_result run = run_child(program, {c.output, "9305"});
        EXPECT_EQ(run.exit_status, 2);
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_TRUE(run.err.starts_with("selk: ")) << run.err;
        // Only the directory made above may remain: no partial or temporary file beside it and, by
        // the next check, none inside it.
        EXPECT_EQ(files(), std::vector<std::string>{"dir"});
        EXPECT_TRUE(fs::is_empty(path("dir")));
    }
}

TEST_F(Program, AFailedWriteLeavesTheExistingFileAsItWas) {
    const std::string file = path("page.png");
    const std::string old_content = "the old page\n";
    { std::ofstream(file) << old_content; }
    // A file size limit of 512 bytes makes the write of the new page fail part way.
    const child_result run = run_child(
        "/bin/sh", {"-c", "ulimit -f 1; trap '' XFSZ; exec \"$0\" --output=\"$1\" 9305", program, file});
    // The shell ignores SIGXFSZ, and an ignored signal stays ignored across exec. The write beyond
    // the limit thus returns an error the program can report, where the signal's default action
    // would kill it before it could exit with 2.
    EXPECT_EQ(run.exit_status, 2);
    EXPECT_NE(run.err.find("cannot write '" + file + "'"), std::string::npos) << run.err;
    const auto bytes = test::read_file(file);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), old_content);
    // The old page must also be alone, with no half-written new one next to it.
    EXPECT_EQ(files(), std::vector<std::string>{"page.png"});
}

TEST_F(Program, WritesThroughASymbolicLinkAndIntoAPipe) {
    const std::string page = path("page.png"), link = path("link.png"), pipe = path("pipe");
    { std::ofstream(page) << "old"; }
    fs::create_symlink(page, link);
    ASSERT_EQ(run_child(program, {"--output=" + link, "9305"}).exit_status, 0);
    EXPECT_TRUE(fs::is_symlink(link)) << "the link stays a link";
    // The link's target is read, not the link, which shows that the new page replaced the old
    // content there.
    expect_png_is_page(page, 1993, 5);

    // A reader drains the pipe into a file; the pipe must stay a pipe.
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    // The reader is started in the background first, because opening a pipe for writing blocks
    // until something opens it for reading. The program's status is saved before the wait, which
    // would overwrite it, and the wait lets cat finish the copy before the test reads it.
    const child_result run = run_child(
        "/bin/sh", {"-c", "cat \"$1\" > \"$2\" & \"$0\" --output=\"$1\" 9305; status=$?; wait; exit $status",
                    program, pipe, path("from-pipe.png")});
    EXPECT_EQ(run.exit_status, 0) << run.err;
    // Output that was written to another file and renamed over this path would leave a regular
    // file here.
    EXPECT_TRUE(fs::is_fifo(pipe));
    expect_png_is_page(path("from-pipe.png"), 1993, 5);
}

}  // namespace
}  // namespace selk
