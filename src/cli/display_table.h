// The displays a page can be shown on besides the PNG file, in the order the automatic choice
// tries them. A new back end is its module (selk-NAME.so) plus one row here.
#pragma once

#include <array>
#include <cstdlib>
#include <string_view>

namespace selk {

struct display_entry {
    std::string_view name;     // --display=NAME and the module's name
    bool (*worth_trying)();    // whether the automatic choice tries it here
    std::string_view why_not;  // said when the automatic choice skipped it
    std::string_view help;     // its line in --help
};

inline bool has_graphical_session() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 != nullptr && *x11 != '\0') || (wayland != nullptr && *wayland != '\0');
}

inline bool always() { return true; }

// clang-format off
inline constexpr std::array display_table{
    //             name        worth_trying           why_not / help
    display_entry{"window",   has_graphical_session, "no graphical session (DISPLAY and WAYLAND_DISPLAY are not set)",
                  "show the page in a window"},
    display_entry{"terminal", always,                "",
                  "show the page in this terminal"},
};
// clang-format on

// The row of that name, or nullptr.
inline const display_entry* find_display(std::string_view name) {
    for (const display_entry& entry : display_table)
        if (entry.name == name) return &entry;
    return nullptr;
}

}  // namespace selk
