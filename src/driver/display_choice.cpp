/*
 * Chooses a back end, opens it through its selk_display_ops table of functions and records the
 * pair of table and handle in active_display. The PNG back end is reached directly, while window
 * and terminal are loaded as modules by name. Once install_key_wait has registered
 * wait_on_display, a wait for a key presents the current screen, blocks in the back end and then
 * closes the display. The display is therefore good for one wait, and later ones return at once
 * because ops is null again.
 */
#include "driver/display_choice.h"

#include "platform/console.h"
#include "platform/display/module_loader.h"
#include "platform/display/png_display.h"
#include "platform/keyboard.h"
#include "platform/screen.h"

#include <array>
#include <csignal>
#include <cstdlib>
#include <unistd.h>

namespace selk {
namespace {

constexpr size_t error_text_size = 512;

bool has_graphical_session() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // A variable that is set but empty counts as no session, the same as one that is not set.
    return (x11 != nullptr && *x11 != '\0') || (wayland != nullptr && *wayland != '\0');
}

bool try_open(const selk_display_ops* ops, const selk_display_request& request,
              active_display& display, std::string& error) {
    // Zeroed first, so that error becomes an empty string if the back end fails without writing a
    // reason. The display is filled in only after open succeeds, so a failed try leaves it as it
    // was and another back end can be tried with it.
    std::array<char, error_text_size> reason{};
    void* handle = ops->open(&request, reason.data(), reason.size());
    if (handle == nullptr) {
        error = reason.data();
        return false;
    }
    display.ops = ops;
    display.handle = handle;
    return true;
}

bool try_module(std::string_view name, const selk_display_request& request, active_display& display,
                std::string& error) {
    const selk_display_ops* ops = load_display_module(name, error);
    return ops != nullptr && try_open(ops, request, display, error);
}

void wait_on_display(void* context) {
    auto& display = *static_cast<active_display*>(context);
    if (display.ops == nullptr) return;
    console_flush();
    std::array<char, error_text_size> reason{};
    const selk_frame frame = frame_of_screen();
    if (display.ops->present(display.handle, &frame, reason.data(), reason.size()) != 0) {
        display.failure = reason.data();
        close_display(display);
        return;
    }
    const int result = display.ops->wait_for_key(display.handle, reason.data(), reason.size());
    if (result == SELK_WAIT_FAILED) display.failure = reason.data();
    // The display is closed before the signal is raised below, because nothing after raise may get
    // to run.
    close_display(display);
    if (result > 0) {
        // Interrupted: the display is put back; end as the signal would have ended us.
        std::signal(result, SIG_DFL);
        sigset_t only_this;
        // A blocked signal would only stay pending when raised, so it is unblocked after its
        // default action is back. If raise still returns, _exit gives the shell's usual status,
        // for example 130 for signal 2.
        sigemptyset(&only_this);
        sigaddset(&only_this, result);
        sigprocmask(SIG_UNBLOCK, &only_this, nullptr);
        std::raise(result);
        _exit(128 + result);
    }
}

}  // namespace

bool open_display(const command_line& options, const std::string& title, active_display& display,
                  std::string& error) {
    // The request borrows its strings from title and options, so both must stay alive while a back
    // end may read them.
    const selk_display_request request{title.c_str(), options.scale,
                                       options.output_path ? options.output_path->c_str() : nullptr};
    if (options.output_path) return try_open(png_display(), request, display, error);
    switch (options.display) {
        case display_kind::window:
            return try_module("window", request, display, error);
        case display_kind::terminal:
            return try_module("terminal", request, display, error);
        case display_kind::automatic:
            break;
    }
    // A window that fails to open is not final here: its reason is kept and the terminal is tried
    // next. Without a graphical session window_error stays empty, and the message then lists the
    // terminal's reason alone.
    std::string window_error;
    if (has_graphical_session() && try_module("window", request, display, window_error)) return true;
    std::string terminal_error;
    if (try_module("terminal", request, display, terminal_error)) return true;
    error = "no display: no graphical session and no terminal to show the page in";
    if (!window_error.empty()) error += "\n  window: " + window_error;
    error += "\n  terminal: " + terminal_error;
    error += "\nuse --output=FILE to write the page to a PNG file";
    return false;
}

// The planes are pointers into screen, not copies, so drawing after this call changes what the
// frame shows. The palette is copied by value.
selk_frame frame_of_screen() {
    selk_frame frame{};
    frame.width_px = screen_width_px;
    frame.height_px = screen_height_px;
    frame.stride_bytes = plane_stride_bytes;
    for (int p = 0; p < plane_count; ++p) frame.planes[p] = screen.planes[static_cast<size_t>(p)].data();
    const auto palette = palette_rgb8();
    for (size_t c = 0; c < palette.size(); ++c) {
        frame.palette[c][0] = palette[c].red;
        frame.palette[c][1] = palette[c].green;
        frame.palette[c][2] = palette[c].blue;
    }
    return frame;
}

// The handler keeps the address of display, so display must outlive every later wait for a key.
void install_key_wait(active_display& display) { set_key_wait_handler(wait_on_display, &display); }

// Resetting both pointers makes a second call do nothing. The failure text is left in place for
// the caller to report.
void close_display(active_display& display) {
    if (display.ops != nullptr && display.handle != nullptr) display.ops->close(display.handle);
    display.handle = nullptr;
    display.ops = nullptr;
}

std::string window_title(int year, int month) {
    static constexpr std::array<const char*, 12> month_names{
        "January", "February", "March",     "April",   "May",      "June",
        "July",    "August",   "September", "October", "November", "December"};
    // The range test guards the array index. A month outside it is written as a number, so year
    // 1993 and month 14 end the title with 1993/14.
    if (month >= 1 && month <= 12)
        return "selk \u2014 " + std::string(month_names[static_cast<size_t>(month - 1)]) + " " +
               std::to_string(year);
    return "selk \u2014 " + std::to_string(year) + "/" + std::to_string(month);
}

}  // namespace selk
