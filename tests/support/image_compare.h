// The image comparer (picture_compare.h) as a GoogleTest assertion: two indexed pictures, equal
// in every palette index. On a difference it names how many pixels differ and the first of them,
// and (given a directory) leaves NAME-ACTUAL.png and NAME-DIFF.png there: the picture under test,
// and where the two differ (red: ink missing, green: extra ink, yellow: another colour; the rest
// dimmed).
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "support/png_image.h"

namespace selk::test {

::testing::AssertionResult images_match(const indexed_image& expected, const indexed_image& actual,
                                        const std::string& name, const std::string& failure_directory = "");

// The part of an image at (left, top), width x height.
indexed_image crop(const indexed_image& image, int left, int top, int width, int height);

}  // namespace selk::test
