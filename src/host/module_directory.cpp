/*
 * Finds the directory of the running program through /proc/self/exe, and helps to build and check
 * a module's file name.
 */
#include "host/module_directory.h"

#include <sys/stat.h>
#include <unistd.h>

#include <array>

namespace selk {

std::optional<std::string> program_directory() {
    std::array<char, 4096> path{};
    const ssize_t length = readlink("/proc/self/exe", path.data(), path.size() - 1);
    // readlink cuts a long path without an error, so a result that fills the buffer counts as a
    // failure.
    if (length <= 0 || static_cast<size_t>(length) >= path.size() - 1) {
        return std::nullopt;
    }
    std::string exe(path.data(), static_cast<size_t>(length));
    const size_t slash = exe.rfind('/');
    if (slash == std::string::npos) {
        return std::nullopt;
    }
    // A program at /selk gives "/" rather than an empty string.
    return exe.substr(0, slash == 0 ? 1 : slash);
}

bool is_plain_display_name(std::string_view name) {
    if (name.empty() || name.size() > 32) {
        return false;
    }
    // With letters only, no slash or dot can reach the file name.
    for (const char c : name) {
        if (c < 'a' || c > 'z') {
            return false;
        }
    }
    return true;
}

bool is_regular_file(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string module_file_name(std::string_view name) { return "selk-" + std::string(name) + ".so"; }

}  // namespace selk
