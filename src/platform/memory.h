// Memory blocks. Blocks are never given back: they live until the process ends.
#pragma once

#include <cstdint>

namespace selk {

// count x size bytes, all zero; nullptr when the product overflows 32 bits or the memory
// cannot be had. A request for 0 bytes gets a valid block with no usable bytes.
uint8_t* allocate_far_block(uint32_t count, uint16_t size);

// A block of the given size with undefined content; nullptr when it cannot be had.
uint8_t* allocate_near_block(uint16_t bytes);

// Lets tests make allocations refuse: the gate is asked before each request, far and near alike,
// with its ordinal (0 for the first since the start or the last reset_allocation_count; every
// request takes one, refused ones included) and refuses it by returning false. nullptr allows
// every one.
using allocation_gate = bool (*)(int ordinal);
void set_allocation_gate(allocation_gate gate);
void reset_allocation_count();

}  // namespace selk
