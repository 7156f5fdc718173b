// The texts the program prints when asked: the short usage of /? and the --help text, whose
// option lines come from the option table.
#pragma once

#include <string>

namespace selk {

inline constexpr const char* usage_text = "Calendar with Moon.\nusage : SELK yymm\n";

// The usage text, a blank line, then the options: one line or more for each row of the option
// table (one for each display, for --display), their texts in a column.
std::string help_text();

}  // namespace selk
