/*
 * Turns the command line's choice of display into one open active_display. An output path goes
 * straight to the PNG back end; otherwise a module is reached by name, either the one the options
 * give or the rows of display_table in turn until one opens. Both ways end in open_display_ops,
 * and a failure's reason travels back through the error string.
 */
#include "cli/display_choice.h"

#include "backends/png/png_display.h"
#include "cli/display_table.h"
#include "process/ending_signals.h"
#include "process/message_text.h"

namespace selk {

bool open_display_module(display_module_reach reach, std::string_view name, const selk_display_request& request,
                         active_display& display, std::string& error) {
    const selk_display_ops* ops = reach(name, error);
    if (ops == nullptr) {
        error = escaped(error);  // it names the program's directory, which may hold anything
        return false;
    }
    return open_display_ops(ops, request, display, error);
}

bool open_display(const command_line& options, const display_titles& titles, display_module_reach reach,
                  active_display& display, std::string& error) {
    // Points into the options' own string, as the titles do into theirs: the requests below hold
    // no copy of the text.
    const char* path = options.output_path ? options.output_path->c_str() : nullptr;
    const selk_signal_link* signals = ending_signal_link();
    if (options.output_path)
        return open_display_ops(png_display(), {titles.png.c_str(), options.scale, path, signals, 0}, display, error);
    const selk_display_request request{titles.window.c_str(), options.scale, nullptr, signals,
                                       options.browse ? 1 : 0};
    // A display named by the user is tried alone; its failure does not fall through to the table.
    if (!options.display.empty()) return open_display_module(reach, options.display, request, display, error);
    std::string reasons;
    for (const display_entry& entry : display_table) {
        // Stands as it is when worth_trying says no; a module that is tried gets this string for
        // its own reason.
        std::string reason(entry.why_not);
        if (entry.worth_trying() && open_display_module(reach, entry.name, request, display, reason)) return true;
        reasons += "\n  " + std::string(entry.name) + ": " + reason;
    }
    // Browsing needs a window or a terminal: a PNG file is no way out for it.
    error = "no display: no window and no terminal to show the page in" + reasons +
            (options.browse ? "" : "\nuse --output=FILE to write the page to a PNG file");
    return false;
}

const std::string& title_for(const active_display& display, const display_titles& titles) {
    return display.is_png() ? titles.png : titles.window;
}

}  // namespace selk
