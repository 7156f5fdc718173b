#include "backends/window/x11_connection.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <cerrno>
#include <cstring>

namespace selk::window {
namespace {

Display* watched_display = nullptr;
bool lost = false;
bool guarded = false;
XIOErrorHandler previous_handler = nullptr;
XErrorHandler previous_error_handler = nullptr;
bool error_noted = false;
std::string watched_name;

// The message for a connection no handler can keep: written with write(2) since the process
// ends right after.
void write_lost_message() {
    const std::string text = std::string(program_invocation_short_name) + ": " + x11_lost_message() + "\n";
    const ssize_t ignored = write(STDERR_FILENO, text.data(), text.size());
    static_cast<void>(ignored);
}

int on_io_error(Display* display) {
    if (display != nullptr && display == watched_display) {
        lost = true;
        return 0;  // the exit handler below runs next and returns as well
    }
    write_lost_message();
    _exit(2);
}

void on_io_error_exit(Display*, void*) { lost = true; }

// A request the X server refused. Xlib's default handler would print it and exit(1), the status
// that means "out of memory" here. SDL wakes its event wait by sending an event to the window
// through a second connection; when that event reaches the server after the window was
// destroyed (a key ended the page at that moment) the server answers BadWindow, harmlessly: that
// one is ignored. Any other is noted once; the window goes on as far as it can.
int on_error(Display* display, XErrorEvent* event) {
    if (event->request_code == X_SendEvent && event->error_code == BadWindow) return 0;
    if (!error_noted) {
        error_noted = true;
        char text[160] = "";
        XGetErrorText(display, event->error_code, text, sizeof text);
        const std::string note = std::string(program_invocation_short_name) +
                                 ": the X server refused a request of the window (" + text + ", request " +
                                 std::to_string(static_cast<int>(event->request_code)) + ")\n";
        const ssize_t ignored = write(STDERR_FILENO, note.data(), note.size());
        static_cast<void>(ignored);
    }
    return 0;
}

// The host a display name names ("host:0", "tcp/host:0.1", "[::1]:0"), empty for a display of
// this machine (":0", "unix:0", "/tmp/.X11-unix/X0").
std::string display_host(const char* display_name) {
    std::string name = display_name != nullptr ? display_name : "";
    const std::size_t colon = name.rfind(':');
    if (colon == std::string::npos || name.starts_with('/')) return {};
    name.resize(colon);
    if (const std::size_t slash = name.find('/'); slash != std::string::npos) name.erase(0, slash + 1);
    if (name.size() >= 2 && name.front() == '[' && name.back() == ']') name = name.substr(1, name.size() - 2);
    return name == "unix" ? std::string() : name;
}

// Why the host of a display name cannot be found, or nothing when it can.
std::string host_not_found(const char* display_name) {
    const std::string host = display_host(display_name);
    if (host.empty()) return {};
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const int problem = getaddrinfo(host.c_str(), nullptr, &hints, &found);
    if (problem == 0) {
        freeaddrinfo(found);
        return {};
    }
    return "no such host '" + host + "' (" + gai_strerror(problem) + ")";
}

}  // namespace

std::string x11_unreachable_reason(const char* display_name) {
    int screen = 0;
    errno = 0;
    xcb_connection_t* connection = xcb_connect(display_name, &screen);
    const int problem = xcb_connection_has_error(connection);
    const int connect_errno = errno;
    xcb_disconnect(connection);
    switch (problem) {
        case 0:
            return {};
        case XCB_CONN_CLOSED_PARSE_ERR:
            return "that is not a display name";
        case XCB_CONN_CLOSED_INVALID_SCREEN:
            return "the X server has no such screen";
        case XCB_CONN_CLOSED_MEM_INSUFFICIENT:
            return "out of memory";
        default:
            break;
    }
    if (connect_errno == ENOENT || connect_errno == ECONNREFUSED) {
        return std::string("no X server is running there (") + std::strerror(connect_errno) + ")";
    }
    // A host name that cannot be looked up leaves errno at 0 too.
    if (connect_errno == 0) {
        if (std::string reason = host_not_found(display_name); !reason.empty()) return reason;
    }
    // A server that answers and then closes the connection (most often for want of the right
    // cookie in XAUTHORITY) leaves errno at 0 or at EAGAIN from its last read.
    if (connect_errno == 0 || connect_errno == EAGAIN) {
        return "the X server refused the connection (not authorised?)";
    }
    return std::string("the X server cannot be reached (") + std::strerror(connect_errno) + ")";
}

void guard_x11_connections(const char* display_name) {
    watched_name = display_name != nullptr ? display_name : "";
    lost = false;
    watched_display = nullptr;
    previous_handler = XSetIOErrorHandler(on_io_error);
    // Before SDL starts: SDL keeps the handler it finds and puts it back before closing its
    // connections, when the late answers arrive.
    previous_error_handler = XSetErrorHandler(on_error);
    error_noted = false;
    guarded = true;
}

void watch_x11_window(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return;
    watched_display = info.info.x11.display;
    XSetIOErrorExitHandler(watched_display, on_io_error_exit, nullptr);
}

bool x11_connection_lost() { return lost; }

std::string x11_lost_message() {
    return "the window's display went away (the X server on DISPLAY '" + watched_name +
           "' closed the connection)";
}

void release_x11_connections() {
    if (!guarded) return;
    XSetIOErrorHandler(previous_handler);
    XSetErrorHandler(previous_error_handler);
    previous_handler = nullptr;
    previous_error_handler = nullptr;
    watched_display = nullptr;
    guarded = false;
}

}  // namespace selk::window
