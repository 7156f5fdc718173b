// The tests' own PNG reader and image comparer: the program's page read row by row as the
// whole-image reader reads it; selk-image-compare on the page as the program writes it (4-bit
// indexed) against RGB copies of it: equal, one pixel changed and named at its place with the
// pictures left behind, enlarged and found at a place, and truncated or corrupt files refused
// with a reason (exit status 2).
#include "support/picture_compare.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/image_compare.h"
#include "support/png_image.h"
#include "support/png_reader.h"
#include "support/png_writer.h"
#include "support/scratch_directory.h"

namespace selk {
namespace {

namespace fs = std::filesystem;

const std::string program = SELK_PROGRAM;
const std::string image_compare = SELK_IMAGE_COMPARE;

class PictureCompare : public test::scratch_directory_test {
protected:
    void SetUp() override {
        scratch_directory_test::SetUp();
        const test::child_result run = test::run_child(program, {"--output=" + path("page.png"), "9305"});
        ASSERT_EQ(run.exit_status, 0) << run.err;
        std::string error;
        ASSERT_TRUE(test::read_indexed_png(path("page.png"), page, error)) << error;
    }

    // The page as an RGB PNG, enlarged by scale and put at (left, top) on black of width x height,
    // with the pixel at (changed_x, changed_y) of the page (before enlarging) made white.
    void write_rgb(const std::string& name, int scale = 1, int left = 0, int top = 0, int width = 0,
                   int height = 0, int changed_x = -1, int changed_y = -1) {
        if (width == 0) width = page.width * scale, height = page.height * scale;
        test::png_writer writer;
        std::string error;
        ASSERT_TRUE(writer.open(path(name), width, height, {}, error)) << error;
        std::vector<uint8_t> row(3 * static_cast<size_t>(width));
        for (int y = 0; y < height; ++y) {
            std::fill(row.begin(), row.end(), uint8_t{0});
            for (int x = 0; x < width; ++x) {
                const int px = (x - left) / scale, py = (y - top) / scale;
                if (x < left || y < top || px >= page.width || py >= page.height) continue;
                const auto colour = px == changed_x && py == changed_y ? test::rgb{255, 255, 255}
                                                                       : page.palette[page.at(px, py)];
                std::copy(colour.begin(), colour.end(), row.begin() + 3 * x);
            }
            ASSERT_TRUE(writer.write_row(row, error)) << error;
        }
        ASSERT_TRUE(writer.finish(error)) << error;
    }

    test::child_result compare(std::vector<std::string> arguments) {
        return test::run_child(image_compare, arguments);
    }

    test::indexed_image page;
};

TEST_F(PictureCompare, TheReaderHandsOutTheRowsOfTheWholeImage) {
    test::png_reader rows(path("page.png"));
    std::string error;
    ASSERT_TRUE(rows.start(error)) << error;
    EXPECT_EQ(rows.bit_depth(), 4);
    ASSERT_TRUE(rows.indexed());
    ASSERT_EQ(rows.palette().size(), 16u);
    for (int y = 0; y < page.height; ++y) {
        ASSERT_TRUE(rows.next_row(error)) << error;
        ASSERT_EQ(rows.indices().size(), static_cast<size_t>(page.width));
        for (int x = 0; x < page.width; ++x) {
            ASSERT_EQ(rows.indices()[static_cast<size_t>(x)], page.at(x, y)) << x << ", " << y;
            const auto colour = page.palette[page.at(x, y)];
            ASSERT_TRUE(std::equal(colour.begin(), colour.end(), rows.colours().begin() + 3 * x))
                << x << ", " << y;
        }
    }
    EXPECT_EQ(rows.bytes_read(), fs::file_size(path("page.png")));
    EXPECT_FALSE(rows.next_row(error));
    // Started again, it reads the file from its top.
    ASSERT_TRUE(rows.start(error)) << error;
    ASSERT_TRUE(rows.next_row(error)) << error;
    EXPECT_EQ(rows.indices()[0], page.at(0, 0));
}

TEST_F(PictureCompare, AnIndexedPageEqualsItsRgbCopyAndItsEnlargementFoundAtItsPlace) {
    write_rgb("rgb.png");
    test::child_result run = compare({path("page.png"), path("rgb.png")});
    EXPECT_EQ(run.exit_status, 0) << run.out << run.err;
    EXPECT_EQ(run.out, "rgb: the pictures are equal (640 x 400)\n");

    write_rgb("x3.png", 3, 7, 5, 1930, 1210);
    run = compare({path("page.png"), path("x3.png"), "--scale=3", "--at=7,5"});
    EXPECT_EQ(run.exit_status, 0) << run.out << run.err;
    run = compare({path("page.png"), path("x3.png"), "--scale=3", "--at=8,5", "--name=moved"});
    EXPECT_EQ(run.exit_status, 1) << run.out << run.err;
    EXPECT_TRUE(run.out.starts_with("moved: ")) << run.out;
}

TEST_F(PictureCompare, OneChangedPixelIsNamedAtItsPlaceAndThePicturesAreLeftBehind) {
    // (123, 45) is black on the page of May 1993.
    ASSERT_EQ(page.palette[page.at(123, 45)], (test::rgb{0, 0, 0}));
    write_rgb("changed.png", 1, 0, 0, 0, 0, 123, 45);
    const std::string failures = path("failures");
    const test::child_result run =
        compare({path("page.png"), path("changed.png"), "--name=may", "--failures=" + failures});
    EXPECT_EQ(run.exit_status, 1) << run.err;
    EXPECT_EQ(run.out,
              "may: 1 pixel differs; the first at (123, 45): expected 0,0,0, got 255,255,255\n"
              "  The picture under test: " +
                  failures +
                  "/may-ACTUAL.png\n"
                  "  Where they differ (red: ink missing, green: extra ink, yellow: another colour): " +
                  failures + "/may-DIFF.png\n");

    // The picture under test as it was; the difference marked there and nowhere else.
    test::png_reader left(failures + "/may-ACTUAL.png"), changed(path("changed.png"));
    const test::picture_comparison same = test::compare_pictures(changed, left, {});
    EXPECT_EQ(same.result, test::picture_comparison::equal) << same.message("ACTUAL");
    test::indexed_image diff;
    std::string error;
    ASSERT_TRUE(test::read_indexed_png(failures + "/may-DIFF.png", diff, error)) << error;
    ASSERT_EQ(diff.width, 640);
    ASSERT_EQ(diff.height, 400);
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 640; ++x)
            ASSERT_EQ(diff.palette[diff.at(x, y)] == (test::rgb{0, 255, 0}), x == 123 && y == 45)
                << "the mark of extra ink at (" << x << ", " << y << ")";

