// Memory blocks that live until the process ends.
//
// Every block is kept in a registry, so it stays reachable (leak checkers do not report it) and is
// released when the process ends.

#include "platform/memory.h"

#include <cstdlib>
#include <limits>
#include <memory>
#include <vector>

namespace selk {

namespace {

struct free_deleter {
    void operator()(uint8_t* block) const { std::free(block); }
};

std::vector<std::unique_ptr<uint8_t, free_deleter>>& registry() {
    static std::vector<std::unique_ptr<uint8_t, free_deleter>> blocks;
    return blocks;
}

allocation_gate current_gate = nullptr;
int next_ordinal = 0;

// Asks the gate about the next request; true when it may go ahead.
bool gate_allows() {
    const int ordinal = next_ordinal++;
    return current_gate == nullptr || current_gate(ordinal);
}

// Keeps the block in the registry; returns it, or nullptr when it or the registry's room is
// missing.
uint8_t* keep(void* memory) {
    if (memory == nullptr) return nullptr;
    std::unique_ptr<uint8_t, free_deleter> block(static_cast<uint8_t*>(memory));
    std::vector<std::unique_ptr<uint8_t, free_deleter>>& blocks = registry();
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

uint8_t* allocate_far_block(uint32_t count, uint16_t size) {
    if (!gate_allows()) return nullptr;
    const uint64_t bytes = uint64_t{count} * size;
    if (bytes > std::numeric_limits<uint32_t>::max()) return nullptr;
    // An empty request still gets a block of its own, so success always means non-null.
    return keep(std::calloc(bytes == 0 ? 1 : static_cast<std::size_t>(bytes), 1));
}

uint8_t* allocate_near_block(uint16_t bytes) {
    if (!gate_allows()) return nullptr;
    return keep(std::malloc(bytes == 0 ? 1u : bytes));
}

void set_allocation_gate(allocation_gate gate) { current_gate = gate; }

void reset_allocation_count() { next_ordinal = 0; }

}  // namespace selk
