// A signal the program was started ignoring (nohup, a background job, a parent that ignores
// it) stays ignored: the run goes on and writes its whole file. Not ignored, the same signal ends
// it. The run is held still at a full pipe, so that every signal arrives in the middle of it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "support/child_process.h"

namespace selk {
namespace {

const std::string program = SELK_PROGRAM;
// A poster of twelve pages at scale 2: about 130 KB, twice what a pipe holds.
const std::vector<std::string> poster_to_standard_output = {"--months=12", "--scale=2", "--month=1993-01",
                                                            "-o", "-"};

struct held_run {
    pid_t pid = -1;
    int output = -1;  // the pipe's reading end
};

// Starts the poster writing into a pipe that is not read, with the given signals ignored, and
// waits (up to 10 s) until the pipe is full.
held_run start_held_run(const std::vector<int>& ignored) {
    int pipe_ends[2];
    if (pipe2(pipe_ends, O_CLOEXEC) != 0) return {};
    const pid_t pid = fork();
    if (pid == 0) {
        for (const int number : ignored) signal(number, SIG_IGN);
        dup2(pipe_ends[1], STDOUT_FILENO);
        const int null = open("/dev/null", O_RDWR);
        dup2(null, STDIN_FILENO);
        dup2(null, STDERR_FILENO);
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const std::string& argument : poster_to_standard_output)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    close(pipe_ends[1]);
    const int capacity = fcntl(pipe_ends[0], F_GETPIPE_SZ);
    for (int waited_ms = 0; waited_ms < 10000; ++waited_ms) {
        int waiting = 0;
        if (ioctl(pipe_ends[0], FIONREAD, &waiting) == 0 && waiting >= capacity) break;
        const timespec millisecond{0, 1000000};
        nanosleep(&millisecond, nullptr);
    }
    return {pid, pipe_ends[0]};
}

// Reads the pipe to its end and waits for the program; its bytes and its wait status.
std::string drain_and_wait(const held_run& run, int& status) {
    std::string bytes;
    char piece[65536];
    for (ssize_t got; (got = read(run.output, piece, sizeof piece)) != 0;) {
        if (got > 0) bytes.append(piece, static_cast<size_t>(got));
    }
    close(run.output);
    waitpid(run.pid, &status, 0);
    return bytes;
}

TEST(IgnoredSignals, StayIgnoredAndTheWholeFileIsWritten) {
    const test::child_result reference = test::run_child(program, poster_to_standard_output);
    ASSERT_EQ(reference.exit_status, 0) << reference.err;
    ASSERT_GT(reference.out.size(), 100000u);

    // The terminal's, kill's, a pipe's and a timer's, and a real-time one.
    const std::vector<int> signals = {SIGHUP, SIGINT, SIGTERM, SIGQUIT, SIGUSR1, SIGPIPE, SIGALRM, SIGRTMIN + 1};
    for (const int number : signals) {
        SCOPED_TRACE("signal " + std::to_string(number));
        const held_run run = start_held_run(signals);
        ASSERT_GT(run.pid, 0);
        kill(run.pid, number);
        const timespec settle{0, 100 * 1000000};
        nanosleep(&settle, nullptr);
        int status = 0;
        EXPECT_EQ(waitpid(run.pid, &status, WNOHANG), 0) << "ended while its signal was ignored";
        const std::string bytes = drain_and_wait(run, status);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
        EXPECT_TRUE(bytes == reference.out) << bytes.size() << " bytes of " << reference.out.size();
    }
}

TEST(IgnoredSignals, NotIgnoredTheSameSignalEndsTheHeldRun) {
    for (const int number : {SIGHUP, SIGTERM, SIGRTMIN + 1}) {
        SCOPED_TRACE("signal " + std::to_string(number));
        const held_run run = start_held_run({});
        ASSERT_GT(run.pid, 0);
        kill(run.pid, number);
        int status = 0;
        drain_and_wait(run, status);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == number) << "status " << status;
    }
}

}  // namespace
}  // namespace selk
