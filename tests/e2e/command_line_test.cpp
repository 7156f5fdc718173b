// The command lines added for a modern system, run as a user runs them: the month named as
// YYYY-MM, the short options, unknown long options, the PNG on standard output and text that
// cannot be written.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/screen.h"
#include "support/child_process.h"
#include "support/console_bytes.h"
#include "support/option_errors.h"
#include "support/png_image.h"
#include "support/scratch_directory.h"
#include "support/screen_capture.h"
#include "support/test_machine.h"

namespace selk {
namespace {

namespace fs = std::filesystem;
using test::child_result;
using test::run_child;

const std::string program = SELK_PROGRAM;
using test::page_console_bytes;
// Ends the expected standard error of each refused command line. The messages for failed writes
// come without it.
const std::string try_help = "Try 'selk --help' for more information.\n";

class CommandLine : public test::scratch_directory_test {
protected:
    // Draws a page with the program and returns the PNG's bytes, for comparison with those of
    // another command line. The arguments should not name an output themselves, since the file
    // read back is the one given here. Removing it afterwards keeps the scratch directory empty
    // for tests that check that no file was made.
    std::vector<uint8_t> page_bytes(const std::vector<std::string>& arguments) {
        const std::string file = path("reference.png");
        std::vector<std::string> all{"--output=" + file};
        all.insert(all.end(), arguments.begin(), arguments.end());
        const child_result run = run_child(program, all);
        EXPECT_EQ(run.exit_status, 0) << run.err;
        auto bytes = test::read_file(file);
        fs::remove(file);
        return bytes;
    }
};

void expect_png_shows(const std::string& file, const test::captured_screen& page) {
    test::indexed_image image;
    std::string error;
    ASSERT_TRUE(test::read_indexed_png(file, image, error)) << error;
    ASSERT_EQ(image.width, screen_width_px);
    ASSERT_EQ(image.height, screen_height_px);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            ASSERT_EQ(image.at(x, y), page.colour(x, y)) << "first differing pixel " << x << "," << y;
}

// The months --month names take the long-term Delta T and the calendar of the reform (1582 unless
// another is asked for).
void expect_png_shows_month(const std::string& file, int16_t year, int16_t month,
                            calendar_reform reform = calendar_reform::year_1582) {
    expect_png_shows(file, test::capture_named_month(year, month, reform));
}

// The last two cases put yymm or month and year arguments before and after the option: the named
// month wins on either side.
TEST_F(CommandLine, NamesTheMonthAsYearDashMonthWithTheYearAsWritten) {
    struct month_case {
        std::vector<std::string> arguments;
        int16_t year, month;
    };
    // clang-format off
    const std::vector<month_case> cases{
        {{"--month=1993-05"},           1993, 5},
        {{"--month", "2026-12"},        2026, 12},
        {{"--month=0150-01"},           150,  1},    // no year window
        {{"--month=0049-07"},           49,   7},
        {{"--month=9999-12"},           9999, 12},
        {{"9412", "--month=1993-05"},   1993, 5},    // the yymm argument is ignored
        {{"--month=1993-05", "5", "1993"}, 1993, 5},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.front());
        std::vector<std::string> arguments{"-o", path("page.png")};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const child_result run = run_child(program, arguments);
        EXPECT_EQ(run.exit_status, 0) << run.err;
        EXPECT_EQ(run.out, page_console_bytes);
        EXPECT_EQ(run.err, "");
        expect_png_shows_month(path("page.png"), c.year, c.month);
        // Without the removal, a later case whose run wrote nothing could be compared with this
        // case's picture.
        fs::remove(path("page.png"));
    }
}

// --month draws its months with the long-term Delta T, which is the page's own over 1850-2049:
// there the named month is the yymm argument's page to the byte.
TEST_F(CommandLine, NamedMonthIsTheYymmPageWhereTheDeltaTModelsAgree) {
    // All 2,400 months are drawn twice in the test process, without starting the program. The
    // table further down then runs the program for a few of them, mostly at the edges of the
    // ranges.
    for (int16_t year = 1850; year <= 2049; ++year) {
        for (int16_t month = 1; month <= 12; ++month) {
            const auto own = test::capture_page(year, month);
            const auto long_term = test::capture_page(year, month, nullptr, delta_t_model::long_term);
            ASSERT_EQ(own.planes, long_term.planes) << year << "-" << month;
        }
    }
    // The two-digit years reach from 50, read as 1950, to 49, read as 2049. A full year from 1950
    // on is kept, so 202402 is February 2024, while 175001 becomes 1750 + 100 = 1850, January.
    struct month_case {
        const char* named;
        const char* yymm;
    };
    // clang-format off
    const month_case cases[] = {
        {"1950-01", "5001"}, {"1975-12", "7512"}, {"1976-01", "7601"}, {"1993-05", "9305"},
        {"2049-12", "4912"}, {"2024-02", "202402"},
        // The year window adds 100 to a full year below 1950.
        {"1850-01", "175001"}, {"1900-05", "180005"},
    };
    // clang-format on
    for (const month_case& c : cases) {
        SCOPED_TRACE(c.named);
        EXPECT_EQ(page_bytes({std::string("--month=") + c.named}), page_bytes({c.yymm}));
    }
}

// The pages of the months a reform changes: the days that exist, in the calendar asked for
// (calendar_reform_test.cpp checks the layouts). --reform=gregorian gives the page's own
// arithmetic, 31 days of October 1582 from a Friday.
TEST_F(CommandLine, ReformMonthsArePagesOfTheirCalendar) {
    struct reform_case {
        std::vector<std::string> arguments;
        int16_t year, month;
        calendar_reform reform;
    };
    // clang-format off
    const std::vector<reform_case> cases{
        {{"--month=1582-10"},                        1582, 10, calendar_reform::year_1582},
        {{"--month=1582-10", "--reform=1582"},       1582, 10, calendar_reform::year_1582},
        {{"--reform=1752", "--month=1752-09"},       1752,  9, calendar_reform::year_1752},
        {{"--reform", "julian", "--month=1900-02"},  1900,  2, calendar_reform::julian},
        {{"--month=1504-03"},                        1504,  3, calendar_reform::year_1582},
        {{"--reform=gregorian", "--month=1504-03"},  1504,  3, calendar_reform::gregorian},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.front() + " " + c.arguments.back());
        std::vector<std::string> arguments{"-o", path("page.png")};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const child_result run = run_child(program, arguments);
        ASSERT_EQ(run.exit_status, 0) << run.err;
        EXPECT_EQ(run.err, "");
        expect_png_shows_month(path("page.png"), c.year, c.month, c.reform);
    }
    run_child(program, {"-o", path("page.png"), "--reform=gregorian", "--month=1582-10"});
    expect_png_shows(path("page.png"), test::capture_page(1582, 10, nullptr, delta_t_model::long_term));
}

