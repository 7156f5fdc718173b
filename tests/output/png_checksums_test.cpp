// Every way the program computes its checksums gives libdeflate's values.
#include "output/png_checksums.h"

#include <gtest/gtest.h>
#include <libdeflate.h>

#include <cstdint>
#include <random>
#include <vector>

namespace selk::test {
namespace {

// Every way this processor can take, and the one the PNG takes.
std::vector<png_checksum_way> implementations() {
    std::vector<png_checksum_way> ways = png_checksum_ways();
    ways.push_back({"the PNG's", png_crc32, png_adler32});
    return ways;
}

TEST(PngChecksums, KnownValues) {
    const auto* text = reinterpret_cast<const uint8_t*>("123456789");
    for (const png_checksum_way& sums : implementations()) {
        SCOPED_TRACE(sums.name);
        EXPECT_EQ(sums.crc32(0, text, 9), 0xCBF43926u);
        EXPECT_EQ(sums.adler32(1, text, 9), 0x091E01DEu);
        EXPECT_EQ(sums.crc32(0, nullptr, 0), 0u);
        EXPECT_EQ(sums.adler32(1, nullptr, 0), 1u);
    }
}

// Lengths around the quick sums' steps (16, 32 and 64 bytes, pieces of 2,048 and 4,096 bytes) and the run after
// which the Adler sums are reduced, all-0xFF bytes (the largest sums), every start within 16
// bytes of an aligned one, and values carried on from one piece to the next.
TEST(PngChecksums, SameAsLibdeflate) {
    const std::vector<png_checksum_way> ways = implementations();
    std::mt19937 random(1993);
    for (const size_t size : {1u, 2u, 15u, 16u, 17u, 31u, 32u, 63u, 64u, 65u, 80u, 2047u, 2048u, 2049u, 4095u,
                              4096u, 4097u, 5551u, 5552u, 5553u, 8193u, 11104u, 65536u, 300001u}) {
        std::vector<uint8_t> bytes(size + 16);
        for (auto& b : bytes) b = static_cast<uint8_t>(random());
        std::vector<uint8_t> ones(size + 16, 0xFF);
        for (const auto* data : {&bytes, &ones}) {
            for (size_t offset = 0; offset < 16; offset += size > 20000 ? 5 : 1) {
                const uint8_t* start = data->data() + offset;
                const uint32_t crc = libdeflate_crc32(0, start, size);
                const uint32_t adler = libdeflate_adler32(1, start, size);
                const size_t half = size / 2;
                for (const png_checksum_way& sums : ways) {
                    SCOPED_TRACE(::testing::Message() << sums.name << ", " << size << " bytes at +" << offset);
                    EXPECT_EQ(sums.crc32(0, start, size), crc);
                    EXPECT_EQ(sums.adler32(1, start, size), adler);
                    EXPECT_EQ(sums.crc32(sums.crc32(0, start, half), start + half, size - half), crc);
                    EXPECT_EQ(sums.adler32(sums.adler32(1, start, half), start + half, size - half), adler);
                }
            }
        }
    }
}

}  // namespace
}  // namespace selk::test
