// Several months on one picture, and the evening sky options reaching the page: every tile of a
// --months PNG is the page --output writes for its month.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "calendar/month_step.h"
#include "picture/calendar_page.h"
#include "platform/screen.h"
#include "support/child_process.h"
#include "support/console_bytes.h"
#include "support/image_compare.h"
#include "support/png_image.h"
#include "support/scratch_directory.h"
#include "support/screen_capture.h"
#include "support/test_machine.h"

namespace selk {
namespace {

using test::child_result;
using test::run_child;

const std::string program = SELK_PROGRAM;
using test::page_console_bytes;

class Poster : public test::scratch_directory_test {};

// The screen of one page drawn in this process from a page record.
test::captured_screen draw_page(const page_record& settings) {
    page_record page = settings;
    return test::capture_page(page);
}

test::captured_screen draw_month(int16_t year, int16_t month) {
    page_record page{};
    test::vm().calendar_year = year;
    test::vm().calendar_month = month;
    return draw_page(page);
}

// Compares the tile at (left, top) with the screen; the first differing pixel is named.
void expect_tile(const test::indexed_image& image, int left, int top, const test::captured_screen& page,
                 const std::string& what) {
    test::indexed_image expected;
    expected.width = screen_width_px;
    expected.height = screen_height_px;
    expected.palette = image.palette;
    for (int y = 0; y < screen_height_px; ++y)
        for (int x = 0; x < screen_width_px; ++x) expected.pixels.push_back(page.colour(x, y));
    EXPECT_TRUE(
        test::images_match(expected, test::crop(image, left, top, screen_width_px, screen_height_px), what));
}

// The child process writes the poster and this process draws each month alone; the two must agree
// pixel for pixel. That ties the poster to the single page without a stored picture.
TEST_F(Poster, EveryTileIsThePageOfItsMonthAndEmptyPlacesAreColourZero) {
    struct month {
        int16_t year, month;
    };
    struct poster_case {
        std::vector<std::string> arguments;
        // In the order of their places: left to right, then top to bottom, three to a row.
        std::vector<month> tiles;
    };
    // clang-format off
    const std::vector<poster_case> cases{
        {{"--months=1", "9305"},               {{1993, 5}}},
        {{"--months=2", "9305"},               {{1993, 5}, {1993, 6}}},
        {{"--months=3", "9311"},               {{1993, 11}, {1993, 12}, {1994, 1}}},
        {{"--months=4", "9311"},               {{1993, 11}, {1993, 12}, {1994, 1}, {1994, 2}}},
        // The first page as named; the next ones after the month it lays out as (February 1994).
        {{"--months=2", "9314"},               {{1993, 14}, {1994, 3}}},
        {{"--months=12", "--month=2026-01"},
         {{2026, 1}, {2026, 2}, {2026, 3}, {2026, 4}, {2026, 5}, {2026, 6},
          {2026, 7}, {2026, 8}, {2026, 9}, {2026, 10}, {2026, 11}, {2026, 12}}},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.front() + " " + c.arguments.back());
        const std::string file = path("poster.png");
        std::vector<std::string> arguments{"-o", file};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const child_result run = run_child(program, arguments);
        ASSERT_EQ(run.exit_status, 0) << run.err;
        std::string console;
        // A poster draws its months one after another, so the console bytes come once per tile:
        // twelve times for --months=12.
        for (std::size_t i = 0; i < c.tiles.size(); ++i) console += page_console_bytes;
        EXPECT_EQ(run.out, console);
        EXPECT_EQ(run.err, "");

        test::indexed_image image;
        std::string error;
        ASSERT_TRUE(test::read_indexed_png(file, image, error)) << error;
        const int pages = static_cast<int>(c.tiles.size());
        // Rounds up to whole rows of three: 3 pages give (3 + 2) / 3 = 1 row, 4 give 2, and 12
        // give 4.
        const int rows = (pages + 2) / 3;
        // With fewer than three pages the picture is only as wide as its pages: 2 pages are two
        // screens wide and one high, while 4 pages are three wide and two high.
        ASSERT_EQ(image.width, screen_width_px * std::min(pages, 3));
        ASSERT_EQ(image.height, screen_height_px * rows);
        for (int i = 0; i < pages; ++i) {
            // The month number goes to the page unchanged, so for 9314 the reference is drawn from
            // month 14 of 1993, not from February 1994. The following tile is named March 1994
            // outright.
            const auto [year, month_number] = c.tiles[static_cast<std::size_t>(i)];
            // Place i lies in column i % 3 and row i / 3: tile 3 of four starts at the left edge,
            // one screen down.
            expect_tile(image, (i % 3) * screen_width_px, (i / 3) * screen_height_px,
                        draw_month(year, month_number),
                        "tile " + std::to_string(i) + ", " + std::to_string(year) + "/" +
                            std::to_string(month_number));
        }
        // Only a poster of more than three pages can have empty places. Without the pages > 3
        // condition, two pages would give a place 2 whose column lies beyond the right edge of a
        // picture two screens wide. Four pages leave places 4 and 5 to check.
        for (int i = pages; i < rows * 3 && pages > 3; ++i)
            for (int y = 0; y < screen_height_px; ++y)
                for (int x = 0; x < screen_width_px; ++x)
                    ASSERT_EQ(image.at((i % 3) * screen_width_px + x, (i / 3) * screen_height_px + y), 0)
                        << "empty place " << i << " at " << x << "," << y;
        // The next case writes to the same name; removing the file keeps it from passing on this
        // case's picture.
        std::filesystem::remove(file);
    }
}

// Past December 9999 a poster's places are black, as its empty places are; the first page of an
// odd yymm argument is drawn as it always was, and the months after it, before the year 1, are
// black places too.
TEST_F(Poster, PlacesPastTheEndOfTheCalendarAreBlack) {
    struct black_case {
        std::vector<std::string> arguments;
        int pages;
        std::vector<calendar_month_name> drawn;  // the first pages; every later place is black
    };
    // clang-format off
    const std::vector<black_case> cases{
        {{"--months=12", "--month=9999-06"}, 12,
         {{9999, 6}, {9999, 7}, {9999, 8}, {9999, 9}, {9999, 10}, {9999, 11}, {9999, 12}}},
        {{"--months=2", "--month=9999-12"}, 2, {{9999, 12}}},
        {{"--months=12", "2147483647"}, 12, {{-18972, 47}}},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.front() + " " + c.arguments.back());
        const child_result run =
            run_child(program, {"-o", path("poster.png"), c.arguments[0], c.arguments[1]});
        ASSERT_EQ(run.exit_status, 0) << run.err;
        std::string console;
        for (std::size_t i = 0; i < c.drawn.size(); ++i) console += page_console_bytes;
        EXPECT_EQ(run.out, console);
        test::indexed_image image;
        std::string error;
        ASSERT_TRUE(test::read_indexed_png(path("poster.png"), image, error)) << error;
        ASSERT_EQ(image.width, screen_width_px * std::min(c.pages, 3));
        ASSERT_EQ(image.height, screen_height_px * ((c.pages + 2) / 3));
        const bool named_by_yymm = c.arguments[1].find("--month") == std::string::npos;
        for (int i = 0; i < c.pages; ++i) {
            const int left = (i % 3) * screen_width_px, top = (i / 3) * screen_height_px;
            if (i < static_cast<int>(c.drawn.size())) {
                page_record page{};
                test::vm().calendar_year = c.drawn[static_cast<std::size_t>(i)].year;
                test::vm().calendar_month = c.drawn[static_cast<std::size_t>(i)].month;
                if (!named_by_yymm) page.delta_t = delta_t_model::long_term;
                expect_tile(image, left, top, draw_page(page), "tile " + std::to_string(i));
                continue;
            }
            for (int y = 0; y < screen_height_px; ++y)
                for (int x = 0; x < screen_width_px; ++x)
                    ASSERT_EQ(image.at(left + x, top + y), 0) << "place " << i << " at " << x << "," << y;
        }
    }
}