// A yymm argument naming a real month outside 1850-2049 draws the --month page of that month,
// byte for byte; so does one whose month has Julian dates in the calendar asked for.
TEST_F(CommandLine, YymmPagesOutsideTheOwnYearsAreTheNamedMonthsPages) {
    // clang-format off
    const std::vector<std::pair<std::vector<std::string>, std::vector<std::string>>> cases{
        {{"150001"},                     {"--month=1600-01"}},   // the year window adds 100
        {{"140003"},                     {"--month=1500-03"}},   // Julian
        {{"10001"},                      {"--month=0200-01"}},
        {{"174912"},                     {"--month=1849-12"}},
        {{"205001"},                     {"--month=2050-01"}},
        {{"999912"},                     {"--month=9999-12"}},
        {{"--reform=julian", "9305"},    {"--reform=julian", "--month=1993-05"}},
        {{"--reform=1752", "160001"},    {"--reform=1752", "--month=1700-01"}},
        {{"--reform=gregorian", "140003"}, {"--reform=gregorian", "--month=1500-03"}},
    };
    // clang-format on
    for (const auto& [yymm, named] : cases) {
        SCOPED_TRACE(yymm.back());
        EXPECT_EQ(page_bytes(yymm), page_bytes(named));
    }
    // Inside the years the Julian calendar is another page.
    EXPECT_NE(page_bytes({"--reform=julian", "9305"}), page_bytes({"9305"}));
}

