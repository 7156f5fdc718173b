/*
 * Drives one display back end through its table of functions: open_display_ops stores the table
 * and handle, show_and_wait presents a frame and goes on to wait_again, and close_display clears
 * both. The calls that can fail get a zeroed buffer for the reason, which is escaped before it is
 * kept. A failed present or wait is recorded in the display, which stays open until close_display.
 */
#include "run/active_display.h"

#include <array>
#include <string_view>

#include "process/console_output.h"
#include "process/message_text.h"

namespace selk {
namespace {

// Keeps what stopped the back end: its reason (escaped, as any text of a back end) and its kind.
void record_failure(active_display& display, int kind, const char* reason) {
    display.failed = true;
    display.failure = reason[0] != '\0' ? escaped(reason) : std::string("the display failed");
    display.failure_kind = kind;
}

}  // namespace

bool active_display::is_png() const { return ops != nullptr && std::string_view(ops->name) == "png"; }

bool active_display::is_terminal() const {
    return ops != nullptr && std::string_view(ops->name) == "terminal";
}

bool open_display_ops(const selk_display_ops* ops, const selk_display_request& request, active_display& display,
                      std::string& error) {
    std::array<char, display_error_text_size> reason{};
    void* handle = ops->open(&request, reason.data(), reason.size());
    if (handle == nullptr) {
        error = escaped(reason.data());
        return false;
    }
    // Stored only once the open has succeeded: a failed one leaves the display as it was and
    // reports through error alone, not display.failure.
    display.ops = ops;
    display.handle = handle;
    return true;
}

key_wait_result show_and_wait(active_display& display, const selk_frame& frame, const std::string& title) {
    if (display.ops == nullptr) return {key_wait_end::failed, 0, 0};
    console_flush();
    std::array<char, display_error_text_size> reason{};
    const int shown =
        display.ops->present(display.handle, &frame, title.c_str(), reason.data(), reason.size());
    // A positive result is the number of a signal, a negative one a failure whose kind
    // selk_present_failure_kind extracts, and 0 goes on to the wait.
    if (shown > 0) return {key_wait_end::signal, 0, shown};
    if (shown < 0) {
        record_failure(display, selk_present_failure_kind(shown), reason.data());
        return {key_wait_end::failed, 0, 0};
    }
    return wait_again(display);
}

key_wait_result wait_again(active_display& display) {
    if (display.ops == nullptr) return {key_wait_end::failed, 0, 0};
    std::array<char, display_error_text_size> reason{};
    const selk_wait wait = display.ops->wait_for_key(display.handle, reason.data(), reason.size());
    switch (wait.kind) {
        case SELK_WAIT_KEY:
            return {key_wait_end::key, wait.key, 0};
        case SELK_WAIT_CLOSED:
            return {key_wait_end::closed, 0, 0};
        case SELK_WAIT_SIGNAL:
            return {key_wait_end::signal, 0, wait.signal_number};
        // Every other kind of wait counts as a failure, so the caller gets one of the four ends.
        default:
            record_failure(display, wait.failure, reason.data());
            return {key_wait_end::failed, 0, 0};
    }
}

void close_display(active_display& display) {
    if (display.ops != nullptr && display.handle != nullptr) display.ops->close(display.handle);
    // With both null a second close does nothing, and a later show or wait returns failed without
    // calling the back end.
    display.handle = nullptr;
    display.ops = nullptr;
}

}  // namespace selk
