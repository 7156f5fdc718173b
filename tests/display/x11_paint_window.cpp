// Paints over an X11 window from outside, the way a stray client or a lost picture would: the
// window gets no Expose event for it, so only the program's own redraw brings its picture back.
//
//   x11-paint-window WINDOW_ID      fills the window with grey; status 0 when done
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: x11-paint-window WINDOW_ID\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "x11-paint-window: cannot open the display\n");
        return 1;
    }
    const auto window = static_cast<Window>(std::strtoul(argv[1], nullptr, 0));
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display, window, &attributes) == 0) {
        XCloseDisplay(display);
        return 1;
    }
    GC gc = XCreateGC(display, window, 0, nullptr);
    XSetForeground(display, gc, 0x808080);
    XFillRectangle(display, window, gc, 0, 0, static_cast<unsigned>(attributes.width),
                   static_cast<unsigned>(attributes.height));
    XFreeGC(display, gc);
    XSync(display, False);
    XCloseDisplay(display);
    return 0;
}
