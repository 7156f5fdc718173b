// The terminal back end: the screen drawn in the terminal the program runs in, with exact
// pixels where the terminal has pixel graphics (kitty, sixel, iTerm2) and chafa's Unicode
// symbols with the text as real characters elsewhere. Built as the module selk-terminal.so so
// that chafa and glib are loaded only when the terminal is used.
//
// While the page is up the terminal shows the alternate screen without a cursor, the page's
// title, and reads keys one at a time without echo; close() gives everything back, also after a
// signal. No exception leaves this file: a shortage of memory is the failure "out of memory".
#include <algorithm>
#include <cstdio>
#include <new>
#include <vector>

#include "backends/terminal/terminal_image.h"
#include "backends/terminal/terminal_session.h"
#include "frame/display.h"
#include "frame/frame_pixels.h"
#include "frame/frame_text.h"

namespace selk::terminal {
namespace {

// The presented frame, copied, for redraws after a resize or a suspension.
struct kept_frame {
    std::vector<uint8_t> planes[4];
    frame_text text;
    selk_frame frame{};
};

struct terminal_state {
    terminal_session session;
    graphics_handle graphics;
    kept_frame kept;
    bool have_frame = false;
    drawn_picture drawn;
    bool transfer_cut = false;  // a kitty image's writing was stopped half-way
};

void keep_frame(const selk_frame& frame, kept_frame& kept) {
    kept.frame = frame;
    const auto bytes =
        static_cast<std::size_t>(frame.stride_bytes) * static_cast<std::size_t>(frame.height_px);
    for (std::size_t k = 0; k < 4; ++k) {
        kept.planes[k].assign(frame.planes[k], frame.planes[k] + bytes);
        kept.frame.planes[k] = kept.planes[k].data();
    }
    kept.text.clear();
    kept.text.add_frame_runs(frame, 0, 0);
    kept.text.attach(kept.frame);
}

// Draws the kept frame to fit the terminal's current size: 0 drawn, a signal number when a
// signal stopped the drawing, -1 when the terminal cannot be written.
int redraw(terminal_state& state) {
    if (!state.have_frame) return 0;
    if (stop_requested()) return pending_stop_signal();
    const std::vector<output_piece> pieces =
        draw_frame(*state.graphics, state.kept.frame, read_terminal_size(state.session), state.drawn);
    const write_result result = write_pieces(state.session, pieces);
    if (result == write_result::stopped) {
        // Piece 0 places the cursor; a kitty image whose chunks have begun waits for its end.
        state.transfer_cut =
            pixel_graphics(*state.graphics) == graphics_kind::kitty && state.session.pieces_begun > 1;
        return pending_stop_signal();
    }
    return result == write_result::done ? 0 : -1;
}

void* terminal_open(const selk_display_request* request, char* error, size_t error_size) {
    terminal_state* state = nullptr;
    try {
        state = new terminal_state;
        std::string reason;
        if (!begin_session(state->session, request->signals, reason)) {
            end_session(state->session);
            delete state;
            set_error_text(error, error_size, reason);
            return nullptr;
        }
        state->graphics = detect_graphics(state->session);
        return state;
    } catch (const std::bad_alloc&) {
        if (state != nullptr) {
            end_session(state->session);
            delete state;
        }
        set_error_text(error, error_size, "out of memory");
        return nullptr;
    }
}

int terminal_present(void* handle, const selk_frame* frame, const char* title, char* error,
                     size_t error_size) {
    auto& state = *static_cast<terminal_state*>(handle);
    if (const char* problem = frame_problem(*frame)) {
        set_error_text(error, error_size, problem);
        return selk_present_failed(SELK_FAILURE_OTHER);
    }
    if (stop_requested()) return pending_stop_signal();
    try {
        keep_frame(*frame, state.kept);
        state.have_frame = true;
        if (title != nullptr) set_title(state.session, title);
        const int drawn = redraw(state);
        if (drawn >= 0) return drawn;
        set_error_text(error, error_size, "cannot write to the terminal");
        return selk_present_failed(SELK_FAILURE_WRITE);
    } catch (const std::bad_alloc&) {
        set_error_text(error, error_size, "out of memory");
        return selk_present_failed(SELK_FAILURE_NO_MEMORY);
    }
}

selk_wait terminal_wait_for_key(void* handle, char* error, size_t error_size) {
    auto& state = *static_cast<terminal_state*>(handle);
    try {
        for (;;) {
            const wake_event event = wait_for_wake(state.session);
            switch (event.kind) {
                case wake_kind::key:
                    return {SELK_WAIT_KEY, event.key, 0};
                case wake_kind::stop:
                    return {SELK_WAIT_SIGNAL, 0, event.signal_number};
                case wake_kind::resume:
                    state.drawn = {};  // the screen was given back: everything is drawn anew
                    [[fallthrough]];
                case wake_kind::resize: {
                    const int drawn = redraw(state);
                    if (drawn > 0) return {SELK_WAIT_SIGNAL, 0, drawn};
                    if (drawn < 0) {
                        set_error_text(error, error_size, "cannot write to the terminal");
                        return {SELK_WAIT_FAILED, 0, 0, SELK_FAILURE_WRITE};
                    }
                    break;
                }
                case wake_kind::failed:
                    set_error_text(error, error_size, "the terminal went away while waiting for a key");
                    return {SELK_WAIT_FAILED, 0, 0, SELK_FAILURE_DISPLAY_LOST};
            }
        }
    } catch (const std::bad_alloc&) {
        set_error_text(error, error_size, "out of memory");
        return {SELK_WAIT_FAILED, 0, 0, SELK_FAILURE_NO_MEMORY};
    }
}

void terminal_close(void* handle) {
    if (handle == nullptr) return;
    auto* state = static_cast<terminal_state*>(handle);
    std::string final_bytes;
    try {
        if (state->drawn.drawn && state->graphics)
            final_bytes = erase_images(*state->graphics, state->transfer_cut);
    } catch (const std::bad_alloc&) {
        final_bytes.clear();
    }
    end_session(state->session, final_bytes);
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
