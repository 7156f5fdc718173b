// The window back end: the screen in an SDL2 window at a whole-number scale, square pixels,
// never smoothed. Built as the module selk-window.so so that SDL2 is loaded only when a window
// is wanted.
//
// The scaled picture is written by hand into the window's own surface: no renderer, no GPU
// filtering, so every screen pixel becomes exactly scale x scale window pixels, and a new page
// reaches the screen in one update. A frame larger than the desktop (a poster of several pages)
// is shown halved. Every signal whose default action ends the program is caught while the window
// is open (SDL's own handlers are turned off) and ends the key wait with its number; SIGCONT
// redraws; close() puts the previous handlers back. No exception leaves this file: each entry
// point turns a failed allocation into "out of memory".
#include <SDL.h>
#include <signal.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "host/display.h"
#include "host/frame_halving.h"
#include "host/frame_pixels.h"
#include "host/signal_handlers.h"
#include "host/window/window_input.h"
#include "host/window/window_scale.h"
#include "host/window/x11_connection.h"

namespace selk::window {
namespace {

constexpr pixel_size screen_size{640, 400};
constexpr int event_wait_ms = 50;  // how often the wait looks at the signal flags
constexpr const char* halved_suffix = " (halved)";

volatile sig_atomic_t pending_signal = 0;
volatile sig_atomic_t continued = 0;

// Record the signal for the wait loop; nothing else is safe to do here.
void on_ending_signal(int number) { pending_signal = number; }
void on_continue(int) { continued = 1; }

struct window_state {
    SDL_Window* window = nullptr;
    held_signals<most_ending_signals> signals = every_ending_signal();
    held_signals<1> continue_signal{{SIGCONT}};
    bool video_started = false;
    bool raised = false;
    int requested_scale = 0;
    std::string first_title;
    pixel_size presented_size{0, 0};  // the last frame presented, before any halving
    bool halved = false;
    std::vector<uint8_t> planes;   // a copy of the presented frame's planes, when shown whole
    halved_frame halved_copy;      // the presented frame halved, when shown halved
    selk_frame shown{};            // what the window shows: one of the two above
    std::vector<uint8_t> scratch;  // the scaled picture, for a surface it cannot be written into
};

bool operator==(pixel_size a, pixel_size b) { return a.width_px == b.width_px && a.height_px == b.height_px; }

pixel_size size_of(const selk_frame& frame) { return {frame.width_px, frame.height_px}; }

// Writes printf-style text into the caller's error buffer (NUL-ended, cut to fit).
template <typename... Args>
void set_error(char* error, size_t error_size, const char* format, Args... args) {
    if (error == nullptr || error_size == 0) {
        return;
    }
    if constexpr (sizeof...(args) == 0) {
        std::snprintf(error, error_size, "%s", format);  // no format without arguments (-Wformat-security)
    } else {
        std::snprintf(error, error_size, format, args...);
    }
}

void install_signal_handlers(window_state& state) {
    pending_signal = 0;
    continued = 0;
    hold_signals(state.signals, on_ending_signal, 0);
    hold_signals(state.continue_signal, on_continue, SA_RESTART);
}

void restore_signal_handlers(window_state& state) {
    release_signals(state.signals);
    release_signals(state.continue_signal);
}

// Frees everything open() and present() made and restores the signal handlers; safe to call
// twice. After the X server has gone away SDL's teardown would wait for ever for its answer (the
// window's unmapping), so the window and SDL are left as they are for the process's end.
void release(window_state& state) {
    if (x11_connection_lost()) {
        state.window = nullptr;
        state.video_started = false;
    }
    if (state.window != nullptr) {
        SDL_DestroyWindow(state.window);
        state.window = nullptr;
    }
    if (state.video_started) {
        SDL_Quit();
        state.video_started = false;
    }
    release_x11_connections();
    restore_signal_handlers(state);
}

// Fills the parts of the target outside the picture's rectangle with black.
void fill_border(SDL_Surface* target, const SDL_Rect& picture) {
    const Uint32 black = SDL_MapRGB(target->format, 0, 0, 0);
    const int right = picture.x + picture.w;
    const int bottom = picture.y + picture.h;
    const SDL_Rect border[] = {
        {0, 0, target->w, picture.y},
        {0, bottom, target->w, target->h - bottom},
        {0, picture.y, picture.x, picture.h},
        {right, picture.y, target->w - right, picture.h},
    };
    for (const SDL_Rect& part : border) {
        if (part.w > 0 && part.h > 0) SDL_FillRect(target, &part, black);
    }
}

// Writes the shown frame at scale into the target at picture's corner: straight into the
// surface's pixels when they are 0x00RRGGBB words and the picture fits, else through a scratch
// picture that SDL converts and clips. False with the reason in error.
bool draw_picture(window_state& state, SDL_Surface* target, const SDL_Rect& picture, int scale, char* error,
                  size_t error_size) {
    const bool fits_inside = picture.x >= 0 && picture.y >= 0 && picture.x + picture.w <= target->w &&
                             picture.y + picture.h <= target->h;
    if (target->format->format == SDL_PIXELFORMAT_RGB888 && fits_inside && !SDL_MUSTLOCK(target)) {
        auto* corner = static_cast<uint8_t*>(target->pixels) +
                       static_cast<size_t>(picture.y) * static_cast<size_t>(target->pitch) +
                       static_cast<size_t>(picture.x) * sizeof(Uint32);
        if (!frame_to_pixels(state.shown, scale, pixel_format::xrgb8888, static_cast<size_t>(target->pitch),
                             corner)) {
            set_error_text(error, error_size, "out of memory");
            return false;
        }
        return true;
    }
    const size_t row_bytes = static_cast<size_t>(picture.w) * sizeof(Uint32);
    state.scratch.assign(row_bytes * static_cast<size_t>(picture.h), 0);
    if (!frame_to_pixels(state.shown, scale, pixel_format::xrgb8888, row_bytes, state.scratch.data())) {
        set_error_text(error, error_size, "out of memory");
        return false;
    }
    SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(
        state.scratch.data(), picture.w, picture.h, 32, static_cast<int>(row_bytes), SDL_PIXELFORMAT_RGB888);
    if (source == nullptr) {
        set_error(error, error_size, "cannot draw into the window: %s", SDL_GetError());
        return false;
    }
    SDL_SetSurfaceBlendMode(source, SDL_BLENDMODE_NONE);
    SDL_Rect where = picture;
    const int blitted = SDL_BlitSurface(source, nullptr, target, &where);
    SDL_FreeSurface(source);
    if (blitted != 0) {
        set_error(error, error_size, "cannot draw into the window: %s", SDL_GetError());
        return false;
    }
    return true;
}

// Draws the shown frame into the window at the largest whole-number scale that fits its current
// size, centred on black, and puts it on the screen in one update. False with the reason in error.
bool redraw(window_state& state, char* error, size_t error_size) {
    if (state.shown.width_px == 0) {
        return true;
    }
    SDL_Surface* target = SDL_GetWindowSurface(state.window);
    if (target == nullptr) {
        set_error(error, error_size, "cannot draw into the window: %s", SDL_GetError());
        return false;
    }
    const pixel_size shown_size = size_of(state.shown);
    const frame_placement place = place_frame({target->w, target->h}, shown_size);
    const SDL_Rect picture{place.x_px, place.y_px, shown_size.width_px * place.scale,
                           shown_size.height_px * place.scale};
    if (!draw_picture(state, target, picture, place.scale, error, error_size)) {
        return false;
    }
    fill_border(target, picture);
    if (SDL_UpdateWindowSurface(state.window) != 0) {
        set_error(error, error_size, "cannot draw into the window: %s", SDL_GetError());
        return false;
    }
    return true;
}

// The usable area of the desktop the window is on (without panels and docks), or zero when SDL
// cannot tell.
pixel_size usable_area(SDL_Window* window, SDL_Rect* bounds) {
    const int display = window != nullptr ? std::max(0, SDL_GetWindowDisplayIndex(window)) : 0;
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(display, &usable) == 0) {
        if (bounds != nullptr) *bounds = usable;
        return {usable.w, usable.h};
    }
    SDL_DisplayMode mode{};
    if (SDL_GetDesktopDisplayMode(display, &mode) == 0) {
        if (bounds != nullptr) *bounds = {0, 0, mode.w, mode.h};
        return {mode.w, mode.h};
    }
    return {0, 0};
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

// SDL's drivers that draw into memory only: a window there is seen by nobody.
bool shows_no_window(const char* driver) {
    constexpr const char* invisible[] = {"dummy", "offscreen", "evdev"};
    return driver != nullptr &&
           std::any_of(std::begin(invisible), std::end(invisible),
                       [driver](const char* name) { return SDL_strcasecmp(driver, name) == 0; });
}

// Why SDL could not start: the display it tried and what stands in the way.
void explain_start_failure(char* error, size_t error_size) {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const char* forced = std::getenv("SDL_VIDEODRIVER");
    if (x11 != nullptr && *x11 != '\0') {
        const std::string reason = x11_unreachable_reason(x11);
        set_error(error, error_size, "cannot open a window on DISPLAY '%s': %s", x11,
                  reason.empty() ? SDL_GetError() : reason.c_str());
    } else if (wayland != nullptr && *wayland != '\0') {
        set_error(error, error_size, "cannot open a window on WAYLAND_DISPLAY '%s': %s", wayland,
                  SDL_GetError());
    } else {
        set_error(error, error_size, "cannot open a window (SDL_VIDEODRIVER=%s): %s",
                  forced != nullptr ? forced : "", SDL_GetError());
    }
}

window_state* open_window(const selk_display_request& request, char* error, size_t error_size) {
    auto* state = new (std::nothrow) window_state;
    if (state == nullptr) {
        set_error(error, error_size, "out of memory");
        return nullptr;
    }
    const auto give_up = [state]() {
        release(*state);
        delete state;
        return nullptr;
    };
    // Only a desktop session counts: without one SDL would fall back to the console's KMS or
    // an off-screen driver and "open" a window nobody sees. SDL_VIDEODRIVER still overrides.
    const char* drivers = desktop_video_drivers();
    if (drivers == nullptr && std::getenv("SDL_VIDEODRIVER") == nullptr) {
        set_error(error, error_size,
                  "cannot open a window: no graphical session (DISPLAY and WAYLAND_DISPLAY are not set)");
        return give_up();
    }
    install_signal_handlers(*state);
    guard_x11_connections(std::getenv("DISPLAY"));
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
        explain_start_failure(error, error_size);
        return give_up();
    }
    state->video_started = true;
    if (const char* driver = SDL_GetCurrentVideoDriver(); shows_no_window(driver)) {
        const char* forced = std::getenv("SDL_VIDEODRIVER");
        set_error(error, error_size, "cannot open a window: SDL_VIDEODRIVER=%s shows no window",
                  forced != nullptr ? forced : driver);
        return give_up();
    }
    state->requested_scale = request.scale;
    state->first_title = request.title != nullptr ? request.title : "selk";
    const frame_view view = choose_view(usable_area(nullptr, nullptr), screen_size, request.scale);
    // Hidden until present(): the page is drawn first, then shown whole.
    state->window =
        SDL_CreateWindow(state->first_title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         screen_size.width_px * view.scale, screen_size.height_px * view.scale,
                         SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
    if (state->window == nullptr) {
        set_error(error, error_size, "cannot open a window: %s", SDL_GetError());
        return give_up();
    }
    watch_x11_window(state->window);
    SDL_SetWindowMinimumSize(state->window, screen_size.width_px, screen_size.height_px);
    return state;
}

void* window_open(const selk_display_request* request, char* error, size_t error_size) {
    try {
        return open_window(*request, error, error_size);
    } catch (...) {
        set_error(error, error_size, "out of memory");
        return nullptr;
    }
}

// Keeps a copy of the frame, halved when asked, so that the window can be redrawn at any size
// later.
void keep_frame(window_state& state, const selk_frame& frame, bool halved) {
    state.halved = halved;
    if (halved) {
        if (!halve_frame(frame, state.halved_copy)) throw std::bad_alloc();
        state.planes = {};
        state.shown = state.halved_copy.frame;
        return;
    }
    const auto plane_bytes = static_cast<size_t>(frame.stride_bytes) * static_cast<size_t>(frame.height_px);
    state.planes.resize(plane_bytes * 4);
    state.halved_copy = {};
    state.shown = frame;
    for (size_t k = 0; k < 4; ++k) {
        std::memcpy(state.planes.data() + k * plane_bytes, frame.planes[k], plane_bytes);
        state.shown.planes[k] = state.planes.data() + k * plane_bytes;
    }
}

// Sizes the window for the shown frame at scale, its minimum the frame at scale 1. The first
// time the window is centred; later it stays where it is, moved only as far as needed to stay
// on the desktop.
void fit_window(window_state& state, int scale) {
    const pixel_size shown = size_of(state.shown);
    const int width = shown.width_px * scale;
    const int height = shown.height_px * scale;
    SDL_SetWindowMinimumSize(state.window, shown.width_px, shown.height_px);
    SDL_SetWindowSize(state.window, width, height);
    if (!state.raised) {
        SDL_SetWindowPosition(state.window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
        return;
    }
    SDL_Rect desktop{};
    if (usable_area(state.window, &desktop).width_px <= 0) return;
    int x = 0;
    int y = 0;
    SDL_GetWindowPosition(state.window, &x, &y);
    const int moved_x = std::max(desktop.x, std::min(x, desktop.x + desktop.w - width));
    const int moved_y = std::max(desktop.y, std::min(y, desktop.y + desktop.h - height));
    if (moved_x != x || moved_y != y) SDL_SetWindowPosition(state.window, moved_x, moved_y);
}

int present_frame(window_state& state, const selk_frame& frame, const char* title, char* error,
                  size_t error_size) {
    if (x11_connection_lost()) {
        set_error_text(error, error_size, x11_lost_message());
        return -1;
    }
    if (const char* problem = frame_problem(frame)) {
        set_error_text(error, error_size, problem);
        return -1;
    }
    if (pending_signal != 0) {
        return pending_signal;
    }
    // A frame of the size shown before keeps the window as it is; another size is fitted anew.
    const bool new_size = !(size_of(frame) == state.presented_size);
    const frame_view view =
        new_size ? choose_view(usable_area(state.window, nullptr), size_of(frame), state.requested_scale)
                 : frame_view{state.halved, 0};
    keep_frame(state, frame, view.halved);
    state.presented_size = size_of(frame);
    std::string full_title = title != nullptr ? title : state.first_title;
    if (state.halved) full_title += halved_suffix;
    if (new_size) fit_window(state, view.scale);
    if (!state.raised) {
        SDL_SetWindowTitle(state.window, full_title.c_str());
        SDL_ShowWindow(state.window);
        SDL_RaiseWindow(state.window);
        state.raised = true;
    }
    SDL_PumpEvents();
    const bool drawn = redraw(state, error, error_size);
    // The title follows the new picture straight away (not before its drawing), so that the two
    // name the same page.
    SDL_SetWindowTitle(state.window, full_title.c_str());
    if (x11_connection_lost()) {
        set_error_text(error, error_size, x11_lost_message());
        return -1;
    }
    return drawn ? 0 : -1;
}

int window_present(void* handle, const selk_frame* frame, const char* title, char* error, size_t error_size) {
    try {
        return present_frame(*static_cast<window_state*>(handle), *frame, title, error, error_size);
    } catch (...) {
        set_error(error, error_size, "out of memory");
        return -1;
    }
}

// Key repeats that piled up while the program drew the page: dropped, so that a key held down
// stops when it is let go. Separate presses are all kept.
int drop_queued_repeat(void*, SDL_Event* event) {
    return event->type == SDL_KEYDOWN && event->key.repeat != 0 ? 0 : 1;
}

// What one event means for the wait: a key code, the window closed, a redraw, or nothing.
std::optional<selk_wait> wait_result(window_state& state, const SDL_Event& event, char* error,
                                     size_t error_size) {
    const auto key = [](std::optional<int> code) -> std::optional<selk_wait> {
        if (!code) return std::nullopt;
        return selk_wait{SELK_WAIT_KEY, *code, 0};
    };
    switch (event.type) {
        case SDL_KEYDOWN:
            return key(key_code(event.key.keysym));
        case SDL_MOUSEWHEEL:
            return key(wheel_code(event.wheel));
        case SDL_MOUSEBUTTONDOWN: {
            int width = 0;
            int height = 0;
            SDL_GetWindowSize(state.window, &width, &height);
            const frame_placement place = place_frame({width, height}, size_of(state.shown));
            return key(click_code(event.button, place.x_px, state.shown.width_px * place.scale));
        }
        case SDL_QUIT:
            return selk_wait{SELK_WAIT_CLOSED, 0, 0};
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_CLOSE:
                    return selk_wait{SELK_WAIT_CLOSED, 0, 0};
                case SDL_WINDOWEVENT_EXPOSED:
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    if (!redraw(state, error, error_size)) return selk_wait{SELK_WAIT_FAILED, 0, 0};
                    return std::nullopt;
                default:
                    return std::nullopt;
            }
        default:
            return std::nullopt;
    }
}

selk_wait wait_for_input(window_state& state, char* error, size_t error_size) {
    const selk_wait lost{SELK_WAIT_FAILED, 0, 0};
    SDL_PumpEvents();
    SDL_FilterEvents(drop_queued_repeat, nullptr);
    for (;;) {
        if (x11_connection_lost()) {
            set_error_text(error, error_size, x11_lost_message());
            return lost;
        }
        if (pending_signal != 0) {
            return {SELK_WAIT_SIGNAL, 0, pending_signal};
        }
        if (continued != 0) {
            continued = 0;
            if (!redraw(state, error, error_size)) return {SELK_WAIT_FAILED, 0, 0};
        }
        SDL_Event event;
        if (SDL_WaitEventTimeout(&event, event_wait_ms) == 0) {
            continue;
        }
        if (const std::optional<selk_wait> result = wait_result(state, event, error, error_size)) {
            if (x11_connection_lost()) continue;  // reported at the top
            return *result;
        }
    }
}

selk_wait window_wait_for_key(void* handle, char* error, size_t error_size) {
    try {
        return wait_for_input(*static_cast<window_state*>(handle), error, error_size);
    } catch (...) {
        set_error(error, error_size, "out of memory");
        return {SELK_WAIT_FAILED, 0, 0};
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