// Only the size is checked here. Four months make a grid of three by two screens, and the scale of
// 2 doubles both sides, the empty places included: six screen widths by four screen heights.
TEST_F(Poster, TheScaleEnlargesThePoster) {
    const child_result run =
        run_child(program, {"-o", path("poster.png"), "--months=4", "--scale=2", "9305"});
    ASSERT_EQ(run.exit_status, 0) << run.err;
    test::indexed_image image;
    std::string error;
    ASSERT_TRUE(test::read_indexed_png(path("poster.png"), image, error)) << error;
    EXPECT_EQ(image.width, 2 * 3 * screen_width_px);
    EXPECT_EQ(image.height, 2 * 2 * screen_height_px);
}

// --south and --at reach the page record: the PNG is the page drawn with those settings.
TEST_F(Poster, TheEveningSkyOptionsReachThePage) {
    struct sky_case {
        std::vector<std::string> arguments;
        bool southern_sky;
        std::optional<clock_time> evening;
    };
    const std::vector<sky_case> cases{
        {{"--south"}, true, std::nullopt},
        {{"--at=21:30"}, false, clock_time{21, 30}},
        {{"--south", "--at=05:00"}, true, clock_time{5, 0}},
    };
    setenv("TZ", "Europe/Berlin", 1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.front());
        std::vector<std::string> arguments{"-o", path("page.png"), "9305"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const child_result run = run_child(program, arguments, {"TZ=Europe/Berlin", "PATH=/usr/bin:/bin"});
        ASSERT_EQ(run.exit_status, 0) << run.err;
        test::indexed_image image;
        std::string error;
        ASSERT_TRUE(test::read_indexed_png(path("page.png"), image, error)) << error;
        page_record page{};
        test::vm().calendar_year = 1993;
        test::vm().calendar_month = 5;
        page.southern_sky = c.southern_sky;
        page.local_evening = c.evening;
        expect_tile(image, 0, 0, draw_page(page), "the page of May 1993");
    }
    unsetenv("TZ");
}

