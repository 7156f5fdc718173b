/*
 * Turns a display's name into the path of its module file, starting from the running program's own
 * path. That path gives a directory; a marker file there, or the program's own file name, decides
 * which directory holds the modules, and the checked name is then added to it. Nothing is kept
 * between calls, so every lookup reads the link and the file system again.
 */
#include "backends/module_directory.h"

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

#include "version.h"

namespace selk {

namespace {

// The running program's file, from /proc/self/exe; nullopt when that cannot be read.
std::optional<std::string> program_path() {
    std::array<char, 4096> path{};
    const ssize_t length = readlink("/proc/self/exe", path.data(), path.size() - 1);
    // readlink adds no NUL and cuts a long path without an error, so a result that fills all 4095
    // bytes offered is refused as possibly cut.
    if (length <= 0 || static_cast<size_t>(length) >= path.size() - 1) return std::nullopt;
    return std::string(path.data(), static_cast<size_t>(length));
}

// True when the running program is the display program.
bool is_display_program() {
    const std::optional<std::string> exe = program_path();
    // Without a slash, rfind gives npos and npos + 1 wraps to 0, so the whole string is compared.
    return exe && exe->substr(exe->rfind('/') + 1) == display_program_name;
}

}  // namespace

std::optional<std::string> program_directory() {
    const std::optional<std::string> exe = program_path();
    if (!exe) return std::nullopt;
    const size_t slash = exe->rfind('/');
    if (slash == std::string::npos) return std::nullopt;
    // "/usr/bin/selk" gives "/usr/bin"; for "/selk" the slash is at 0 and is kept, since cutting
    // there would leave an empty string.
    return exe->substr(0, slash == 0 ? 1 : slash);
}

std::optional<std::string> module_directory() {
    const std::optional<std::string> directory = program_directory();
    if (!directory) return std::nullopt;
    // The marker is tested before the program's name, so it decides even for the display program.
    if (is_regular_file(*directory + "/" + build_tree_marker))
        return *directory + "/" + module_dir_in_build_tree;
    if (is_display_program()) return *directory;
    return *directory + "/" + module_dir_when_installed;
}

bool is_plain_display_name(std::string_view name) {
    if (name.empty() || name.size() > 32) {
        return false;
    }
    for (const char c : name) {
        if (c < 'a' || c > 'z') {
            return false;
        }
    }
    return true;
}

bool is_regular_file(const std::string& path) {
    struct stat info {};
    // stat follows symbolic links, so a link to a regular file counts; a failure of any kind reads
    // as no file.
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string module_file_name(std::string_view name) { return "selk-" + std::string(name) + ".so"; }

std::optional<std::string> installed_module_path(std::string_view name, std::string& error) {
    // The name is checked before it becomes part of a path: "../x" stops here.
    if (!is_plain_display_name(name)) {
        error = "unknown display \"" + std::string(name) + "\"";
        return std::nullopt;
    }
    const std::optional<std::string> directory = module_directory();
    if (!directory) {
        error = "cannot find the program's directory (/proc/self/exe): " + std::string(std::strerror(errno));
        return std::nullopt;
    }
    std::string path = *directory + "/" + module_file_name(name);
    if (!is_regular_file(path)) {
        error = "the " + std::string(name) + " display is not installed (no " + path + ")";
        return std::nullopt;
    }
    return path;
}

}  // namespace selk
