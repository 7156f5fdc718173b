#include "cli/memory_shortage.h"

#include <unistd.h>

#include <cstdlib>
#include <exception>
#include <new>

#include "cli/entry.h"

namespace selk {
namespace {

// Enough for the exception object and the unwinding of the frames between new and the entry.
constexpr std::size_t reserve_bytes = 64 * 1024;

void* reserve = nullptr;
shortage_cleanup cleanup_function = nullptr;
void* cleanup_context = nullptr;

void on_shortage() {
    if (reserve != nullptr) {
        std::free(reserve);
        reserve = nullptr;
        return;  // operator new tries again
    }
    throw std::bad_alloc();
}

// The memory shortage is the one way this program reaches std::terminate: a std::bad_alloc that
// escaped, or one that could not even be thrown (terminate then has no exception at hand).
// Anything else ends as terminate always does, after the display is put back.
[[noreturn]] void on_terminate() {
    bool shortage = true;
    if (const std::exception_ptr current = std::current_exception()) {
        try {
            std::rethrow_exception(current);
        } catch (const std::bad_alloc&) {
        } catch (...) {
            shortage = false;
        }
    }
    if (cleanup_function != nullptr) {
        const shortage_cleanup cleanup = cleanup_function;
        cleanup_function = nullptr;
        cleanup(cleanup_context);
    }
    if (!shortage) std::abort();
    report_memory_shortage();
    _exit(exit_no_memory);
}

}  // namespace

void keep_memory_reserve() {
    if (reserve == nullptr) reserve = std::malloc(reserve_bytes);
    std::set_new_handler(on_shortage);
    std::set_terminate(on_terminate);
}

void set_shortage_cleanup(shortage_cleanup cleanup, void* context) {
    cleanup_function = cleanup;
    cleanup_context = context;
}

void report_memory_shortage() {
    static constexpr std::string_view message = "selk: out of memory\n";
    [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, message.data(), message.size());
}

}  // namespace selk
