#include "output/png_encoder.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "frame/byte_words.h"
#include "frame/frame_pixels.h"
#include "output/byte_stretches.h"
#include "output/png_checksums.h"
#include "process/utf8.h"

namespace selk {
namespace {

// Deflate (RFC 1951) as this encoder uses it.
constexpr int min_match = 3;
constexpr int max_match = 258;
constexpr int end_of_block = 256;
constexpr int litlen_alphabet = 286;
constexpr int codelen_alphabet = 19;
constexpr int max_code_bits = 15;
constexpr int max_codelen_bits = 7;

// A symbol of a block: a literal byte (0-255) or a run of the byte before, 256 + its length.
using token = uint16_t;
constexpr int block_tokens = 8192;
constexpr int token_kinds = 256 + max_match + 1;

// The most one token takes in the bit stream (a 15-bit length code, 5 extra bits, the 1-bit
// distance code), and the most a block header takes (all code lengths written one by one).
constexpr size_t max_token_bits = max_code_bits + 5 + 1;
constexpr size_t max_block_header_bytes = (3 + 14 + codelen_alphabet * 3 + (litlen_alphabet + 2) * 7) / 8 + 1;
constexpr size_t max_block_bytes =
    max_block_header_bytes + (block_tokens * max_token_bits + max_code_bits) / 8 + 8;

// Bytes are handed to the sink once this many are waiting; a page at scale 1 never gets there.
constexpr size_t flush_bytes = 64 * 1024;
constexpr size_t max_header_bytes = 8 + 25 + 60 + 21 + 12 + 6 + png_max_title_bytes;
constexpr size_t output_bytes = (flush_bytes + max_header_bytes + max_block_bytes + 64 + 15) / 16 * 16;

// Largest width or height a PNG can say.
constexpr size_t max_png_side = 0x7FFFFFFF;

// The length codes 257-285: the first length of each and its number of extra bits.
struct length_code {
    uint16_t symbol;
    uint8_t extra_bits;
    uint16_t base;
};

// clang-format off
constexpr std::array<uint16_t, 29> length_base{
      3,   4,   5,   6,   7,   8,   9,  10,  11,  13,  15,  17,  19,  23,  27,  31,
     35,  43,  51,  59,  67,  83,  99, 115, 131, 163, 195, 227, 258};
constexpr std::array<uint8_t, 29> length_extra{
      0,   0,   0,   0,   0,   0,   0,   0,   1,   1,   1,   1,   2,   2,   2,   2,
      3,   3,   3,   3,   4,   4,   4,   4,   5,   5,   5,   5,   0};
// The order in which a block header gives the code-length code's lengths.
constexpr std::array<uint8_t, codelen_alphabet> codelen_order{
     16,  17,  18,   0,   8,   7,   9,   6,  10,   5,  11,   4,  12,   3,  13,   2,  14,   1,  15};
// clang-format on

constexpr std::array<length_code, max_match + 1> make_length_codes() {
    std::array<length_code, max_match + 1> table{};
    for (size_t s = 0; s < length_base.size(); ++s) {
        const int last = s + 1 < length_base.size() ? length_base[s + 1] - 1 : max_match;
        for (int length = length_base[s]; length <= last; ++length)
            table[static_cast<size_t>(length)] = {static_cast<uint16_t>(257 + s), length_extra[s],
                                                  length_base[s]};
    }
    return table;
}
constexpr std::array<length_code, max_match + 1> length_codes = make_length_codes();
static_assert(length_codes[258].symbol == 285 && length_codes[257].symbol == 284);
static_assert(length_codes[3].symbol == 257 && length_codes[11].extra_bits == 1);

void store_be32(uint8_t* at, uint32_t value) {
    if constexpr (std::endian::native == std::endian::little) value = __builtin_bswap32(value);
    std::memcpy(at, &value, sizeof value);
}

// ---- Huffman codes ------------------------------------------------------------------------

struct weighted_symbol {
    uint32_t key;  // the frequency going in, the code length coming out
    uint16_t symbol;
};

// Code lengths of a minimum-redundancy code for keys sorted ascending, computed in place
// (Moffat and Katajainen, 1995): on return a[i].key is the length of symbol a[i]. n >= 2.
void minimum_redundancy_lengths(weighted_symbol* a, int n) {
    a[0].key += a[1].key;
    int root = 0, leaf = 2;
    for (int next = 1; next < n - 1; ++next) {
        if (leaf >= n || a[root].key < a[leaf].key) {
            a[next].key = a[root].key;
            a[root++].key = static_cast<uint32_t>(next);
        } else {
            a[next].key = a[leaf++].key;
        }
        if (leaf >= n || (root < next && a[root].key < a[leaf].key)) {
            a[next].key += a[root].key;
            a[root++].key = static_cast<uint32_t>(next);
        } else {
            a[next].key += a[leaf++].key;
        }
    }
    a[n - 2].key = 0;
    for (int next = n - 3; next >= 0; --next) a[next].key = a[a[next].key].key + 1;
    int available = 1, used = 0, depth = 0;
    root = n - 2;
    int next = n - 1;
    while (available > 0) {
        while (root >= 0 && static_cast<int>(a[root].key) == depth) {
            ++used;
            --root;
        }
        while (available > used) {
            a[next--].key = static_cast<uint32_t>(depth);
            --available;
        }
        available = 2 * used;
        ++depth;
        used = 0;
    }
}

// Sorts by key, then by symbol: a total order, so the result is the one any sort gives. A shell
// sort: for at most 286 symbols about as fast as std::sort, in far less code (the web page's).
void sort_by_key(weighted_symbol* a, int n) {
    const auto before = [](const weighted_symbol& x, const weighted_symbol& y) {
        return x.key != y.key ? x.key < y.key : x.symbol < y.symbol;
    };
    for (const int gap : {132, 57, 23, 10, 4, 1})
        for (int i = gap; i < n; ++i) {
            const weighted_symbol moved = a[i];
            int j = i;
            for (; j >= gap && before(moved, a[j - gap]); j -= gap) a[j] = a[j - gap];
            a[j] = moved;
        }
}

// Code lengths of at most max_bits for the frequencies of n symbols (0 for unused symbols). At
// least two symbols get a code, so the code is always complete; ties go to the lower symbol.
void build_code_lengths(const uint32_t* frequency, int n, int max_bits, uint8_t* lengths) {
    std::array<weighted_symbol, litlen_alphabet> used{};
    int count = 0;
    for (int s = 0; s < n; ++s)
        if (frequency[s] != 0) used[static_cast<size_t>(count++)] = {frequency[s], static_cast<uint16_t>(s)};
    for (int s = 0; count < 2 && s < n; ++s)
        if (frequency[s] == 0) used[static_cast<size_t>(count++)] = {0, static_cast<uint16_t>(s)};
    sort_by_key(used.data(), count);
    minimum_redundancy_lengths(used.data(), count);

    // Lengths over max_bits are cut to max_bits, then codes are moved down a level until the
    // lengths fit again (Kraft's sum exactly 1).
    std::array<int, 64> per_length{};
    for (int i = 0; i < count; ++i) ++per_length[std::min<size_t>(used[static_cast<size_t>(i)].key, 63)];
    for (int b = max_bits + 1; b < 64; ++b)
        per_length[static_cast<size_t>(max_bits)] += per_length[static_cast<size_t>(b)];
    uint32_t total = 0;
    for (int b = max_bits; b > 0; --b)
        total += static_cast<uint32_t>(per_length[static_cast<size_t>(b)]) << (max_bits - b);
    while (total != (1u << max_bits)) {
        --per_length[static_cast<size_t>(max_bits)];
        for (int b = max_bits - 1; b > 0; --b) {
            if (per_length[static_cast<size_t>(b)] != 0) {
                --per_length[static_cast<size_t>(b)];
                per_length[static_cast<size_t>(b + 1)] += 2;
                break;
            }
        }
        --total;
    }

    std::fill_n(lengths, n, uint8_t{0});
    int next = count;  // the most frequent symbols, at the end, get the shortest codes
    for (int b = 1; b <= max_bits; ++b)
        for (int k = per_length[static_cast<size_t>(b)]; k > 0; --k)
            lengths[used[static_cast<size_t>(--next)].symbol] = static_cast<uint8_t>(b);
}

// The 16 bits of value in the other order: neighbouring bits swapped, then pairs, nibbles, bytes.
constexpr unsigned reversed_16(unsigned value) {
    value = (value >> 1 & 0x5555u) | (value & 0x5555u) << 1;
    value = (value >> 2 & 0x3333u) | (value & 0x3333u) << 2;
    value = (value >> 4 & 0x0F0Fu) | (value & 0x0F0Fu) << 4;
    return (value >> 8 & 0x00FFu) | (value & 0x00FFu) << 8;
}
static_assert(reversed_16(0x0001) == 0x8000 && reversed_16(0x35C1) == 0x83AC);

// The canonical codes for the lengths, bit-reversed for a stream filled from the low bit.
void build_codes(const uint8_t* lengths, int n, uint16_t* codes) {
    std::array<uint16_t, max_code_bits + 2> count{}, next{};
    for (int s = 0; s < n; ++s) ++count[lengths[s]];
    count[0] = 0;
    unsigned code = 0;
    for (int b = 1; b <= max_code_bits; ++b) {
        code = (code + count[static_cast<size_t>(b - 1)]) << 1;
        next[static_cast<size_t>(b)] = static_cast<uint16_t>(code);
    }
    for (int s = 0; s < n; ++s) {
        const unsigned length = lengths[s];
        codes[s] = 0;
        if (length == 0) continue;
        const unsigned value = next[length]++;
        codes[s] = static_cast<uint16_t>(reversed_16(value) >> (16 - length));
    }
}

// ---- The encoder ----------------------------------------------------------------------------
//
// The tokenizer and the block writer stay separate functions (not inlined into write_png), as
// does the row packer (frame_row_packed), so that a profile shows what each costs.

struct encoder {
    const png_sink* sink = nullptr;
    bool stopped = false;