// A month word with other bytes than digits: read as yymm as it always was (the same page, status
// 0) with a line on stderr; with an option that does more than show a page it is refused.
TEST_F(CommandLine, MonthWordsThatAreNotYymmAreNamedOnStderr) {
    struct word_case {
        std::vector<std::string> arguments;
        int16_t year, month;  // the page it is read as
        std::string line;
    };
    // clang-format off
    const std::vector<word_case> read_as_yymm{
        {{"1993-05"},         7,    -5, "'1993-05' was read as yymm -199305; for May 1993 use --month=1993-05"},
        {{"2027-01"},         -27,  -1, "'2027-01' was read as yymm -202701; for January 2027 use --month=2027-01"},
        {{"93/05"},           1993, 5,  "'93/05' was read as yymm 9305; for May 1993 use --month=1993-05"},
        {{"05/1993"},         619,  93, "'05/1993' was read as yymm 51993; for May 1993 use --month=1993-05"},
        {{"9305abc"},         1993, 5,  "'9305abc' was read as yymm 9305; for May 1993 use --month=1993-05"},
        {{"99999-99"},        31073, -99, "'99999-99' was read as yymm -9999999; for a month use --month=YYYY-MM"},
        {{"9x\x1b[2J"},       2000, 92, "'9x\\x1b[2J' was read as yymm 92; for a month use --month=YYYY-MM"},
        // Only the word that names the month counts.
        {{"1993-05", "9412"}, 1994, 12, ""},
        {{"9412", "1993/05"}, 1993, 5, "'1993/05' was read as yymm 199305; for May 1993 use --month=1993-05"},
    };
    // clang-format on
    for (const auto& c : read_as_yymm) {
        SCOPED_TRACE(c.arguments.back());
        std::vector<std::string> arguments{"-o", path("page.png")};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const child_result run = run_child(program, arguments);
        EXPECT_EQ(run.exit_status, 0);
        EXPECT_EQ(run.out, page_console_bytes);
        EXPECT_EQ(run.err, c.line.empty() ? "" : "selk: " + c.line + "\n");
        expect_png_shows(path("page.png"), test::capture_page(c.year, c.month));
    }
    const std::string refused = "selk: '1993-05' is not yymm (digits only) with ";
    const std::string meant = "; for May 1993 use --month=1993-05\n" + try_help;
    // clang-format off
    const std::vector<std::pair<std::vector<std::string>, std::string>> with_a_mode{
        {{"--phases", "1993-05"},              refused + "--phases" + meant},
        {{"1993-05", "--ics=may.ics"},         refused + "--ics" + meant},
        {{"--browse", "1993-05"},              refused + "--browse" + meant},
        {{"--months=2", "1993-05"},            refused + "--months" + meant},
        {{"--at=21:00", "1993-05"},            refused + "--at" + meant},
        {{"--south", "1993-05", "-o", "x.png"}, refused + "--south" + meant},
        {{"--reform=1752", "1993-05"},         refused + "--reform" + meant},
        {{"--now", "1993-05"},                 refused + "--now" + meant},
        {{"--rise-set", "--place=35.68,139.69", "1993-05"}, refused + "--rise-set" + meant},
        {{"--place=35.68,139.69", "1993-05", "-o", "x.png"}, refused + "--place" + meant},
        {{"--rise-set", "--place=35.68,139.69", "2027-01"},
         "selk: '2027-01' is not yymm (digits only) with --rise-set; for January 2027 use --month=2027-01\n" + try_help},
        // A year below 1000 reads as a year, as the titles write it.
        {{"--phases", "0999-05"},
         "selk: '0999-05' is not yymm (digits only) with --phases; for May 0999 use --month=0999-05\n" + try_help},
    };
    // clang-format on
    for (const auto& [arguments, message] : with_a_mode) {
        SCOPED_TRACE(arguments.front());
        const child_result run = run_child(program, arguments, {"TZ=UTC", "PATH=/usr/bin:/bin"});
        EXPECT_EQ(run.exit_status, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, message);
    }
    // --month names the month: the words after it are not read.
    EXPECT_EQ(run_child(program, {"--phases", "--month=1993-05", "1993-06"}, {"TZ=UTC"}).exit_status, 0);
}

