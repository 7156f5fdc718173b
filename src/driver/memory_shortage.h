// A shortage of memory anywhere in the program ends it with status 1 and a message, never with
// an abort. Operator new reports a shortage as std::bad_alloc, which the entry catches; throwing
// it needs a little memory itself, so a reserve is kept from the start and given back first.
#pragma once

#include <string_view>

namespace selk {

// Takes the reserve and installs the new-handler that gives it back on the first shortage and
// throws std::bad_alloc on the next.
void keep_memory_reserve();

// Writes "selk: out of memory" to standard error without asking for memory.
void report_memory_shortage();

// True when a back end's reason says that its memory ran out.
bool is_memory_shortage(std::string_view reason);

}  // namespace selk
