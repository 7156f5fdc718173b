// The long options of the modern program. They are taken out of the argument list before the
// month is chosen, so every other argument keeps the meaning it always had.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace selk {

enum class display_kind { automatic, window, terminal };

inline constexpr int max_window_scale = 32;

struct command_line {
    std::optional<std::string> output_path;  // --output=FILE or --output FILE
    display_kind display = display_kind::automatic;
    int scale = 0;  // --scale=N, 1 to max_window_scale; 0 picks the largest that fits
    bool help = false;
    bool version = false;
    // The program path and every argument that is not one of the options above, in order.
    std::vector<std::string_view> arguments;
};

struct command_line_result {
    command_line options;
    std::string error;  // empty when the command line can be used
};

// Splits argv into the long options and the remaining arguments. An unusable option value
// (an empty --output, a --scale that is not 1-32, an unknown --display) is an error; an option
// given twice keeps the last value. Unknown words stay in the arguments.
command_line_result parse_command_line(int argc, const char* const* argv);

}  // namespace selk
