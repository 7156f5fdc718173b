// A shortage of memory anywhere in the program ends it with status 1 and a message, never with
// an abort. Operator new reports a shortage as std::bad_alloc, which the entry catches after the
// display is closed. Throwing needs a little memory itself, so a reserve is kept from the start
// and given back at the first shortage; when even then the exception cannot be made, the C++
// runtime ends the program through std::terminate, and the handler installed here closes the
// display and ends with status 1 and the message instead of aborting.
#pragma once

#include <string_view>

namespace selk {

// Takes the reserve and installs the new-handler and the terminate handler.
void keep_memory_reserve();

// What must be undone before the program ends on a shortage that could not be thrown (the open
// display closed, the terminal put back); nullptr for nothing.
using shortage_cleanup = void (*)(void* context);
void set_shortage_cleanup(shortage_cleanup cleanup, void* context);

// Writes "selk: out of memory" to standard error without asking for memory.
void report_memory_shortage();

}  // namespace selk
