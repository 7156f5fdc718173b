// Finds a display module beside the running program and opens it with dlopen.
//
// One directory is looked at, derived from /proc/self/exe: <dir>/modules when the program runs
// in the build tree it was built in, else <dir>/<module_dir_when_installed> (an installed
// program; a stray modules/ beside it is never used). The module is opened by its absolute
// path, so no search path or environment variable can change which file is used.
#include "host/module_loader.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <map>
#include <optional>

#include "version.h"

namespace selk {
namespace {

// The directory of the running program, without a trailing slash, or nullopt when
// /proc/self/exe cannot be read.
std::optional<std::string> program_directory() {
    std::array<char, 4096> path{};
    const ssize_t length = readlink("/proc/self/exe", path.data(), path.size() - 1);
    if (length <= 0 || static_cast<size_t>(length) >= path.size() - 1) {
        return std::nullopt;
    }
    std::string exe(path.data(), static_cast<size_t>(length));
    const size_t slash = exe.rfind('/');
    if (slash == std::string::npos) {
        return std::nullopt;
    }
    return exe.substr(0, slash == 0 ? 1 : slash);
}

// True when a back-end name is made only of lower-case letters (so it cannot name a path).
bool is_plain_name(std::string_view name) {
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

// True when both paths name the same existing directory (through any links).
bool same_directory(const std::string& a, const std::string& b) {
    struct stat first {};
    struct stat second {};
    return stat(a.c_str(), &first) == 0 && stat(b.c_str(), &second) == 0 && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}

// True when path names an existing regular file.
bool is_regular_file(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// Opens the module file and checks its entry point and operations table. Returns the table,
// or nullptr with the reason (naming the file) in error.
const selk_display_ops* open_module_file(const std::string& path, std::string_view name, std::string& error) {
    dlerror();
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        const char* reason = dlerror();
        error = "cannot load display module " + path + ": " + (reason ? reason : "unknown error");
        return nullptr;
    }
    dlerror();
    void* symbol = dlsym(library, "selk_display_module_v1");
    if (symbol == nullptr) {
        const char* reason = dlerror();
        error = "display module " + path +
                " has no selk_display_module_v1: " + (reason ? reason : "symbol is null");
        dlclose(library);
        return nullptr;
    }
    selk_display_module_entry entry = nullptr;
    static_assert(sizeof entry == sizeof symbol);
    std::memcpy(&entry, &symbol, sizeof entry);
    const selk_display_ops* ops = entry();
    if (ops == nullptr || ops->abi_version != SELK_DISPLAY_ABI_VERSION) {
        error = "display module " + path + " was built for another version of selk (interface " +
                (ops ? std::to_string(ops->abi_version) : std::string("none")) + ", expected " +
                std::to_string(SELK_DISPLAY_ABI_VERSION) + ")";
        dlclose(library);
        return nullptr;
    }
    if (ops->name == nullptr || name != ops->name || ops->open == nullptr || ops->present == nullptr ||
        ops->wait_for_key == nullptr || ops->close == nullptr) {
        error = "display module " + path + " does not provide the \"" + std::string(name) + "\" display";
        dlclose(library);
        return nullptr;
    }
    // The library stays loaded for the rest of the run: its code is in use until exit.
    return ops;
}

}  // namespace

const selk_display_ops* load_display_module(std::string_view name, std::string& error) {
    static std::map<std::string, const selk_display_ops*, std::less<>> loaded;
    if (const auto found = loaded.find(name); found != loaded.end()) {
        return found->second;
    }
    if (!is_plain_name(name)) {
        error = "unknown display \"" + std::string(name) + "\"";
        return nullptr;
    }
    const std::optional<std::string> directory = program_directory();
    if (!directory) {
        error = "cannot find the program's directory (/proc/self/exe): " + std::string(std::strerror(errno));
        return nullptr;
    }
    const std::string file = "selk-" + std::string(name) + ".so";
    const std::string path = same_directory(*directory, build_tree_directory)
                                 ? *directory + "/" + module_dir_in_build_tree + "/" + file
                                 : *directory + "/" + module_dir_when_installed + "/" + file;
    if (!is_regular_file(path)) {
        error = "the " + std::string(name) + " display is not installed (no " + path + ")";
        return nullptr;
    }
    const selk_display_ops* ops = open_module_file(path, name, error);
    if (ops != nullptr) loaded.emplace(std::string(name), ops);
    return ops;
}

}  // namespace selk
