// The window back end: the screen in an SDL2 window at a whole-number scale, square pixels,
// never smoothed. Built as the module selk-window.so so that SDL2 is loaded only when a window
// is wanted.
//
// The scaled picture is written by hand into the window's own surface: no renderer, no GPU
// filtering, so every screen pixel becomes exactly scale x scale window pixels. SIGINT, SIGTERM
// and SIGHUP are caught here (SDL's own handlers are turned off) and end the key wait with the
// signal's number; close() puts the previous handlers back.
#include "platform/display/display.h"
#include "platform/display/signal_handlers.h"
#include "platform/display/window/window_scale.h"

#include <SDL.h>

#include <signal.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

namespace selk::window {
namespace {

constexpr pixel_size screen_size{640, 400};
constexpr std::array<int, 3> caught_signals = {SIGINT, SIGTERM, SIGHUP};
constexpr Uint32 event_wait_ms = 50;  // how often the wait looks at the signal flag

volatile sig_atomic_t pending_signal = 0;

// Records the signal for the wait loop; nothing else is safe to do here.
void on_signal(int number)
{
    pending_signal = number;
}

struct window_state {
    SDL_Window* window = nullptr;
    held_signals<caught_signals.size()> signals{caught_signals};
    bool video_started = false;
    pixel_size frame_size{0, 0};
    std::vector<Uint32> frame_rgb;     // the frame at scale 1, 0x00RRGGBB
    std::vector<Uint32> scaled_rgb;    // the frame at scaled_for, same format
    int scaled_for = 0;
};

// Writes printf-style text into the caller's error buffer (NUL-ended, cut to fit).
template <typename... Args>
void set_error(char* error, size_t error_size, const char* format, Args... args)
{
    if (error != nullptr && error_size > 0) {
        std::snprintf(error, error_size, format, args...);
    }
}

void install_signal_handlers(window_state& state)
{
    pending_signal = 0;
    hold_signals(state.signals, on_signal, 0);
}

void restore_signal_handlers(window_state& state)
{
    release_signals(state.signals);
}

// Frees everything open() and present() made and restores the signal handlers; safe to call
// twice.
void release(window_state& state)
{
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

// The 16 colours of the frame as 0x00RRGGBB.
std::array<Uint32, 16> palette_rgb(const selk_frame& frame)
{
    std::array<Uint32, 16> colours{};
    for (size_t c = 0; c < colours.size(); ++c) {
        colours[c] = static_cast<Uint32>(frame.palette[c][0]) << 16 |
                     static_cast<Uint32>(frame.palette[c][1]) << 8 | frame.palette[c][2];
    }
    return colours;
}

// Converts the four planes to one 0x00RRGGBB value per pixel, rows top first.
std::vector<Uint32> frame_to_rgb(const selk_frame& frame)
{
    const std::array<Uint32, 16> colours = palette_rgb(frame);
    const auto width = static_cast<size_t>(frame.width_px);
    const auto height = static_cast<size_t>(frame.height_px);
    const auto stride = static_cast<size_t>(frame.stride_bytes);
    std::vector<Uint32> pixels(width * height);
    for (size_t y = 0; y < height; ++y) {
        for (size_t x = 0; x < width; ++x) {
            const size_t byte = y * stride + x / 8;
            const unsigned bit = 7u - static_cast<unsigned>(x % 8);
            unsigned colour = 0;
            for (unsigned k = 0; k < 4; ++k) {
                colour |= ((frame.planes[k][byte] >> bit) & 1u) << k;
            }
            pixels[y * width + x] = colours[colour];
        }
    }
    return pixels;
}

// Makes state.scaled_rgb the frame enlarged by scale (each pixel a scale x scale square).
void build_scaled(window_state& state, int scale)
{
    if (state.scaled_for == scale) {
        return;
    }
    const auto width = static_cast<size_t>(state.frame_size.width_px);
    const auto height = static_cast<size_t>(state.frame_size.height_px);
    const auto s = static_cast<size_t>(scale);
    const size_t scaled_width = width * s;
    state.scaled_rgb.assign(scaled_width * height * s, 0);
    for (size_t y = 0; y < height; ++y) {
        Uint32* row = &state.scaled_rgb[y * s * scaled_width];
        for (size_t x = 0; x < width; ++x) {
            std::fill_n(row + x * s, s, state.frame_rgb[y * width + x]);
        }
        for (size_t copy = 1; copy < s; ++copy) {
            std::copy_n(row, scaled_width, row + copy * scaled_width);
        }
    }
    state.scaled_for = scale;
}

// Draws the frame into the window at the largest whole-number scale that fits its current
// size, centred on black. Returns false with SDL's reason in error.
bool redraw(window_state& state, char* error, size_t error_size)
{
    if (state.frame_rgb.empty()) {
        return true;
    }
    SDL_Surface* target = SDL_GetWindowSurface(state.window);
    if (target == nullptr) {
        set_error(error, error_size, "cannot draw into the window: %s", SDL_GetError());
        return false;
    }
    const frame_placement place = place_frame({target->w, target->h}, state.frame_size);
    build_scaled(state, place.scale);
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
int initial_scale(const selk_display_request& request)
{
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
const char* desktop_video_drivers()
{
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

void* window_open(const selk_display_request* request, char* error, size_t error_size)
{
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
    state->window = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                     screen_size.width_px * scale, screen_size.height_px * scale,
                                     SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
    if (state->window == nullptr) {
        set_error(error, error_size, "cannot open a window: %s", SDL_GetError());
        release(*state);
        delete state;
        return nullptr;
    }
    SDL_SetWindowMinimumSize(state->window, screen_size.width_px, screen_size.height_px);
    return state;
}

int window_present(void* handle, const selk_frame* frame, char* error, size_t error_size)
{
    auto& state = *static_cast<window_state*>(handle);
    if (frame->width_px <= 0 || frame->height_px <= 0 ||
        frame->stride_bytes < (frame->width_px + 7) / 8 || frame->planes[0] == nullptr ||
        frame->planes[1] == nullptr || frame->planes[2] == nullptr || frame->planes[3] == nullptr) {
        set_error(error, error_size, "the screen handed to the window is malformed");
        return -1;
    }
    state.frame_size = {frame->width_px, frame->height_px};
    state.frame_rgb = frame_to_rgb(*frame);
    state.scaled_for = 0;
    SDL_ShowWindow(state.window);
    SDL_RaiseWindow(state.window);
    SDL_PumpEvents();
    return redraw(state, error, error_size) ? 0 : -1;
}

int window_wait_for_key(void* handle, char* error, size_t error_size)
{
    auto& state = *static_cast<window_state*>(handle);
    for (;;) {
        if (pending_signal != 0) {
            return pending_signal;
        }
        SDL_Event event;
        if (SDL_WaitEventTimeout(&event, static_cast<int>(event_wait_ms)) == 0) {
            continue;
        }
        switch (event.type) {
        case SDL_KEYDOWN:
        case SDL_QUIT:
            return SELK_WAIT_KEY;
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
            case SDL_WINDOWEVENT_CLOSE:
                return SELK_WAIT_KEY;
            case SDL_WINDOWEVENT_EXPOSED:
            case SDL_WINDOWEVENT_SHOWN:
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_SIZE_CHANGED:
                if (!redraw(state, error, error_size)) {
                    return SELK_WAIT_FAILED;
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

void window_close(void* handle)
{
    if (handle == nullptr) {
        return;
    }
    auto* state = static_cast<window_state*>(handle);
    release(*state);
    delete state;
}

constexpr selk_display_ops window_ops = {
    SELK_DISPLAY_ABI_VERSION, "window", window_open, window_present, window_wait_for_key,
    window_close,
};

}  // namespace
}  // namespace selk::window

extern "C" __attribute__((visibility("default"))) const selk_display_ops* selk_display_module_v1(void)
{
    return &selk::window::window_ops;
}
