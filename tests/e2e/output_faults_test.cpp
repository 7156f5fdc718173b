// The output file under faults, end to end: each case is what a tester did, the status and the
// message the program must give, and the state the file must be in afterwards.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "support/child_process.h"
#include "support/png_image.h"
#include "support/scratch_directory.h"

extern char** environ;

namespace selk {
namespace {

namespace fs = std::filesystem;
using test::child_result;
using test::run_child;

const std::string program = SELK_PROGRAM;
const std::string dynamic_program = SELK_DYNAMIC_PROGRAM;
const std::string refusing_library = SELK_REFUSE_LIBRARY;
const std::string as_nobody = "/usr/bin/setpriv";
const std::vector<std::string> nobody{"--reuid=nobody", "--regid=nogroup", "--clear-groups", "--"};
constexpr const char* old_content = "the old content\n";

std::string read_text(const std::string& path) {
    const auto bytes = test::read_file(path);
    return {bytes.begin(), bytes.end()};
}

void write_text(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

uint32_t read_be32(const std::string& bytes, size_t at) {
    uint32_t value = 0;
    for (size_t k = 0; k < 4; ++k) value = value << 8 | static_cast<uint8_t>(bytes[at + k]);
    return value;
}

// The first PNG inside bytes at or after from: its signature through its IEND chunk; empty when
// there is none.
std::string png_inside(const std::string& bytes, size_t from = 0) {
    const std::string signature("\x89PNG\r\n\x1A\n", 8);
    const size_t start = bytes.find(signature, from);
    if (start == std::string::npos) return {};
    size_t at = start + 8;
    while (at + 12 <= bytes.size()) {
        const uint32_t size = read_be32(bytes, at);
        const std::string type = bytes.substr(at + 4, 4);
        at += 12 + size;
        if (type == "IEND") return at <= bytes.size() ? bytes.substr(start, at - start) : std::string{};
    }
    return {};
}

// The page of May 1993 as the program writes it to a plain new file, checked once to be a PNG.
const std::string& page_png() {
    static const std::string page = [] {
        const fs::path file =
            fs::temp_directory_path() / ("selk-output-faults-" + std::to_string(getpid()) + ".png");
        const child_result run = run_child(program, {"--output=" + file.string(), "9305"});
        EXPECT_EQ(run.exit_status, 0) << run.err;
        std::string bytes = read_text(file);
        fs::remove(file);
        test::indexed_image image;
        std::string error;
        EXPECT_TRUE(test::decode_indexed_png(std::vector<uint8_t>(bytes.begin(), bytes.end()), image, error))
            << error;
        EXPECT_EQ(image.width, 640);
        return bytes;
    }();
    return page;
}

// The phases of 2024 (in the test's own zone) as the program writes them to a plain new file, checked once to
// be a whole iCalendar file.
const std::string& calendar_ics() {
    static const std::string calendar = [] {
        const fs::path file =
            fs::temp_directory_path() / ("selk-output-faults-" + std::to_string(getpid()) + ".ics");
        const child_result run =
            run_child(program, {"--ics=" + file.string(), "--months=12", "--month=2024-01"});
        EXPECT_EQ(run.exit_status, 0) << run.err;
        std::string bytes = read_text(file);
        fs::remove(file);
        EXPECT_TRUE(bytes.starts_with("BEGIN:VCALENDAR\r\n")) << bytes;
        EXPECT_TRUE(bytes.ends_with("END:VCALENDAR\r\n")) << bytes;
        EXPECT_GT(bytes.size(), 4096u) << "larger than the file size limit below";
        return bytes;
    }();
    return calendar;
}

// The two files the program writes by the same road: the page as a PNG, and the phases of a year
// as an iCalendar file. The cases that hold for both are run for both.
struct output_format {
    std::string name;
    std::string option;             // "--output=", "--ics="
    std::vector<std::string> rest;  // the rest of the command line
};

// For gtest's messages: the format's name, not its bytes.
void PrintTo(const output_format& format, std::ostream* os) { *os << format.name; }

const output_format png_format{"png", "--output=", {"9305"}};
const output_format ics_format{"ics", "--ics=", {"--months=12", "--month=2024-01"}};

bool have(const std::string& tool) { return access(tool.c_str(), X_OK) == 0; }

std::vector<std::string> names_in(const std::string& directory) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(directory)) names.push_back(entry.path().filename());
    return names;
}

class OutputFaults : public test::scratch_directory_test {
protected:
    // Runs a shell command line with $0 the program and $1, $2, ... the arguments.
    child_result shell(const std::string& script, const std::vector<std::string>& arguments = {}) {
        std::vector<std::string> all{"-c", script, program};
        all.insert(all.end(), arguments.begin(), arguments.end());
        return run_child("/bin/sh", all);
    }

