// The window back end: the screen in an SDL2 window at a whole-number scale, square pixels,
// never smoothed. Built as the module selk-window.so so that SDL2 is loaded only when a window
// is wanted.
//
// The scaled picture is written by hand into a streaming texture of exactly the size it takes
// in the window and copied one to one, so every screen pixel becomes exactly scale x scale
// window pixels whatever renderer draws it, and a new page reaches the screen in one update.
// The software renderer is used where the video driver gives the window a surface of its own
// (X11: no GL stack loaded); elsewhere (Wayland) SDL's accelerated renderer. A frame larger than
// the desktop (a poster of several pages) is shown halved. The program catches the signals
// (SDL's own handlers are turned off): the wait looks at its flags, ends when one asks the
// program to end, and redraws after SIGCONT. The wheel and clicks on the left or right third of
// the page step only when browsing; otherwise, and in the middle third, the pointer does
// nothing. No exception leaves this file: each entry point turns a failed allocation into "out of memory".
#include <SDL.h>
#include <signal.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "backends/window/wayland_connection.h"
#include "backends/window/window_input.h"
#include "backends/window/window_scale.h"
#include "backends/window/x11_connection.h"
#include "frame/display.h"
#include "frame/frame_halving.h"
#include "frame/frame_pixels.h"
#include "frame/title_text.h"
#include "process/user_locale.h"

