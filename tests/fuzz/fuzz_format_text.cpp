// format_text with any format, up to four values and any buffer size: nothing is written past the
// buffer, the text always ends in a NUL, and it is the untruncated text cut to fit.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_input.h"
#include "platform/console.h"

namespace {

constexpr std::size_t guard_bytes = 64;
constexpr uint8_t guard_value = 0xA5;
constexpr std::size_t max_buffer_bytes = 512;

void check(bool condition) {
    if (!condition) std::abort();
}

std::size_t format_with(std::span<char> buffer, std::string_view format, unsigned count,
                        const int32_t (&v)[4]) {
    switch (count) {
        case 0:
            return selk::format_text(buffer, format);
        case 1:
            return selk::format_text(buffer, format, {v[0]});
        case 2:
            return selk::format_text(buffer, format, {v[0], v[1]});
        case 3:
            return selk::format_text(buffer, format, {v[0], v[1], v[2]});
        default:
            return selk::format_text(buffer, format, {v[0], v[1], v[2], v[3]});
    }
}

std::string string_with(std::string_view format, unsigned count, const int32_t (&v)[4]) {
    switch (count) {
        case 0:
            return selk::format_string(format);
        case 1:
            return selk::format_string(format, {v[0]});
        case 2:
            return selk::format_string(format, {v[0], v[1]});
        case 3:
            return selk::format_string(format, {v[0], v[1], v[2]});
        default:
            return selk::format_string(format, {v[0], v[1], v[2], v[3]});
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    selk::fuzz::input_reader input(data, size);
    const std::size_t buffer_size = input.take<uint16_t>() % (max_buffer_bytes + 1);
    const unsigned count = input.take<uint8_t>() % 5u;
    int32_t values[4];
    for (int32_t& value : values) value = input.take<int32_t>();
    const std::span<const uint8_t> rest = input.rest();
    const std::string_view format(reinterpret_cast<const char*>(rest.data()), rest.size());

    // The buffer sits at the front of its own heap block so that AddressSanitizer sees an overrun
    // beyond the guard too; the guard catches one within it.
    std::vector<char> memory(buffer_size + guard_bytes, static_cast<char>(guard_value));
    const std::size_t written =
        format_with(std::span<char>(memory.data(), buffer_size), format, count, values);
    for (std::size_t i = buffer_size; i < memory.size(); ++i)
        check(static_cast<uint8_t>(memory[i]) == guard_value);

    if (buffer_size == 0) {
        check(written == 0);
        return 0;
    }
    check(written < buffer_size);
    check(memory[written] == '\0');
    const std::string whole = string_with(format, count, values);
    check(written == std::min(whole.size(), buffer_size - 1));
    check(std::string_view(memory.data(), written) == std::string_view(whole).substr(0, written));
    return 0;
}
