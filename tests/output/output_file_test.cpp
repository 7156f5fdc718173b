// Where output_file.h sends a PNG, in this process: the plan for each kind of name, and how a
// name is shown in a message.
#include "output/output_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/scratch_directory.h"

namespace selk {
namespace {

namespace fs = std::filesystem;

// Checks the quoted form of a file name against exact strings, then the output plan against real
// files, links and a fifo. The two OutputPlan tests first set up names in a scratch directory,
// because the plan depends on what is on disk, and then walk a table of cases. The fixture's two
// helpers each make one plan_output call and check its result, one expecting success and the other
// failure, so the loops compare only the plan or the message.
TEST(QuotedFileName, ControlBytesAndBrokenUtf8AreEscaped) {
    struct name_case {
        std::string name, shown;
    };
    // The C1 case is split into two literals because a hex escape takes every hex digit after it,
    // so the 2 of "2J" would join \x9B. The NUL case gives its length, 3 + 1 + 4 = 8, since a
    // plain literal would end at the NUL.
    const std::vector<name_case> cases{
        {"page.png", "'page.png'"},
        {"a\x1B[31mb", "'a\\x1b[31mb'"},
        {"tab\tline\n", "'tab\\x09line\\x0a'"},
        {"del\x7F", "'del\\x7f'"},
        {"\xE6\x9C\x88 m\xC3\xBCnd.png", "'\xE6\x9C\x88 m\xC3\xBCnd.png'"},  // UTF-8 stays
        {"csi\xC2\x9B"
         "2J",
         "'csi\\xc2\\x9b2J'"},  // a C1 control in UTF-8
        {"lone\x9B", "'lone\\x9b'"},
        {"cut\xE6\x9C", "'cut\\xe6\\x9c'"},
        {"\xFF\xFE", "'\\xff\\xfe'"},
        {std::string("nul\0here", 8), "'nul\\x00here'"},
        // The same strict UTF-8 as every message: no overlong forms, no surrogates.
        {"over\xC0\xAFlong", "'over\\xc0\\xaflong'"},
        {"sur\xED\xA0\x80", "'sur\\xed\\xa0\\x80'"},
    };
    for (const auto& c : cases) EXPECT_EQ(quoted_file_name(c.name), c.shown);
}

class OutputPlan : public test::scratch_directory_test {
protected:
    // A failed expectation does not stop the test: the path and error are reported and the plan is
    // returned as plan_output left it.
    output_plan plan_for(const std::string& path) {
        output_plan plan;
        std::string error;
        EXPECT_TRUE(plan_output(path, plan, error)) << path << ": " << error;
        return plan;
    }
    std::string refusal_for(const std::string& path) {
        output_plan plan;
        std::string error;
        EXPECT_FALSE(plan_output(path, plan, error)) << path;
        return error;
    }
};

TEST_F(OutputPlan, EachKindOfName) {
    const std::string file = path("page.png");
    { std::ofstream(file) << "old"; }
    // Relative link targets are resolved from the directory holding the link, so bare names stay
    // inside the scratch directory.
    fs::create_symlink("page.png", path("link"));
    fs::create_symlink("link", path("link-to-link"));
    fs::create_symlink("missing.png", path("dangling"));
    ASSERT_EQ(mkfifo(path("fifo").c_str(), 0600), 0);
    // Kept open until the loop is done, because the /proc/self/fd and /dev/fd cases need a live
    // descriptor number.
    const int fd = open(path("descriptor").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);

    struct plan_case {
        std::string path;
        output_kind kind;
        std::string target;  // for replace
        bool exists;
    };
    // A replace case expects the end of the link chain: link-to-link goes through link to
    // page.png, which exists, while dangling gives missing.png, which does not.
    const std::vector<plan_case> cases{
        {file, output_kind::replace, file, true},
        {path("new.png"), output_kind::replace, path("new.png"), false},
        {path("link"), output_kind::replace, path("page.png"), true},
        {path("link-to-link"), output_kind::replace, path("page.png"), true},
        {path("dangling"), output_kind::replace, path("missing.png"), false},
        {path("fifo"), output_kind::in_place, "", false},
        {"/dev/null", output_kind::in_place, "", false},
        {"/proc/self/fd/" + std::to_string(fd), output_kind::descriptor, "", false},
        {"/dev/fd/" + std::to_string(fd), output_kind::descriptor, "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const output_plan plan = plan_for(c.path);
        EXPECT_EQ(plan.kind, c.kind);
        if (c.kind == output_kind::replace) {
            // The weak form also accepts a path whose last part does not exist, as for new.png and
            // missing.png.
            EXPECT_EQ(fs::weakly_canonical(plan.target), fs::weakly_canonical(c.target));
            EXPECT_EQ(plan.target_exists, c.exists);
        }
        if (c.kind == output_kind::descriptor) {
            EXPECT_EQ(plan.descriptor, fd);
        }
    }
    close(fd);
}

TEST_F(OutputPlan, RefusalsSayWhy) {
    fs::create_directory(path("dir"));
    // Each link names the other, so following either one never reaches a file.
    fs::create_symlink("loop-b", path("loop-a"));
    fs::create_symlink("loop-a", path("loop-b"));
    { std::ofstream(path("file")) << "x"; }
    struct refusal_case {
        std::string path, message;
    };
    // The name of 256 bytes is one over the usual Linux limit of 255 for a single path component.
    const std::vector<refusal_case> cases{
        {"", "no output file named"},
        {path("dir"), "cannot write '" + path("dir") + "': Is a directory"},
        {path("loop-a"), "cannot write '" + path("loop-a") + "': Too many levels of symbolic links"},
        {path("missing/page.png"),
         "cannot write '" + path("missing/page.png") + "': No such file or directory"},
        {path("file") + "/page.png", "cannot write '" + path("file") + "/page.png': Not a directory"},
        {path(std::string(256, 'n')), "File name too long"},
        {"/proc/self/fd/999", "cannot write '/proc/self/fd/999': Bad file descriptor"},
    };
    for (const auto& c : cases) {
        const std::string error = refusal_for(c.path);
        // A substring is enough, so the long name's case can list the reason alone.
        EXPECT_NE(error.find(c.message), std::string::npos) << c.path << ": " << error;
    }
}

}  // namespace
}  // namespace selk
