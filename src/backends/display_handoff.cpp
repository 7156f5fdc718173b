// The display modules of a statically linked selk: it hands the whole run over to the display
// program instead of opening a module itself.
//
// A module brings its libraries (SDL2, chafa, glib, and with them the shared C library); opened
// into a static program they would run on a second, never started copy of the C library. So when
// a window or the terminal is asked for, this program replaces itself (execv, the same process,
// the same command line, environment, standard streams and signal settings) with selk-show, the
// same program dynamically linked, which opens the module and runs the pages as always: keys,
// browsing, signals, the terminal put back and the exit status are its own. Nothing has been
// drawn or written before a display is opened, so nothing is done twice.
//
// The display program is looked for where the modules are (module_directory: the build tree's
// modules/ or the installed module directory, from /proc/self/exe); it is started by its
// absolute path, and only when the module asked for is there beside it.
//
// The program catches its ending signals before a display is opened. A signal noted before the
// hand-over ends this program (the caller sees the failure and the flag); one that comes during
// it stays pending, blocked, across execv, until the display program has its own handlers.
#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "backends/module_directory.h"
#include "backends/module_loader.h"
#include "process/ending_signals.h"
#include "version.h"

namespace selk {
namespace {

// The program's own command line, from /proc/self/cmdline (each argument NUL-ended), or nullopt.
std::optional<std::vector<std::string>> own_command_line() {
    const int fd = open("/proc/self/cmdline", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::string text;
    std::array<char, 4096> chunk{};
    for (;;) {
        const ssize_t got = read(fd, chunk.data(), chunk.size());
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            close(fd);
            if (got < 0 || text.empty()) return std::nullopt;
            break;
        }
        text.append(chunk.data(), static_cast<size_t>(got));
    }
    std::vector<std::string> arguments;
    for (size_t start = 0; start < text.size();) {
        const size_t end = text.find('\0', start);
        arguments.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return arguments;
}

// Replaces this program with the display program; returns only when that fails, with the reason.
void hand_over(const std::string& display_program, std::string& error) {
    const std::optional<std::vector<std::string>> arguments = own_command_line();
    if (!arguments) {
        error = "cannot read the command line (/proc/self/cmdline) to hand it to " + display_program + ": " +
                std::strerror(errno);
        return;
    }
    std::vector<char*> argv;
    for (const std::string& argument : *arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    std::fflush(nullptr);
    const sigset_t previous = block_ending_signals();
    if (pending_ending_signal() != 0) {
        sigprocmask(SIG_SETMASK, &previous, nullptr);
        error = "a signal came before the display opened";
        return;
    }
    execv(display_program.c_str(), argv.data());
    const int exec_errno = errno;
    sigprocmask(SIG_SETMASK, &previous, nullptr);
    error = "cannot start the display program " + display_program + ": " + std::strerror(exec_errno);
}

}  // namespace

const selk_display_ops* replace_process_with_display_program(std::string_view name, std::string& error) {
    const std::optional<std::string> module = installed_module_path(name, error);
    if (!module) return nullptr;
    // The display program lives among the modules.
    const std::string modules = module->substr(0, module->rfind('/'));
    const std::string display_program = modules + "/" + display_program_name;
    if (!is_regular_file(display_program)) {
        error = "the " + std::string(name) + " display needs " + display_program + ", which is not installed";
        return nullptr;
    }
    hand_over(display_program, error);
    return nullptr;
}

}  // namespace selk
