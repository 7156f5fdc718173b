// The tokenizer's split of bytes into literal stretches and runs, found a word at a time, against
// the same split made a byte at a time.
#include "output/byte_stretches.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace selk::test {
namespace {

struct split {
    std::size_t leading = 0;          // bytes that repeat the byte before the first
    std::vector<std::size_t> begins;  // where every later stretch begins
    bool operator==(const split&) const = default;
};

// Byte by byte: a literal stretch goes up to and with the first of four equal bytes, a run up to
// the first byte that differs from the one before.
split split_by_bytes(const std::vector<uint8_t>& bytes, int previous) {
    split s;
    const std::size_t size = bytes.size();
    while (s.leading < size && bytes[s.leading] == (s.leading == 0 ? previous : bytes[s.leading - 1]))
        ++s.leading;
    std::size_t i = s.leading;
    while (i < size) {
        std::size_t j = i;
        while (j + 3 < size &&
               !(bytes[j] == bytes[j + 1] && bytes[j] == bytes[j + 2] && bytes[j] == bytes[j + 3]))
            ++j;
        if (j + 3 >= size) break;
        i = j + 1;
        s.begins.push_back(i);
        while (i < size && bytes[i] == bytes[i - 1]) ++i;
        if (i < size) s.begins.push_back(i);
    }
    return s;
}

split split_by_words(const std::vector<uint8_t>& bytes, int previous) {
    // Room for the reads past the bytes, filled with what would make a run if it were read.
    std::vector<uint8_t> room(bytes);
    room.resize(bytes.size() + byte_stretches_overread, bytes.empty() ? 0 : bytes.back());
    std::vector<uint64_t> words(byte_stretch_words(bytes.size()), ~uint64_t{0});
    split s;
    s.leading = byte_stretches(room.data(), bytes.size(), previous, words.data());
    for (std::size_t i = 0; i < bytes.size(); ++i)
        if ((words[i / 64] >> (i % 64) & 1u) != 0) s.begins.push_back(i);
    return s;
}

std::vector<uint8_t> bytes_of(const std::string& text) { return {text.begin(), text.end()}; }

TEST(ByteStretches, SmallCases) {
    struct row {
        const char* bytes;
        int previous;
        split expected;
    };
    const row rows[] = {
        {"", -1, {0, {}}},
        {"a", -1, {0, {}}},
        {"a", 'a', {1, {}}},
        {"aaaa", -1, {0, {1}}},       // a literal, then its run of three
        {"aaaa", 'a', {4, {}}},       // the run from before goes on
        {"aab", 'a', {2, {}}},        // two repeats, then literals
        {"abbbb", -1, {0, {2}}},      // the first of four equal bytes ends the literals
        {"abbb", -1, {0, {}}},        // three equal bytes are literals
        {"abbbbc", -1, {0, {2, 5}}},  // literals, run, literals
        {"aabbccc", -1, {0, {}}},     // pairs and a three are literals
        {"abbbbcdddd", 'x', {0, {2, 5, 7}}},
        {"xxxxyyyy", 'x', {4, {5}}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(std::string(r.bytes) + " after " + std::to_string(r.previous));
        const std::vector<uint8_t> bytes = bytes_of(r.bytes);
        EXPECT_EQ(split_by_bytes(bytes, r.previous), r.expected);
        EXPECT_EQ(split_by_words(bytes, r.previous), r.expected);
    }
}

// Runs and literal stretches across the words' edges, runs longer than a word, sizes around the
// word, and a block's largest piece; bytes from a small alphabet, so that runs are frequent.
TEST(ByteStretches, SameAsByteByByte) {
    std::mt19937 random(1993);
    for (const std::size_t size : {1u,  2u,   3u,   4u,   5u,   61u,  62u,  63u,  64u,   65u,  66u,
                                   67u, 127u, 128u, 129u, 191u, 192u, 193u, 321u, 1000u, 8190u}) {
        for (const unsigned alphabet : {1u, 2u, 3u, 16u}) {
            for (const unsigned longest_run : {1u, 5u, 70u, 300u}) {
                std::vector<uint8_t> bytes;
                while (bytes.size() < size) {
                    const auto value = static_cast<uint8_t>(random() % alphabet);
                    const std::size_t length = 1 + random() % longest_run;
                    for (std::size_t k = 0; k < length && bytes.size() < size; ++k) bytes.push_back(value);
                }
                for (const int previous : {-1, static_cast<int>(bytes[0]), static_cast<int>(bytes[0] ^ 1)}) {
                    SCOPED_TRACE("size " + std::to_string(size) + ", alphabet " + std::to_string(alphabet) +
                                 ", runs to " + std::to_string(longest_run) + ", previous " +
                                 std::to_string(previous));
                    ASSERT_EQ(split_by_words(bytes, previous), split_by_bytes(bytes, previous));
                }
            }
        }
    }
}

// Every byte the same: one leading run, or after another byte one literal and its run.
TEST(ByteStretches, OneByteThroughout) {
    for (const std::size_t size : {63u, 64u, 65u, 128u, 8190u}) {
        const std::vector<uint8_t> zeros(size, 0);
        EXPECT_EQ(split_by_words(zeros, 0), (split{size, {}}));
        EXPECT_EQ(split_by_words(zeros, 7), (split{0, {1}}));
    }
}

}  // namespace
}  // namespace selk::test
