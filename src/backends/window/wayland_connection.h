// The window's Wayland connection: whether a compositor can show a window that keys reach, and
// whether it has gone away while the window is shown. SDL 2.26 crashes while starting on a
// compositor without a seat (weston's headless back end), and reports a compositor that went
// away only as a request to quit; both are told apart here.
#pragma once

#include <SDL.h>

#include <string>

namespace selk::window {

// Why the Wayland compositor named display_name (nullptr: WAYLAND_DISPLAY or its default) cannot
// show the window ("no Wayland compositor is running there", "it has no seat ..."), or empty when
// it can.
std::string wayland_unusable_reason(const char* display_name);

// Watches the window's connection when the window is on Wayland (nothing otherwise).
void watch_wayland_window(SDL_Window* window);

// True once the watched compositor has closed the connection.
bool wayland_connection_lost();

// The message for a lost connection.
std::string wayland_lost_message();

// Stops watching.
void release_wayland_connection();

}  // namespace selk::window
