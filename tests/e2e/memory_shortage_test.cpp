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
    // Each command line with the status it ends with when memory is enough.
    const std::vector<std::pair<std::vector<std::string>, int> > command_lines{
        {{"-o", file, "9305"}, 0},
        {{"-o", file, "--months=12", "--month=2026-01"}, 0},
        {{"--help"}, 0},
        {{"/?"}, 0},
        {{"-o", file, "--browse"}, 2},  // refused before any page
    };
    // Near the lowest limit at which the dynamic loader can map the program and its libraries
    // (far below it the loader itself crashes).
    int start_kib = 1024;
    for (;;) {
        const int status = run_with_limit(start_kib, {"--version"}).exit_status;
        if ((status != 127 && status < 128) || start_kib > 256 * 1024) break;
        start_kib += 256;
    }
    start_kib = std::max(1024, start_kib - 512);
    for (const auto& [arguments, status] : command_lines) {
        SCOPED_TRACE(arguments.back());
        int shortages = 0, successes = 0;
        for (int i = 0; i < limits_tried && successes < 8; ++i) {
            const int limit = start_kib + i * limit_step_kib;
            const child_result run = run_with_limit(limit, arguments);
            if (run.exit_status == 127) continue;  // the dynamic loader could not start the program
            SCOPED_TRACE("ulimit -v " + std::to_string(limit));
            ASSERT_LT(run.exit_status, 128) << run.err;
            if (run.exit_status == status) {
                ++successes;
            } else {
                EXPECT_EQ(run.exit_status, 1) << run.err;
                EXPECT_TRUE(reports_shortage(run)) << run.err;
                ++shortages;
            }
        }
        EXPECT_GT(successes, 0) << "no limit tried was enough";
        EXPECT_GT(shortages, 0) << "no limit tried was short";
    }
#endif
}

}  // namespace
}  // namespace selk
