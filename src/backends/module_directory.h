// Where the display modules and the display program are, beside the running program.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace selk {

// The program that shows pages in a window or the terminal: dynamically linked, it opens the
// display modules, which a statically linked selk cannot do itself. It lives among the modules.
inline constexpr const char* display_program_name = "selk-show";

// The directory of the running program, without a trailing slash, from /proc/self/exe; nullopt
// when that cannot be read.
std::optional<std::string> program_directory();

// The one directory the display modules (and the display program) are looked for in: the build
// tree's modules/ when the running program is in a build tree (the selk-build-tree file CMake
// writes is beside it); for the display program, the directory it is in (it lives among the
// modules); else the installed module directory beside the program. A modules/ beside an installed program is never looked at.
// nullopt when /proc/self/exe cannot be read.
std::optional<std::string> module_directory();

// True when a back-end name is made only of lower-case letters (so it cannot name a path).
bool is_plain_display_name(std::string_view name);

// True when path names an existing regular file.
bool is_regular_file(const std::string& path);

// "selk-NAME.so".
std::string module_file_name(std::string_view name);

// The file of the display module of that name in module_directory(), when the name is a plain
// one and the file is there; otherwise nullopt with the reason in error.
std::optional<std::string> installed_module_path(std::string_view name, std::string& error);

}  // namespace selk
