#include "output/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "process/message_text.h"

namespace selk {
namespace {

constexpr int max_link_hops = 40;       // as the kernel follows them
constexpr size_t max_name_bytes = 255;  // NAME_MAX of the common file systems

std::string cannot_write(const output_plan& plan, int error_number) {
    if (plan.kind == output_kind::standard_output)
        return std::string("cannot write the ") + plan.content.name +
               " to standard output: " + std::strerror(error_number);
    return "cannot write " + quoted_file_name(plan.path) + ": " + std::strerror(error_number);
}

std::string cannot_write(const std::string& path, int error_number) {
    return "cannot write " + quoted_file_name(path) + ": " + std::strerror(error_number);
}

std::string directory_of(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string name_of(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool same_file(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Whether directory is where the kernel lists this process's open descriptors (/proc/self/fd,
// also reached as /dev/fd, /proc/PID/fd, /proc/thread-self/fd).
bool is_descriptor_directory(const std::string& directory) {
    struct stat seen {};
    if (stat(directory.c_str(), &seen) != 0 || !S_ISDIR(seen.st_mode)) return false;
    for (const char* own : {"/proc/self/fd", "/proc/thread-self/fd"}) {
        struct stat listed {};
        if (stat(own, &listed) == 0 && same_file(seen, listed)) return true;
    }
    return false;
}

// The descriptor number a name in the descriptor directory stands for; -1 when it is not one.
int descriptor_number(const std::string& name) {
    if (name.empty() || name.size() > 9) return -1;
    int number = 0;
    for (const char c : name) {
        if (c < '0' || c > '9') return -1;
        number = number * 10 + (c - '0');
    }
    return number;
}

// The mode open(2) gives a new file made with 0666: what the umask leaves.
mode_t new_file_mode() {
    const mode_t mask = umask(0);
    umask(mask);
    return static_cast<mode_t>(0666 & ~mask);
}

bool plan_descriptor(const output_plan& plan, int number, std::string& error) {
    const int flags = fcntl(number, F_GETFL);
    if (flags < 0 || (flags & O_ACCMODE) == O_RDONLY) {
        error = cannot_write(plan, EBADF);
        return false;
    }
    if (!plan.content.text && isatty(number)) {
        error = plan.kind == output_kind::standard_output
                    ? std::string("will not write the ") + plan.content.name +
                          " to standard output: it is a terminal (redirect it to a file or a pipe)"
                    : std::string("will not write the ") + plan.content.name + " to " +
                          quoted_file_name(plan.path) + ": it is a terminal";
        return false;
    }
    return true;
}

std::string cannot_create_beside(const output_plan& plan, int error_number) {
    return "cannot create a file beside " + quoted_file_name(plan.path) + " in " +
           quoted_file_name(directory_of(plan.target)) + ": " + std::strerror(error_number);
}

// Whether the temporary file can be made beside the target: its directory is there and the
// program may add to it.
bool plan_directory(const output_plan& plan, std::string& error) {
    if (faccessat(AT_FDCWD, directory_of(plan.target).c_str(), W_OK | X_OK, AT_EACCESS) == 0) return true;
    const int error_number = errno;
    error = error_number == EACCES || error_number == EPERM ? cannot_create_beside(plan, error_number)
                                                            : cannot_write(plan, error_number);
    return false;
}

// Waits out signals unless told to stop: true to try again.
bool retry_after(int error_number, const output_file& file) {
    return error_number == EINTR && (file.interrupted == nullptr || *file.interrupted == 0);
}

// A temporary name beside target, as short as the file system needs: ".NAME.XXXXXX", the name cut
// so that the whole stays within 255 bytes.
std::string temporary_template(const std::string& target) {
    const std::string name = name_of(target);
    const size_t room = max_name_bytes - std::strlen("..XXXXXX");
    std::string temporary = target.substr(0, target.size() - name.size());
    temporary += '.';
    temporary.append(name, 0, std::min(name.size(), room));
    temporary += ".XXXXXX";
    return temporary;
}

}  // namespace

std::string quoted_file_name(std::string_view name) { return "'" + escaped(name) + "'"; }

bool plan_output(const std::string& path, output_plan& plan, std::string& error,
                 const output_content& content) {
    plan = output_plan{};
    plan.path = path;
    plan.content = content;
    if (path.empty()) {
        error = "no output file named";
        return false;
    }
    if (path == "-") {
        plan.kind = output_kind::standard_output;
        plan.descriptor = STDOUT_FILENO;
        return plan_descriptor(plan, STDOUT_FILENO, error);
    }

    // Follows the name's own symbolic links one at a time (the directories on the way the kernel
    // follows), to tell a descriptor's name from a file's and a missing link target from a loop.
    std::string current = path;
    for (int hop = 0; hop <= max_link_hops; ++hop) {
        struct stat seen {};
        if (lstat(current.c_str(), &seen) != 0) {
            const int error_number = errno;
            if (error_number == ENOENT && is_descriptor_directory(directory_of(current))) {
                plan.kind = output_kind::descriptor;
                error = cannot_write(plan, EBADF);
                return false;
            }
            if (error_number != ENOENT) {
                error = cannot_write(path, error_number);
                return false;
            }
            // A new file, or the file a dangling link names: made where the link points.
            plan.kind = output_kind::replace;
            plan.target = current;
            plan.target_exists = false;
            plan.mode = new_file_mode();
            return plan_directory(plan, error);
        }
        if (S_ISLNK(seen.st_mode)) {
            if (is_descriptor_directory(directory_of(current))) {
                const int number = descriptor_number(name_of(current));
                if (number >= 0) {
                    plan.kind = output_kind::descriptor;
                    plan.descriptor = number;
                    return plan_descriptor(plan, number, error);
                }
            }
            std::string link(PATH_MAX, '\0');
            const ssize_t length = readlink(current.c_str(), link.data(), link.size());
            if (length < 0) {
                error = cannot_write(path, errno);
                return false;
            }
            link.resize(static_cast<size_t>(length));
            if (link.empty()) {
                error = cannot_write(path, ENOENT);
                return false;
            }
            current = link.front() == '/' ? link : directory_of(current) + "/" + link;
            continue;
        }
        if (S_ISDIR(seen.st_mode)) {
            error = cannot_write(path, EISDIR);
            return false;
        }
        if (!S_ISREG(seen.st_mode)) {
            plan.kind = output_kind::in_place;
            return true;
        }
        // What `>` would refuse is refused: the rename would otherwise replace a file the user
        // may not write.
        if (faccessat(AT_FDCWD, current.c_str(), W_OK, AT_EACCESS) != 0) {
            error = cannot_write(path, errno);
            return false;
        }
        plan.kind = output_kind::replace;
        plan.target = current;
        plan.target_exists = true;
        plan.mode = seen.st_mode & 0777;
        plan.owner = seen.st_uid;
        plan.group = seen.st_gid;
        return plan_directory(plan, error);
    }
    error = cannot_write(path, ELOOP);
    return false;
}

bool begin_output(const output_plan& plan, output_file& file, std::string& error) {
    abandon_output(file);
    switch (plan.kind) {
        case output_kind::standard_output:
        case output_kind::descriptor:
            file.fd = plan.descriptor;
            file.owns_fd = false;
            return true;
        case output_kind::in_place: {
            int fd = -1;
            do {
                fd = open(plan.path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
            } while (fd < 0 && retry_after(errno, file));
            if (fd < 0) {
                error = cannot_write(plan, errno);
                return false;
            }
            file.fd = fd;
            file.owns_fd = true;
            if (!plan.content.text && isatty(fd)) {
                abandon_output(file);
                error = std::string("will not write the ") + plan.content.name + " to " +
                        quoted_file_name(plan.path) + ": it is a terminal";
                return false;
            }
            return true;
        }
        case output_kind::replace:
            break;
    }
    std::string temporary = temporary_template(plan.target);
    int fd = mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0 && errno == ENAMETOOLONG) {
        // A file system with shorter names than most: the shortest name that still says whose.
        temporary = plan.target.substr(0, plan.target.size() - name_of(plan.target).size()) + ".selk.XXXXXX";
        fd = mkostemp(temporary.data(), O_CLOEXEC);
    }
    if (fd < 0) {
        // Every reason here is the directory's: the file itself may well be there (/proc/version).
        error = cannot_create_beside(plan, errno);
        return false;
    }
    file.fd = fd;
    file.owns_fd = true;
    file.temporary = std::move(temporary);
    return true;
}

bool write_output(const output_plan& plan, output_file& file, const uint8_t* bytes, size_t size,
                  std::string& error) {
    size_t written = 0;
    while (written < size) {
        const ssize_t n = write(file.fd, bytes + written, size - written);
        if (n < 0 && retry_after(errno, file)) continue;
        if (n <= 0) {
            error = cannot_write(plan, n == 0 ? EIO : errno);
            return false;
        }
        written += static_cast<size_t>(n);
    }
    return true;
}

bool finish_output(const output_plan& plan, output_file& file, std::string& error) {
    if (plan.kind != output_kind::replace) {
        const bool owned = file.owns_fd;
        const int fd = file.fd;
        file.fd = -1;
        file.owns_fd = false;
        if (owned && close(fd) != 0 && errno != EINTR) {
            error = cannot_write(plan, errno);
            return false;
        }
        return true;
    }
    auto fail = [&](std::string message) {
        abandon_output(file);
        error = std::move(message);
        return false;
    };
    // The owner and group stay where the program may set them (as root; the group when it is
    // one of the program's own); otherwise the new file is the program's.
    if (plan.target_exists && (plan.owner != geteuid() || plan.group != getegid()) &&
        fchown(file.fd, plan.owner, plan.group) != 0)
        (void)!fchown(file.fd, static_cast<uid_t>(-1), plan.group);
    if (fchmod(file.fd, plan.mode) != 0) return fail(cannot_write(plan, errno));
    const int fd = file.fd;
    file.fd = -1;
    file.owns_fd = false;
    // A full disk or a quota can first show here, on some file systems.
    if (close(fd) != 0 && errno != EINTR) return fail(cannot_write(plan, errno));
    if (rename(file.temporary.c_str(), plan.target.c_str()) != 0) {
        const int error_number = errno;
        if (error_number == EBUSY)
            return fail("cannot replace " + quoted_file_name(plan.path) + ": " + std::strerror(error_number) +
                        " (a file mounted on its own place cannot be replaced; write the " +
                        (plan.content.text ? "file" : "page") + " elsewhere)");
        return fail(cannot_write(plan, error_number));
    }
    file.temporary.clear();
    return true;
}

output_file::~output_file() { abandon_output(*this); }

void abandon_output(output_file& file) {
    if (file.owns_fd && file.fd >= 0) close(file.fd);
    file.fd = -1;
    file.owns_fd = false;
    if (!file.temporary.empty()) {
        unlink(file.temporary.c_str());
        file.temporary.clear();
    }
}

}  // namespace selk
