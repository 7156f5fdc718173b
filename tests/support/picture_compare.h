// The one image comparer of the tests (the GoogleTest assertion in image_compare.h and the
// selk-image-compare tool are built on it): two pictures row by row, so that neither is held
// whole. Pixels are compared by colour, so an indexed PNG equals an RGB screenshot of it; where
// both pictures are indexed, their palette indices must be equal as well. On a difference it
// names how many pixels differ and the first of them, and (given a directory) leaves
// NAME-ACTUAL.png and NAME-DIFF.png there: the picture under test, and where the two differ.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "support/picture_rows.h"

namespace selk::test {

struct compare_settings {
    std::string name = "picture";   // names the message and the pictures left behind
    std::string failure_directory;  // where they are left; none when empty
    int tolerance = 0;              // how far each of red, green and blue may be off
};

struct picture_comparison {
    enum outcome { equal, differ, unreadable } result = equal;
    std::string error;  // unreadable: which picture and why

    int expected_width = 0, expected_height = 0, actual_width = 0, actual_height = 0;
    long long differing = 0;  // pixels, when the sizes are equal
    int first_x = -1, first_y = -1;
    rgb expected_colour{}, actual_colour{};
    int expected_index = -1, actual_index = -1;  // when both are indexed
    int tolerance = 0;

    std::string actual_file, diff_file;  // the pictures left behind, when written
    std::string write_error;             // why one was not

    bool sizes_differ() const { return expected_width != actual_width || expected_height != actual_height; }
    // One line, then the pictures left behind.
    std::string message(const std::string& name) const;
};

picture_comparison compare_pictures(picture_rows& expected, picture_rows& actual,
                                    const compare_settings& settings);

}  // namespace selk::test