    uint8_t* out = nullptr;  // output_bytes bytes: the chunks not yet handed to the sink
    size_t out_size = 0;
    size_t idat_start = 0;  // where the open IDAT chunk's length field is
    uint64_t bits = 0;      // bits not yet in out, the first at the bottom
    unsigned bit_count = 0;

    token* tokens = nullptr;  // block_tokens of them
    int token_count = 0;
    uint64_t* stretch_words = nullptr;   // byte_stretch_words(block_tokens): where a piece's stretches begin
    uint16_t* stretch_begins = nullptr;  // block_tokens + 2: the same as offsets

    int previous_byte = -1;  // the last byte of the data so far; -1 before the first
    uint32_t run = 0;        // bytes equal to previous_byte not yet given a token (0-257)
    uint32_t adler = 1;
};

void put_bits(encoder& e, uint32_t value, unsigned count) {
    e.bits |= uint64_t{value} << e.bit_count;
    e.bit_count += count;
    if (e.bit_count >= 32) {
        store_le32(e.out + e.out_size, static_cast<uint32_t>(e.bits));
        e.out_size += 4;
        e.bits >>= 32;
        e.bit_count -= 32;
    }
}

// Moves the whole bytes of the bit buffer into out; fewer than 8 bits stay.
void drain_whole_bytes(encoder& e) {
    while (e.bit_count >= 8) {
        e.out[e.out_size++] = static_cast<uint8_t>(e.bits);
        e.bits >>= 8;
        e.bit_count -= 8;
    }
}

void put_chunk(encoder& e, const char* type, const uint8_t* data, size_t size) {
    uint8_t* at = e.out + e.out_size;
    store_be32(at, static_cast<uint32_t>(size));
    std::memcpy(at + 4, type, 4);
    if (size != 0) std::memcpy(at + 8, data, size);
    store_be32(at + 8 + size, png_crc32(0, at + 4, size + 4));
    e.out_size += 12 + size;
}

void open_idat(encoder& e) {
    e.idat_start = e.out_size;
    e.out_size += 8;
}

// Ends the open IDAT chunk: its length, type and CRC around the bytes written since it opened.
void close_idat(encoder& e) {
    const size_t data_size = e.out_size - e.idat_start - 8;
    if (data_size == 0) {
        e.out_size = e.idat_start;
        return;
    }
    uint8_t* at = e.out + e.idat_start;
    store_be32(at, static_cast<uint32_t>(data_size));
    std::memcpy(at + 4, "IDAT", 4);
    store_be32(at + 8 + data_size, png_crc32(0, at + 4, data_size + 4));
    e.out_size += 4;
}

void hand_to_sink(encoder& e) {
    if (!e.stopped && e.out_size != 0 && !e.sink->write(e.sink->context, e.out, e.out_size)) e.stopped = true;
    e.out_size = 0;
}

// Hands everything written so far to the sink once enough is waiting; the bits of an
// unfinished byte stay for the next chunk.
void flush_if_full(encoder& e) {
    if (e.out_size < flush_bytes) return;
    drain_whole_bytes(e);
    close_idat(e);
    hand_to_sink(e);
    open_idat(e);
}

// Code lengths of a block header as code-length symbols: 0-15 a length, 16 the previous length
// 3-6 times more, 17 and 18 a run of 3-10 and 11-138 zeros. extra holds each symbol's count.
struct codelen_items {
    std::array<uint8_t, litlen_alphabet + 2> symbol{};
    std::array<uint8_t, litlen_alphabet + 2> extra{};
    int count = 0;
    std::array<uint32_t, codelen_alphabet> frequency{};

