// The window's X connection: why a display cannot be reached, and what happens when the X server
// goes away while the window is shown. Xlib's own answer to a broken connection is exit(1), which
// the program defines as "out of memory"; here the connection is marked lost instead (libX11
// 1.8's I/O error exit handler may return), so that the key wait can report the loss and the
// program end with its display status.
//
// The one exception to "a back end never ends the process": a connection that breaks before the
// window holds it (while SDL opens the display) or one SDL keeps for itself cannot be given a
// handler that returns. There the message is printed and the process ends with status 2 at once.
#pragma once

#include <SDL.h>

#include <string>

namespace selk::window {

// Why the X display named display_name cannot be reached ("no X server is running there"), or
// empty when a connection can be made.
std::string x11_unreachable_reason(const char* display_name);

// Puts the I/O error handler in place, and the handler of refused requests (never Xlib's exit
// status 1); called before SDL opens its connections. display_name is for the messages.
void guard_x11_connections(const char* display_name);

// Marks the window's own connection as one that survives a loss (nothing for a window that is
// not on X11).
void watch_x11_window(SDL_Window* window);

// True once the window's X server has gone away; then nothing more may be drawn or closed
// through that connection.
bool x11_connection_lost();

// The message for a lost connection.
std::string x11_lost_message();

// Gives the previous error handlers back; called after SDL has closed its connections.
void release_x11_connections();

}  // namespace selk::window
