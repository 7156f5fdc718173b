/*
 * Probes a compositor over a short-lived connection of its own, then watches the connection SDL
 * made for the window. The probe gathers the advertised globals through registry callbacks and
 * keeps nothing afterwards. The watch rests on one file-wide pointer, which is set from the
 * window, read by the loss check and cleared on release.
 */
#include "backends/window/wayland_connection.h"

#include <SDL_syswm.h>
#include <wayland-client.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace selk::window {
namespace {

// Borrowed from SDL, so it is not disconnected here; kept past SDL_Quit it would dangle.
wl_display* watched_display = nullptr;

// What the compositor offers, of what the window needs.
struct offered_globals {
    bool compositor = false;
    bool seat = false;
    bool shell = false;
};

void on_global(void* data, wl_registry*, uint32_t, const char* interface, uint32_t) {
    auto& offered = *static_cast<offered_globals*>(data);
    if (std::strcmp(interface, "wl_compositor") == 0) offered.compositor = true;
    if (std::strcmp(interface, "wl_seat") == 0) offered.seat = true;
    if (std::strcmp(interface, "xdg_wm_base") == 0) offered.shell = true;
}

// Must exist though it does nothing: libwayland aborts when an event meets a null listener entry.
void on_global_remove(void*, wl_registry*, uint32_t) {}

constexpr wl_registry_listener registry_listener = {on_global, on_global_remove};

}  // namespace

std::string wayland_unusable_reason(const char* display_name) {
    // Cleared so that a stale error is not reported; a failure that sets none reads as ENOENT.
    errno = 0;
    wl_display* display = wl_display_connect(display_name);
    if (display == nullptr) {
        const int connect_errno = errno;
        return std::string("no Wayland compositor is running there (") +
               std::strerror(connect_errno != 0 ? connect_errno : ENOENT) + ")";
    }
    offered_globals offered;
    wl_registry* registry = wl_display_get_registry(display);
    std::string reason;
    // The listener goes in before the roundtrip, which returns once the compositor has sent its
    // current globals, so the flags are then complete.
    if (registry == nullptr || wl_registry_add_listener(registry, &registry_listener, &offered) != 0 ||
        wl_display_roundtrip(display) < 0) {
        reason = "the compositor does not answer";
    } else if (!offered.compositor || !offered.shell) {
        reason = "the compositor shows no windows (it offers no wl_compositor or xdg_wm_base)";
    } else if (!offered.seat) {
        reason = "the compositor has no seat (no keyboard or pointer), so nothing could end the page";
    }
    // The registry belongs to the display and has to be destroyed before the disconnect.
    if (registry != nullptr) wl_registry_destroy(registry);
    wl_display_disconnect(display);
    return reason;
}

void watch_wayland_window(SDL_Window* window) {
    SDL_SysWMinfo info;
    // SDL refuses the query unless the caller fills in the version first.
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_WAYLAND) return;
    watched_display = info.info.wl.display;
}

bool wayland_connection_lost() {
    // Reads the stored error without any I/O, so a loss shows only after something else, such as
    // SDL's event pump, has used the connection.
    return watched_display != nullptr && wl_display_get_error(watched_display) != 0;
}

std::string wayland_lost_message() {
    const char* name = std::getenv("WAYLAND_DISPLAY");
    return std::string("the window's display went away (the Wayland compositor on WAYLAND_DISPLAY '") +
           (name != nullptr ? name : "wayland-0") + "' closed the connection)";
}

void release_wayland_connection() { watched_display = nullptr; }

}  // namespace selk::window
