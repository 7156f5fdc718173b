// The console bytes a page prints: two display-mode changes (into graphics and back to text),
// each writing its escape sequences, then the sequence that shows the function-key line again.
#pragma once

#include <string>

namespace selk::test {

inline const std::string mode_change_bytes = "\x1B[>1h\x1B[>3l";
inline const std::string page_console_bytes = mode_change_bytes + mode_change_bytes + "\x1B[>1l";

}  // namespace selk::test