TEST_F(CommandLine, ShortOptionsMeanTheirLongForms) {
    const auto may = page_bytes({"9305"});
    // Two empty results would compare equal, so the reference has to hold something before the
    // other forms are measured against it.
    ASSERT_FALSE(may.empty());
    // The value may be a word of its own or joined to the letter, and the option may stand before
    // or after the month. The last form can use --month because both Delta T models draw the same
    // page for May 1993.
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"-o", path("page.png"), "9305"},
          {"-o" + path("page.png"), "9305"},
          {"9305", "-o", path("page.png")},
          {"--month=1993-05", "-o" + path("page.png")}}) {
        SCOPED_TRACE(arguments.front());
        const child_result run = run_child(program, arguments);
        EXPECT_EQ(run.exit_status, 0) << run.err;
        EXPECT_EQ(test::read_file(path("page.png")), may);
        fs::remove(path("page.png"));
    }
    const child_result help = run_child(program, {"--help"});
    const child_result version = run_child(program, {"--version"});
    EXPECT_EQ(run_child(program, {"-h"}).out, help.out);
    EXPECT_EQ(run_child(program, {"-V"}).out, version.out);
    EXPECT_EQ(run_child(program, {"-h"}).exit_status, 0);
}

TEST_F(CommandLine, HelpNamesEveryOptionWithinEightyColumns) {
    const child_result help = run_child(program, {"--help"});
    ASSERT_EQ(help.exit_status, 0);
    // The names are listed here by hand instead of being read from the option table, so an option
    // that disappears from the table is still missed.
    for (const char* option :
         {"--output", "-o", "--display=window", "--display=terminal", "--scale", "--month", "--browse",
          "--months", "--south", "--at", "--help", "-h", "--version", "-V", "/?"})
        EXPECT_NE(help.out.find(option), std::string::npos) << option;
    std::size_t start = 0;
    // Each turn handles one line and moves past its newline. If the text ends without one, find
    // returns npos, substr takes the rest, and start is set to the text's size, which ends the
    // loop.
    while (start < help.out.size()) {
        const std::size_t end = help.out.find('\n', start);
        const std::string line = help.out.substr(start, end - start);
        // The longest line allowed has 79 bytes, so an 80-column terminal has a column to spare.
        // Bytes are counted, not characters.
        EXPECT_LT(line.size(), 80u) << line;
        start = end == std::string::npos ? help.out.size() : end + 1;
    }
}

// What --help says of full years below 1950 is what the program does with them.
TEST_F(CommandLine, HelpSaysThatFullYearsBelow1950MoveOnByAHundred) {
    const child_result help = run_child(program, {"--help"});
    // The expected text includes the line break and the indentation of the next line, so wrapping
    // this paragraph of the help differently fails here even if its words stay the same.
    EXPECT_NE(help.out.find("years 100-1949 move\n                     on by 100: 180005 is May 1900, "
                            "194505 May 2045"),
              std::string::npos)
        << help.out;
    // --month takes the year as written, which makes it the independent measure of the shift: 1800
    // + 100 gives 1900 and 1945 + 100 gives 2045, both with month 05.
    EXPECT_EQ(page_bytes({"180005"}), page_bytes({"--month=1900-05"}));
    EXPECT_EQ(page_bytes({"194505"}), page_bytes({"--month=2045-05"}));
}

// Refused before the page starts: status 2, the message on standard error, nothing on standard
// output and no file.
TEST_F(CommandLine, UnknownOptionsAndBadValuesAreRefused) {
    // The rows name plain files: they would land in the scratch directory.
    const fs::path before = fs::current_path();
    fs::current_path(directory);
    for (const auto& c : test::option_error_cases()) {
        SCOPED_TRACE(c.arguments.front());
        const child_result run = run_child(program, c.arguments);
        EXPECT_EQ(run.exit_status, 2);
        EXPECT_EQ(run.out, "");
        if (c.whole)
            EXPECT_EQ(run.err, "selk: " + c.message + "\n" + try_help);
        else
            EXPECT_TRUE(run.err.find(c.message) != std::string::npos && run.err.ends_with(try_help)) << run.err;
        EXPECT_TRUE(files().empty());
    }
    fs::current_path(before);
}

