/*
 * Compares two pictures one row at a time, so neither has to be in memory whole. compare_pictures
 * starts both, counts the differing pixels and keeps the details of the first; if there is a
 * difference and a directory is given, leave_pictures starts both again and writes the picture
 * files. pixel_judge decides equality in both passes, so the count and the difference picture
 * agree. The outcome, including any trouble in writing, gathers in one picture_comparison, which
 * message() puts into words.
 */
#include "support/picture_compare.h"

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "support/png_writer.h"

namespace selk::test {
namespace {

// The difference picture's colours.
enum mark : uint8_t { dark, lit, missing, extra, recoloured };
// clang-format off
constexpr rgb mark_colours[] = {
    {  0,   0,   0},  // dark in both
    { 80,  80,  80},  // the same colour, not dark, in both
    {255,   0,   0},  // the expected picture has ink here, the other has none
    {  0, 255,   0},  // the other picture has ink where the expected one has none
    {255, 255,   0},  // ink in both, of different colours
};
// clang-format on

// Compares pixel x of the current rows of two pictures of one width.
class pixel_judge {
public:
    // Whether colour numbers count is settled once, here, so a judge is built after both pictures
    // have been started. It keeps references and looks at whatever row they are on.
    pixel_judge(const picture_rows& expected, const picture_rows& actual, int tolerance)
        : expected_(expected),
          actual_(actual),
          by_index_(expected.indexed() && actual.indexed()),
          tolerance_(tolerance) {}

    // The tolerance applies to each channel separately: with tolerance 3, 100 against 103 is the
    // same and 100 against 104 is not.
    bool same(std::size_t x) const {
        // Two colour numbers that look alike still differ, whatever the tolerance.
        if (by_index_ && expected_.indices()[x] != actual_.indices()[x]) return false;
        const auto e = expected_.colours(), a = actual_.colours();
        for (std::size_t c = 3 * x; c < 3 * x + 3; ++c)
            if (std::abs(int{e[c]} - int{a[c]}) > tolerance_) return false;
        return true;
    }

    // Equality comes first, so a pixel within the tolerance is never marked as a difference, even
    // if only one side has ink; it is then lit or dark by the expected picture.
    mark judge(std::size_t x) const {
        const bool expected_ink = ink(expected_, x), actual_ink = ink(actual_, x);
        if (same(x)) return expected_ink ? lit : dark;
        return !actual_ink ? missing : !expected_ink ? extra : recoloured;
    }

private:
    // Ink: anything but colour 0 where both are indexed, anything but black otherwise.
    bool ink(const picture_rows& picture, std::size_t x) const {
        if (by_index_) return picture.indices()[x] != 0;
        const auto c = picture.colours().subspan(3 * x, 3);
        return c[0] != 0 || c[1] != 0 || c[2] != 0;
    }

