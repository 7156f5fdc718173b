// The deflate encoder's length limit: symbol frequencies whose Huffman codes would be longer than
// deflate allows (15 bits for literals and lengths, 7 for the code-length code), so the encoder
// must shorten them. Each stream is inflated by zlib and compared byte for byte with the rows; the
// first block's header is read here to show that the limit was really reached.
//
// The encoder's runs are all at distance 1, coded with a fixed complete code of two 1-bit
// distance codes: there is no distance code to limit.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <queue>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "output/png_encoder.h"
#include "support/frame_builder.h"

namespace selk {
namespace {

// ---- The frame of a row of bytes ------------------------------------------------------------

// A frame one pixel high whose PNG row is exactly the given bytes (two 4-bit pixels a byte).
test::test_frame byte_row_frame(const std::vector<uint8_t>& bytes) {
    return test::test_frame(static_cast<int>(bytes.size() * 2), 1, [&bytes](int x, int) {
        const auto at = static_cast<size_t>(x / 2);
        return x % 2 == 0 ? bytes[at] >> 4u : bytes[at] & 0x0Fu;
    });
}

uint32_t read_be32(const uint8_t* at) {
    return uint32_t{at[0]} << 24 | uint32_t{at[1]} << 16 | uint32_t{at[2]} << 8 | at[3];
}

// The zlib stream: the IDAT chunks' data joined.
std::vector<uint8_t> zlib_stream(const std::vector<uint8_t>& png) {
    std::vector<uint8_t> stream;
    for (size_t at = 8; at + 12 <= png.size();) {
        const uint32_t size = read_be32(&png[at]);
        if (std::equal(png.begin() + static_cast<long>(at) + 4, png.begin() + static_cast<long>(at) + 8,
                       "IDAT"))
            stream.insert(stream.end(), png.begin() + static_cast<long>(at) + 8,
                          png.begin() + static_cast<long>(at + 8 + size));
        at += 12 + size;
    }
    return stream;
}

// ---- The first block's header, read back ----------------------------------------------------

struct bit_reader {
    const std::vector<uint8_t>& bytes;
    size_t bit = 0;

    unsigned take(unsigned count) {
        unsigned value = 0;
        for (unsigned i = 0; i < count; ++i, ++bit) {
            if (bit / 8 >= bytes.size()) throw std::out_of_range("the stream ends in the block header");
            value |= ((unsigned{bytes[bit / 8]} >> (bit % 8)) & 1u) << i;
        }
        return value;
    }
};

// A canonical Huffman code read back from its lengths; symbols are read most significant code
// bit first.
struct canonical_code {
    std::array<int, 16> count{};
    std::vector<int> by_code;

    explicit canonical_code(const std::vector<int>& lengths) {
        for (const int length : lengths) ++count[static_cast<size_t>(length)];
        for (int length = 1; length < 16; ++length)
            for (size_t s = 0; s < lengths.size(); ++s)
                if (lengths[s] == length) by_code.push_back(static_cast<int>(s));
    }