// A bad option is an error whatever else the command line asks for: the help, the version and
// the usage text are not printed.
// With no window and no terminal the page can still go to a PNG file, and the message says so;
// browsing cannot, and its message does not offer it.
TEST_F(CommandLine, NoDisplayOffersThePngFileOnlyWhereItServes) {
    const std::string hint = "\nuse --output=FILE to write the page to a PNG file\n";
    struct no_display_case {
        std::vector<std::string> arguments;
        bool offered;
    };
    for (const no_display_case& c : std::vector<no_display_case>{{{"9305"}, true},
                                                                  {{"--months=3", "9305"}, true},
                                                                  {{"--browse", "9305"}, false},
                                                                  {{"--browse", "--month=1993-05"}, false}}) {
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        const child_result run = run_child(program, c.arguments, {"PATH=/usr/bin:/bin", "TZ=UTC"});
        EXPECT_EQ(run.exit_status, 2);
        EXPECT_TRUE(run.err.starts_with("selk: no display: no window and no terminal to show the page in\n"))
            << run.err;
        EXPECT_EQ(run.err.ends_with(hint), c.offered) << run.err;
        EXPECT_EQ(run.err.find("--output") != std::string::npos, c.offered) << run.err;  // the hint alone
    }
}

// A bad option is an error whatever else the command line asks for: the help, the version and
// the usage text are not printed.
TEST_F(CommandLine, ABadOptionIsAnErrorEvenWithHelpOrVersion) {
    // clang-format off
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases{
        {{"--bogus", "-V"},             "selk: unknown option '--bogus'\n"},
        {{"--version", "--bogus"},      "selk: unknown option '--bogus'\n"},
        {{"--scale=0", "--help"},       "selk: invalid scale '0': use a whole number from 1 to 32\n"},
        {{"-h", "--month=May"},         "selk: invalid month 'May': use YYYY-MM, for example 1993-05\n"},
        {{"/?", "--bogus"},             "selk: unknown option '--bogus'\n"},
        {{"--help", "-o", "x.png", "--browse"},
                                        "selk: --browse needs a window or a terminal: it cannot be used with --output\n"},
    };
    // clang-format on
    for (const auto& [arguments, message] : cases) {
        // The first and last words are both shown because the bad option can be at either end of
        // the command line.
        SCOPED_TRACE(arguments.front() + " " + arguments.back());
        const child_result run = run_child(program, arguments);
        EXPECT_EQ(run.exit_status, 2);
        // In "--version --bogus" the valid request comes first, so the empty output shows that the
        // version is held back until the rest of the line has been checked. In the last case each
        // option is valid alone and it is the combination that is refused.
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, message + try_help);
    }
}

// --help's bytes, as the option table makes them, are the ones kept in tests/golden/help.txt.
TEST_F(CommandLine, TheHelpTextIsTheKeptOne) {
    const child_result help = run_child(program, {"--help"});
    ASSERT_EQ(help.exit_status, 0);
    // The comparison is byte for byte, so a change to an option's row that alters the help needs
    // the same change in the kept file.
    const auto kept = test::read_file(SELK_HELP_TEXT);
    EXPECT_EQ(help.out, std::string(kept.begin(), kept.end()));
}

// The value as the next word: the same page as with "=".
TEST_F(CommandLine, AValueMayBeTheNextWord) {
    for (const auto& [spaced, joined] :
         std::vector<std::pair<std::vector<std::string>, std::vector<std::string>>>{
             {{"--scale", "3"}, {"--scale=3"}},
             {{"--months", "3"}, {"--months=3"}},
             {{"--at", "21:00"}, {"--at=21:00"}}}) {
        SCOPED_TRACE(spaced.front());
        // Copies are taken because the output name and the month are added to each list, with a
        // different file for each form so that both pictures exist when they are compared.
        std::vector<std::string> a = spaced, b = joined;
        a.insert(a.end(), {"-o", path("a.png"), "9305"});
        b.insert(b.end(), {"-o", path("b.png"), "9305"});
        const child_result run = run_child(program, a);
        ASSERT_EQ(run.exit_status, 0) << run.err;
        ASSERT_EQ(run_child(program, b).exit_status, 0);
        // Comparing inside EXPECT_TRUE keeps a failure short: EXPECT_EQ would print the contents
        // of both byte vectors.
        EXPECT_TRUE(test::read_file(path("a.png")) == test::read_file(path("b.png")));
        fs::remove(path("a.png"));
        fs::remove(path("b.png"));
    }
}

