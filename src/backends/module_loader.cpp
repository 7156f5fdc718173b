// Finds a display module beside the running program and opens it with dlopen.
//
// One directory is looked at (module_directory: the build tree's modules/, the display
// program's own directory, or the installed module directory, all derived from /proc/self/exe;
// a stray modules/ beside an installed program is never used). The module is opened by its
// absolute path, so no search path or environment variable can change which file is used.
#include "backends/module_loader.h"

#include <dlfcn.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <optional>

#include "backends/module_directory.h"
#include "version.h"

namespace selk {
namespace {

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

const selk_display_ops* open_module_in_process(std::string_view name, std::string& error) {
    static std::map<std::string, const selk_display_ops*, std::less<>> loaded;
    if (const auto found = loaded.find(name); found != loaded.end()) {
        return found->second;
    }
    const std::optional<std::string> path = installed_module_path(name, error);
    if (!path) return nullptr;
    const selk_display_ops* ops = open_module_file(*path, name, error);
    if (ops != nullptr) loaded.emplace(std::string(name), ops);
    return ops;
}

}  // namespace selk
