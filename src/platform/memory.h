// Memory blocks. Blocks are never given back: they live as long as the machine that handed them
// out.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace selk {

struct machine;

// Lets tests make allocations refuse: the gate is asked before each request, far and near alike,
// with its ordinal (0 for the first since the start or the last reset_allocation_count; every
// request takes one, refused ones included) and refuses it by returning false. nullptr allows
// every one.
using allocation_gate = bool (*)(int ordinal);

// The blocks a machine has handed out, kept reachable (leak checkers do not report them) and
// released with the machine.
struct memory_blocks {
    struct free_deleter {
        void operator()(uint8_t* block) const { std::free(block); }
    };
    std::vector<std::unique_ptr<uint8_t, free_deleter>> blocks;
    allocation_gate gate = nullptr;
    int next_ordinal = 0;
};

// count x size bytes, all zero; nullptr when the product overflows 32 bits or the memory
// cannot be had. A request for 0 bytes gets a valid block with no usable bytes.
uint8_t* allocate_far_block(machine& m, uint32_t count, uint16_t size);

// A block of the given size with undefined content; nullptr when it cannot be had.
uint8_t* allocate_near_block(machine& m, uint16_t bytes);

void set_allocation_gate(machine& m, allocation_gate gate);
void reset_allocation_count(machine& m);

}  // namespace selk