namespace selk::window {
namespace {

constexpr pixel_size screen_size{640, 400};
constexpr int event_wait_ms = 50;  // how often the wait looks at the signal flags
constexpr const char* halved_suffix = " (halved)";

// Stand for the program's flags when it catches no signals.
const volatile sig_atomic_t no_signal = 0;
const volatile sig_atomic_t never_continued = 0;

struct window_state {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;  // the visible part of the scaled picture
    pixel_size texture_size{0, 0};
    const volatile sig_atomic_t* stop_signal = &no_signal;  // the program's signal flags
    const volatile sig_atomic_t* continued = &never_continued;
    sig_atomic_t continued_seen = 0;
    bool pointer_steps = false;
    bool video_started = false;
    bool raised = false;
    int requested_scale = 0;
    std::string first_title;
    bool utf8_titles = true;  // the locale's text is UTF-8: titles as they are, else in ASCII
    pixel_size presented_size{0, 0};  // the last frame presented, before any halving
    bool halved = false;
    std::vector<uint8_t> planes;   // a copy of the presented frame's planes, when shown whole
    halved_frame halved_copy;      // the presented frame halved, when shown halved
    selk_frame shown{};            // what the window shows: one of the two above
    std::vector<uint8_t> scratch;  // the scaled picture, when only its top-left part is visible
    bool scale_note_given = false;
    int failure = SELK_FAILURE_OTHER;  // the kind of the last drawing that failed
};

// Titles as they are where the locale's text is UTF-8, else in ASCII.
std::string title_for(const window_state& state, std::string title) {
    return state.utf8_titles ? title : title_in_ascii(title);
}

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

// SDL's reason for the last failure, never empty.
const char* sdl_reason() {
    const char* reason = SDL_GetError();
    return reason != nullptr && *reason != '\0' ? reason : "SDL gives no reason";
}

// True once the window's display (the X server or the Wayland compositor) has gone away.
bool display_lost() { return x11_connection_lost() || wayland_connection_lost(); }

std::string lost_message() { return wayland_connection_lost() ? wayland_lost_message() : x11_lost_message(); }

// The program's signal flags, when it hands them over.
void take_signal_link(window_state& state, const selk_signal_link* link) {
    if (link == nullptr) return;
    if (link->stop_signal != nullptr) state.stop_signal = link->stop_signal;
    if (link->continued != nullptr) state.continued = link->continued;
    state.continued_seen = *state.continued;
}

// Frees everything open() and present() made; safe to call twice. After the X server has gone away SDL's
// teardown would wait for ever for its answer (the window's unmapping), so the window and SDL are left as
// they are for the process's end.
void release(window_state& state) {
    if (x11_connection_lost()) {
        state.texture = nullptr;
        state.renderer = nullptr;
        state.window = nullptr;
        state.video_started = false;
    }
    if (state.texture != nullptr) {
        SDL_DestroyTexture(state.texture);
        state.texture = nullptr;
    }
    if (state.renderer != nullptr) {
        SDL_DestroyRenderer(state.renderer);
        state.renderer = nullptr;
    }
    if (state.window != nullptr) {
        SDL_DestroyWindow(state.window);
        state.window = nullptr;
    }
    if (state.video_started) {
        SDL_Quit();
        state.video_started = false;
    }
    release_wayland_connection();
    release_x11_connections();
}

// A streaming texture of the given size for the picture, made anew only when the size changes.
bool fit_texture(window_state& state, pixel_size size, char* error, size_t error_size) {
    if (state.texture != nullptr && state.texture_size == size) return true;
    if (state.texture != nullptr) SDL_DestroyTexture(state.texture);
    state.texture = SDL_CreateTexture(state.renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                      size.width_px, size.height_px);
    if (state.texture == nullptr) {
        state.texture_size = {0, 0};
        set_error(error, error_size, "cannot draw into the window: %s", sdl_reason());
        return false;
    }
    state.texture_size = size;
    SDL_SetTextureBlendMode(state.texture, SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(state.texture, SDL_ScaleModeNearest);
    return true;
}

// Writes the shown frame at scale into the texture: the whole picture straight into the
// texture's pixels when all of it is visible, else through a scratch picture whose top-left part
// (what the window shows) goes into the texture. False with the reason in error.
bool draw_picture(window_state& state, pixel_size picture, pixel_size visible, int scale, char* error,
                  size_t error_size) {
    if (!fit_texture(state, visible, error, error_size)) return false;
    if (visible == picture) {
        void* pixels = nullptr;
        int pitch = 0;
        if (SDL_LockTexture(state.texture, nullptr, &pixels, &pitch) != 0) {
            set_error(error, error_size, "cannot draw into the window: %s", sdl_reason());
            return false;
        }
        const bool drawn = frame_to_pixels(state.shown, scale, pixel_format::xrgb8888,
                                           static_cast<size_t>(pitch), static_cast<uint8_t*>(pixels));
        SDL_UnlockTexture(state.texture);
        if (!drawn) {
            set_error_text(error, error_size, "out of memory");
            state.failure = SELK_FAILURE_NO_MEMORY;
        }
        return drawn;
    }
    const size_t row_bytes = static_cast<size_t>(picture.width_px) * sizeof(Uint32);
    state.scratch.assign(row_bytes * static_cast<size_t>(picture.height_px), 0);
    if (!frame_to_pixels(state.shown, scale, pixel_format::xrgb8888, row_bytes, state.scratch.data())) {
        set_error_text(error, error_size, "out of memory");
        state.failure = SELK_FAILURE_NO_MEMORY;
        return false;
    }
    if (SDL_UpdateTexture(state.texture, nullptr, state.scratch.data(), static_cast<int>(row_bytes)) != 0) {
        set_error(error, error_size, "cannot draw into the window: %s", sdl_reason());
        return false;
    }
    return true;
}

// Draws the shown frame into the window at the largest whole-number scale that fits its current
// size, centred on black, and puts it on the screen in one update. False with the reason in error.
bool redraw(window_state& state, char* error, size_t error_size) {
    state.failure = SELK_FAILURE_OTHER;
    if (state.shown.width_px == 0) {
        return true;
    }
    pixel_size output{0, 0};
    if (SDL_GetRendererOutputSize(state.renderer, &output.width_px, &output.height_px) != 0 ||
        output.width_px <= 0 || output.height_px <= 0) {
        set_error(error, error_size, "cannot draw into the window: %s", sdl_reason());
        return false;
    }
    const pixel_size shown_size = size_of(state.shown);
    const frame_placement place = place_frame(output, shown_size);
    const pixel_size picture{shown_size.width_px * place.scale, shown_size.height_px * place.scale};
    const pixel_size visible{std::min(picture.width_px, output.width_px - place.x_px),
                             std::min(picture.height_px, output.height_px - place.y_px)};
    if (!draw_picture(state, picture, visible, place.scale, error, error_size)) {
        return false;
    }
    const SDL_Rect where{place.x_px, place.y_px, visible.width_px, visible.height_px};
    if (SDL_SetRenderDrawColor(state.renderer, 0, 0, 0, SDL_ALPHA_OPAQUE) != 0 ||
        SDL_RenderClear(state.renderer) != 0 ||
        SDL_RenderCopy(state.renderer, state.texture, nullptr, &where) != 0) {
        set_error(error, error_size, "cannot draw into the window: %s", sdl_reason());
        return false;
    }
    SDL_RenderPresent(state.renderer);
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

// The video drivers SDL is to try, comma-separated: SDL_VIDEODRIVER as set, else the desktop
// session's. Wayland is left out when its compositor cannot show a window that keys reach (SDL
// would crash starting on one without a seat); wayland_reason then says why.
std::string drivers_to_try(const char* desktop_drivers, std::string& wayland_reason) {
    const char* forced = std::getenv("SDL_VIDEODRIVER");
    const std::string asked = forced != nullptr ? forced : desktop_drivers != nullptr ? desktop_drivers : "";
    std::string kept;
    size_t from = 0;
    while (from <= asked.size()) {
        const size_t comma = std::min(asked.find(',', from), asked.size());
        const std::string driver = asked.substr(from, comma - from);
        from = comma + 1;
        if (driver.empty()) continue;
        if (SDL_strcasecmp(driver.c_str(), "wayland") == 0) {
            wayland_reason = wayland_unusable_reason(nullptr);
            if (!wayland_reason.empty()) continue;
        }
        if (!kept.empty()) kept += ',';
        kept += driver;
    }
    return kept;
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
                  reason.empty() ? sdl_reason() : reason.c_str());
    } else if (wayland != nullptr && *wayland != '\0') {
        set_error(error, error_size, "cannot open a window on WAYLAND_DISPLAY '%s': %s", wayland,
                  sdl_reason());
    } else {
        set_error(error, error_size, "cannot open a window (SDL_VIDEODRIVER=%s): %s",
                  forced != nullptr ? forced : "", sdl_reason());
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
    std::string wayland_reason;
    const std::string usable_drivers = drivers_to_try(drivers, wayland_reason);
    if (usable_drivers.empty()) {
        const char* wayland = std::getenv("WAYLAND_DISPLAY");
        set_error(error, error_size, "cannot open a window on WAYLAND_DISPLAY '%s': %s",
                  wayland != nullptr ? wayland : "wayland-0",
                  wayland_reason.empty() ? "no video driver named" : wayland_reason.c_str());
        return give_up();
    }
    take_signal_link(*state, request.signals);
    state->pointer_steps = request.pointer_steps != 0;
    guard_x11_connections(std::getenv("DISPLAY"));
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, usable_drivers.c_str(), SDL_HINT_OVERRIDE);
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    // No texture behind a window surface: the software renderer draws into the window's own
    // surface where the driver has one, and fails at once where it has none.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    // The window's class (X11) and app id (Wayland) are the program's and its desktop entry's
    // name, not the name of the display program that opens the window. SDL 2 reads them from
    // the environment when it starts; a value the user set stays.
    setenv("SDL_VIDEO_X11_WMCLASS", "selk", 0);
    setenv("SDL_VIDEO_WAYLAND_WMCLASS", "selk", 0);
    // Xlib writes a window's title in the C library's locale: the user's, taken for character
    // types, so that a UTF-8 title reaches the window manager as UTF-8.
    state->utf8_titles = locale_writes_utf8();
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
    state->first_title = title_for(*state, request.title != nullptr ? request.title : "selk");
    const frame_view view = choose_view(usable_area(nullptr, nullptr), screen_size, request.scale);
    // Hidden until present(): the page is drawn first, then shown whole.
    state->window =
        SDL_CreateWindow(state->first_title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         screen_size.width_px * view.scale, screen_size.height_px * view.scale,
                         SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
    if (state->window == nullptr) {
        set_error(error, error_size, "cannot open a window: %s", sdl_reason());
        return give_up();
    }
    watch_x11_window(state->window);
    watch_wayland_window(state->window);
    // The software renderer where the window has a surface of its own (no GL stack to load),
    // else whatever SDL has for this driver (Wayland: GL through EGL).
    state->renderer = SDL_CreateRenderer(state->window, -1, SDL_RENDERER_SOFTWARE);
    if (state->renderer == nullptr) state->renderer = SDL_CreateRenderer(state->window, -1, 0);
    if (state->renderer == nullptr) {
        set_error(error, error_size, "cannot draw into the window: %s", sdl_reason());
        return give_up();
    }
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

// Says once on standard error that the scale asked for does not fit the desktop, and which is
// used instead.
void note_smaller_scale(window_state& state, int scale) {
    state.scale_note_given = true;
    SDL_Rect desktop{};
    const pixel_size usable = usable_area(state.window, &desktop);
    if (usable.width_px > 0) {
        std::fprintf(stderr, "%s: --scale=%d does not fit the desktop (%d x %d): scale %d\n",
                     program_invocation_short_name, state.requested_scale, usable.width_px, usable.height_px,
                     scale);
    } else {
        std::fprintf(stderr, "%s: --scale=%d makes a window larger than SDL allows: scale %d\n",
                     program_invocation_short_name, state.requested_scale, scale);
    }
    std::fflush(stderr);
}

int present_frame(window_state& state, const selk_frame& frame, const char* title, char* error,
                  size_t error_size) {
    if (display_lost()) {
        set_error_text(error, error_size, lost_message());
        return selk_present_failed(SELK_FAILURE_DISPLAY_LOST);
    }
    if (const char* problem = frame_problem(frame)) {
        set_error_text(error, error_size, problem);
        return selk_present_failed(SELK_FAILURE_OTHER);
    }
    if (*state.stop_signal != 0) {
        return *state.stop_signal;
    }
    // A frame of the size shown before keeps the window as it is; another size is fitted anew.
    const bool new_size = !(size_of(frame) == state.presented_size);
    const frame_view view =
        new_size ? choose_view(usable_area(state.window, nullptr), size_of(frame), state.requested_scale)
                 : frame_view{state.halved, 0};
    if (new_size && state.requested_scale > view.scale && !state.scale_note_given) {
        note_smaller_scale(state, view.scale);
    }
    keep_frame(state, frame, view.halved);
    state.presented_size = size_of(frame);
    std::string full_title = title != nullptr ? title_for(state, title) : state.first_title;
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
    if (display_lost()) {
        set_error_text(error, error_size, lost_message());
        return selk_present_failed(SELK_FAILURE_DISPLAY_LOST);
    }
    return drawn ? 0 : selk_present_failed(state.failure);
}

int window_present(void* handle, const selk_frame* frame, const char* title, char* error, size_t error_size) {
    try {
        return present_frame(*static_cast<window_state*>(handle), *frame, title, error, error_size);
    } catch (...) {
        set_error(error, error_size, "out of memory");
        return selk_present_failed(SELK_FAILURE_NO_MEMORY);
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
            if (!state.pointer_steps) return std::nullopt;
            return key(wheel_code(event.wheel));
        case SDL_MOUSEBUTTONDOWN: {
            if (!state.pointer_steps) return std::nullopt;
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
                    if (!redraw(state, error, error_size))
                        return selk_wait{SELK_WAIT_FAILED, 0, 0, state.failure};
                    return std::nullopt;
                default:
                    return std::nullopt;
            }
        default:
            return std::nullopt;
    }
}

selk_wait wait_for_input(window_state& state, char* error, size_t error_size) {
    const selk_wait lost{SELK_WAIT_FAILED, 0, 0, SELK_FAILURE_DISPLAY_LOST};
    SDL_PumpEvents();
    SDL_FilterEvents(drop_queued_repeat, nullptr);
    for (;;) {
        if (display_lost()) {
            set_error_text(error, error_size, lost_message());
            return lost;
        }
        if (const int signal_number = *state.stop_signal; signal_number != 0) {
            return {SELK_WAIT_SIGNAL, 0, signal_number};
        }
        if (*state.continued != state.continued_seen) {
            state.continued_seen = *state.continued;
            if (!redraw(state, error, error_size)) return {SELK_WAIT_FAILED, 0, 0, state.failure};
        }
        SDL_Event event;
        if (SDL_WaitEventTimeout(&event, event_wait_ms) == 0) {
            continue;
        }
        if (const std::optional<selk_wait> result = wait_result(state, event, error, error_size)) {
            if (display_lost()) continue;  // reported at the top
            return *result;
        }
    }
}

selk_wait window_wait_for_key(void* handle, char* error, size_t error_size) {
    try {
        return wait_for_input(*static_cast<window_state*>(handle), error, error_size);
    } catch (...) {
        set_error(error, error_size, "out of memory");
        return {SELK_WAIT_FAILED, 0, 0, SELK_FAILURE_NO_MEMORY};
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
