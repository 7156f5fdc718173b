// A fresh directory for each test that runs the program: made before, removed after.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace selk::test {

class scratch_directory_test : public ::testing::Test {
protected:
    std::filesystem::path directory;

    void SetUp() override {
        // A parameterized test's name holds a slash ("Matches/may_1993"): one directory, not two.
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(name.begin(), name.end(), '/', '-');
        directory =
            std::filesystem::temp_directory_path() / ("selk-test-" + std::to_string(getpid()) + "-" + name);
        std::filesystem::remove_all(directory);
        std::filesystem::create_directories(directory);
    }
    void TearDown() override { std::filesystem::remove_all(directory); }

    std::string path(const std::string& name) const { return (directory / name).string(); }

    // Every name in the directory, hidden temporary files included.
    std::vector<std::string> files() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(directory))
            names.push_back(entry.path().filename());
        return names;
    }
};

}  // namespace selk::test