// The Delta T and the calendar of each tile: a poster from --month and a page with --at take the
// long-term Delta T and the 1582 reform (February 1504 is Julian); a poster from a yymm argument
// keeps the page's own Delta T inside 1850-2049, and outside them it is the --month poster
// (150006 is June 1600 after the year window, where the two Delta T differ by decades).
TEST_F(Poster, TilesTakeTheDeltaTOfTheOptionThatNamedThem) {
    struct tile {
        int16_t year, month;
        delta_t_model delta_t;
    };
    struct delta_t_case {
        std::vector<std::string> arguments;
        std::optional<clock_time> evening;
        std::vector<tile> tiles;
        std::optional<calendar_reform> calendar = calendar_reform::year_1582;
    };
    const auto own = delta_t_model::own;
    const auto long_term = delta_t_model::long_term;
    // clang-format off
    const std::vector<delta_t_case> cases{
        {{"--months=2", "--month=1504-02"}, std::nullopt, {{1504, 2, long_term}, {1504, 3, long_term}}},
        {{"--months=2", "150006"},          std::nullopt, {{1600, 6, long_term}, {1600, 7, long_term}}},
        {{"--at=11:00", "150006"},          clock_time{11, 0}, {{1600, 6, long_term}}},
        {{"--months=2", "9305"},            std::nullopt, {{1993, 5, own},       {1993, 6, own}}, std::nullopt},
        {{"--reform=julian", "--month=1900-02"}, std::nullopt, {{1900, 2, long_term}}, calendar_reform::julian},
        {{"--months=2", "--month=1582-10"},  std::nullopt, {{1582, 10, long_term}, {1582, 11, long_term}}},
        {{"--reform=1752", "--months=2", "--month=1752-08"}, std::nullopt,
         {{1752, 8, long_term}, {1752, 9, long_term}}, calendar_reform::year_1752},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.front() + " " + c.arguments.back());
        std::vector<std::string> arguments{"-o", path("poster.png")};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const child_result run = run_child(program, arguments, {"TZ=UTC", "PATH=/usr/bin:/bin"});
        ASSERT_EQ(run.exit_status, 0) << run.err;
        test::indexed_image image;
        std::string error;
        ASSERT_TRUE(test::read_indexed_png(path("poster.png"), image, error)) << error;
        ASSERT_EQ(image.width, screen_width_px * static_cast<int>(c.tiles.size()));
        setenv("TZ", "UTC", 1);
        for (std::size_t i = 0; i < c.tiles.size(); ++i) {
            page_record page{};
            test::vm().calendar_year = c.tiles[i].year;
            test::vm().calendar_month = c.tiles[i].month;
            page.local_evening = c.evening;
            page.delta_t = c.tiles[i].delta_t;
            page.calendar = c.calendar;
            expect_tile(image, static_cast<int>(i) * screen_width_px, 0, draw_page(page),
                        "tile " + std::to_string(i));
        }
        unsetenv("TZ");
    }
}

