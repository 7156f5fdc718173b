// The pages of far years agree with the phase list: every new and full Moon that --phases lists
// in Japan (the page's own zone) for a year falls on the day whose evening the page draws nearest
// to new or full, the page being the PNG the program writes for --month.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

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

struct listed_syzygy {
    int year, month, day, hour, minute;
    bool full;
};

// The new and full Moons of "YYYY-MM-DD HH:MM +0900  full Moon" lines.
std::vector<listed_syzygy> syzygies_in(const std::string& lines) {
    std::vector<listed_syzygy> found;
    std::istringstream in(lines);
    std::string line;
    while (std::getline(in, line)) {
        listed_syzygy s{};
        char name[32] = {};
        if (std::sscanf(line.c_str(), "%d-%d-%d %d:%d +0900  %31[^\n]", &s.year, &s.month, &s.day, &s.hour,
                        &s.minute, name) != 6)
            continue;
        const std::string phase = name;
        if (phase != "new Moon" && phase != "full Moon") continue;
        s.full = phase == "full Moon";
        found.push_back(s);
    }
    return found;
}

std::string month_argument(int year, int month) {
    char text[24];
    std::snprintf(text, sizeof text, "--month=%04d-%02d", year, month);
    return text;
}

double degrees_from_syzygy(double elongation, bool full) {
    double d = elongation - (full ? 180.0 : 0.0);
    if (d > 180.0) d -= 360.0;
    if (d < -180.0) d += 360.0;
    return std::abs(d);
}

class FarYearsPhases : public test::scratch_directory_test {};

// Before the mean elements kept their higher powers, 19 of the 25 new and full Moons of 9000 fell
// on another day of the page.
TEST_F(FarYearsPhases, EveryNewAndFullMoonOnTheDayThePageDrawsIt) {
    for (const int year : {5000, 9000, 9999}) {
        SCOPED_TRACE(year);
        const child_result list = run_child(program, {"--phases", "--months=12", month_argument(year, 1)},
                                            {"TZ=Asia/Tokyo", "PATH=/usr/bin:/bin"});
        ASSERT_EQ(list.exit_status, 0) << list.err;
        const std::vector<listed_syzygy> syzygies = syzygies_in(list.out);
        EXPECT_GE(syzygies.size(), 24u);

        int checked = 0;
        int drawn_month = 0;
        for (const listed_syzygy& s : syzygies) {
            // The page draws 20:00 in Japan: before 08:00 the evening before is the nearer one.
            // Within an hour of 08:00 the two evenings are nearly as near; those are left out.
            const int minutes = s.hour * 60 + s.minute;
            if (minutes >= 7 * 60 && minutes < 9 * 60) continue;
            const int day = minutes < 8 * 60 ? s.day - 1 : s.day;
            SCOPED_TRACE(std::to_string(s.month) + "-" + std::to_string(s.day) + (s.full ? " full" : " new"));

            // The PNG of the month is the page drawn here with the long-term choice ...
            if (drawn_month != s.month) {
                const std::string file = path("page.png");
                const child_result run = run_child(program, {month_argument(s.year, s.month), "-o", file});
                ASSERT_EQ(run.exit_status, 0) << run.err;
                test::indexed_image image;
                std::string error;
                ASSERT_TRUE(test::read_indexed_png(file, image, error)) << error;
                const auto page =
                    test::capture_page(static_cast<int16_t>(s.year), static_cast<int16_t>(s.month), nullptr,
                                       delta_t_model::long_term);
                bool same = image.width == screen_width_px && image.height == screen_height_px;
                for (int y = 0; same && y < image.height; ++y)
                    for (int x = 0; same && x < image.width; ++x) same = image.at(x, y) == page.colour(x, y);
                EXPECT_TRUE(same) << "the PNG is not the page of " << s.year << "-" << s.month;
                std::filesystem::remove(file);
                drawn_month = s.month;
            }

            // ... whose Moon is nearest new or full on that day.
            const auto from_syzygy = [&s](int d) {
                return degrees_from_syzygy(
                    elongation_degrees(static_cast<int16_t>(s.year), static_cast<int16_t>(s.month),
                                       static_cast<int16_t>(d), 11, 0, 0, delta_t_model::long_term),
                    s.full);
            };
            EXPECT_LT(from_syzygy(day), from_syzygy(day - 1));
            EXPECT_LT(from_syzygy(day), from_syzygy(day + 1));
            ++checked;
        }
        EXPECT_GE(checked, 15);
    }
}

}  // namespace
}  // namespace selk
