// Historical eclipses on the pages --month draws and in the lists --phases prints, on the dates
// the records give them (the Julian calendar before 1582-10-15): a lunar eclipse falls on the
// evening the page shows nearest to full, a solar eclipse on the one nearest to new, from the
// sixth century to the nineteenth. Far from 1950-2049 this holds only with a Delta T that is
// sound in those years.
//
// Each date was confirmed as an eclipse with ERFA (eraMoon98, eraEpv00): at the syzygy the Moon
// lies within 1 degree of the ecliptic. The page shows each day at 11:00 UT (20:00 in Japan), so
// the day expected is the one whose 11:00 UT lies nearest the syzygy; eclipses whose syzygy falls
// within an hour of 23:00 UT, half-way between two pages' instants, are left out.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "calendar/calendar_reform.h"
#include "ephemeris/phase_shape.h"
#include "platform/screen.h"
#include "support/child_process.h"
#include "support/png_image.h"
#include "support/scratch_directory.h"
#include "support/screen_capture.h"

namespace selk {
namespace {

using test::child_result;
using test::run_child;

const std::string program = SELK_PROGRAM;

enum class eclipse { solar, lunar };

struct eclipse_case {
    eclipse kind;
    int16_t year, month, day;  // the page's day, in the calendar of the records
    const char* as_recorded;
};

// clang-format off
const eclipse_case eclipses[] = {
    {eclipse::solar,  538,  2, 15, "15 February 538 (Anglo-Saxon Chronicle)"},
    {eclipse::solar,  540,  6, 20, "20 June 540 (Anglo-Saxon Chronicle)"},
    {eclipse::solar,  664,  5,  1, "1 May 664 (Bede)"},
    {eclipse::lunar,  734,  1, 24, "24 January 734 (Bede)"},
    {eclipse::lunar,  755, 11, 23, "23 November 755"},
    {eclipse::solar,  840,  5,  5, "5 May 840 (Louis the Pious)"},
    {eclipse::solar,  968, 12, 22, "22 December 968 (Constantinople)"},
    {eclipse::solar, 1030,  8, 31, "31 August 1030 (Stiklestad)"},
    {eclipse::solar, 1133,  8,  2, "2 August 1133 (Henry I)"},
    {eclipse::solar, 1239,  6,  3, "3 June 1239"},
    {eclipse::solar, 1406,  6, 16, "16 June 1406"},
    {eclipse::lunar, 1453,  5, 22, "22 May 1453 (Constantinople)"},
    {eclipse::solar, 1485,  3, 16, "16 March 1485"},
    // The evening of 29 February 1504 in Jamaica: 00:40 UT on 1 March, nearest to 20:00 in Japan
    // on the 1st.
    {eclipse::lunar, 1504,  3,  1, "29 February 1504 (Columbus)"},
    {eclipse::solar, 1560,  8, 21, "21 August 1560 (Tycho)"},
    {eclipse::lunar, 1620, 12,  9, "9 December 1620 (Kepler)"},
    {eclipse::lunar, 1642,  4, 15, "14 April 1642, late evening in Europe"},
    {eclipse::solar, 1652,  4,  8, "8 April 1652 (Black Monday)"},
    {eclipse::lunar, 1652,  3, 25, "25 March 1652"},
    {eclipse::solar, 1715,  5,  3, "3 May 1715 (Halley)"},
    {eclipse::solar, 1724,  5, 22, "22 May 1724"},
    {eclipse::solar, 1806,  6, 16, "16 June 1806"},
    {eclipse::lunar, 1848,  3, 19, "19 March 1848"},
    {eclipse::solar, 1851,  7, 28, "28 July 1851 (the first photograph)"},
    {eclipse::solar, 1868,  8, 18, "18 August 1868 (helium)"},
    {eclipse::lunar, 1877,  2, 27, "27 February 1877"},
    {eclipse::solar, 1887,  8, 19, "19 August 1887"},
    {eclipse::lunar, 1895,  3, 11, "11 March 1895"},
    {eclipse::solar, 1900,  5, 28, "28 May 1900"},
};
// clang-format on

// Degrees from the syzygy of the eclipse: from 0 (solar) or 180 (lunar), signed, -180 to 180.
double from_syzygy(eclipse kind, double elongation) {
    double d = elongation - (kind == eclipse::lunar ? 180.0 : 0.0);
    if (d > 180.0) d -= 360.0;
    if (d < -180.0) d += 360.0;
    return d;
}

class HistoricalEclipses : public test::scratch_directory_test {};

TEST_F(HistoricalEclipses, FallOnTheirDayOfThePage) {
    for (const eclipse_case& c : eclipses) {
        const std::string month =
            std::to_string(c.year + 10000).substr(1) + "-" + std::to_string(c.month + 100).substr(1);
        SCOPED_TRACE("--month=" + month + ", " + c.as_recorded);

        // The page the program writes is the one drawn here with the long-term Delta T ...
        const std::string file = path("page.png");
        const child_result run = run_child(program, {"--month=" + month, "-o", file});
        ASSERT_EQ(run.exit_status, 0) << run.err;
        test::indexed_image image;
        std::string error;
        ASSERT_TRUE(test::read_indexed_png(file, image, error)) << error;
        const auto page = test::capture_named_month(c.year, c.month);
        bool same = image.width == screen_width_px && image.height == screen_height_px;
        for (int y = 0; same && y < image.height; ++y)
            for (int x = 0; same && x < image.width; ++x) same = image.at(x, y) == page.colour(x, y);
        EXPECT_TRUE(same) << "the PNG is not the page of " << month;

        // ... whose Moon is nearest the syzygy on the eclipse's day, with the Moon before it
        // (waxing towards full, waning towards new) the day before and past it the day after.
        // The Moon's computation reads proleptic Gregorian dates.
        const int64_t day = *day_of_date({c.year, c.month, c.day}, calendar_reform::year_1582);
        const auto elongation = [day](int64_t offset) {
            const civil_date g = gregorian_date_of(day + offset);
            return elongation_degrees(static_cast<int16_t>(g.year), static_cast<int16_t>(g.month),
                                      static_cast<int16_t>(g.day), 11, 0, 0, delta_t_model::long_term);
        };
        const double on_the_day = from_syzygy(c.kind, elongation(0));
        EXPECT_LT(std::abs(on_the_day), std::abs(from_syzygy(c.kind, elongation(-1))));
        EXPECT_LT(std::abs(on_the_day), std::abs(from_syzygy(c.kind, elongation(1))));
        EXPECT_LT(from_syzygy(c.kind, elongation(-1)), 0.0);
        EXPECT_GT(from_syzygy(c.kind, elongation(1)), 0.0);
        // Half a day's motion of the Moon at the most, with the series' error.
        EXPECT_LT(std::abs(on_the_day), 8.5);
        std::filesystem::remove(file);
    }
}

// The phase list names the same days: no syzygy above lies within an hour of 0h UT, so its UT
// date is the page's day. In Jamaica's own time Columbus's full Moon is on the leap day.
TEST_F(HistoricalEclipses, ArePhasesOnTheirRecordedDates) {
    struct listed_case {
        std::string zone;
        std::string month;
        std::string line;  // the start of the line --phases must print
        std::string phase;
    };
    std::vector<listed_case> cases{{"America/Jamaica", "1504-02", "1504-02-29 19:30 -050710", "full Moon"}};
    for (const eclipse_case& c : eclipses) {
        char date[32];
        std::snprintf(date, sizeof date, "%04d-%02d-%02d", c.year, c.month, c.day);
        const std::string month(date, 7);
        cases.push_back({"UTC", month, std::string(date) + " ", c.kind == eclipse::lunar ? "full Moon" : "new Moon"});
    }
    for (const listed_case& c : cases) {
        SCOPED_TRACE(c.zone + " --month=" + c.month);
        const child_result run =
            run_child(program, {"--phases", "--month=" + c.month}, {"TZ=" + c.zone, "PATH=/usr/bin:/bin"});
        ASSERT_EQ(run.exit_status, 0) << run.err;
        bool listed = false;
        std::size_t at = 0;
        for (std::size_t end; (end = run.out.find('\n', at)) != std::string::npos; at = end + 1) {
            const std::string line = run.out.substr(at, end - at);
            listed = listed || (line.starts_with(c.line) && line.ends_with(c.phase));
        }
        EXPECT_TRUE(listed) << run.out;
    }
}

}  // namespace
}  // namespace selk
