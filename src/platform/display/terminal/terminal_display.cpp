// The terminal back end: the screen drawn in the terminal the program runs in, with pixel
// graphics where the terminal has them (sixel, kitty, iTerm2) and chafa's Unicode symbols
// elsewhere. Built as the module selk-terminal.so so that chafa and glib are loaded only when
// the terminal is used.
//
// While the page is up the terminal shows the alternate screen without a cursor and reads keys
// one at a time without echo; close() gives everything back, also after a signal.
#include <cstdio>
#include <new>
#include <vector>

#include "platform/display/display.h"
#include "platform/display/frame_pixels.h"
#include "platform/display/terminal/terminal_image.h"
#include "platform/display/terminal/terminal_session.h"

namespace selk::terminal {
namespace {

struct terminal_state {
    terminal_session session;
    graphics_handle graphics;
    std::vector<uint8_t> rgb;  // the presented frame, 3 bytes a pixel, kept for redraws
    int width_px = 0;
    int height_px = 0;
    bool drawn = false;
};

void set_error(char* error, size_t error_size, const std::string& text) {
    set_error_text(error, error_size, text);
}

// Draws the kept frame to fit the terminal's current size. Returns false when the terminal
// cannot be written.
bool redraw(terminal_state& state) {
    if (state.rgb.empty() || stop_requested()) {
        return true;
    }
    const std::string bytes = draw_image(*state.graphics, state.rgb, state.width_px, state.height_px,
                                         read_terminal_size(state.session));
    state.drawn = true;
    return write_to_terminal(state.session, bytes);
}

void* terminal_open(const selk_display_request* /*request*/, char* error, size_t error_size) {
    auto* state = new (std::nothrow) terminal_state;
    if (state == nullptr) {
        set_error(error, error_size, "out of memory");
        return nullptr;
    }
    std::string reason;
    if (!begin_session(state->session, reason)) {
        end_session(state->session);
        delete state;
        set_error(error, error_size, reason);
        return nullptr;
    }
    state->graphics = detect_graphics();
    return state;
}

int terminal_present(void* handle, const selk_frame* frame, const char* /*title*/, char* error,
                     size_t error_size) {
    auto& state = *static_cast<terminal_state*>(handle);
    if (const char* problem = frame_problem(*frame)) {
        set_error(error, error_size, problem);
        return -1;
    }
    if (stop_requested()) {
        return pending_stop_signal();
    }
    const auto row_bytes = static_cast<size_t>(frame->width_px) * 3;
    state.rgb.assign(row_bytes * static_cast<size_t>(frame->height_px), 0);
    if (!frame_to_pixels(*frame, 1, pixel_format::rgb8, row_bytes, state.rgb.data())) {
        set_error(error, error_size, "out of memory");
        return -1;
    }
    state.width_px = frame->width_px;
    state.height_px = frame->height_px;
    if (!redraw(state)) {
        set_error(error, error_size, "cannot write to the terminal");
        return -1;
    }
    return 0;
}

selk_wait terminal_wait_for_key(void* handle, char* error, size_t error_size) {
    auto& state = *static_cast<terminal_state*>(handle);
    for (;;) {
        const wake_event event = wait_for_wake(state.session);
        switch (event.kind) {
            case wake_kind::key:
                return {SELK_WAIT_KEY, event.key, 0};
            case wake_kind::stop:
                return {SELK_WAIT_SIGNAL, 0, event.signal_number};
            case wake_kind::resize:
            case wake_kind::resume:
                if (!redraw(state)) {
                    set_error(error, error_size, "cannot write to the terminal");
                    return {SELK_WAIT_FAILED, 0, 0};
                }
                break;
            case wake_kind::failed:
                set_error(error, error_size, "the terminal went away while waiting for a key");
                return {SELK_WAIT_FAILED, 0, 0};
        }
    }
}

void terminal_close(void* handle) {
    if (handle == nullptr) {
        return;
    }
    auto* state = static_cast<terminal_state*>(handle);
    if (state->drawn && state->graphics && state->session.tty_fd >= 0) {
        write_to_terminal(state->session, erase_images(*state->graphics));
    }
    end_session(state->session);
    delete state;
}

constexpr selk_display_ops terminal_ops = {
    SELK_DISPLAY_ABI_VERSION, "terminal",     terminal_open, terminal_present,
    terminal_wait_for_key,    terminal_close,
};

}  // namespace
}  // namespace selk::terminal

extern "C" __attribute__((visibility("default"))) const selk_display_ops* selk_display_module_v1(void) {
    return &selk::terminal::terminal_ops;
}
