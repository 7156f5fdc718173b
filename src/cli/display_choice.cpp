#include "cli/display_choice.h"

#include <unistd.h>

#include <array>
#include <cstdlib>

#include "backends/module_loader.h"
#include "backends/png/png_display.h"
#include "cli/display_table.h"
#include "platform/console.h"
#include "process/console_output.h"
#include "process/ending_signals.h"
#include "process/message_text.h"

namespace selk {
namespace {

constexpr size_t error_text_size = 512;

// Keeps what stopped the back end: its reason (escaped, as any text of a back end) and its kind.
void record_failure(active_display& display, int kind, const char* reason) {
    display.failed = true;
    display.failure = reason[0] != '\0' ? escaped(reason) : std::string("the display failed");
    display.failure_kind = kind;
}

bool try_open(const selk_display_ops* ops, const selk_display_request& request, active_display& display,
              std::string& error) {
    std::array<char, error_text_size> reason{};
    void* handle = ops->open(&request, reason.data(), reason.size());
    if (handle == nullptr) {
        error = escaped(reason.data());
        return false;
    }
    display.ops = ops;
    display.handle = handle;
    return true;
}

}  // namespace

bool open_display_module(std::string_view name, const selk_display_request& request, active_display& display,
                         std::string& error) {
    const selk_display_ops* ops = load_display_module(name, error);
    if (ops == nullptr) {
        error = escaped(error);  // it names the program's directory, which may hold anything
        return false;
    }
    return try_open(ops, request, display, error);
}

bool active_display::is_png() const { return ops != nullptr && std::string_view(ops->name) == "png"; }

bool active_display::is_terminal() const {
    return ops != nullptr && std::string_view(ops->name) == "terminal";
}

bool open_display(const command_line& options, const display_titles& titles, active_display& display,
                  std::string& error) {
    const char* path = options.output_path ? options.output_path->c_str() : nullptr;
    const selk_signal_link* signals = ending_signal_link();
    if (options.output_path)
        return try_open(png_display(), {titles.png.c_str(), options.scale, path, signals, 0}, display, error);
    const selk_display_request request{titles.window.c_str(), options.scale, nullptr, signals,
                                       options.browse ? 1 : 0};
    if (!options.display.empty()) return open_display_module(options.display, request, display, error);
    std::string reasons;
    for (const display_entry& entry : display_table) {
        std::string reason(entry.why_not);
        if (entry.worth_trying() && open_display_module(entry.name, request, display, reason)) return true;
        reasons += "\n  " + std::string(entry.name) + ": " + reason;
    }
    error = "no display: no window and no terminal to show the page in" + reasons +
            "\nuse --output=FILE to write the page to a PNG file";
    return false;
}

const std::string& title_for(const active_display& display, const display_titles& titles) {
    return display.is_png() ? titles.png : titles.window;
}

key_wait_result show_and_wait(active_display& display, const selk_frame& frame, const std::string& title) {
    if (display.ops == nullptr) return {key_wait_end::failed, 0, 0};
    console_flush();
    std::array<char, error_text_size> reason{};
    const int shown =
        display.ops->present(display.handle, &frame, title.c_str(), reason.data(), reason.size());
    if (shown > 0) return {key_wait_end::signal, 0, shown};
    if (shown < 0) {
        record_failure(display, selk_present_failure_kind(shown), reason.data());
        return {key_wait_end::failed, 0, 0};
    }
    return wait_again(display);
}

key_wait_result wait_again(active_display& display) {
    if (display.ops == nullptr) return {key_wait_end::failed, 0, 0};
    std::array<char, error_text_size> reason{};
    const selk_wait wait = display.ops->wait_for_key(display.handle, reason.data(), reason.size());
    switch (wait.kind) {
        case SELK_WAIT_KEY:
            return {key_wait_end::key, wait.key, 0};
        case SELK_WAIT_CLOSED:
            return {key_wait_end::closed, 0, 0};
        case SELK_WAIT_SIGNAL:
            return {key_wait_end::signal, 0, wait.signal_number};
        default:
            record_failure(display, wait.failure, reason.data());
            return {key_wait_end::failed, 0, 0};
    }
}

void close_display(active_display& display) {
    if (display.ops != nullptr && display.handle != nullptr) display.ops->close(display.handle);
    display.handle = nullptr;
    display.ops = nullptr;
}

}  // namespace selk