    // Both indexed: the assertion of the C++ tests names the palette indices too.
    test::indexed_image changed_page = page;
    changed_page.pixels[45 * 640 + 123] = 7;
    const auto result = test::images_match(page, changed_page, "indexed");
    EXPECT_FALSE(result);
    EXPECT_EQ(
        std::string(result.message()),
        "indexed: 1 pixel differs; the first at (123, 45): expected 0,0,0 (colour 0), got " +
            [&] {
                const auto c = page.palette[7];
                return std::to_string(c[0]) + "," + std::to_string(c[1]) + "," + std::to_string(c[2]);
            }() +
            " (colour 7)");
}

TEST_F(PictureCompare, ATruncatedOrCorruptFileIsStatus2WithTheReason) {
    const std::vector<uint8_t> bytes = test::read_file(path("page.png"));
    auto write = [&](const std::string& name, const std::vector<uint8_t>& content) {
        std::ofstream(path(name), std::ios::binary)
            .write(reinterpret_cast<const char*>(content.data()),
                   static_cast<std::streamsize>(content.size()));
    };
    std::vector<uint8_t> corrupt = bytes;
    corrupt[corrupt.size() / 2] ^= 0x55;  // in the middle of the image data: zlib or libpng sees it
    write("truncated.png", std::vector<uint8_t>(bytes.begin(), bytes.end() - 20));
    write("corrupt.png", corrupt);
    write("not-png.png", {'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0, 0, 0});
    struct bad_case {
        const char* file;
        const char* reason;
    };
    const bad_case cases[] = {
        {"truncated.png", "the PNG ends early"},
        {"corrupt.png", "IDAT: "},  // the check that fails first: the Adler-32, the CRC or the stream
        {"not-png.png", "Not a PNG file"},
        {"missing.png", "cannot open: No such file or directory"},
    };
    for (const bad_case& c : cases) {
        const test::child_result run =
            compare({path("page.png"), path(c.file), "--failures=" + path("failures")});
        EXPECT_EQ(run.exit_status, 2) << c.file << ": " << run.out << run.err;
        EXPECT_NE(run.err.find(path(c.file) + ": "), std::string::npos) << run.err;
        EXPECT_NE(run.err.find(c.reason), std::string::npos) << c.file << ": " << run.err;
        EXPECT_EQ(run.out, "");
    }
    EXPECT_FALSE(fs::exists(path("failures"))) << "a picture that cannot be read leaves nothing behind";
    const test::child_result usage = compare({path("page.png")});
    EXPECT_EQ(usage.exit_status, 2);
    EXPECT_NE(usage.err.find("usage: selk-image-compare"), std::string::npos) << usage.err;
}

}  // namespace
}  // namespace selk
