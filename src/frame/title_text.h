// A page's title for a place that can only show ASCII (a locale without UTF-8): the dash between
// the program's name and the month becomes a hyphen, and any other character outside ASCII is
// left out.
#pragma once

#include <string>
#include <string_view>

namespace selk {

inline std::string title_in_ascii(std::string_view title) {
    std::string ascii;
    for (std::size_t i = 0; i < title.size(); ++i) {
        const auto c = static_cast<unsigned char>(title[i]);
        if (c < 0x80) {
            ascii += static_cast<char>(c);
            continue;
        }
        if (title.substr(i).starts_with("\u2014")) ascii += '-';
        while (i + 1 < title.size() && (static_cast<unsigned char>(title[i + 1]) & 0xC0u) == 0x80u) ++i;
    }
    return ascii;
}

}  // namespace selk
