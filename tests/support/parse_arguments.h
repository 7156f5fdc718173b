// The option parser run over a list of words, as the program's argv would hold them.
#pragma once

#include "cli/options.h"

#include <string>
#include <vector>

namespace selk::test {

// "selk" and the words as argv. The views in the result point into a copy kept until the next
// call.
inline command_line_result parse(std::vector<std::string> arguments) {
    static std::vector<std::string> keep;
    keep = std::move(arguments);
    keep.insert(keep.begin(), "selk");
    std::vector<const char*> argv;
    for (const auto& a : keep) argv.push_back(a.c_str());
    return parse_command_line(static_cast<int>(argv.size()), argv.data());
}

// The arguments after the program path that are not options.
inline std::vector<std::string> remaining(const command_line& options) {
    return {options.arguments.begin() + 1, options.arguments.end()};
}

}  // namespace selk::test
