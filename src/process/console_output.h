// Where the machine's console bytes go: standard output in the user's locale encoding.
#pragma once

#include <string>
#include <string_view>

namespace selk {

struct machine;

// Takes the bytes the machine's console holds and writes them to standard output now (or holds
// them, see console_hold), flushed before it returns. ASCII, escape sequences included, passes
// unchanged; other Shift-JIS text is converted to the locale's encoding (a character the locale
// cannot show becomes "?"). Line ends are the host's (LF).
void console_deliver(machine& m);

// Converts Shift-JIS bytes to the locale's encoding, as console_deliver does. The first non-ASCII
// text adopts the user's locale (setlocale(LC_CTYPE, "")) unless the program has already set
// one other than "C"; later calls follow the codeset of the locale in force.
std::string shift_jis_to_locale(std::string_view text);

// Writes whatever was delivered and is still pending to its stream now, unless the output is held.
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
