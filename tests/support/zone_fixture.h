// A test that sets TZ for itself and puts back what it was.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace selk::test {

class zone_test : public ::testing::Test {
protected:
    void SetUp() override {
        if (const char* tz = std::getenv("TZ")) saved_ = tz;
    }
    void TearDown() override {
        if (saved_)
            setenv("TZ", saved_->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    static void use_zone(const char* zone) { setenv("TZ", zone, 1); }

private:
    std::optional<std::string> saved_;
};

}  // namespace selk::test
