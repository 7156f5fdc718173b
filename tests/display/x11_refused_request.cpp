// What the window's X error handler does with a request the server refuses, as SDL's event
// wait causes it: a wake-up event sent through a second connection to a window the first one
// has just destroyed. Prints "went on" when the program survives it (Xlib's own handler would
// print the error and exit with status 1), then sends a request refused for another reason.
//
//   x11-refused-request     (DISPLAY names the server)
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>

#include "backends/window/x11_connection.h"

int main() {
    const char* name = std::getenv("DISPLAY");
    selk::window::guard_x11_connections(name);
    Display* display = XOpenDisplay(name);
    Display* request_display = XOpenDisplay(name);
    if (display == nullptr || request_display == nullptr) {
        std::fprintf(stderr, "cannot open DISPLAY\n");
        return 3;
    }
    const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 64, 64, 0, 0, 0);
    XSync(display, False);
    XDestroyWindow(display, window);
    XSync(display, False);

    XEvent wake{};
    wake.xclient.type = ClientMessage;
    wake.xclient.window = window;
    wake.xclient.format = 8;
    XSendEvent(request_display, window, False, NoEventMask, &wake);
    XSync(request_display, False);
    std::puts("went on");
    std::fflush(stdout);

    // Another refused request: noted once on standard error, and the program goes on.
    XMapWindow(display, window);
    XMapWindow(display, window);
    XSync(display, False);
    std::puts("went on again");
    XCloseDisplay(request_display);
    XCloseDisplay(display);
    selk::window::release_x11_connections();
    return 0;
}
