// The window back end: the screen in an SDL2 window at a whole-number scale, square pixels,
// never smoothed. Built as the module selk-window.so so that SDL2 is loaded only when a window
// is wanted.
//
// The scaled picture is written by hand into the window's own surface: no renderer, no GPU
// filtering, so every screen pixel becomes exactly scale x scale window pixels. SIGINT, SIGTERM
// and SIGHUP are caught here (SDL's own handlers are turned off) and end the key wait with the
// signal's number; close() puts the previous handlers back.
#include <SDL.h>
#include <signal.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "platform/display/display.h"
#include "platform/display/frame_pixels.h"
#include "platform/display/signal_handlers.h"
#include "platform/display/window/window_scale.h"

namespace selk::window {
namespace {

constexpr pixel_size screen_size{640, 400};
constexpr std::array<int, 3> caught_signals = {SIGINT, SIGTERM, SIGHUP};
constexpr Uint32 event_wait_ms = 50;  // how often the wait looks at the signal flag

volatile sig_atomic_t pending_signal = 0;

// Records the signal for the wait loop; nothing else is safe to do here.
void on_signal(int number) { pending_signal = number; }

struct window_state {
    SDL_Window* window = nullptr;
    held_signals<caught_signals.size()> signals{caught_signals};
    bool video_started = false;
    pixel_size frame_size{0, 0};
    std::vector<uint8_t> planes;     // a copy of the presented frame's planes
    selk_frame frame{};              // the presented frame, its planes pointing into planes
    std::vector<Uint32> scaled_rgb;  // the frame at scaled_for, 0x00RRGGBB
    int scaled_for = 0;
};

// Writes printf-style text into the caller's error buffer (NUL-ended, cut to fit).
template <typename... Args>
void set_error(char* error, size_t error_size, const char* format, Args... args) {
    if (error != nullptr && error_size > 0) {
        std::snprintf(error, error_size, format, args...);
    }
}

void install_signal_handlers(window_state& state) {
    pending_signal = 0;
    hold_signals(state.signals, on_signal, 0);
}

void restore_signal_handlers(window_state& state) { release_signals(state.signals); }

// Frees everything open() and present() made and restores the signal handlers; safe to call
// twice.
void release(window_state& state) {
    if (state.window != nullptr) {
        SDL_DestroyWindow(state.window);
        state.window = nullptr;
    }
    if (state.video_started) {
        SDL_Quit();
        state.video_started = false;
    }
    restore_signal_handlers(state);
}

// Makes state.scaled_rgb the frame enlarged by scale (each pixel a scale x scale square).
bool build_scaled(window_state& state, int scale) {
    if (state.scaled_for == scale) {
        return true;
    }
    const auto scaled_width = static_cast<size_t>(state.frame_size.width_px * scale);
    const auto scaled_height = static_cast<size_t>(state.frame_size.height_px * scale);
    state.scaled_rgb.assign(scaled_width * scaled_height, 0);
    if (!frame_to_pixels(state.frame, scale, pixel_format::xrgb8888, scaled_width * sizeof(Uint32),
                         reinterpret_cast<uint8_t*>(state.scaled_rgb.data()))) {
        return false;
    }
    state.scaled_for = scale;
    return true;
}

// Draws the frame into the window at the largest whole-number scale that fits its current
// size, centred on black. Returns false with SDL's reason in error.
bool redraw(window_state& state, char* error, size_t error_size) {
    if (state.planes.empty()) {
        return true;
    }
    SDL_Surface* target = SDL_GetWindowSurface(state.window);
    if (target == nullptr) {
        set_error(error, error_size, "cannot draw into the window: %s", SDL_GetError());
        return false;
    }
    const frame_placement place = place_frame({target->w, target->h}, state.frame_size);
    if (!build_scaled(state, place.scale)) {
        set_error(error, error_size, "out of memory");
        return false;
    }
    SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, 0, 0, 0));
    const int scaled_width = state.frame_size.width_px * place.scale;
    const int scaled_height = state.frame_size.height_px * place.scale;
    SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(
        state.scaled_rgb.data(), scaled_width, scaled_height, 32,
        scaled_width * static_cast<int>(sizeof(Uint32)), SDL_PIXELFORMAT_RGB888);
    if (source == nullptr) {
        set_error(error, error_size, "cannot draw into the window: %s", SDL_GetError());
        return false;
    }
    SDL_SetSurfaceBlendMode(source, SDL_BLENDMODE_NONE);
    SDL_Rect where{place.x_px, place.y_px, scaled_width, scaled_height};
    const int blitted = SDL_BlitSurface(source, nullptr, target, &where);
    SDL_FreeSurface(source);
    if (blitted != 0 || SDL_UpdateWindowSurface(state.window) != 0) {
        set_error(error, error_size, "cannot draw into the window: %s", SDL_GetError());
        return false;
    }
    return true;
}

// The scale the window starts at: the request, else the largest that fits the desktop's
// usable area (at least 1).
int initial_scale(const selk_display_request& request) {
    if (request.scale > 0) {
        return request.scale;
    }
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0) {
        return largest_fitting_scale({usable.w, usable.h}, screen_size);
    }
    SDL_DisplayMode mode{};
    if (SDL_GetDesktopDisplayMode(0, &mode) == 0) {
        return largest_fitting_scale({mode.w, mode.h}, screen_size);
    }
    return 1;
}

// The SDL video drivers for the desktop session in the environment, best first, or nullptr
// when there is none (neither DISPLAY nor WAYLAND_DISPLAY is set).
const char* desktop_video_drivers() {
    const auto is_set = [](const char* name) {
        const char* value = std::getenv(name);
        return value != nullptr && *value != '\0';
    };
    const bool x11 = is_set("DISPLAY");
    const bool wayland = is_set("WAYLAND_DISPLAY");
    if (x11) {
        return wayland ? "x11,wayland" : "x11";
    }
    return wayland ? "wayland" : nullptr;
}

