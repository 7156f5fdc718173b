// Text the program echoes back in its messages (arguments, file names, reasons from a display),
// made safe to print on a terminal: the one escaper of every message.
#pragma once

#include <string>
#include <string_view>

namespace selk {

// The text with every byte that could act on a terminal written as \xHH: the C0 controls, DEL,
// bytes that are not part of a well-formed UTF-8 character, and the C1 controls U+0080-U+009F in
// UTF-8. A backslash stays as it is; everything else printable passes unchanged.
std::string escaped(std::string_view text);

}  // namespace selk
