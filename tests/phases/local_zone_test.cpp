// The zone the titles name is the one whose offsets the C library really uses.
#include "phases/local_zone.h"

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "support/scratch_directory.h"
#include "support/zone_fixture.h"

namespace selk {
namespace {

namespace fs = std::filesystem;

// The library's offsets from UT under the current TZ in winter and in summer.
std::vector<long> offsets() {
    tzset();
    std::vector<long> result;
    for (const std::time_t t : {std::time_t{1705320000}, std::time_t{1720000000}}) {
        std::tm local{};
        localtime_r(&t, &local);
        result.push_back(local.tm_gmtoff);
    }
    return result;
}

class LocalZone : public test::zone_test {};

TEST_F(LocalZone, NamesTheZoneTheLibraryUses) {
    struct zone_case {
        const char* tz;
        const char* name;
        bool unknown;
    };
    // clang-format off
    const zone_case cases[] = {
        {"",                               "UTC",            false},  // empty: UTC
        {"Europe/Berlin",                  "Europe/Berlin",  false},
        {":Europe/Berlin",                 "Europe/Berlin",  false},
        {"/usr/share/zoneinfo/Asia/Tokyo", "Asia/Tokyo",     false},
        {"JST-9",                          "JST-9",          false},  // POSIX rules
        {"EST5EDT,M3.2.0,M11.1.0",         "EST5EDT,M3.2.0,M11.1.0", false},
        {"<+0330>-3:30",                   "<+0330>-3:30",   false},
        {"garbage0",                       "garbage0",       false},
        {"Asia/Nowhere",                   "UTC",            true},   // nothing the library reads
        {"garbage",                        "UTC",            true},
        {":/etc/passwd",                   "UTC",            true},
        {"Evil\x1b[31mRed",                "UTC",            true},
        {"/nonexistent/Europe/Berlin",     "UTC",            true},
    };
    // clang-format on
    for (const zone_case& c : cases) {
        SCOPED_TRACE(std::string("TZ=") + c.tz);
        use_zone(c.tz);
        const local_zone zone = find_local_zone();
        EXPECT_EQ(zone.name, c.name);
        EXPECT_EQ(zone.unknown, c.unknown);
        // The zone named has the offsets the library used.
        const std::vector<long> used = offsets();
        use_zone(zone.name.c_str());
        EXPECT_EQ(offsets(), used);
    }
}

// Without TZ the library reads the localtime file; the timezone file is only a hint.
class LocalZoneFiles : public test::scratch_directory_test {
protected:
    void SetUp() override {
        scratch_directory_test::SetUp();
        if (const char* tz = std::getenv("TZ")) saved_ = tz;
        if (const char* dir = std::getenv("TZDIR")) saved_dir_ = dir;
        unsetenv("TZ");
        unsetenv("TZDIR");
        files_ = {path("localtime"), path("timezone"), "/usr/share/zoneinfo"};
    }
    void TearDown() override {
        if (saved_) setenv("TZ", saved_->c_str(), 1);
        if (saved_dir_) setenv("TZDIR", saved_dir_->c_str(), 1);
        tzset();
        scratch_directory_test::TearDown();
    }
    void hint(const std::string& name) { std::ofstream(path("timezone")) << name << "\n"; }

    zone_files files_;

private:
    std::optional<std::string> saved_, saved_dir_;
};

TEST_F(LocalZoneFiles, TheLocaltimeFileWins) {
    fs::create_symlink("/usr/share/zoneinfo/Europe/Berlin", path("localtime"));
    hint("Asia/Tokyo");
    EXPECT_EQ(find_local_zone(files_).name, "Europe/Berlin");  // the link, not the hint
    setenv("TZ", ":", 1);                                      // ":" alone: the same file
    EXPECT_EQ(find_local_zone(files_).name, "Europe/Berlin");
    unsetenv("TZ");

    fs::remove(path("localtime"));
    fs::copy_file("/usr/share/zoneinfo/Asia/Tokyo", path("localtime"));
    EXPECT_EQ(find_local_zone(files_).name, "Asia/Tokyo");  // a copy of the hinted zone
    hint("Europe/Berlin");
    EXPECT_EQ(find_local_zone(files_).name, "local time");  // a copy of another zone

    fs::remove(path("localtime"));
    EXPECT_EQ(find_local_zone(files_).name, "UTC");  // no localtime file: the library uses UTC
    EXPECT_FALSE(find_local_zone(files_).unknown);
}

}  // namespace
}  // namespace selk
