// The console: text in the program's own Shift-JIS, written to standard output in the user's
// locale encoding.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

namespace selk {

// Formats into the buffer and always ends it with a NUL (an empty buffer is left untouched).
// The format knows %d with an optional width ("%4d", "%2d"), "%-4d" to align left, and "%%";
// any other text, an unknown conversion included, is copied as it stands. A %d with no value left
// prints nothing. Widths above 65535 count as 65535. Output past the end of the buffer is
// dropped. Returns the bytes written, NUL not counted.
std::size_t format_text(std::span<char> buffer, std::string_view format,
                        std::initializer_list<int32_t> values = {});

// The same formatting into a string, for the console.
std::string format_string(std::string_view format, std::initializer_list<int32_t> values = {});

// Formats and writes to standard output, flushed before it returns. ASCII, escape sequences
// included, passes unchanged; other Shift-JIS text is converted to the locale's encoding (a
// character the locale cannot show becomes "?"). Line ends are the host's (LF).
void console_print(std::string_view format, std::initializer_list<int32_t> values = {});

// Converts Shift-JIS bytes to the locale's encoding, as console_print does. The first non-ASCII
// text adopts the user's locale (setlocale(LC_CTYPE, "")) unless the program has already set
// one other than "C"; later calls follow the codeset of the locale in force.
std::string shift_jis_to_locale(std::string_view text);

// Writes whatever the console holds to its stream now, unless the output is held.
void console_flush();

// Where the console writes: standard output (the default) or, when the program's own output
// goes to standard output (a PNG written there), standard error.
void console_write_to_standard_error(bool to_standard_error);

// While a display draws on the terminal the console would write to, its text is held (a message
// printed there would be drawn over and lost with the display's screen). console_release writes
// what was held; with drop_mode_escapes the display-mode sequences (ESC "[>" digits "h" or "l")
// are left out, as they mean nothing to that terminal.
void console_hold();
void console_release(bool drop_mode_escapes);

// 0, or the errno of the first write of console text that failed (its stream full or gone).
int console_write_error();

}  // namespace selk
