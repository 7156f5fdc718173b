// Console formatting: the machine's console collects the bytes the program prints, in its own
// Shift-JIS, until the front end takes them and decides where they go.

#include "platform/console.h"

#include <algorithm>

#include "platform/machine.h"

namespace selk {

namespace {

// Widths beyond this are taken as this; bounded output stays bounded whatever the format says.
constexpr std::size_t max_width = 65535;

// Writes the decimal digits of `value`, a '-' first when negative, into `text`; returns the length.
std::size_t decimal(int32_t value, char (&text)[12]) {
    const int64_t wide = value;
    uint64_t magnitude = static_cast<uint64_t>(wide < 0 ? -wide : wide);
    char reversed[10];
    std::size_t digits = 0;
    do {
        reversed[digits++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    std::size_t length = 0;
    if (value < 0) text[length++] = '-';
    while (digits > 0) text[length++] = reversed[--digits];
    return length;
}

// Formats into `put`, a callable taking one char and returning false once it takes no more.
template <typename Put>
void format_into(std::string_view format, std::initializer_list<int32_t> values, Put put) {
    const int32_t* next_value = values.begin();
    std::size_t i = 0;
    while (i < format.size()) {
        if (format[i] != '%') {
            if (!put(format[i++])) return;
            continue;
        }
        const std::size_t start = i++;
        if (i < format.size() && format[i] == '%') {
            if (!put('%')) return;
            ++i;
            continue;
        }
        const bool left_align = i < format.size() && format[i] == '-';
        if (left_align) ++i;
        std::size_t width = 0;
        while (i < format.size() && format[i] >= '0' && format[i] <= '9') {
            width = std::min(width * 10 + static_cast<std::size_t>(format[i] - '0'), max_width);
            ++i;
        }
        if (i >= format.size() || format[i] != 'd') {
            // Not a conversion we know: the text stands as written, up to the next character.
            const std::size_t end = std::min(i + 1, format.size());
            for (std::size_t k = start; k < end; ++k)
                if (!put(format[k])) return;
            i = end;
            continue;
        }
        ++i;
        if (next_value == values.end()) continue;
        char text[12];
        const std::size_t length = decimal(*next_value++, text);
        const std::size_t padding = width > length ? width - length : 0;
        if (!left_align)
            for (std::size_t k = 0; k < padding; ++k)
                if (!put(' ')) return;
        for (std::size_t k = 0; k < length; ++k)
            if (!put(text[k])) return;
        if (left_align)
            for (std::size_t k = 0; k < padding; ++k)
                if (!put(' ')) return;
    }
}

}  // namespace

std::size_t format_text(std::span<char> buffer, std::string_view format,
                        std::initializer_list<int32_t> values) {
    if (buffer.empty()) return 0;
    const std::size_t capacity = buffer.size() - 1;  // one byte kept for the NUL
    std::size_t written = 0;
    format_into(format, values, [&](char c) {
        if (written >= capacity) return false;
        buffer[written++] = c;
        return true;
    });
    buffer[written] = '\0';
    return written;
}

std::string format_string(std::string_view format, std::initializer_list<int32_t> values) {
    std::string out;
    format_into(format, values, [&](char c) {
        out.push_back(c);
        return true;
    });
    return out;
}

void console_print(machine& m, std::string_view format, std::initializer_list<int32_t> values) {
#if SELK_CONSOLE_DISCARDED
    // The web page has no console: what its pages print goes nowhere, and is not even formatted.
    static_cast<void>(m);
    static_cast<void>(format);
    static_cast<void>(values);
#else
    const std::string text = format_string(format, values);
    m.console.insert(m.console.end(), text.begin(), text.end());
#endif
}

std::string take_console_bytes(machine& m) {
    std::string bytes(m.console.begin(), m.console.end());
    m.console.clear();
    return bytes;
}

}  // namespace selk