    // Runs the program as the user nobody, in the scratch directory made writable for everyone.
    child_result program_as_nobody(const std::vector<std::string>& arguments) {
        std::vector<std::string> all = nobody;
        all.push_back(program);
        all.insert(all.end(), arguments.begin(), arguments.end());
        return run_child(as_nobody, all);
    }

    // The names in the scratch directory that are not in expected: temporary files left behind.
    std::vector<std::string> files_besides(std::vector<std::string> expected) const {
        std::vector<std::string> extra = files();
        std::sort(extra.begin(), extra.end());
        std::sort(expected.begin(), expected.end());
        std::vector<std::string> left;
        std::set_difference(extra.begin(), extra.end(), expected.begin(), expected.end(),
                            std::back_inserter(left));
        return left;
    }
};

class OutputFaultsInEachFormat : public OutputFaults, public ::testing::WithParamInterface<output_format> {
protected:
    // The command line that writes the format to file.
    std::vector<std::string> writing(const std::string& file) const {
        std::vector<std::string> arguments{GetParam().option + file};
        arguments.insert(arguments.end(), GetParam().rest.begin(), GetParam().rest.end());
        return arguments;
    }
    // The same as a shell's words after the program, the file a shell word such as "$1".
    std::string writing_in_shell(const std::string& file_word) const {
        std::string words = GetParam().option + file_word;
        for (const std::string& word : GetParam().rest) words += " " + word;
        return words;
    }
    const std::string& expected() const { return GetParam().name == "png" ? page_png() : calendar_ics(); }
    // The file among what a descriptor received from `from` on: the PNG between the console's own
    // bytes; the calendar, which has none around it, as it is.
    std::string inside(const std::string& bytes, size_t from = 0) const {
        return GetParam().name == "png" ? png_inside(bytes, from)
                                        : bytes.substr(std::min(from, bytes.size()));
    }
};

INSTANTIATE_TEST_SUITE_P(Formats, OutputFaultsInEachFormat, ::testing::Values(png_format, ics_format),
                         [](const ::testing::TestParamInfo<output_format>& format) {
                             return format.param.name;
                         });

// 1: a file the user may not write is refused as `>` refuses it. Root may write any file, with
// `>` as with the program: there the file is replaced, its mode kept.
TEST_P(OutputFaultsInEachFormat, AReadOnlyFileIsRefusedAsTheShellRefusesIt) {
    if (!have(as_nobody)) GTEST_SKIP() << "setpriv is missing";
    fs::permissions(directory, fs::perms::all);
    const std::string notes = path("notes.txt");
    write_text(notes, old_content);
    fs::permissions(notes, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);

    std::vector<std::string> shell_as_nobody = nobody;
    shell_as_nobody.insert(shell_as_nobody.end(), {"/bin/sh", "-c", "echo new > \"$0\"", notes});
    EXPECT_NE(run_child(as_nobody, shell_as_nobody).exit_status, 0) << "the shell refuses too";
    const child_result refused = program_as_nobody(writing(notes));
    EXPECT_EQ(refused.exit_status, 2);
    EXPECT_NE(refused.err.find("selk: cannot write '" + notes + "': Permission denied"), std::string::npos)
        << refused.err;
    EXPECT_EQ(read_text(notes), old_content);
    EXPECT_EQ(files(), std::vector<std::string>{"notes.txt"});

    const child_result as_root = run_child(program, writing(notes));
    EXPECT_EQ(as_root.exit_status, 0) << as_root.err;
    EXPECT_EQ(read_text(notes), expected());
    EXPECT_EQ(fs::status(notes).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
}

// 2: a name that stands for an open descriptor is written into as the shell opened it (after what
// is there for >>), never replaced.
TEST_P(OutputFaultsInEachFormat, ADescriptorsNameIsWrittenIntoNotReplaced) {
    const std::string log = path("log.txt");
    fs::create_symlink("/dev/stdout", path("to-stdout"));
    struct descriptor_case {
        std::string name;
        std::string redirection;
    };
    const std::vector<descriptor_case> cases{
        {"/dev/stdout", ">>"},      {"/dev/stderr", "2>>"},    {"/dev/fd/3", "3>>"},
        {"/proc/self/fd/3", "3>>"}, {path("to-stdout"), ">>"}, {"/dev/fd/4", "4>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name + " " + c.redirection);
        write_text(log, old_content);
        struct stat before {};
        ASSERT_EQ(stat(log.c_str(), &before), 0);
        const child_result run = shell(
            "exec \"$0\" " + writing_in_shell("\"$1\"") + " " + c.redirection + "\"$2\"", {c.name, log});
        EXPECT_EQ(run.exit_status, 0) << run.err;
        struct stat after {};
        ASSERT_EQ(stat(log.c_str(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino) << "the log is the same file";
        const std::string content = read_text(log);
        const bool appended = c.redirection.ends_with(">>");
        if (appended) {
            EXPECT_TRUE(content.starts_with(old_content)) << "what was there stays";
        }
        EXPECT_EQ(inside(content, appended ? std::string(old_content).size() : 0), expected());
        // A name of standard output takes the file alone, as "-" does: the console's bytes go to
        // standard error, not into the PNG's stream.
        if (c.redirection == ">>") {
            EXPECT_EQ(content.substr(std::string(old_content).size()), expected());
        }
        EXPECT_TRUE(files_besides({"log.txt", "to-stdout"}).empty());
    }
}

// 2, and "-": standard output is written into; a closed descriptor is an error.
TEST_P(OutputFaultsInEachFormat, StandardOutputAndClosedDescriptors) {
    const child_result to_stdout = run_child(program, writing("-"));
    EXPECT_EQ(to_stdout.exit_status, 0) << to_stdout.err;
    EXPECT_EQ(inside(to_stdout.out), expected());
    EXPECT_TRUE(files().empty());

    for (const std::string name : {"/dev/fd/7", "/proc/self/fd/7"}) {
        const child_result closed = shell("exec \"$0\" " + writing_in_shell("\"$1\"") + " 7>&-", {name});
        EXPECT_EQ(closed.exit_status, 2);
        EXPECT_NE(closed.err.find("cannot write '" + name + "': Bad file descriptor"), std::string::npos)
            << closed.err;
    }
}

// No PNG on a terminal: it would be garbage there, escape sequences included.
TEST_F(OutputFaults, ATerminalIsRefused) {
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    const std::string terminal = ptsname(master);
    for (const std::string& output : std::vector<std::string>{"-", "/dev/stdout", terminal}) {
        SCOPED_TRACE(output);
        // A program that writes to the terminal anyway blocks there: the time limit ends it.
        const child_result run =
            shell("exec timeout 20 \"$0\" --output=\"$1\" 9305 > \"$2\"", {output, terminal});
        EXPECT_EQ(run.exit_status, 2);
        EXPECT_NE(run.err.find("it is a terminal"), std::string::npos) << run.err;
    }
    close(master);
}

// The calendar is text: a terminal is given it, as to `cat`.
TEST_F(OutputFaults, TheCalendarIsWrittenToATerminal) {
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    const std::string terminal = ptsname(master);
    for (const std::string& output : std::vector<std::string>{"-", terminal}) {
        SCOPED_TRACE(output);
        // One month: the calendar fits the terminal's buffer, which nobody reads meanwhile.
        const child_result run =
            shell("exec timeout 20 \"$0\" --ics=\"$1\" --month=2024-01 > \"$2\"", {output, terminal});
        EXPECT_EQ(run.exit_status, 0) << run.err;
        std::string seen;
        char buffer[4096];
        for (pollfd ready{master, POLLIN, 0}; poll(&ready, 1, 100) > 0;) {
            const ssize_t size = read(master, buffer, sizeof buffer);
            if (size <= 0) break;
            seen.append(buffer, static_cast<size_t>(size));
        }
        EXPECT_NE(seen.find("BEGIN:VCALENDAR"), std::string::npos) << seen;
        EXPECT_NE(seen.find("END:VCALENDAR"), std::string::npos) << seen;
    }
    close(master);
}

// A full device: the write fails with the reason, status 2, whether it is named or standard output.
TEST_F(OutputFaults, AFullDeviceIsAFailedWrite) {
    struct full_case {
        std::string script;
        std::string message;
    };
    const std::vector<full_case> cases{
        {"exec \"$0\" --ics=/dev/full 9305", "selk: cannot write '/dev/full': No space left on device\n"},
        {"exec \"$0\" --ics=- 9305 >/dev/full",
         "selk: cannot write the calendar to standard output: No space left on device\n"},
        {"exec \"$0\" --phases 9305 >/dev/full",
         "selk: cannot write the phases to standard output: No space left on device\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        const child_result run = shell(c.script);
        EXPECT_EQ(run.exit_status, 2);
        EXPECT_EQ(run.err, c.message);
    }
    EXPECT_TRUE(files().empty());
}

// 3: a dangling link makes the file it names, and stays a link; a loop of links is an error.
TEST_P(OutputFaultsInEachFormat, ADanglingLinkMakesItsFileAndALoopIsAnError) {
    fs::create_directory(path("pages"));
    fs::create_symlink("pages/may.png", path("dangling"));
    fs::create_symlink("dangling", path("to-dangling"));
    for (const std::string link : {"dangling", "to-dangling"}) {
        SCOPED_TRACE(link);
        fs::remove(path("pages/may.png"));
        const child_result run = run_child(program, writing(path(link)));
        EXPECT_EQ(run.exit_status, 0) << run.err;
        EXPECT_TRUE(fs::is_symlink(path(link)));
        EXPECT_EQ(read_text(path("pages/may.png")), expected());
        EXPECT_EQ(names_in(path("pages")), std::vector<std::string>{"may.png"});
    }

    fs::create_symlink("loop-b", path("loop-a"));
    fs::create_symlink("loop-a", path("loop-b"));
    fs::create_symlink("self", path("self"));
    for (const std::string link : {"loop-a", "self"}) {
        const child_result run = run_child(program, writing(path(link)));
        EXPECT_EQ(run.exit_status, 2);
        EXPECT_NE(run.err.find("cannot write '" + path(link) + "': Too many levels of symbolic links"),
                  std::string::npos)
            << run.err;
        EXPECT_TRUE(fs::is_symlink(path(link)));
    }
    EXPECT_TRUE(files_besides({"pages", "dangling", "to-dangling", "loop-a", "loop-b", "self"}).empty());
}

// 5: a file size limit makes the write fail with a message, not end the program; nothing is left
// and the file is as it was.
TEST_P(OutputFaultsInEachFormat, AFileSizeLimitIsAFailedWrite) {
    for (const bool existing : {false, true}) {
        SCOPED_TRACE(existing ? "over an existing file" : "a new file");
        if (existing) write_text(path("f.png"), old_content);
        const child_result run =
            shell("cd \"$1\" && ulimit -f 4 && exec \"$0\" " + writing_in_shell("f.png"), {directory});
        EXPECT_EQ(run.exit_status, 2);
        EXPECT_NE(run.err.find("selk: cannot write 'f.png': File too large"), std::string::npos) << run.err;
        if (existing) {
            EXPECT_EQ(read_text(path("f.png")), old_content);
            EXPECT_EQ(files(), std::vector<std::string>{"f.png"});
        } else {
            EXPECT_TRUE(files().empty());
        }
    }
}

// 15: names up to the longest a file system allows get a temporary name that fits.
TEST_P(OutputFaultsInEachFormat, TheLongestNamesAreWritten) {
    for (const size_t length : {248u, 251u, 255u}) {
        SCOPED_TRACE(length);
        const std::string name = std::string(length - 4, 'p') + ".png";
        const child_result run = run_child(program, writing(path(name)));
        EXPECT_EQ(run.exit_status, 0) << run.err;
        EXPECT_EQ(read_text(path(name)), expected());
        EXPECT_EQ(files(), std::vector<std::string>{name});
        fs::remove(path(name));
    }
}

// A directory the user may not write, around a file the user may: the file cannot be replaced
// whole, and the message says where the program could not create its file.
TEST_P(OutputFaultsInEachFormat, AnUnwritableDirectoryIsNamed) {
    if (!have(as_nobody)) GTEST_SKIP() << "setpriv is missing";
    const std::string locked = path("locked");
    fs::create_directory(locked);
    const std::string page = locked + "/page.png";
    write_text(page, old_content);
    fs::permissions(page, fs::perms::all);
    fs::permissions(locked, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                fs::perms::others_read | fs::perms::others_exec);
    const child_result run = program_as_nobody(writing(page));
    EXPECT_EQ(run.exit_status, 2);
    EXPECT_NE(
        run.err.find("cannot create a file beside '" + page + "' in '" + locked + "': Permission denied"),
        std::string::npos)
        << run.err;
    EXPECT_EQ(read_text(page), old_content);
    EXPECT_EQ(names_in(locked), std::vector<std::string>{"page.png"});
}

// A file that exists in a directory that takes no new files (/proc): the reason is the
// directory's, not "No such file or directory" for a file that is there.
TEST_F(OutputFaults, ADirectoryThatTakesNoNewFilesIsNamed) {
    if (!fs::is_regular_file("/proc/version")) GTEST_SKIP() << "no /proc/version here";
    const child_result run = run_child(program, {"-o", "/proc/version", "9305"});
    EXPECT_EQ(run.exit_status, 2);
    EXPECT_EQ(run.err.rfind("selk: cannot create a file beside '/proc/version' in '/proc': ", 0), 0u)
        << run.err;
}

// A file mounted on its own place (a single-file bind mount) cannot be renamed over: say so.
// It needs a private mount namespace (root, or a user namespace, and a root directory that is a
// mount point: in a plain chroot unshare cannot make / private) and a bind mount that takes; where
// either is missing the test is skipped with unshare's or mount's own words.
TEST_P(OutputFaultsInEachFormat, ABindMountedFileCannotBeReplaced) {
    if (!have("/usr/bin/unshare")) GTEST_SKIP() << "unshare is missing";
    const child_result probe = run_child("/usr/bin/unshare", {"-m", "/bin/true"});
    if (probe.exit_status != 0) GTEST_SKIP() << "no private mount namespace here: " << probe.err;
    const std::string source = path("source.txt"), mounted = path("mounted.png");
    write_text(source, old_content);
    write_text(mounted, "under the mount\n");
    // 99: the bind mount failed; 98: it did not take (the file does not show the source).
    const child_result run =
        run_child("/usr/bin/unshare",
                  {"-m", "/bin/sh", "-c",
                   "mount --bind \"$1\" \"$2\" || exit 99; cmp -s \"$1\" \"$2\" || exit 98; \"$0\" " +
                       writing_in_shell("\"$2\"") + "; status=$?; cat \"$2\"; exit $status",
                   program, source, mounted});
    if (run.exit_status == 99) GTEST_SKIP() << "cannot bind-mount here: " << run.err;
    if (run.exit_status == 98) GTEST_SKIP() << "a bind mount here does not show at its own path";
    SCOPED_TRACE("status " + std::to_string(run.exit_status) + ", stderr: " + run.err);
    EXPECT_EQ(run.exit_status, 2);
    EXPECT_NE(run.err.find("cannot replace '" + mounted + "': Device or resource busy"), std::string::npos);
    EXPECT_NE(run.err.find(" elsewhere)"), std::string::npos);
    EXPECT_TRUE(run.out.ends_with(old_content)) << "the mounted file is as it was";
    EXPECT_EQ(read_text(source), old_content);
    EXPECT_TRUE(files_besides({"source.txt", "mounted.png"}).empty());
}

// Control bytes in a file name are shown escaped in the message, never sent to the terminal.
TEST_P(OutputFaultsInEachFormat, ControlBytesInTheNameAreEscaped) {
    const std::string name = path("no\x1B[31mdir\a/page\x9B.png");
    const child_result run = run_child(program, writing(name));
    EXPECT_EQ(run.exit_status, 2);
    EXPECT_EQ(run.err.find('\x1B'), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find('\a'), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("no\\x1b[31mdir\\x07/page\\x9b.png': No such file or directory"),
              std::string::npos)
        << run.err;
}

// Memory that cannot be had anywhere in writing the PNG: a message, no file left, the old one kept.
TEST_F(OutputFaults, OutOfMemoryIsACleanFailure) {
#ifdef SELK_SANITIZE
    GTEST_SKIP() << "the sanitizers' allocator cannot be replaced";
#endif
    write_text(path("page.png"), old_content);
    const std::vector<std::string> environment{"LD_PRELOAD=" + refusing_library, "SELK_REFUSE_FROM=65536",
                                               "PATH=/usr/bin:/bin"};
    // The statically linked selk takes no LD_PRELOAD: the display program is the same program
    // linked dynamically.
    const child_result run =
        run_child(dynamic_program, {"--output=" + path("page.png"), "9305"}, environment);
    EXPECT_NE(run.exit_status, 0);
    EXPECT_LT(run.exit_status, 128) << "not ended by a signal (an abort)";
    EXPECT_NE(run.err.find("selk: out of memory"), std::string::npos) << run.err;
    EXPECT_EQ(read_text(path("page.png")), old_content);
    EXPECT_EQ(files(), std::vector<std::string>{"page.png"});
}

// This process's environment, with the sanitizers' leak check at exit turned off. That check
// stops the program with ptrace and waits for the stop PTRACE_ATTACH sends; a SIGCONT from
// outside discards that stop, and the check then waits for it for ever.
std::vector<std::string> environment_without_leak_check() {
    std::vector<std::string> environment;
    std::string asan_options = "detect_leaks=0";
    for (char** variable = environ; *variable != nullptr; ++variable) {
        const std::string_view text(*variable);
        if (text.starts_with("ASAN_OPTIONS="))
            asan_options = std::string(text.substr(std::strlen("ASAN_OPTIONS="))) + ":" + asan_options;
        else
            environment.emplace_back(text);
    }
    environment.push_back("ASAN_OPTIONS=" + asan_options);
    return environment;
}

// Starts the program writing to file, standard streams on /dev/null; the program's environment
// is this process's unless another is given.
pid_t start_program(const std::vector<std::string>& arguments,
                    const std::vector<std::string>* environment = nullptr) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    for (int fd = 0; fd < 3; ++fd) posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", O_RDWR, 0);
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    if (environment != nullptr) {
        for (const std::string& variable : *environment) envp.push_back(const_cast<char*>(variable.c_str()));
        envp.push_back(nullptr);
    }
    pid_t pid = -1;
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(),
                    environment != nullptr ? envp.data() : environ) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// Waits (up to 10 s) until a hidden file appears in the watched directory; false when the
// program ended first.
bool wait_for_temporary_file(int watch, pid_t pid) {
    for (int waited_ms = 0; waited_ms < 10000; waited_ms += 10) {
        pollfd ready{watch, POLLIN, 0};
        if (poll(&ready, 1, 10) > 0) {
            alignas(inotify_event) char events[4096];
            const ssize_t size = read(watch, events, sizeof events);
            for (ssize_t at = 0; at < size;) {
                const auto* event = reinterpret_cast<const inotify_event*>(events + at);
                if (event->len > 0 && event->name[0] == '.') return true;
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
        int status = 0;
        if (waitpid(pid, &status, WNOHANG | WNOWAIT) == pid) return false;
    }
    return false;
}

// Waits for the program to end, for at most a minute; a program that has not ended by then is
// described (its state, signals and where the kernel has it waiting), killed and reaped, and
// false is returned with that description.
bool wait_for_end(pid_t pid, int& status, std::string& hung) {
    for (int waited_ms = 0; waited_ms < 60000; ++waited_ms) {
        const pid_t ended = waitpid(pid, &status, WNOHANG);
        if (ended == pid) return true;
        if (ended < 0) {
            hung = "waitpid failed";
            return false;
        }
        const timespec millisecond{0, 1000000};
        nanosleep(&millisecond, nullptr);
    }
    const std::string proc = "/proc/" + std::to_string(pid);
    std::string state;
    std::ifstream status_file(proc + "/status");
    for (std::string line; std::getline(status_file, line);)
        if (line.starts_with("State") || line.starts_with("Sig") || line.starts_with("ShdPnd"))
            state += line + "; ";
    hung = "still running after a minute: " + state + "waiting in " + read_text(proc + "/wchan");
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return false;
}

// 4: SIGINT, SIGTERM, SIGHUP and SIGQUIT at random moments of a run, and (every tenth round) the
// moment the temporary file appears (the program is stopped there, given the signal and let go
// on). The program ends as interrupted (or, when the signal came too late to matter, writes its
// page); the file is the old one or the whole new page, and no temporary file is ever left.
TEST_P(OutputFaultsInEachFormat, SignalsAtRandomMomentsLeaveNoTemporaryFile) {
    constexpr int rounds = 300;
    const rlimit no_core{0, 0};
    setrlimit(RLIMIT_CORE, &no_core);
    const std::string file = path("page.png");
    const int watch = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    ASSERT_GE(watch, 0);
    ASSERT_GE(inotify_add_watch(watch, directory.c_str(), IN_CREATE), 0);

    // How long a run takes here, so that the random signals land all along it.
    const auto started = std::chrono::steady_clock::now();
    ASSERT_EQ(run_child(program, writing(file)).exit_status, 0);
    const auto run_us =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started)
            .count();

    const std::vector<std::string> stopped_run_environment = environment_without_leak_check();
    std::mt19937 random(20240501);
    const std::array<int, 4> signals{SIGINT, SIGTERM, SIGHUP, SIGQUIT};
    int interrupted = 0, caught_writing = 0;
    for (int round = 0; round < rounds; ++round) {
        write_text(file, old_content);
        const int signal_number = signals[random() % signals.size()];
        const bool at_temporary_file = round % 10 == 0;
        const long delay_us = static_cast<long>(random() % static_cast<unsigned long>(run_us * 3 / 2 + 1));
        SCOPED_TRACE("round " + std::to_string(round) + ": signal " + std::to_string(signal_number) +
                     (at_temporary_file ? " when the temporary file appears"
                                        : " after " + std::to_string(delay_us) + " us"));
        char drained[4096];
        while (read(watch, drained, sizeof drained) > 0) {
        }

        // A stopped and continued program that was already at its end may be in the leak check.
        const pid_t pid = start_program(writing(file), at_temporary_file ? &stopped_run_environment : nullptr);
        ASSERT_GT(pid, 0);
        if (at_temporary_file) {
            if (wait_for_temporary_file(watch, pid)) {
                kill(pid, SIGSTOP);
                kill(pid, signal_number);
                kill(pid, SIGCONT);
                ++caught_writing;
            }
        } else {
            const timespec delay{0, delay_us * 1000};
            nanosleep(&delay, nullptr);
            kill(pid, signal_number);
        }
        int status = 0;
        std::string hung;
        ASSERT_TRUE(wait_for_end(pid, status, hung)) << hung;

        if (WIFSIGNALED(status)) {
            ++interrupted;
            EXPECT_EQ(WTERMSIG(status), signal_number);
        } else {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
        }
        const std::string content = read_text(file);
        EXPECT_TRUE(content == old_content || content == expected()) << "a half-written file";
        const auto left = files_besides({"page.png"});
        ASSERT_TRUE(left.empty()) << "left behind: " << left.front();
    }
    close(watch);
    std::printf("%d of %d runs ended by their signal, %d signalled while the temporary file was there\n",
                interrupted, rounds, caught_writing);
    EXPECT_GT(interrupted, 0);
    EXPECT_GT(caught_writing, 0);
}

}  // namespace
}  // namespace selk
