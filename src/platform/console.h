// The console: text in the program's own Shift-JIS. What the program prints collects in the
// machine's console; the front end takes the bytes and decides where they go.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

namespace selk {

struct machine;

// Formats into the buffer and always ends it with a NUL (an empty buffer is left untouched).
// The format knows %d with an optional width ("%4d", "%2d"), "%-4d" to align left, and "%%";
// any other text, an unknown conversion included, is copied as it stands. A %d with no value left
// prints nothing. Widths above 65535 count as 65535. Output past the end of the buffer is
// dropped. Returns the bytes written, NUL not counted.
std::size_t format_text(std::span<char> buffer, std::string_view format,
                        std::initializer_list<int32_t> values = {});

// The same formatting into a string, for the console.
std::string format_string(std::string_view format, std::initializer_list<int32_t> values = {});

// Formats and adds the text to the machine's console, byte for byte as the program wrote it.
void console_print(machine& m, std::string_view format, std::initializer_list<int32_t> values = {});

// The bytes the console holds, in the order they were printed; the console is empty afterwards.
std::string take_console_bytes(machine& m);

}  // namespace selk
