// Where the PNG goes and how it gets there, with the promises a shell's `>` keeps and one more:
// a regular file is never left half written.
//
//   "-"                     standard output, written into as it is
//   a name for one of the program's open descriptors (/dev/stdout, /dev/stderr, /dev/fd/N,
//   /proc/self/fd/N, or a link to one of them)
//                           that descriptor, written into as the shell opened it (after what is
//                           there for `>>`); never replaced
//   a pipe, a device, a socket
//                           opened and written into
//   a regular file, or a name that does not exist yet
//                           a temporary file beside it, renamed over it when complete: FILE is
//                           either the whole new page or as it was. Through a symbolic link the
//                           file it names is replaced or created, and the link stays. The file
//                           keeps its permission bits (and its owner, where the program may set
//                           it); a new one gets 0666 less the umask
//
// An existing file the program may not write is refused as `>` refuses it (permission bits, a
// read-only file system, an immutable file). No PNG is written to a terminal; text may be. Every
// message names the file as it was given, its control bytes escaped.
#pragma once

#include <sys/types.h>

#include <csignal>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace selk {

enum class output_kind {
    standard_output,  // "-"
    descriptor,       // a name for an open descriptor of the program
    in_place,         // a pipe, a device or a socket
    replace,          // a regular file, new or existing
};

// What is written: its name in messages ("the PNG"), and whether it is text, which a terminal
// may be given.
struct output_content {
    const char* name;
    bool text;
};

inline constexpr output_content png_content{"PNG", false};
inline constexpr output_content calendar_content{"calendar", true};

struct output_plan {
    std::string path;  // as given
    output_content content = png_content;
    output_kind kind = output_kind::replace;
    int descriptor = -1;  // standard_output and descriptor
    std::string target;   // replace: the file to replace or create (through links)
    bool target_exists = false;
    mode_t mode = 0;  // replace: the permission bits the file gets
    uid_t owner = 0;  // replace, an existing file: its owner and group, kept where allowed
    gid_t group = 0;
};

// Works out where path leads and whether the program may write there. False with a message
// when it may not (no such directory, a directory, a loop of links, no permission, a closed
// descriptor, a terminal for what is not text).
bool plan_output(const std::string& path, output_plan& plan, std::string& error,
                 const output_content& content = png_content);

// An output being written. interrupted, when set, is looked at whenever a wait (opening a pipe,
// writing to it) is cut short by a signal: non-zero ends the wait with a failure. An output
// that goes out of scope unfinished is abandoned (its temporary file removed).
struct output_file {
    int fd = -1;
    bool owns_fd = false;
    std::string temporary;  // the temporary file, while it exists
    const volatile std::sig_atomic_t* interrupted = nullptr;

    output_file() = default;
    output_file(const output_file&) = delete;
    output_file& operator=(const output_file&) = delete;
    ~output_file();
};

// Opens what the plan names: the temporary file for a regular file.
bool begin_output(const output_plan& plan, output_file& file, std::string& error);

bool write_output(const output_plan& plan, output_file& file, const uint8_t* bytes, size_t size,
                  std::string& error);

// Completes the output: the temporary file gets its mode and takes FILE's place. On failure the
// temporary file is gone and FILE is as it was.
bool finish_output(const output_plan& plan, output_file& file, std::string& error);

// Closes the output without completing it; removes the temporary file. Safe to call twice.
void abandon_output(output_file& file);

// A file name as a message shows it: quoted, control bytes and bytes that are not UTF-8 as \xNN.
std::string quoted_file_name(std::string_view name);

}  // namespace selk
