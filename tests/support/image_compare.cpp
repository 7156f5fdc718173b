#include "support/image_compare.h"

#include <filesystem>

namespace selk::test {

indexed_image difference_picture(const indexed_image& expected, const indexed_image& actual) {
    enum : uint8_t { dark, lit, missing, extra, recoloured };
    indexed_image diff;
    diff.width = expected.width;
    diff.height = expected.height;
    // clang-format off
    diff.palette = {
        {  0,   0,   0},  // dark in both
        { 80,  80,  80},  // the same colour, not dark, in both
        {255,   0,   0},  // the expected picture has ink here, the other has none
        {  0, 255,   0},  // the other picture has ink where the expected one has none
        {255, 255,   0},  // ink in both, of different colours
    };
    // clang-format on
    for (int y = 0; y < diff.height; ++y)
        for (int x = 0; x < diff.width; ++x) {
            const uint8_t e = expected.at(x, y), a = actual.at(x, y);
            const uint8_t mark = e == a   ? (e == 0 ? dark : lit)
                                 : a == 0 ? missing
                                 : e == 0 ? extra
                                          : recoloured;
            diff.pixels.push_back(mark);
        }
    return diff;
}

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
    namespace fs = std::filesystem;
    if (actual.width != expected.width || actual.height != expected.height)
        return ::testing::AssertionFailure()
               << name << ": " << actual.width << " x " << actual.height << " pixels, expected "
               << expected.width << " x " << expected.height;
    long differing = 0;
    int first_x = -1, first_y = -1;
    for (int y = 0; y < expected.height; ++y)
        for (int x = 0; x < expected.width; ++x)
            if (actual.at(x, y) != expected.at(x, y) && differing++ == 0) first_x = x, first_y = y;
    if (differing == 0) return ::testing::AssertionSuccess();

    ::testing::AssertionResult failure = ::testing::AssertionFailure();
    failure << name << ": " << differing << " pixels differ; the first at (" << first_x << ", " << first_y
            << "): expected colour " << int{expected.at(first_x, first_y)} << ", actual "
            << int{actual.at(first_x, first_y)};
    if (failure_directory.empty()) return failure;
    std::error_code ignored;
    fs::create_directories(failure_directory, ignored);
    const fs::path actual_file = fs::path(failure_directory) / (name + "-ACTUAL.png");
    const fs::path diff_file = fs::path(failure_directory) / (name + "-DIFF.png");
    std::string error;
    const bool actual_written = write_indexed_png(actual_file.string(), actual, error);
    failure << ".\n  The picture under test: "
            << (actual_written ? actual_file.string() : "not written, " + error);
    const bool diff_written =
        write_indexed_png(diff_file.string(), difference_picture(expected, actual), error);
    failure << "\n  Where they differ (red: ink missing, green: extra ink, yellow: another colour): "
            << (diff_written ? diff_file.string() : "not written, " + error);
    return failure;
}

}  // namespace selk::test
