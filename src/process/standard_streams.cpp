#include "process/standard_streams.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace selk {
namespace {

bool output_closed = false;

}  // namespace

void guard_standard_streams() {
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (fcntl(fd, F_GETFD) != -1) continue;
        if (fd == STDOUT_FILENO) output_closed = true;
        // Close-on-exec: a program this one hands its run to (the display program) finds the
        // stream closed, as it was given.
        const int opened = open("/dev/null", (fd == STDIN_FILENO ? O_RDONLY : O_WRONLY) | O_CLOEXEC);
        if (opened >= 0 && opened != fd) {
            dup3(opened, fd, O_CLOEXEC);
            close(opened);
        }
    }
}

bool standard_output_was_closed() { return output_closed; }

bool standard_output_is_controlling_terminal() {
    // tcgetpgrp succeeds only on the controlling terminal.
    return isatty(STDOUT_FILENO) == 1 && tcgetpgrp(STDOUT_FILENO) != -1;
}

bool is_standard_output_file(const char* path) {
    struct stat out{}, file{};
    if (fstat(STDOUT_FILENO, &out) != 0 || stat(path, &file) != 0) return false;
    if (S_ISCHR(file.st_mode) && file.st_rdev == makedev(1, 3)) return false;  // /dev/null
    return file.st_dev == out.st_dev && file.st_ino == out.st_ino;
}

}  // namespace selk