    void add(int s, int extra_value = 0) {
        symbol[static_cast<size_t>(count)] = static_cast<uint8_t>(s);
        extra[static_cast<size_t>(count)] = static_cast<uint8_t>(extra_value);
        ++count;
        ++frequency[static_cast<size_t>(s)];
    }
};

codelen_items run_length_code_lengths(const uint8_t* lengths, int n) {
    codelen_items items;
    for (int i = 0; i < n;) {
        const uint8_t length = lengths[i];
        int run = 1;
        while (i + run < n && lengths[i + run] == length) ++run;
        i += run;
        if (length == 0) {
            for (; run >= 11; run -= std::min(run, 138)) items.add(18, std::min(run, 138) - 11);
            if (run >= 3) {
                items.add(17, run - 3);
                run = 0;
            }
        } else {
            items.add(length);
            --run;
            for (; run >= 3; run -= std::min(run, 6)) items.add(16, std::min(run, 6) - 3);
        }
        for (; run > 0; --run) items.add(length);
    }
    return items;
}

// Writes the waiting tokens as one block with its own Huffman codes.
void write_block(encoder& e, bool final) {
    assert(e.out_size + max_block_bytes <= output_bytes);
    // How often each symbol comes, counted in four tables so that equal tokens one after the
    // other do not wait for each other's count; 16 bits a count (a block's 8,192 tokens fit),
    // 4 KB of fresh stack instead of 8.
    const token* const tokens_end = e.tokens + e.token_count;
    static_assert(block_tokens <= 0xFFFF);
    std::array<uint16_t, token_kinds> count_0{}, count_1{}, count_2{}, count_3{};
    const token* t = e.tokens;
    for (; t + 4 <= tokens_end; t += 4) {
        ++count_0[t[0]];
        ++count_1[t[1]];
        ++count_2[t[2]];
        ++count_3[t[3]];
    }
    for (; t < tokens_end; ++t) ++count_0[*t];
    std::array<uint32_t, litlen_alphabet> frequency{};
    for (size_t kind = 0; kind < token_kinds; ++kind)
        frequency[kind < 256 ? kind : length_codes[kind - 256].symbol] +=
            uint32_t{count_0[kind]} + count_1[kind] + count_2[kind] + count_3[kind];
    frequency[end_of_block] = 1;
    std::array<uint8_t, litlen_alphabet + 2> lengths{};  // literal/length codes, then the two distance codes
    build_code_lengths(frequency.data(), litlen_alphabet, max_code_bits, lengths.data());
    std::array<uint16_t, litlen_alphabet> codes{};
    build_codes(lengths.data(), litlen_alphabet, codes.data());
    int litlen_count = litlen_alphabet;
    while (litlen_count > 257 && lengths[static_cast<size_t>(litlen_count - 1)] == 0) --litlen_count;

    // Every run is at distance 1: distance code 0. Codes 0 and 1 both get one bit, a complete
    // code that every decoder takes.
    constexpr uint32_t distance_one_code = 0;
    constexpr unsigned distance_one_bits = 1;

    // Each kind of token as the bits it becomes and their count (two tables: no unpacking per
    // token): a literal's code, or a length's code, its extra bits and the distance code.
    std::array<uint32_t, token_kinds> token_code{};
    std::array<uint8_t, token_kinds> token_bits{};
    uint32_t longest_token_bits = *std::max_element(lengths.begin(), lengths.begin() + 256);
    for (int b = 0; b < 256; ++b) {
        token_code[static_cast<size_t>(b)] = codes[static_cast<size_t>(b)];
        token_bits[static_cast<size_t>(b)] = lengths[static_cast<size_t>(b)];
    }
    for (int length = min_match; length <= max_match; ++length) {
        const length_code& l = length_codes[static_cast<size_t>(length)];
        const unsigned code_bits = lengths[l.symbol];
        if (code_bits == 0) continue;
        const uint32_t bits = codes[l.symbol] | static_cast<uint32_t>(length - l.base) << code_bits |
                              distance_one_code << (code_bits + l.extra_bits);
        const uint32_t count = code_bits + l.extra_bits + distance_one_bits;
        token_code[static_cast<size_t>(256 + length)] = bits;
        token_bits[static_cast<size_t>(256 + length)] = static_cast<uint8_t>(count);
        longest_token_bits = std::max(longest_token_bits, count);
    }
    static_assert(max_token_bits <= 32);

    // The header: the code lengths of both codes, themselves coded.
    lengths[static_cast<size_t>(litlen_count)] = distance_one_bits;
    lengths[static_cast<size_t>(litlen_count + 1)] = distance_one_bits;
    const codelen_items items = run_length_code_lengths(lengths.data(), litlen_count + 2);
    std::array<uint8_t, codelen_alphabet> codelen_lengths{};
    build_code_lengths(items.frequency.data(), codelen_alphabet, max_codelen_bits, codelen_lengths.data());
    std::array<uint16_t, codelen_alphabet> codelen_codes{};
    build_codes(codelen_lengths.data(), codelen_alphabet, codelen_codes.data());
    int codelen_count = codelen_alphabet;
    while (codelen_count > 4 && codelen_lengths[codelen_order[static_cast<size_t>(codelen_count - 1)]] == 0)
        --codelen_count;

    put_bits(e, final ? 1u : 0u, 1);
    put_bits(e, 2, 2);  // dynamic Huffman codes
    put_bits(e, static_cast<uint32_t>(litlen_count - 257), 5);
    put_bits(e, 2 - 1, 5);
    put_bits(e, static_cast<uint32_t>(codelen_count - 4), 4);
    for (int i = 0; i < codelen_count; ++i)
        put_bits(e, codelen_lengths[codelen_order[static_cast<size_t>(i)]], 3);
    for (int i = 0; i < items.count; ++i) {
        const uint8_t s = items.symbol[static_cast<size_t>(i)];
        put_bits(e, codelen_codes[s], codelen_lengths[s]);
        if (s >= 16) put_bits(e, items.extra[static_cast<size_t>(i)], s == 16 ? 2 : s == 17 ? 3 : 7);
    }

    // Whole bytes leave the bit buffer after every second token, or every third when no token
    // of this block is longer than 19 bits (most blocks: 7 bits that stay and three tokens fit in
    // 64): eight bytes are stored each time and the output moves on by the whole ones. No branch:
    // when to flush would be a guess the processor often gets wrong.
    static_assert(7 + 2 * max_token_bits <= 64);
    drain_whole_bytes(e);
    uint64_t bits = e.bits;
    unsigned bit_count = e.bit_count;
    uint8_t* out = e.out + e.out_size;
    auto add_token_bits = [&](token kind) {
        bits |= uint64_t{token_code[kind]} << bit_count;
        bit_count += token_bits[kind];
    };
    auto flush_whole_bytes = [&] {
        store_le64(out, bits);
        const unsigned whole = bit_count / 8;
        out += whole;
        bits >>= 8 * whole;
        bit_count -= 8 * whole;
    };
    auto add_all_tokens = [&](auto tokens_per_flush) {
        constexpr std::ptrdiff_t step = decltype(tokens_per_flush)::value;
        for (t = e.tokens; tokens_end - t >= step; t += step) {
            add_token_bits(t[0]);
            add_token_bits(t[1]);
            if constexpr (step == 3) add_token_bits(t[2]);
            flush_whole_bytes();
        }
        for (; t != tokens_end; ++t) {
            add_token_bits(*t);
            flush_whole_bytes();
        }
    };
    if (7 + 3 * longest_token_bits <= 64)
        add_all_tokens(std::integral_constant<std::ptrdiff_t, 3>{});
    else
        add_all_tokens(std::integral_constant<std::ptrdiff_t, 2>{});
    e.bits = bits;
    e.bit_count = bit_count;
    e.out_size = static_cast<size_t>(out - e.out);
    put_bits(e, codes[end_of_block], lengths[end_of_block]);

    e.token_count = 0;
    flush_if_full(e);
}

void add_token(encoder& e, token t) {
    if (e.token_count == block_tokens) write_block(e, false);
    e.tokens[e.token_count++] = t;
}

void add_literal(encoder& e, uint8_t byte) { add_token(e, byte); }

void add_run_token(encoder& e, uint32_t length) { add_token(e, static_cast<token>(256 + length)); }

// Gives the waiting run its tokens: a match at distance 1, or literals when it is too short.
void end_run(encoder& e) {
    if (e.run >= min_match) {
        add_run_token(e, e.run);
    } else {
        for (uint32_t i = 0; i < e.run; ++i) add_literal(e, static_cast<uint8_t>(e.previous_byte));
    }
    e.run = 0;
}

// count more bytes equal to the previous byte.
void extend_run(encoder& e, size_t count) {
    while (count > 0) {
        const auto step = static_cast<uint32_t>(std::min<size_t>(count, max_match - e.run));
        e.run += step;
        count -= step;
        if (e.run == max_match) {
            add_run_token(e, max_match);
            e.run = 0;
        }
    }
}

// widen_literals touches fewer than this many tokens and bytes past those it is given: the
// token buffer and the row keep that much room behind them.
constexpr size_t literal_overshoot = 16;

// count bytes as literal tokens, sixteen at a time: reads and writes up to literal_overshoot - 1
// past the end of both (the tokens written there are written again or never read).
void widen_literals(const uint8_t* bytes, size_t count, token* out) {
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    for (size_t k = 0; k < count; k += literal_overshoot) {
        __m128i v;
        std::memcpy(&v, bytes + k, sizeof v);
        const __m128i low = _mm_unpacklo_epi8(v, zero), high = _mm_unpackhi_epi8(v, zero);
        std::memcpy(out + k, &low, sizeof low);
        std::memcpy(out + k + 8, &high, sizeof high);
    }
#else
    for (size_t k = 0; k < count; ++k) out[k] = bytes[k];
#endif
}

// Gives bytes their tokens: literals, and runs of the byte before. A run gets a token when it is
// at least three long (four equal bytes: a literal and its run); shorter ones are literals. Where
// each literal stretch and run begins is found first for all the bytes (byte_stretches); the
// stretches are then taken one after another, a literal stretch, a run, and so on. The block must
// have room for one token a byte and two more (for the run waiting from before), and
// literal_overshoot more tokens and byte_stretches_overread more bytes must be there to be touched.
[[gnu::noinline]] void add_tokens(encoder& e, const uint8_t* bytes, size_t size) {
    if (size == 0) return;
    assert(size < block_tokens);  // the beginnings are 16-bit offsets
    const size_t leading = byte_stretches(bytes, size, e.previous_byte, e.stretch_words);
    // The beginnings in order, and size behind them.
    uint16_t* const begin = e.stretch_begins;
    uint16_t* last = begin;
    *last = static_cast<uint16_t>(leading);
    for (size_t w = leading / 64; w <= size / 64; ++w)
        for (uint64_t bits = e.stretch_words[w]; bits != 0; bits &= bits - 1)
            *++last = static_cast<uint16_t>(64 * w + static_cast<size_t>(std::countr_zero(bits)));
    *++last = static_cast<uint16_t>(size);

    token* out = e.tokens + e.token_count;
    size_t run = e.run + leading;
    for (; run >= max_match; run -= max_match) *out++ = 256 + max_match;
    // A literal stretch (after the run before it), then its run, from begin[k] to begin[k + 2].
    for (const uint16_t* b = begin; b + 1 <= last && b[0] < size; b += 2) {
        if (run >= min_match) {
            *out++ = static_cast<token>(256 + run);
        } else if (run > 0) {
            const auto repeated = static_cast<token>(b[0] == 0 ? e.previous_byte : bytes[b[0] - 1]);
            for (; run > 0; --run) *out++ = repeated;
        }
        const size_t literals = static_cast<size_t>(b[1] - b[0]);
        widen_literals(bytes + b[0], literals, out);
        out += literals;
        if (b + 1 == last) {
            run = 0;
            break;
        }
        for (run = static_cast<size_t>(b[2] - b[1]); run >= max_match; run -= max_match)
            *out++ = 256 + max_match;
    }
    e.token_count = static_cast<int>(out - e.tokens);
    e.previous_byte = bytes[size - 1];
    e.run = static_cast<uint32_t>(run);
}

// Adds bytes to the zlib data, in pieces that fit the block.
void add_bytes(encoder& e, const uint8_t* bytes, size_t size) {
    e.adler = png_adler32(e.adler, bytes, size);
    while (size > 0) {
        if (block_tokens - e.token_count < 3) write_block(e, false);
        const size_t piece = std::min(size, static_cast<size_t>(block_tokens - e.token_count - 2));
        add_tokens(e, bytes, piece);
        bytes += piece;
        size -= piece;
    }
}

// Adler-32 (RFC 1950) after count zero bytes: the sum of bytes stays, the sum of sums grows by
// count times it.
uint32_t adler_after_zeros(uint32_t adler, size_t count) {
    constexpr uint64_t modulus = 65521;
    const uint64_t a = adler & 0xFFFF;
    const uint64_t b = (adler >> 16) + (count % modulus) * a;
    return static_cast<uint32_t>((b % modulus) << 16 | a);
}

// A row that repeats the one above it: the Up filter's type byte and row_bytes zeros.
void add_repeated_row(encoder& e, size_t row_bytes) {
    constexpr uint8_t up_filter = 2;
    e.adler = png_adler32(e.adler, &up_filter, 1);
    e.adler = adler_after_zeros(e.adler, row_bytes);
    if (e.previous_byte != up_filter) {
        end_run(e);
        add_literal(e, up_filter);
        e.previous_byte = up_filter;
    } else {
        extend_run(e, 1);
    }
    if (row_bytes == 0) return;
    end_run(e);
    add_literal(e, 0);
    e.previous_byte = 0;
    extend_run(e, row_bytes - 1);
}

// The last block (possibly empty), the Adler-32, the last IDAT chunk and IEND.
void finish_stream(encoder& e) {
    end_run(e);
    if (e.token_count > 0) {
        write_block(e, true);
    } else {
        put_bits(e, 1, 1);  // an empty final block with the fixed codes: end of block is 7 zero bits
        put_bits(e, 1, 2);
        put_bits(e, 0, 7);
    }
    drain_whole_bytes(e);
    if (e.bit_count > 0) {
        e.out[e.out_size++] = static_cast<uint8_t>(e.bits);
        e.bits = 0;
        e.bit_count = 0;
    }
    store_be32(e.out + e.out_size, e.adler);
    e.out_size += 4;
    close_idat(e);
    put_chunk(e, "IEND", nullptr, 0);
}

// ---- Rows -----------------------------------------------------------------------------------

// One row of colour numbers (one a byte) enlarged across: each pixel scale nibbles, two a byte,
// the left in the high nibble, a last lone nibble followed by zero. Writes up to 16 bytes past
// the row.
void widen_row(const uint8_t* colours, size_t width, size_t scale, uint8_t* out) {
    size_t nibble = 0;
    for (size_t x = 0; x < width; ++x) {
        const unsigned c = colours[x];
        size_t left = scale;
        if (nibble % 2 != 0) {
            out[nibble / 2] = static_cast<uint8_t>(out[nibble / 2] | c);
            ++nibble;
            --left;
        }
        uint8_t pair[16];
        std::memset(pair, static_cast<int>(c * 0x11u), sizeof pair);
        std::memcpy(out + nibble / 2, pair, sizeof pair);  // scale <= 32: at most 16 whole bytes
        nibble += left & ~size_t{1};
        if (left % 2 != 0) {
            out[nibble / 2] = static_cast<uint8_t>(c << 4);
            ++nibble;
        }
    }
}

// ---- The file -------------------------------------------------------------------------------

void put_header_chunks(encoder& e, uint32_t width, uint32_t height, const selk_frame& frame,
                       std::string_view title) {
    static constexpr uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::memcpy(e.out, signature, sizeof signature);
    e.out_size = sizeof signature;

    uint8_t header[13];
    store_be32(header, width);
    store_be32(header + 4, height);
    header[8] = 4;   // bits per pixel
    header[9] = 3;   // indexed colour
    header[10] = 0;  // deflate
    header[11] = 0;  // the five standard filters
    header[12] = 0;  // not interlaced
    put_chunk(e, "IHDR", header, sizeof header);

    uint8_t palette[48];
    for (int c = 0; c < 16; ++c) std::memcpy(palette + 3 * c, frame.palette[c], 3);
    put_chunk(e, "PLTE", palette, sizeof palette);

    // One pixel across for one down, in no particular unit: square pixels.
    uint8_t physical[9] = {};
    store_be32(physical, 1);
    store_be32(physical + 4, 1);
    put_chunk(e, "pHYs", physical, sizeof physical);

    if (!title.empty()) {
        const std::string text = png_title_text(title);
        uint8_t entry[6 + png_max_title_bytes];
        std::memcpy(entry, "Title", 6);  // the keyword and its NUL
        std::memcpy(entry + 6, text.data(), text.size());
        put_chunk(e, "tEXt", entry, 6 + text.size());
    }
}

void vector_append(std::vector<uint8_t>& out, const uint8_t* bytes, size_t size) {
    out.insert(out.end(), bytes, bytes + size);
}

}  // namespace

std::string png_title_text(std::string_view title) {
    std::string text;
    text.reserve(std::min(title.size(), png_max_title_bytes));
    for (size_t i = 0; i < title.size() && text.size() < png_max_title_bytes;) {
        const auto byte = static_cast<unsigned char>(title[i]);
        if (byte >= 0x20 && byte <= 0x7E) {
            text += static_cast<char>(byte);
            ++i;
            continue;
        }
        // A UTF-8 character counts as one; a byte that is not part of one, as one too.
        text += '?';
        i += std::max<size_t>(utf8_length(title, i), 1);
    }
    return text;
}

namespace {

png_result encode(const selk_frame& frame, const png_settings& settings, const png_sink& sink) {
    if (const char* problem = frame_problem(frame)) return {png_status::frame_unusable, problem};
    const int scale_setting = settings.scale == 0 ? 1 : settings.scale;
    if (scale_setting < 1 || scale_setting > png_max_scale)
        return {png_status::frame_unusable, "the scale is not 1-32"};
    const auto scale = static_cast<size_t>(scale_setting);
    const auto width = static_cast<size_t>(frame.width_px);
    const auto height = static_cast<size_t>(frame.height_px);
    if (width * scale > max_png_side || height * scale > max_png_side)
        return {png_status::frame_unusable, "the picture is too large for a PNG"};
    const size_t row_bytes = (width * scale + 1) / 2;

    // One block for everything: the output, the tokens, the row (its filter byte first, room
    // behind for the packers' whole-word stores) and, when scaled, the row's colour numbers.
    constexpr size_t row_slack = 64;
    static_assert(packed_row_slack <= row_slack);
    const size_t row_room = 1 + row_bytes + row_slack;
    const size_t colour_room = scale > 1 ? width : 0;
    constexpr size_t row_alignment = 64;
    static_assert(literal_overshoot <= row_slack && byte_stretches_overread <= row_slack);
    constexpr size_t token_bytes = (block_tokens + literal_overshoot) * sizeof(token);
    constexpr size_t stretch_bytes =
        byte_stretch_words(block_tokens) * sizeof(uint64_t) + (block_tokens + 2) * sizeof(uint16_t);
    static_assert((output_bytes + token_bytes) % alignof(uint64_t) == 0);
    const size_t arena_bytes =
        output_bytes + token_bytes + stretch_bytes + row_alignment + row_room + colour_room;
    const std::unique_ptr<uint8_t, decltype(&std::free)> arena(
        static_cast<uint8_t*>(std::malloc(arena_bytes)), &std::free);
    if (!arena) return {png_status::out_of_memory, "out of memory"};

    encoder e;
    e.sink = &sink;
    e.out = arena.get();
    e.tokens = reinterpret_cast<token*>(e.out + output_bytes);
    e.stretch_words = reinterpret_cast<uint64_t*>(e.out + output_bytes + token_bytes);
    e.stretch_begins = reinterpret_cast<uint16_t*>(e.stretch_words + byte_stretch_words(block_tokens));
    // The row on a 64-byte boundary: the vector Adler-32 then starts at once, whatever the heap
    // looks like (its time and instruction count stay the same from run to run).
    uint8_t* row = e.out + output_bytes + token_bytes + stretch_bytes;
    row += (row_alignment - reinterpret_cast<uintptr_t>(row) % row_alignment) % row_alignment;
    uint8_t* colours = row + row_room;

    put_header_chunks(e, static_cast<uint32_t>(width * scale), static_cast<uint32_t>(height * scale), frame,
                      settings.title);
    open_idat(e);
    put_bits(e, 0x78, 8);  // zlib: deflate with a 32 KiB window
    put_bits(e, 0x01, 8);  // no preset dictionary, the fastest level; the header's check bits

    row[0] = 0;  // no filter
    for (size_t y = 0; y < height && !e.stopped; ++y) {
        if (scale == 1) {
            frame_row_packed(frame, static_cast<int>(y), row + 1);
        } else {
            frame_row_colours(frame, static_cast<int>(y), colours);
            widen_row(colours, width, scale, row + 1);
        }
        add_bytes(e, row, 1 + row_bytes);
        for (size_t copy = 1; copy < scale && !e.stopped; ++copy) add_repeated_row(e, row_bytes);
    }
    if (e.stopped) return {png_status::sink_stopped, nullptr};
    finish_stream(e);
    hand_to_sink(e);
    if (e.stopped) return {png_status::sink_stopped, nullptr};
    return {png_status::written, nullptr};
}

}  // namespace

png_result write_png(const selk_frame& frame, const png_settings& settings, const png_sink& sink) {
    try {
        return encode(frame, settings, sink);
    } catch (const std::bad_alloc&) {  // the title's text
        return {png_status::out_of_memory, "out of memory"};
    }
}

bool encode_frame_png(const selk_frame& frame, const png_settings& settings, std::vector<uint8_t>& png,
                      std::string& error) {
    png.clear();
    struct context {
        std::vector<uint8_t>* png;
        bool out_of_memory;
    } c{&png, false};
    const png_sink sink{&c, [](void* opaque, const uint8_t* bytes, size_t size) {
                            auto& to = *static_cast<context*>(opaque);
                            try {
                                vector_append(*to.png, bytes, size);
                                return true;
                            } catch (const std::bad_alloc&) {
                                to.out_of_memory = true;
                                return false;
                            }
                        }};
    const png_result result = write_png(frame, settings, sink);
    if (result.status == png_status::written) return true;
    error = c.out_of_memory ? "out of memory" : result.reason != nullptr ? result.reason : "cannot encode";
    return false;
}

}  // namespace selk
