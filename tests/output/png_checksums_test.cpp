// The portable checksums give libdeflate's values, so a PNG written without libdeflate (the web
// page) has the same bytes as the program's.
#include "output/png_checksums.h"

#include <gtest/gtest.h>
#include <libdeflate.h>

#include <cstdint>
#include <random>
#include <vector>

namespace selk::test {
namespace {

TEST(PngChecksums, KnownValues) {
    const auto* text = reinterpret_cast<const uint8_t*>("123456789");
    EXPECT_EQ(portable_crc32(0, text, 9), 0xCBF43926u);
    EXPECT_EQ(portable_adler32(1, text, 9), 0x091E01DEu);
    EXPECT_EQ(portable_crc32(0, nullptr, 0), 0u);
    EXPECT_EQ(portable_adler32(1, nullptr, 0), 1u);
}

// Lengths around the run after which the Adler sums are reduced, all-0xFF bytes (the largest
// sums), and values carried on from one piece to the next.
TEST(PngChecksums, SameAsLibdeflate) {
    std::mt19937 random(1993);
    for (const size_t size : {1u, 2u, 15u, 16u, 5551u, 5552u, 5553u, 11104u, 65536u, 300001u}) {
        std::vector<uint8_t> bytes(size);
        for (auto& b : bytes) b = static_cast<uint8_t>(random());
        std::vector<uint8_t> ones(size, 0xFF);
        for (const auto* data : {&bytes, &ones}) {
            EXPECT_EQ(portable_crc32(0, data->data(), size), libdeflate_crc32(0, data->data(), size)) << size;
            EXPECT_EQ(portable_adler32(1, data->data(), size), libdeflate_adler32(1, data->data(), size))
                << size;
            const size_t half = size / 2;
            const uint32_t crc =
                portable_crc32(portable_crc32(0, data->data(), half), data->data() + half, size - half);
            const uint32_t adler =
                portable_adler32(portable_adler32(1, data->data(), half), data->data() + half, size - half);
            EXPECT_EQ(crc, libdeflate_crc32(0, data->data(), size)) << size;
            EXPECT_EQ(adler, libdeflate_adler32(1, data->data(), size)) << size;
        }
    }
}

}  // namespace
}  // namespace selk::test