// The text of the PNG's tEXt chunk with the keyword, or nothing.
std::optional<std::string> png_text(const std::vector<uint8_t>& bytes, const std::string& keyword) {
    // A PNG is a signature followed by chunks, each made of a 4-byte length, a 4-byte type, the
    // data and a 4-byte checksum. The walk goes from chunk to chunk by the lengths and does not
    // verify the checksums.
    std::size_t at = 8;  // after the signature
    // Twelve bytes are the smallest chunk, one without data, so the length and type can be read
    // without passing the end.
    while (at + 12 <= bytes.size()) {
        // The length is stored with its highest byte first: 0, 0, 1, 2 means 258. The bytes are
        // widened before the shift, as a byte of 128 or more shifted by 24 would not fit an int.
        const std::size_t length = (std::size_t{bytes[at]} << 24) | (std::size_t{bytes[at + 1]} << 16) |
                                   (std::size_t{bytes[at + 2]} << 8) | bytes[at + 3];
        const std::string type(bytes.begin() + static_cast<std::ptrdiff_t>(at + 4),
                               bytes.begin() + static_cast<std::ptrdiff_t>(at + 8));
        // A length that runs past the end of the file stops the search before the data is copied,
        // and the result is empty.
        if (at + 12 + length > bytes.size()) break;
        const std::string data(bytes.begin() + static_cast<std::ptrdiff_t>(at + 8),
                               bytes.begin() + static_cast<std::ptrdiff_t>(at + 8 + length));
        // A zero byte parts the keyword from its text. Matching it as well keeps "Title" from
        // finding a longer keyword that begins the same way, and the + 1 skips it.
        if (type == "tEXt" && data.starts_with(keyword + std::string(1, '\0')))
            return data.substr(keyword.size() + 1);
        at += 12 + length;
    }
    return std::nullopt;
}

TEST_F(Poster, ThePngTitleNamesTheMonthsAndTheEvening) {
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases{
        {{"9305"}, "selk 1993-05"},
        {{"--month=0150-01"}, "selk 0150-01 Julian"},
        {{"--month=1582-10"}, "selk 1582-10 Julian-Gregorian"},
        {{"--reform=gregorian", "--month=1582-10"}, "selk 1582-10"},
        {{"140003"}, "selk 1500-03 Julian"},  // a yymm page drawn as the --month page
        {{"--months=3", "9311"}, "selk 1993-11 to 1994-01"},
        {{"--at=21:00", "9305"}, "selk 1993-05 21:00 Europe/Berlin"},
        // Named to the last page really shown.
        {{"--months=12", "--month=9999-06"}, "selk 9999-06 to 9999-12"},
        {{"--months=2", "--month=9999-12"}, "selk 9999-12"},
        {{"--months=12", "2147483647"}, "selk -18972-47"},
    };
    for (const auto& [arguments, title] : cases) {
        std::vector<std::string> all{"-o", path("page.png")};
        all.insert(all.end(), arguments.begin(), arguments.end());
        const child_result run = run_child(program, all, {"TZ=Europe/Berlin", "PATH=/usr/bin:/bin"});
        ASSERT_EQ(run.exit_status, 0) << run.err;
        EXPECT_EQ(png_text(test::read_file(path("page.png")), "Title"), title);
    }
}

