// The whole command line: the input's bytes split at NUL into argument texts (the first one is
// the program path), through the option parser, the choice of the month and the year window.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "cli/display_table.h"
#include "cli/month_selection.h"
#include "cli/option_table.h"
#include "cli/options.h"
#include "platform/machine.h"
#include "support/test_machine.h"

namespace {

// Whether the word is one of the options in a form the parser takes: "--name", "--name=value".
bool starts_with_option(std::string_view argument) {
    for (const selk::option_row& row : selk::option_table)
        if (argument == row.name || (argument.starts_with(row.name) && argument.size() > row.name.size() &&
                                     argument[row.name.size()] == '='))
            return true;
    return false;
}

void check(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> texts{"selk"};
    std::string current;
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            texts.push_back(current);
            current.clear();
        } else {
            current.push_back(static_cast<char>(data[i]));
        }
    }
    if (size > 0) texts.push_back(current);

    std::vector<const char*> argv;
    for (const std::string& text : texts) argv.push_back(text.c_str());
    argv.push_back(nullptr);

    const selk::command_line_result parsed =
        selk::parse_command_line(static_cast<int>(texts.size()), argv.data());
    const selk::command_line& options = parsed.options;
    if (parsed.error.empty()) {
        check(options.scale == 0 || (options.scale >= 1 && options.scale <= selk::max_window_scale));
        check(!options.output_path || !options.output_path->empty());
        check(!options.output_path || options.display.empty());
        check(options.display.empty() || selk::find_display(options.display) != nullptr);
        check(!options.ics_path || !options.ics_path->empty());
        // The phases draw no page and take none of its options.
        if (options.phases || options.ics_path)
            check(!options.output_path && options.display.empty() && !options.browse && options.scale == 0 &&
                  !options.southern_sky && !options.local_evening);
    }
    // Every argument left over is one of the inputs, in order, and no option stays behind, except
    // after a lone "--", which ends the options.
    check(!options.arguments.empty() && options.arguments.front() == "selk");
    const bool options_ended = std::find(texts.begin() + 1, texts.end(), "--") != texts.end();
    if (!options_ended)
        for (size_t i = 1; i < options.arguments.size(); ++i)
            check(!starts_with_option(options.arguments[i]));
    check(options.arguments.size() <= texts.size());

    selk::choose_month(selk::test::vm(), options.arguments);
    check(selk::test::vm().calendar_month >= -99 && selk::test::vm().calendar_month <= 99);
    const int16_t before = selk::test::vm().calendar_year;
    selk::test::vm().calendar_year = selk::apply_year_window(before);
    // The window adds 1900 to 50-99, 2000 below 50, 100 to 100-1949, and never wraps.
    const int added = selk::test::vm().calendar_year - before;
    const int expected = before >= 1950 ? 0 : before >= 100 ? 100 : before >= 50 ? 1900 : 2000;
    check(added == expected);
    return 0;
}
