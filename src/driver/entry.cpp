/*
 * Runs the program from the command line to its exit status. Requests that only print text are
 * answered first, before a month is chosen or a display opened. After that the month is settled,
 * the display opened, and the page drawn while a key wait service connects it to that display.
 * What ended the wait and what failed are looked at only once the display is closed, so messages
 * and signals come after it has been put back.
 */
#include "driver/entry.h"

#include "driver/display_choice.h"
#include "driver/month_selection.h"
#include "driver/options.h"
#include "picture/calendar_page.h"
#include "platform/console.h"
#include "platform/keyboard.h"
#include "version.h"

#include <cstdio>
#include <string>

namespace selk {
namespace {

constexpr const char* usage_text = "Calendar with Moon.\nusage : SELK yymm\n";

constexpr const char* help_text =
    "Usage: selk [OPTION]... [yymm]\n"
    "Show a month as a calendar page with a picture of the Moon for every evening.\n"
    "\n"
    "  yymm                the month to show, e.g. 9305 for May 1993 (years 50-99 are\n"
    "                      1950-1999, 00-49 are 2000-2049); without it, this month\n"
    "  /?                  print the short usage text\n"
    "  --output=FILE       write the page to FILE as a 640x400 PNG instead of showing it\n"
    "  --display=window    show the page in a window\n"
    "  --display=terminal  show the page in this terminal\n"
    "  --scale=N           window scale, 1-32 (default: the largest that fits the desktop)\n"
    "  --help              print this help\n"
    "  --version           print the version\n"
    "\n"
    "Any key ends the page. Exit status: 0 shown, 1 out of memory, 2 bad option or no display,\n"
    "128+N ended by signal N.\n";

void print_to(std::FILE* stream, const std::string& text) {
    std::fputs(text.c_str(), stream);
    std::fflush(stream);
}

// Returns the exit status as well, so that a caller can print and leave in one statement.
int report_error(const std::string& message) {
    print_to(stderr, "selk: " + message + "\nTry 'selk --help' for more information.\n");
    return exit_usage_or_display_error;
}

}  // namespace

int selk_main(int argc, const char* const* argv) {
    const command_line_result parsed = parse_command_line(argc, argv);
    const command_line& options = parsed.options;
    // Help and version are tested before the parse error, so --help still prints the help when
    // another option on the line is wrong.
    if (options.help) {
        print_to(stdout, std::string(usage_text) + "\n" + help_text);
        return exit_shown;
    }
    if (options.version) {
        print_to(stdout, std::string("selk ") + program_version + "\n");
        return exit_shown;
    }
    if (!parsed.error.empty()) return report_error(parsed.error);

    const auto& arguments = options.arguments;
    // The program path is arguments[0], so a size of 2 means that /? is the only argument. Beside
    // another argument it is passed on to choose_month.
    if (arguments.size() == 2 && arguments[1] == "/?") {
        console_print(usage_text);
        console_flush();
        return exit_shown;
    }

    choose_month(arguments);
    // The year window is applied to the global after choose_month and before the page and title
    // copy it, so both carry the same year.
    calendar_year = apply_year_window(calendar_year);

    page_record page{};
    page.calendar_year = calendar_year;
    page.calendar_month = calendar_month;
    const std::string title = window_title(page.calendar_year, page.calendar_month);

    active_display display;
    std::string error;
    if (!open_display(options, title, display, error)) {
        print_to(stderr, "selk: " + error + "\n");
        return exit_usage_or_display_error;
    }
    struct wait_context {
        active_display& display;
        const std::string& title;
    } context{display, title};
    // The service holds a pointer to context, a local that itself refers to display and title. It
    // has to be cleared before this function returns, and it is cleared before the display is
    // closed so that no wait can reach a closed one.
    set_key_wait_service(
        [](void* opaque) {
            auto& at = *static_cast<wait_context*>(opaque);
            return show_and_wait(at.display, at.title);
        },
        &context);
    const int status = draw_calendar_page(page);
    set_key_wait_service(nullptr, nullptr);
    close_display(display);
    console_flush();
    if (page.key_wait.end == key_wait_end::signal) end_by_signal(page.key_wait.signal_number);
    // A display failure takes precedence over the status that drawing returned.
    if (!display.failure.empty()) {
        print_to(stderr, "selk: " + display.failure + "\n");
        return exit_usage_or_display_error;
    }
    return status;
}

}  // namespace selk