// With --at the title names the zone whose offsets drew the Moons: a TZ the C library cannot read
// is UTC, said once on standard error; the title's text is printable ASCII whatever TZ holds.
TEST_F(Poster, TheTitleNamesTheZoneReallyUsed) {
    const std::string evil_link = path("Evil\x1b[31mRed\t\xff");
    std::filesystem::create_symlink("/usr/share/zoneinfo/Europe/Berlin", evil_link);
    struct zone_case {
        std::string tz;
        std::string title, err;
        const char* drawn_for;  // TZ of the page drawn here that the PNG must be
    };
    const std::string note = "selk: unknown time zone ";
    const std::string for_utc = " in TZ: the Moons are drawn for UTC\n";
    // clang-format off
    const std::vector<zone_case> cases{
        {"",                "selk 1993-05 21:00 UTC",           "",                                  "UTC"},
        {"Asia/Nowhere",    "selk 1993-05 21:00 UTC",           note + "'Asia/Nowhere'" + for_utc,   "UTC"},
        {"garbage",         "selk 1993-05 21:00 UTC",           note + "'garbage'" + for_utc,        "UTC"},
        {":/etc/passwd",    "selk 1993-05 21:00 UTC",           note + "':/etc/passwd'" + for_utc,   "UTC"},
        {"Evil\x1b[31mRed", "selk 1993-05 21:00 UTC",           note + "'Evil\\x1b[31mRed'" + for_utc, "UTC"},
        {":Asia/Tokyo",     "selk 1993-05 21:00 Asia/Tokyo",    "",                                  "Asia/Tokyo"},
        {"JST-9",           "selk 1993-05 21:00 JST-9",         "",                                  "Asia/Tokyo"},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE("TZ=" + c.tz);
        const child_result run = run_child(program, {"-o", path("page.png"), "--at=21:00", "9305"},
                                           {"TZ=" + c.tz, "PATH=/usr/bin:/bin"});
        ASSERT_EQ(run.exit_status, 0) << run.err;
        EXPECT_EQ(run.err, c.err);
        const auto bytes = test::read_file(path("page.png"));
        EXPECT_EQ(png_text(bytes, "Title"), c.title);
        test::indexed_image image;
        std::string error;
        ASSERT_TRUE(test::decode_indexed_png(bytes, image, error)) << error;
        setenv("TZ", c.drawn_for, 1);
        page_record page{};
        test::vm().calendar_year = 1993;
        test::vm().calendar_month = 5;
        page.local_evening = clock_time{21, 0};
        page.delta_t = delta_t_model::long_term;
        expect_tile(image, 0, 0, draw_page(page), "the page of May 1993");
        unsetenv("TZ");
    }

    // A zone file whose name holds an escape, a tab and 0xFF: the title keeps printable ASCII only.
    const child_result run = run_child(program, {"-o", path("page.png"), "--at=21:00", "9305"},
                                       {"TZ=" + evil_link, "PATH=/usr/bin:/bin"});
    ASSERT_EQ(run.exit_status, 0) << run.err;
    const auto title = png_text(test::read_file(path("page.png")), "Title");
    ASSERT_TRUE(title.has_value());
    EXPECT_TRUE(title->starts_with("selk 1993-05 21:00 ")) << *title;
    for (const char byte : *title) EXPECT_TRUE(byte >= 0x20 && byte <= 0x7e) << *title;
}

}  // namespace
}  // namespace selk