    int read(bit_reader& in) const {
        int code = 0, first = 0, index = 0;
        for (size_t length = 1; length < 16; ++length) {
            code |= static_cast<int>(in.take(1));
            if (code - count[length] < first) return by_code[static_cast<size_t>(index + code - first)];
            index += count[length];
            first = (first + count[length]) << 1;
            code <<= 1;
        }
        throw std::runtime_error("no such code");
    }
};

struct first_block {
    std::vector<int> litlen_lengths;          // 257 or more
    std::vector<int> codelen_lengths;         // 19, by symbol
    std::vector<uint64_t> codelen_frequency;  // how often each code-length symbol is in the header
    std::vector<uint64_t> litlen_frequency;   // how often each literal/length symbol is in the block
};

// The stream's first block (which must use dynamic codes): its header, and how often each
// symbol comes in it.
first_block read_first_block(const std::vector<uint8_t>& stream) {
    bit_reader in{stream, 16};  // past the zlib header
    in.take(1);
    EXPECT_EQ(in.take(2), 2u) << "dynamic Huffman codes";
    const int litlen_count = static_cast<int>(in.take(5)) + 257;
    const int distance_count = static_cast<int>(in.take(5)) + 1;
    const int codelen_count = static_cast<int>(in.take(4)) + 4;
    static constexpr std::array<int, 19> order{16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                               11, 4,  12, 3, 13, 2, 14, 1, 15};
    first_block block;
    block.codelen_lengths.assign(19, 0);
    block.codelen_frequency.assign(19, 0);
    for (int i = 0; i < codelen_count; ++i)
        block.codelen_lengths[static_cast<size_t>(order[static_cast<size_t>(i)])] =
            static_cast<int>(in.take(3));
    const canonical_code codelen_code(block.codelen_lengths);
    std::vector<int> lengths;
    while (lengths.size() < static_cast<size_t>(litlen_count + distance_count)) {
        const int symbol = codelen_code.read(in);
        ++block.codelen_frequency[static_cast<size_t>(symbol)];
        if (symbol < 16) {
            lengths.push_back(symbol);
        } else if (symbol == 16) {
            lengths.insert(lengths.end(), 3 + in.take(2), lengths.back());
        } else {
            lengths.insert(lengths.end(), symbol == 17 ? 3 + in.take(3) : 11 + in.take(7), 0);
        }
    }
    block.litlen_lengths.assign(lengths.begin(), lengths.begin() + litlen_count);
    const canonical_code litlen_code(block.litlen_lengths);
    const canonical_code distance_code(std::vector<int>(lengths.begin() + litlen_count, lengths.end()));
    static constexpr std::array<unsigned, 29> length_extra{0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                           2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
    block.litlen_frequency.assign(286, 0);
    for (int symbol = -1; symbol != 256;) {
        symbol = litlen_code.read(in);
        ++block.litlen_frequency[static_cast<size_t>(symbol)];
        if (symbol <= 256) continue;
        in.take(length_extra[static_cast<size_t>(symbol - 257)]);
        EXPECT_LT(distance_code.read(in), 2) << "runs are at distance 1";
    }
    return block;
}

// The longest code of an unlimited Huffman code for the frequencies, with ties merged shallowest
// first: the least that any Huffman code for them needs.
int unlimited_longest_code(const std::vector<uint64_t>& frequencies) {
    using node = std::pair<uint64_t, int>;  // weight, depth below
    std::priority_queue<node, std::vector<node>, std::greater<>> queue;
    for (const uint64_t f : frequencies)
        if (f != 0) queue.push({f, 0});
    while (queue.size() > 1) {
        const node a = queue.top();
        queue.pop();
        const node b = queue.top();
        queue.pop();
        queue.push({a.first + b.first, std::max(a.second, b.second) + 1});
    }
    return queue.top().second;
}

// The longest of a code's lengths.
int longest(const std::vector<int>& lengths) { return *std::max_element(lengths.begin(), lengths.end()); }

// Encodes the row, inflates it with zlib and compares it byte for byte with a filter byte and the
// row; returns the first block read back.
first_block encode_and_inflate(const std::vector<uint8_t>& row) {
    const test::test_frame built = byte_row_frame(row);
    std::vector<uint8_t> png;
    std::string error;
    EXPECT_TRUE(encode_frame_png(built.frame, {1, {}}, png, error)) << error;
    const std::vector<uint8_t> stream = zlib_stream(png);
    std::vector<uint8_t> raw(row.size() + 2);
    uLongf raw_size = raw.size();
    EXPECT_EQ(uncompress(raw.data(), &raw_size, stream.data(), stream.size()), Z_OK)
        << "zlib refuses the stream";
    raw.resize(raw_size);
    std::vector<uint8_t> expected{0};
    expected.insert(expected.end(), row.begin(), row.end());
    EXPECT_TRUE(raw == expected) << "the inflated row differs";
    return read_first_block(stream);
}

// Bytes with the given counts (none much more than half of all), in an order with never four
// equal bytes one after the other, so that each is a literal: the most frequent byte not just
// written comes next.
std::vector<uint8_t> interleaved(std::vector<std::pair<uint8_t, int>> counts) {
    std::vector<uint8_t> bytes;
    int previous = -1;
    for (;;) {
        auto pick = counts.end();
        for (auto it = counts.begin(); it != counts.end(); ++it)
            if (it->second > 0 && it->first != previous &&
                (pick == counts.end() || it->second > pick->second))
                pick = it;
        if (pick == counts.end())  // only the byte just written is left
            pick = std::find_if(counts.begin(), counts.end(), [](const auto& c) { return c.second > 0; });
        if (pick == counts.end()) break;
        bytes.push_back(pick->first);
        previous = pick->first;
        --pick->second;
    }
    for (size_t i = 3; i < bytes.size(); ++i)
        EXPECT_FALSE(bytes[i] == bytes[i - 1] && bytes[i] == bytes[i - 2] && bytes[i] == bytes[i - 3])
            << "four equal bytes at " << i;
    return bytes;
}

// Fibonacci numbers from 2 on (2, 3, 5, 8, ...): with the filter byte and the end of the block,
// both once, they make the deepest Huffman tree there is, one level a symbol.
std::vector<uint64_t> fibonacci_from_two(size_t count) {
    std::vector<uint64_t> f{1, 2};
    while (f.size() < count + 1) f.push_back(f[f.size() - 1] + f[f.size() - 2]);
    f.erase(f.begin());
    return f;
}

// ---- The cases ------------------------------------------------------------------------------

// Sixteen literals with Fibonacci frequencies (2 to 2,584; the filter byte and the end of the
// block come once): a Huffman code would give the rarest 17 bits.
TEST(HuffmanLengthLimit, LiteralsPastFifteenBits) {
    const std::vector<uint64_t> f = fibonacci_from_two(16);
    std::vector<std::pair<uint8_t, int>> counts;
    for (size_t i = 0; i < f.size(); ++i)
        counts.emplace_back(static_cast<uint8_t>(0x11 + 13 * i), static_cast<int>(f[i]));  // never 0
    const first_block block = encode_and_inflate(interleaved(counts));
    ASSERT_GT(unlimited_longest_code(block.litlen_frequency), 15);
    EXPECT_EQ(longest(block.litlen_lengths), 15);
}

// Runs of eleven lengths after literals of five bytes, with frequencies that make one level of
// the Huffman tree each (Fibonacci numbers for the rarest, which are lengths; some room above):
// the rarest lengths' codes would need 16 bits and more.
TEST(HuffmanLengthLimit, RunLengthsPastFifteenBits) {
    struct run_kind {
        int length, count;
    };
    // Most runs are 3 long, and the frequent ones leave some room: a run cut where the encoder
    // takes the bytes in pieces becomes literals without making the tree less deep.
    constexpr std::array<run_kind, 11> run_kinds{{{15, 2},
                                                  {13, 3},
                                                  {11, 5},
                                                  {10, 8},
                                                  {9, 13},
                                                  {8, 21},
                                                  {7, 34},
                                                  {6, 55},
                                                  {5, 89},
                                                  {4, 144},
                                                  {3, 2900}}};
    const std::vector<std::pair<uint8_t, int>> literal_counts{
        {0x21, 240}, {0x42, 400}, {0x63, 660}, {0x84, 1080}, {0xA5, 1760}};
    // The runs in a fixed, mixed order: round after round, each length while it has runs left.
    std::vector<int> runs;
    std::array<int, run_kinds.size()> left{};
    for (size_t i = 0; i < run_kinds.size(); ++i) left[i] = run_kinds[i].count;
    for (bool any = true; any;) {
        any = false;
        for (size_t i = 0; i < run_kinds.size(); ++i)
            if (left[i] > 0) {
                --left[i];
                runs.push_back(run_kinds[i].length);
                any = true;
            }
    }
    // The literals one by one, the runs spread evenly among them.
    const std::vector<uint8_t> literals = interleaved(literal_counts);
    std::vector<uint8_t> row;
    size_t next_run = 0;
    for (size_t i = 0; i < literals.size(); ++i) {
        row.push_back(literals[i]);
        if ((i + 1) * runs.size() / literals.size() != i * runs.size() / literals.size())
            row.insert(row.end(), static_cast<size_t>(runs[next_run++]), literals[i]);
    }
    ASSERT_EQ(next_run, runs.size());

    const first_block block = encode_and_inflate(row);
    ASSERT_GT(unlimited_longest_code(block.litlen_frequency), 15);
    EXPECT_EQ(longest(block.litlen_lengths), 15);
    EXPECT_EQ(*std::max_element(block.litlen_lengths.begin() + 257, block.litlen_lengths.end()), 15)
        << "the rarest lengths have the longest codes";
}

// Literal code lengths (1-12 bits, from frequencies that are powers of two, so that the lengths
// are exactly these) whose code-length code would need 8 bits: the header's own code must be cut
// to 7.
TEST(HuffmanLengthLimit, CodeLengthCodePastSevenBits) {
    // The literal code length of bytes 0, 1, 2, ... in hexadecimal; 0 for a byte not used. The end
    // of the block has the longest, 12 bits (frequency 1 of 4,096).
    const std::string lengths =
        "c0cb070a0c030c9070109060acb0c7c0c0a60c0c09a0c0606a9c0b030c0c0c0ca0cb0c0c0c8babc0c068040c0bcbc"
        "05c0c0c90c0c0ca060b0c0c0b0b";
    std::vector<std::pair<uint8_t, int>> counts;
    for (size_t byte = 0; byte < lengths.size(); ++byte) {
        const int length = std::stoi(lengths.substr(byte, 1), nullptr, 16);
        int count = length == 0 ? 0 : 1 << (12 - length);
        if (byte == 0) --count;  // the filter byte is one of them
        if (count > 0) counts.emplace_back(static_cast<uint8_t>(byte), count);
    }
    const first_block block = encode_and_inflate(interleaved(counts));
    for (size_t byte = 0; byte < lengths.size(); ++byte)
        ASSERT_EQ(block.litlen_lengths[byte], std::stoi(lengths.substr(byte, 1), nullptr, 16))
            << "byte " << byte;
    ASSERT_GT(unlimited_longest_code(block.codelen_frequency), 7);
    EXPECT_EQ(longest(block.codelen_lengths), 7);
}

}  // namespace
}  // namespace selk