void* window_open(const selk_display_request* request, char* error, size_t error_size) {
    auto* state = new (std::nothrow) window_state;
    if (state == nullptr) {
        set_error(error, error_size, "out of memory");
        return nullptr;
    }
    // Only a desktop session counts: without one SDL would fall back to the console's KMS or
    // an off-screen driver and "open" a window nobody sees. SDL_VIDEODRIVER still overrides.
    const char* drivers = desktop_video_drivers();
    if (drivers == nullptr && std::getenv("SDL_VIDEODRIVER") == nullptr) {
        set_error(error, error_size,
                  "cannot open a window: no graphical session (DISPLAY and WAYLAND_DISPLAY are not set)");
        delete state;
        return nullptr;
    }
    install_signal_handlers(*state);
    if (drivers != nullptr) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers);
    }
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    // The window's own surface, not a GPU texture behind it: no GL stack to load, and the
    // pixels reach the screen exactly as written.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        set_error(error, error_size, "cannot open a window: %s", SDL_GetError());
        release(*state);
        delete state;
        return nullptr;
    }
    state->video_started = true;
    const int scale = initial_scale(*request);
    const char* title = request->title != nullptr ? request->title : "selk";
    // Hidden until present(): the page is drawn first, then shown whole.
    state->window =
        SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, screen_size.width_px * scale,
                         screen_size.height_px * scale, SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
    if (state->window == nullptr) {
        set_error(error, error_size, "cannot open a window: %s", SDL_GetError());
        release(*state);
        delete state;
        return nullptr;
    }
    SDL_SetWindowMinimumSize(state->window, screen_size.width_px, screen_size.height_px);
    return state;
}

// Keeps a copy of the frame, so that the window can be redrawn at any size later.
bool keep_frame(window_state& state, const selk_frame& frame) {
    const auto plane_bytes = static_cast<size_t>(frame.stride_bytes) * static_cast<size_t>(frame.height_px);
    state.planes.resize(plane_bytes * 4);
    state.frame = frame;
    for (size_t k = 0; k < 4; ++k) {
        std::memcpy(state.planes.data() + k * plane_bytes, frame.planes[k], plane_bytes);
        state.frame.planes[k] = state.planes.data() + k * plane_bytes;
    }
    state.frame_size = {frame.width_px, frame.height_px};
    state.scaled_for = 0;
    return true;
}

int window_present(void* handle, const selk_frame* frame, const char* title, char* error, size_t error_size) {
    auto& state = *static_cast<window_state*>(handle);
    if (const char* problem = frame_problem(*frame)) {
        set_error_text(error, error_size, problem);
        return -1;
    }
    if (pending_signal != 0) {
        return pending_signal;
    }
    keep_frame(state, *frame);
    if (title != nullptr) {
        SDL_SetWindowTitle(state.window, title);
    }
    SDL_ShowWindow(state.window);
    SDL_RaiseWindow(state.window);
    SDL_PumpEvents();
    return redraw(state, error, error_size) ? 0 : -1;
}

// The program's code for an SDL key.
int key_code(const SDL_Keysym& key) {
    switch (key.sym) {
        case SDLK_RIGHT:
            return SELK_KEY_RIGHT;
        case SDLK_LEFT:
            return SELK_KEY_LEFT;
        case SDLK_UP:
            return SELK_KEY_UP;
        case SDLK_DOWN:
            return SELK_KEY_DOWN;
        case SDLK_PAGEUP:
            return SELK_KEY_PAGE_UP;
        case SDLK_PAGEDOWN:
            return SELK_KEY_PAGE_DOWN;
        case SDLK_HOME:
            return SELK_KEY_HOME;
        case SDLK_END:
            return SELK_KEY_END;
        default:
            break;
    }
    if (key.sym > 0 && key.sym < 127) {
        return static_cast<int>(key.sym);
    }
    return SELK_KEY_OTHER;
}

selk_wait window_wait_for_key(void* handle, char* error, size_t error_size) {
    auto& state = *static_cast<window_state*>(handle);
    for (;;) {
        if (pending_signal != 0) {
            return {SELK_WAIT_SIGNAL, 0, pending_signal};
        }
        SDL_Event event;
        if (SDL_WaitEventTimeout(&event, static_cast<int>(event_wait_ms)) == 0) {
            continue;
        }
        switch (event.type) {
            case SDL_KEYDOWN:
                return {SELK_WAIT_KEY, key_code(event.key.keysym), 0};
            case SDL_QUIT:
                return {SELK_WAIT_CLOSED, 0, 0};
            case SDL_WINDOWEVENT:
                switch (event.window.event) {
                    case SDL_WINDOWEVENT_CLOSE:
                        return {SELK_WAIT_CLOSED, 0, 0};
                    case SDL_WINDOWEVENT_EXPOSED:
                    case SDL_WINDOWEVENT_SHOWN:
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                        if (!redraw(state, error, error_size)) {
                            return {SELK_WAIT_FAILED, 0, 0};
                        }
                        break;
                    default:
                        break;
                }
                break;
            default:
                break;
        }
    }
}

void window_close(void* handle) {
    if (handle == nullptr) {
        return;
    }
    auto* state = static_cast<window_state*>(handle);
    release(*state);
    delete state;
}

constexpr selk_display_ops window_ops = {
    SELK_DISPLAY_ABI_VERSION, "window", window_open, window_present, window_wait_for_key, window_close,
};

}  // namespace
}  // namespace selk::window

extern "C" __attribute__((visibility("default"))) const selk_display_ops* selk_display_module_v1(void) {
    return &selk::window::window_ops;
}
