// Command lines with an unusable option value, and the part of the message each must give. The
// option parser's test reads them as units; the hostile test runs the program on each and sees
// status 2, the message on stderr, nothing on stdout and no file. File names are plain names:
// the program test places them in its scratch directory.
#pragma once

#include <string>
#include <vector>

namespace selk::test {

struct option_error_case {
    std::vector<std::string> arguments;  // after the program path
    std::string message;
};

inline const std::vector<option_error_case>& option_error_cases() {
    static const std::vector<option_error_case> cases{
        {{"--output="}, "--output needs a file name"},
        {{"--output"}, "--output needs a file name"},
        {{"9305", "--output"}, "--output needs a file name"},
        {{"--output", "", "9305"}, "--output needs a file name"},
        {{"--scale=0", "--output=page.png", "9305"}, "invalid scale '0'"},
        {{"--scale=x", "--output=page.png", "9305"}, "invalid scale 'x'"},
        {{"--scale=", "--output=page.png"}, "invalid scale ''"},
        {{"--scale=33", "--output=page.png"}, "invalid scale '33'"},
        {{"--scale=-1", "--output=page.png"}, "invalid scale '-1'"},
        {{"--scale=2x", "--output=page.png"}, "invalid scale '2x'"},
        {{"--scale=99999999999999", "--output=page.png"}, "invalid scale '99999999999999'"},  // > 32 bits
        {{"--scale=99999999999999999999", "--output=page.png"}, "invalid scale '99999999999999999999'"},
        {{"--scale"}, "--scale needs a value"},
        {{"--scale", "--south"}, "invalid scale '--south'"},  // the next word is its value
        {{"--display=other", "9305"}, "unknown display 'other'"},
        {{"--display=", "9305"}, "unknown display ''"},
        {{"--display"}, "--display needs a value"},
        {{"--display", "9305"}, "unknown display '9305'"},
        {{"--months", "--south"}, "invalid number of months '--south'"},
        {{"--at", "21"}, "invalid time '21'"},
        {{"9305", "--at"}, "--at needs a value"},
        {{"--output=page.png", "--display=window"}, "cannot be used together"},
        {{"--output=page.png", "--display=terminal"}, "cannot be used together"},
    };
    return cases;
}

}  // namespace selk::test