    const picture_rows& expected_;
    const picture_rows& actual_;
    bool by_index_;
    int tolerance_;
};

rgb colour_at(const picture_rows& picture, std::size_t x) {
    const auto c = picture.colours().subspan(3 * x, 3);
    return {c[0], c[1], c[2]};
}

// The current row of a picture as its ACTUAL file holds it.
std::span<const uint8_t> stored_row(const picture_rows& picture) {
    // One byte per pixel for an indexed picture, three otherwise; this has to agree with the
    // palette, or the empty one, given to the writer's open.
    return picture.indexed() ? picture.indices() : picture.colours();
}

// Writes the picture under test, and (for pictures of one size) where it differs, row by row.
void leave_pictures(picture_rows& expected, picture_rows& actual, const compare_settings& settings,
                    picture_comparison& comparison) {
    namespace fs = std::filesystem;
    std::error_code ignored;
    fs::create_directories(settings.failure_directory, ignored);
    const std::string actual_file =
        (fs::path(settings.failure_directory) / (settings.name + "-ACTUAL.png")).string();
    const std::string diff_file =
        (fs::path(settings.failure_directory) / (settings.name + "-DIFF.png")).string();
    // Files of an earlier run go first, so that a failure further on cannot leave an old picture
    // that looks like the result of this one.
    fs::remove(actual_file, ignored);
    fs::remove(diff_file, ignored);
    const bool with_diff = !comparison.sizes_differ();
    // Each failing step puts its text straight into the result, so the early returns below lose
    // nothing.
    std::string& error = comparison.write_error;
    // The comparison may have read every row already, so start must bring a picture back to its
    // first row when called again. The expected picture is needed only for the difference picture.
    if (!actual.start(error) || (with_diff && !expected.start(error))) return;
    png_writer actual_writer, diff_writer;
    if (!actual_writer.open(actual_file, actual.width(), actual.height(),
                            actual.indexed() ? actual.palette() : std::span<const rgb>(), error))
        return;
    // The marks are written as colour numbers, so mark_colours must keep the order of the
    // enumerators of mark.
    if (with_diff && !diff_writer.open(diff_file, actual.width(), actual.height(), mark_colours, error))
        return;
    const pixel_judge judge(expected, actual, settings.tolerance);
    std::vector<uint8_t> marks(static_cast<std::size_t>(actual.width()));
    for (int y = 0; y < actual.height(); ++y) {
        if (!actual.next_row(error) || !actual_writer.write_row(stored_row(actual), error)) return;
        if (!with_diff) continue;
        if (!expected.next_row(error)) return;
        for (std::size_t x = 0; x < marks.size(); ++x) marks[x] = judge.judge(x);
        if (!diff_writer.write_row(marks, error)) return;
    }
    if (!actual_writer.finish(error)) return;
    // A file is named only once it is finished. If the difference picture then fails, the message
    // still names this one, along with the error.
    comparison.actual_file = actual_file;
    if (with_diff && !diff_writer.finish(error)) return;
    if (with_diff) comparison.diff_file = diff_file;
}

}  // namespace

picture_comparison compare_pictures(picture_rows& expected, picture_rows& actual,
                                    const compare_settings& settings) {
    picture_comparison comparison;
    comparison.tolerance = settings.tolerance;
    // Returns a copy of the comparison as filled in so far, so a failure in a later row keeps the
    // sizes.
    auto unreadable = [&](const std::string& error) {
        comparison.result = picture_comparison::unreadable;
        comparison.error = error;
        return comparison;
    };
    std::string error;
    if (!expected.start(error) || !actual.start(error)) return unreadable(error);
    comparison.expected_width = expected.width();
    comparison.expected_height = expected.height();
    comparison.actual_width = actual.width();
    comparison.actual_height = actual.height();
    // No row is read when the sizes differ; the pixel count and first position stay as they were,
    // and message() reports the sizes instead.
    if (comparison.sizes_differ()) {
        comparison.result = picture_comparison::differ;
    } else {
        const pixel_judge judge(expected, actual, settings.tolerance);
        const auto width = static_cast<std::size_t>(expected.width());
        for (int y = 0; y < expected.height(); ++y) {
            if (!expected.next_row(error) || !actual.next_row(error)) return unreadable(error);
            for (std::size_t x = 0; x < width; ++x) {
                // The count goes up for each differing pixel, but only the first finds it at 0 and
                // goes on to the lines below. With three differing pixels the count ends at 3 and
                // the details are those of the first in reading order.
                if (judge.same(x) || comparison.differing++ != 0) continue;
                comparison.first_x = static_cast<int>(x);
                comparison.first_y = y;
                comparison.expected_colour = colour_at(expected, x);
                comparison.actual_colour = colour_at(actual, x);
                // Otherwise the colour numbers keep their initial values, and message() leaves out
                // a negative one.
                if (expected.indexed() && actual.indexed()) {
                    comparison.expected_index = expected.indices()[x];
                    comparison.actual_index = actual.indices()[x];
                }
            }
        }
        if (comparison.differing == 0) return comparison;
        comparison.result = picture_comparison::differ;
    }
    // Trouble in writing the files goes into write_error only; the result remains differ.
    if (!settings.failure_directory.empty()) leave_pictures(expected, actual, settings, comparison);
    return comparison;
}

std::string picture_comparison::message(const std::string& name) const {
    auto size = [](int width, int height) { return std::to_string(width) + " x " + std::to_string(height); };
    auto colour = [](const rgb& c, int index) {
        std::string text = std::to_string(c[0]) + "," + std::to_string(c[1]) + "," + std::to_string(c[2]);
        // Black with index 8 reads "0,0,0 (colour 8)", with a negative index just "0,0,0".
        return index < 0 ? text : text + " (colour " + std::to_string(index) + ")";
    };
    // This comes before any use of the sizes, which are not filled in when a picture failed to
    // start.
    if (result == unreadable) return name + ": " + error;
    if (result == equal) return name + ": the pictures are equal (" + size(actual_width, actual_height) + ")";
    std::string text = name + ": ";
    if (sizes_differ()) {
        text +=
            size(actual_width, actual_height) + " pixels, expected " + size(expected_width, expected_height);
    } else {
        // With tolerance 3 and two such pixels this begins "2 pixels differ by more than 3; the
        // first at (4, 0)".
        text += std::to_string(differing) + (differing == 1 ? " pixel differs" : " pixels differ") +
                (tolerance > 0 ? " by more than " + std::to_string(tolerance) : std::string()) +
                "; the first at (" + std::to_string(first_x) + ", " + std::to_string(first_y) +
                "): expected " + colour(expected_colour, expected_index) + ", got " +
                colour(actual_colour, actual_index);
    }
    if (!actual_file.empty()) text += "\n  The picture under test: " + actual_file;
    if (!diff_file.empty())
        text += "\n  Where they differ (red: ink missing, green: extra ink, yellow: another colour): " +
                diff_file;
    if (!write_error.empty()) text += "\n  The pictures could not be left behind: " + write_error;
    return text;
}

}  // namespace selk::test
