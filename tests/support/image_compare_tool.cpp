// selk-image-compare: the tests' image comparer (picture_compare.h) for the shell tests.
//
//   selk-image-compare EXPECTED.png ACTUAL.png [--name=NAME] [--failures=DIR] [--tolerance=N]
//                      [--scale=N] [--crop=X,Y,W,H | --at=X,Y]
//
// --scale enlarges the expected picture by a whole number; --crop compares the part at X,Y,
// W x H of both (after the enlargement); --at compares the expected picture with the part of the
// actual one at X,Y of its size. Exit status 0: equal; 1: they differ (the message names the
// first differing pixel, and with --failures NAME-ACTUAL.png and NAME-DIFF.png are left in DIR);
// 2: a picture cannot be read, or the arguments are wrong.
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/picture_compare.h"
#include "support/picture_views.h"
#include "support/png_reader.h"

namespace {

using namespace selk::test;

constexpr std::string_view usage =
    "usage: selk-image-compare EXPECTED.png ACTUAL.png [--name=NAME] [--failures=DIR] [--tolerance=N]\n"
    "                          [--scale=N] [--crop=X,Y,W,H | --at=X,Y]\n";

// Comma-separated whole numbers, count of them, none negative.
std::optional<std::vector<int>> numbers(std::string_view text, std::size_t count) {
    std::vector<int> values;
    while (values.size() < count) {
        int value = 0;
        const auto [end, fault] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (fault != std::errc() || value < 0) return std::nullopt;
        values.push_back(value);
        text.remove_prefix(static_cast<std::size_t>(end - text.data()));
        if (values.size() < count) {
            if (!text.starts_with(',')) return std::nullopt;
            text.remove_prefix(1);
        }
    }
    if (!text.empty()) return std::nullopt;
    return values;
}

struct arguments {
    std::vector<std::string> files;
    compare_settings settings;
    int scale = 1;
    std::optional<std::vector<int>> crop, at;
};

// The arguments, or none after a message.
std::optional<arguments> parse(int argc, char** argv) {
    arguments parsed;
    bool named = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        auto value = [&](std::string_view option) -> std::optional<std::string_view> {
            if (!argument.starts_with(option)) return std::nullopt;
            return argument.substr(option.size());
        };
        std::optional<std::vector<int>> one;
        if (argument == "--help") {
            std::fputs(usage.data(), stdout);
            std::exit(0);
        } else if (auto name = value("--name=")) {
            parsed.settings.name = *name;
            named = !name->empty();
        } else if (auto directory = value("--failures=")) {
            parsed.settings.failure_directory = *directory;
        } else if (auto tolerance = value("--tolerance=")) {
            if (!(one = numbers(*tolerance, 1)) || (*one)[0] > 255) return std::nullopt;
            parsed.settings.tolerance = (*one)[0];
        } else if (auto scale = value("--scale=")) {
            if (!(one = numbers(*scale, 1)) || (*one)[0] < 1 || (*one)[0] > 64) return std::nullopt;
            parsed.scale = (*one)[0];
        } else if (auto crop = value("--crop=")) {
            if (!(parsed.crop = numbers(*crop, 4))) return std::nullopt;
        } else if (auto at = value("--at=")) {
            if (!(parsed.at = numbers(*at, 2))) return std::nullopt;
        } else if (argument.starts_with("-") && argument != "-") {
            return std::nullopt;
        } else {
            parsed.files.emplace_back(argument);
        }
    }
    if (parsed.files.size() != 2 || (parsed.crop && parsed.at)) return std::nullopt;
    if (!named) parsed.settings.name = std::filesystem::path(parsed.files[1]).stem().string();
    return parsed;
}

}  // namespace

int main(int argc, char** argv) {
    const std::optional<arguments> parsed = parse(argc, argv);
    if (!parsed) {
        std::fputs(usage.data(), stderr);
        return 2;
    }
    png_reader expected_file(parsed->files[0]), actual_file(parsed->files[1]);
    enlarged_rows enlarged(expected_file, parsed->scale);
    picture_rows* expected = &expected_file;
    picture_rows* actual = &actual_file;
    if (parsed->scale > 1) expected = &enlarged;

    std::unique_ptr<region_rows> expected_part, actual_part;
    if (parsed->crop) {
        const std::vector<int>& c = *parsed->crop;
        expected_part = std::make_unique<region_rows>(*expected, c[0], c[1], c[2], c[3]);
        actual_part = std::make_unique<region_rows>(*actual, c[0], c[1], c[2], c[3]);
        expected = expected_part.get();
        actual = actual_part.get();
    } else if (parsed->at) {
        // The expected picture's size is known once it is opened.
        std::string error;
        if (!expected->start(error)) {
            std::fprintf(stderr, "%s: %s\n", parsed->settings.name.c_str(), error.c_str());
            return 2;
        }
        actual_part = std::make_unique<region_rows>(*actual, (*parsed->at)[0], (*parsed->at)[1],
                                                    expected->width(), expected->height());
        actual = actual_part.get();
    }

    const picture_comparison comparison = compare_pictures(*expected, *actual, parsed->settings);
    const std::string message = comparison.message(parsed->settings.name) + "\n";
    std::fputs(message.c_str(), comparison.result == picture_comparison::unreadable ? stderr : stdout);
    switch (comparison.result) {
        case picture_comparison::equal:
            return 0;
        case picture_comparison::differ:
            return 1;
        case picture_comparison::unreadable:
            break;
    }
    return 2;
}
