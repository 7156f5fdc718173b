// The terminal back end: the screen drawn in the terminal the program runs in, with pixel
// graphics where the terminal has them (sixel, kitty, iTerm2) and chafa's Unicode symbols
// elsewhere. Built as the module selk-terminal.so so that chafa and glib are loaded only when
// the terminal is used.
//
// While the page is up the terminal shows the alternate screen without a cursor and reads keys
// one at a time without echo; close() gives everything back, also after a signal.
#include "platform/display/display.h"
#include "platform/display/terminal/terminal_image.h"
#include "platform/display/terminal/terminal_session.h"

#include <cstdio>
#include <new>
#include <vector>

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

void set_error(char* error, size_t error_size, const std::string& text)
{
    if (error != nullptr && error_size > 0) {
        std::snprintf(error, error_size, "%s", text.c_str());
    }
}

// The frame's pixels as 3-byte red, green, blue, rows top first.
std::vector<uint8_t> frame_to_rgb(const selk_frame& frame)
{
    const auto width = static_cast<size_t>(frame.width_px);
    const auto height = static_cast<size_t>(frame.height_px);
    const auto stride = static_cast<size_t>(frame.stride_bytes);
    std::vector<uint8_t> rgb(width * height * 3);
    for (size_t y = 0; y < height; ++y) {
        for (size_t x = 0; x < width; ++x) {
            const size_t byte = y * stride + x / 8;
            const unsigned bit = 7u - static_cast<unsigned>(x % 8);
            unsigned colour = 0;
            for (unsigned k = 0; k < 4; ++k) {
                colour |= ((frame.planes[k][byte] >> bit) & 1u) << k;
            }
            for (size_t channel = 0; channel < 3; ++channel) {
                rgb[(y * width + x) * 3 + channel] = frame.palette[colour][channel];
            }
        }
    }
    return rgb;
}

// Draws the kept frame to fit the terminal's current size. Returns false when the terminal
// cannot be written.
bool redraw(terminal_state& state)
{
    if (state.rgb.empty() || stop_requested()) {
        return true;
    }
    const std::string bytes = draw_image(*state.graphics, state.rgb, state.width_px,
                                         state.height_px, read_terminal_size(state.session));
    state.drawn = true;
    return write_to_terminal(state.session, bytes);
}

void* terminal_open(const selk_display_request* /*request*/, char* error, size_t error_size)
{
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

int terminal_present(void* handle, const selk_frame* frame, char* error, size_t error_size)
{
    auto& state = *static_cast<terminal_state*>(handle);
    if (frame->width_px <= 0 || frame->height_px <= 0 ||
        frame->stride_bytes < (frame->width_px + 7) / 8 || frame->planes[0] == nullptr ||
        frame->planes[1] == nullptr || frame->planes[2] == nullptr || frame->planes[3] == nullptr) {
        set_error(error, error_size, "the screen handed to the terminal is malformed");
        return -1;
    }
    state.rgb = frame_to_rgb(*frame);
    state.width_px = frame->width_px;
    state.height_px = frame->height_px;
    if (!redraw(state)) {
        set_error(error, error_size, "cannot write to the terminal");
        return -1;
    }
    return 0;
}

int terminal_wait_for_key(void* handle, char* error, size_t error_size)
{
    auto& state = *static_cast<terminal_state*>(handle);
    for (;;) {
        const wake_event event = wait_for_wake(state.session);
        switch (event.kind) {
        case wake_kind::key:
            return SELK_WAIT_KEY;
        case wake_kind::stop:
            return event.signal_number;
        case wake_kind::resize:
        case wake_kind::resume:
            if (!redraw(state)) {
                set_error(error, error_size, "cannot write to the terminal");
                return SELK_WAIT_FAILED;
            }
            break;
        case wake_kind::failed:
            set_error(error, error_size, "the terminal went away while waiting for a key");
            return SELK_WAIT_FAILED;
        }
    }
}

void terminal_close(void* handle)
{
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
    SELK_DISPLAY_ABI_VERSION, "terminal", terminal_open, terminal_present, terminal_wait_for_key,
    terminal_close,
};

}  // namespace
}  // namespace selk::terminal

extern "C" __attribute__((visibility("default"))) const selk_display_ops* selk_display_module_v1(void)
{
    return &selk::terminal::terminal_ops;
}
