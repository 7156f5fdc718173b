#include "driver/options.h"

#include <charconv>

namespace selk {
namespace {

constexpr std::string_view output_option = "--output";
constexpr std::string_view display_option = "--display";
constexpr std::string_view scale_option = "--scale";

// The value of "--name=value", or nothing when the argument is not that option.
std::optional<std::string_view> value_of(std::string_view argument, std::string_view name) {
    if (!argument.starts_with(name) || argument.size() == name.size() || argument[name.size()] != '=')
        return std::nullopt;
    return argument.substr(name.size() + 1);
}

std::optional<int> parse_scale(std::string_view text) {
    int scale = 0;
    const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), scale);
    if (failure != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    if (scale < 1 || scale > max_window_scale) return std::nullopt;
    return scale;
}

}  // namespace

command_line_result parse_command_line(int argc, const char* const* argv) {
    command_line_result result;
    command_line& options = result.options;
    auto fail = [&result](std::string message) {
        if (result.error.empty()) result.error = std::move(message);
    };

    for (int i = 0; i < argc; ++i) {
        const std::string_view argument = argv[i] != nullptr ? argv[i] : "";
        if (i == 0) {
            options.arguments.push_back(argument);
        } else if (argument == "--help") {
            options.help = true;
        } else if (argument == "--version") {
            options.version = true;
        } else if (argument == output_option) {
            if (i + 1 >= argc) {
                fail("option --output needs a file name: --output=FILE");
            } else {
                options.output_path = argv[++i];
                if (options.output_path->empty()) fail("option --output needs a file name, not an empty one");
            }
        } else if (auto path = value_of(argument, output_option)) {
            options.output_path = std::string(*path);
            if (path->empty()) fail("option --output needs a file name, not an empty one");
        } else if (auto display = value_of(argument, display_option)) {
            if (*display == "window")
                options.display = display_kind::window;
            else if (*display == "terminal")
                options.display = display_kind::terminal;
            else
                fail("unknown display '" + std::string(*display) + "': use --display=window or --display=terminal");
        } else if (argument == display_option) {
            fail("option --display needs a value: --display=window or --display=terminal");
        } else if (auto scale = value_of(argument, scale_option)) {
            if (auto value = parse_scale(*scale))
                options.scale = *value;
            else
                fail("invalid scale '" + std::string(*scale) + "': use a whole number from 1 to " +
                     std::to_string(max_window_scale));
        } else if (argument == scale_option) {
            fail("option --scale needs a value: --scale=N");
        } else {
            options.arguments.push_back(argument);
        }
    }
    if (options.output_path && options.display != display_kind::automatic)
        fail("--output and --display cannot be used together");
    return result;
}

}  // namespace selk
