// The program under a virtual memory limit just above what it needs to start: whatever runs
// short, the run ends with status 0 or with status 1 and a message, never with an abort.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/scratch_directory.h"

namespace selk {
namespace {

using test::child_result;
using test::run_child;

const std::string program = SELK_PROGRAM;
constexpr int limit_step_kib = 16;
constexpr int limits_tried = 400;

class MemoryShortage : public test::scratch_directory_test {};

#ifndef SELK_SANITIZED
child_result run_with_limit(int limit_kib, const std::vector<std::string>& arguments) {
    std::vector<std::string> all{"-c", "ulimit -v " + std::to_string(limit_kib) + " && exec \"$0\" \"$@\"",
                                 program};
    all.insert(all.end(), arguments.begin(), arguments.end());
    return run_child("/bin/sh", all, {"LC_ALL=C.UTF-8", "PATH=/usr/bin:/bin"});
}

bool reports_shortage(const child_result& run) {
    return run.err.find("out of memory") != std::string::npos ||
           run.err.find("insufficient memory") != std::string::npos ||
           run.out.find("\uFF92\uFF93\uFF98\uFF8C\uFF7F\uFF78") !=
               std::string::npos;  // the page's own message
}

#endif

TEST_F(MemoryShortage, EveryLimitEndsWithAStatusAndAMessageNeverAnAbort) {
#ifdef SELK_SANITIZED
    GTEST_SKIP() << "the sanitizers reserve more address space than any limit here leaves";
#else
    const std::string file = path("page.png");
    struct command_line_case {
        std::vector<std::string> arguments;
        int status;           // what it ends with when memory is enough
        bool can_run_short;   // needs memory beyond the program's start-up
    };
    const std::vector<command_line_case> command_lines{
        {{"-o", file, "9305"}, 0, true},
        {{"-o", file, "--months=12", "--month=2026-01"}, 0, true},
        {{"--help"}, 0, false},
        {{"/?"}, 0, false},
        {{"-o", file, "--browse"}, 2, false},  // refused before any page
    };
    // From the lowest limit at which the program starts: below it the kernel cannot map the
    // program (execve fails after the old program is gone, SIGSEGV), the dynamic loader cannot
    // map a library (status 127), or the C library's own start-up cannot have its first memory
    // (a static glibc then ends with status 127 or SIGSEGV before main). Above it the
    // texts need nothing more; a page does.
    int start_kib = 1024;
    for (; start_kib <= 256 * 1024; start_kib += limit_step_kib) {
        const child_result run = run_with_limit(start_kib, {"--version"});
        if (run.exit_status == 0 && run.out.starts_with("selk ")) break;
    }
    for (const command_line_case& c : command_lines) {
        SCOPED_TRACE(c.arguments.back());
        int shortages = 0, successes = 0;
        for (int i = 0; i < limits_tried && successes < 8; ++i) {
            const int limit = start_kib + i * limit_step_kib;
            const child_result run = run_with_limit(limit, c.arguments);
            SCOPED_TRACE("ulimit -v " + std::to_string(limit));
            ASSERT_LT(run.exit_status, 128) << run.err;
            if (run.exit_status == c.status) {
                ++successes;
            } else {
                EXPECT_EQ(run.exit_status, 1) << run.err;
                EXPECT_TRUE(reports_shortage(run)) << run.err;
                ++shortages;
            }
        }
        EXPECT_GT(successes, 0) << "no limit tried was enough";
        if (c.can_run_short) {
            EXPECT_GT(shortages, 0) << "no limit tried was short";
        }
    }
#endif
}

}  // namespace
}  // namespace selk
