/*
 * Lets in-memory images go through the row-by-row comparer by wrapping each in image_rows, and
 * turns the outcome into a GoogleTest result.
 */
#include "support/image_compare.h"

#include "support/picture_compare.h"
#include "support/picture_views.h"

namespace selk::test {

// Copies the pixels row by row from the top. The palette is taken over whole, so a colour number
// means the same in the part as in the image.
indexed_image crop(const indexed_image& image, int left, int top, int width, int height) {
    indexed_image part;
    part.width = width;
    part.height = height;
    part.palette = image.palette;
    part.pixels.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (int y = top; y < top + height; ++y)
        for (int x = left; x < left + width; ++x) part.pixels.push_back(image.at(x, y));
    return part;
}

::testing::AssertionResult images_match(const indexed_image& expected, const indexed_image& actual,
                                        const std::string& name, const std::string& failure_directory) {
    image_rows expected_rows(expected), actual_rows(actual);
    const picture_comparison comparison =
        compare_pictures(expected_rows, actual_rows, {.name = name, .failure_directory = failure_directory});
    // An unreadable picture fails the assertion as well, with its error as the message.
    if (comparison.result == picture_comparison::equal) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << comparison.message(name);
}

}  // namespace selk::test
