// Memory blocks that live as long as their machine.

#include "platform/memory.h"

#include <limits>
#include <new>

#include "platform/machine.h"

namespace selk {

namespace {

// Asks the gate about the next request; true when it may go ahead.
bool gate_allows(memory_blocks& memory) {
    const int ordinal = memory.next_ordinal++;
    return memory.gate == nullptr || memory.gate(ordinal);
}

// Keeps the block among the machine's blocks; returns it, or nullptr when it or the room to keep
// it is missing.
uint8_t* keep(memory_blocks& memory, void* allocated) {
    if (allocated == nullptr) return nullptr;
    std::unique_ptr<uint8_t, memory_blocks::free_deleter> block(static_cast<uint8_t*>(allocated));
    auto& blocks = memory.blocks;
    if (blocks.size() == blocks.capacity()) {
        // Growing may fail; refuse the block rather than lose it.
        try {
            blocks.reserve(blocks.size() * 2 + 8);
        } catch (const std::bad_alloc&) {
            return nullptr;
        }
    }
    blocks.push_back(std::move(block));
    return blocks.back().get();
}

}  // namespace

uint8_t* allocate_far_block(machine& m, uint32_t count, uint16_t size) {
    if (!gate_allows(m.memory)) return nullptr;
    const uint64_t bytes = uint64_t{count} * size;
    if (bytes > std::numeric_limits<uint32_t>::max()) return nullptr;
    // An empty request still gets a block of its own, so success always means non-null.
    return keep(m.memory, std::calloc(bytes == 0 ? 1 : static_cast<std::size_t>(bytes), 1));
}

uint8_t* allocate_near_block(machine& m, uint16_t bytes) {
    if (!gate_allows(m.memory)) return nullptr;
    return keep(m.memory, std::malloc(bytes == 0 ? 1u : bytes));
}

void set_allocation_gate(machine& m, allocation_gate gate) { m.memory.gate = gate; }

void reset_allocation_count(machine& m) { m.memory.next_ordinal = 0; }

}  // namespace selk
