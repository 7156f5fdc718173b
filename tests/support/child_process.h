// Runs a program as a child process and collects what it wrote and how it ended.
#pragma once

#include <string>
#include <vector>

namespace selk::test {

struct child_result {
    int exit_status = -1;  // the exit code, or 128 + the signal that ended it
    std::string out;
    std::string err;
};

// Runs path with the arguments (argv[0] is path), stdin from /dev/null, in the environment
// given as NAME=VALUE strings (the current one when empty).
child_result run_child(const std::string& path, const std::vector<std::string>& arguments,
                       const std::vector<std::string>& environment = {});

}  // namespace selk::test
