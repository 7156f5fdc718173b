/*
 * Runs the tmux command as a child and turns the one line it prints into a tmux_answers. ask_tmux
 * puts the child's output on a pipe, collects it until end of file, the deadline, a stop signal or
 * a size limit, reaps the child and passes the text to read_tmux_answer. Every failure on the way
 * gives the same default tmux_answers, so a tmux that cannot be started and one that is too slow
 * look alike.
 */
#include "backends/terminal/tmux_query.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "backends/terminal/terminal_session.h"

extern char** environ;

namespace selk::terminal {
namespace {

constexpr const char* answer_format =
    "#{allow-passthrough}|#{client_termname}|#{client_termfeatures}|#{client_termtype}";
constexpr int poll_step_ms = 20;  // how often a stop signal is looked for while tmux answers

// Monotonic, so setting the system clock neither shortens nor stretches a deadline.
long long now_ms() {
    struct timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

}  // namespace

tmux_answers read_tmux_answer(const std::string& line) {
    tmux_answers answers;
    std::vector<std::string> fields{""};
    for (const char c : line) {
        if (c == '\n' || c == '\r') break;
        // The fourth field takes the rest of the line, bars included: "on|a|b|c|d" gives "on",
        // "a", "b" and "c|d".
        if (c == '|' && fields.size() < 4) {
            fields.emplace_back();
        } else {
            fields.back() += c;
        }
    }
    if (fields.size() < 4) return answers;
    answers.answered = true;
    answers.passthrough = fields[0] == "1" || fields[0] == "on" || fields[0] == "all";
    answers.client_term = fields[1];
    answers.features = fields[2];
    answers.client_type = fields[3];
    return answers;
}

tmux_answers ask_tmux(int timeout_ms) {
    int out[2] = {-1, -1};
    // Close-on-exec keeps both pipe ends out of the child; the copy that dup2 makes on descriptor
    // 1 does not inherit the flag and stays open.
    if (pipe2(out, O_CLOEXEC) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    // The child starts with no signal blocked and the stop signals at their default.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);

    const char* pane = std::getenv("TMUX_PANE");
    std::vector<const char*> arguments = {"tmux", "display-message", "-p"};
    if (pane != nullptr && *pane != '\0') {
        arguments.push_back("-t");
        arguments.push_back(pane);
    }
    arguments.push_back(answer_format);
    arguments.push_back(nullptr);
    pid_t child = -1;
    const int spawned = posix_spawnp(&child, "tmux", &actions, &attributes,
                                     const_cast<char* const*>(arguments.data()), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    ::close(out[1]);
    if (spawned != 0) {
        ::close(out[0]);
        return {};
    }

    std::string line;
    const long long deadline = now_ms() + timeout_ms;
    bool ended = false;
    // Leaving the loop by stop, deadline or size keeps ended false, which discards whatever was
    // read.
    while (!ended && !stop_requested() && line.size() < 4096) {
        const long long left = deadline - now_ms();
        if (left <= 0) break;
        pollfd watched{out[0], POLLIN, 0};
        // With 50 ms left this waits 20, with 7 left it waits 7.
        const int ready = poll(&watched, 1, static_cast<int>(std::min<long long>(left, poll_step_ms)));
        if (ready < 0 && errno != EINTR) break;
        if (ready <= 0) continue;
        char bytes[256];
        const ssize_t got = read(out[0], bytes, sizeof bytes);
        if (got > 0) {
            line.append(bytes, static_cast<std::size_t>(got));
        } else if (got == 0 || errno != EINTR) {
            ended = true;
        }
    }
    ::close(out[0]);
    // Killed first, or waitpid could wait on a hanging tmux; the child is not yet reaped, so its
    // number cannot belong to another process.
    if (!ended) kill(child, SIGKILL);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (!ended || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
    return read_tmux_answer(line);
}

}  // namespace selk::terminal
