/*
 * Checks the far and near allocators: zeroed contents, refusal of oversized products, and the gate
 * that can refuse a chosen request. The gate and the request count belong to the shared machine,
 * so the fixture clears the count beforehand and removes the gate afterwards, or a refusal would
 * leak into later tests.
 */
#include "platform/memory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <vector>

#include "support/test_machine.h"

namespace selk {
namespace {

class Memory : public ::testing::Test {
protected:
    void SetUp() override { reset_allocation_count(test::vm()); }
    void TearDown() override {
        set_allocation_gate(test::vm(), nullptr);
        reset_allocation_count(test::vm());
    }
};

TEST_F(Memory, FarBlocksAreZeroFilled) {
    // Filling the block with EEh makes stale contents visible if a later round is handed the same
    // memory.
    for (int round = 0; round < 3; ++round) {
        uint8_t* block = allocate_far_block(test::vm(), 14120, 1);
        ASSERT_NE(block, nullptr);
        EXPECT_TRUE(std::all_of(block, block + 14120, [](uint8_t b) { return b == 0; }));
        std::fill(block, block + 14120, uint8_t{0xEE});  // dirty it for the next round's heap
    }
    uint8_t* glyphs = allocate_far_block(test::vm(), 10, 16);
    ASSERT_NE(glyphs, nullptr);
    EXPECT_TRUE(std::all_of(glyphs, glyphs + 160, [](uint8_t b) { return b == 0; }));
    EXPECT_NE(allocate_near_block(test::vm(), 224), nullptr);
    EXPECT_NE(allocate_far_block(test::vm(), 0, 16), nullptr);
}

TEST_F(Memory, ProductsBeyond32BitsAreRefused) {
    // Cut to 32 bits this product would be FFFEh, a modest size that could be granted for a far
    // larger request.
    EXPECT_EQ(allocate_far_block(test::vm(), 0x10002, 0xFFFF), nullptr);  // 1 0000 FFFEh
    EXPECT_EQ(allocate_far_block(test::vm(), 0xFFFFFFFF, 2), nullptr);
    EXPECT_EQ(allocate_far_block(test::vm(), 0xFFFFFFFF, 0xFFFF), nullptr);
}

// The gate function receives nothing but the ordinal, so its setting and its record live outside
// it.
int refused_ordinal = -1;
std::vector<int> seen_ordinals;

bool refuse_one(int ordinal) {
    seen_ordinals.push_back(ordinal);
    return ordinal != refused_ordinal;
}

// Far and near requests share one count. Which requests the page makes, and what it does when one
// is refused, the program test sees from outside.
TEST_F(Memory, GateRefusesTheNthRequestFarAndNearAlike) {
    using request = bool (*)();
    // These lambdas capture nothing, which lets them convert to plain function pointers.
    const request requests[] = {
        [] { return allocate_far_block(test::vm(), 14120, 1) != nullptr; },
        [] { return allocate_near_block(test::vm(), 224) != nullptr; },
        [] { return allocate_far_block(test::vm(), 10, 16) != nullptr; },
        [] { return allocate_near_block(test::vm(), 16) != nullptr; },
    };
    const int request_count = static_cast<int>(std::size(requests));
    for (int n = 0; n < request_count; ++n) {
        SCOPED_TRACE(::testing::Message() << "refusing request " << n);
        refused_ordinal = n;
        seen_ordinals.clear();
        // Ordinals restart at 0 here, so request i below gets ordinal i.
        reset_allocation_count(test::vm());
        set_allocation_gate(test::vm(), refuse_one);
        for (int i = 0; i < request_count; ++i) EXPECT_EQ(requests[i](), i != n) << "request " << i;
        // A refused request still uses up its ordinal, and the gate is asked once per request:
        // refusing number 1 leaves the next one as number 2.
        EXPECT_EQ(seen_ordinals, (std::vector<int>{0, 1, 2, 3}));
    }
    set_allocation_gate(test::vm(), nullptr);
    EXPECT_NE(allocate_near_block(test::vm(), 16), nullptr);
}

}  // namespace
}  // namespace selk
