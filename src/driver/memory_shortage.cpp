#include "driver/memory_shortage.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <new>

namespace selk {
namespace {

// Enough for the exception object and the unwinding of the few frames between new and the entry.
constexpr std::size_t reserve_bytes = 64 * 1024;

void* reserve = nullptr;

void on_shortage() {
    if (reserve != nullptr) {
        std::free(reserve);
        reserve = nullptr;
        return;  // operator new tries again
    }
    throw std::bad_alloc();
}

}  // namespace

void keep_memory_reserve() {
    if (reserve == nullptr) reserve = std::malloc(reserve_bytes);
    std::set_new_handler(on_shortage);
}

void report_memory_shortage() {
    static constexpr std::string_view message = "selk: out of memory\n";
    [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, message.data(), message.size());
}

bool is_memory_shortage(std::string_view reason) {
    static constexpr std::string_view words = "out of memory";
    const auto at = std::search(reason.begin(), reason.end(), words.begin(), words.end(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == b;
    });
    return at != reason.end();
}

}  // namespace selk