TEST_F(CommandLine, MessagesFromTheDisplayShowControlBytesEscaped) {
    // The directory is never created, so opening the output fails and the message has to quote a
    // path that contains an escape byte.
    const std::string missing = path("no\x1b[31mdir") + "/page.png";
    const child_result run = run_child(program, {"--output=" + missing, "9305"});
    EXPECT_EQ(run.exit_status, 2);
    // Both checks are needed: the raw byte must be gone, and its visible form must be there, which
    // rules out a message that merely drops it.
    EXPECT_EQ(run.err.find('\x1b'), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("no\\x1b[31mdir"), std::string::npos) << run.err;
}

// The shell takes the first word after its script as $0 and the next as $1, here the program and
// the scratch directory. With exec the program replaces the shell, so the status and both streams
// are the program's own.
TEST_F(CommandLine, ThePngOnStandardOutputAndTheConsoleBytesOnStandardError) {
    const auto may = page_bytes({"9305"});
    // Run in the scratch directory, where a file named "-" would show.
    const child_result run =
        run_child("/bin/sh", {"-c", "cd \"$1\" && exec \"$0\" --output=- 9305", program, directory.string()});
    EXPECT_EQ(run.exit_status, 0) << run.err;
    EXPECT_EQ(run.err, page_console_bytes);
    // Standard output must hold the PNG and nothing else: a single console byte mixed in would
    // make the two differ.
    EXPECT_TRUE(std::vector<uint8_t>(run.out.begin(), run.out.end()) == may) << "not the page of May 1993";
    EXPECT_TRUE(files().empty());

    // The shell closes standard output before it starts the program, so the picture has nowhere to
    // go and the run must fail with a message that says so.
    const child_result closed = run_child("/bin/sh", {"-c", "exec \"$0\" --output=- 9305 >&-", program});
    EXPECT_EQ(closed.exit_status, 2);
    EXPECT_NE(closed.err.find("standard output"), std::string::npos) << closed.err;
}

// Text that was asked for but could not be written is a failure, with a message on standard error.
TEST_F(CommandLine, AnAnswerThatCannotBeWrittenIsAFailure) {
    // The two redirections fail in different ways. /dev/full opens normally but refuses each write
    // for lack of space, while >&- leaves no open descriptor at all. The end of each message is
    // the system's text for that error.
    struct unwritten_case {
        std::string redirection;
        std::vector<std::string> arguments;
        std::string message;
    };
    // clang-format off
    const std::vector<unwritten_case> cases{
        {">/dev/full", {"--help"},    "selk: cannot write the help text to standard output: No space left on device\n"},
        {">/dev/full", {"-V"},        "selk: cannot write the version to standard output: No space left on device\n"},
        {">/dev/full", {"/?"},        "selk: cannot write the usage text to standard output: No space left on device\n"},
        {">&-",        {"--version"}, "selk: cannot write the version to standard output: Bad file descriptor\n"},
        {">&-",        {"-h"},        "selk: cannot write the help text to standard output: Bad file descriptor\n"},
        {">&-",        {"/?"},        "selk: cannot write the usage text to standard output: Bad file descriptor\n"},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.redirection + " " + c.arguments.front());
        // The redirection is joined to the script so that the shell acts on it; passed as an
        // argument it would reach the program as a plain word. The case's own arguments follow the
        // program and arrive through "$@", each kept as one word.
        std::vector<std::string> arguments{"-c", "exec \"$0\" \"$@\" " + c.redirection, program};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const child_result run = run_child("/bin/sh", arguments);
        EXPECT_EQ(run.exit_status, 2);
        // The message is the whole of standard error: the command line was valid, so the hint to
        // try --help does not follow.
        EXPECT_EQ(run.err, c.message);
    }
    // The display-mode bytes of a page stay best effort: the PNG was written, so the run succeeded.
    const child_result page = run_child(
        "/bin/sh", {"-c", "exec \"$0\" --output=\"$1\" 9305 >/dev/full", program, path("page.png")});
    EXPECT_EQ(page.exit_status, 0) << page.err;
    // The console bytes were lost to the full device, and that loss is not reported either.
    EXPECT_EQ(page.err, "");
    // The helper draws its reference with the long-term Delta T although this page was asked for
    // as 9305. That works because the two models give the same page in 1993; a yymm month outside
    // 1850-2049 could differ.
    expect_png_shows_month(path("page.png"), 1993, 5);
}

}  // namespace
}  // namespace selk
