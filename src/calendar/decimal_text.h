// A whole number as decimal digits, as std::to_string writes it. The program's own few lines:
// std::to_string goes through the C++ library's to_chars and its tables of powers of ten, which
// the web page would carry for nothing else.
#pragma once

#include <cstdint>
#include <string>

namespace selk {

inline std::string decimal_text(int64_t value) {
    char digits[20];
    int at = 20;
    uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    do {
        digits[--at] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    std::string text(value < 0 ? "-" : "");
    text.append(digits + at, static_cast<std::size_t>(20 - at));
    return text;
}

}  // namespace selk
