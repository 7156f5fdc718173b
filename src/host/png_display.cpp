#include "host/png_display.h"

#include <csignal>
#include <new>
#include <string>

#include "host/frame_pixels.h"
#include "host/output_file.h"
#include "host/png_encoder.h"

namespace selk {
namespace {

constexpr const char* out_of_memory = "out of memory";

// Stands for the program's flag when it catches no signals.
const volatile std::sig_atomic_t no_signal = 0;

struct png_handle {
    output_plan plan;
    int scale = 1;
    // The program's flag of a signal that asks it to end: the writing looks at it between
    // pieces and after every wait.
    const volatile std::sig_atomic_t* stop_signal = &no_signal;
    struct sigaction file_size_action {};  // SIGXFSZ as it was before open
};

// The sink that writes each piece of the PNG to the output, unless a signal came.
struct writing {
    const output_plan* plan;
    output_file* file;
    std::string* reason;
    const volatile std::sig_atomic_t* stop_signal;
};

bool write_piece(void* context, const uint8_t* bytes, size_t size) {
    auto& to = *static_cast<writing*>(context);
    if (*to.stop_signal != 0) return false;
    return write_output(*to.plan, *to.file, bytes, size, *to.reason);
}

// Writes the frame; 0, -1 with the reason, or the number of a signal that came meanwhile. The
// temporary file never outlives a failure or a signal.
int write_frame(const png_handle& handle, const selk_frame& frame, const char* title, std::string& reason) {
    const volatile std::sig_atomic_t& pending_signal = *handle.stop_signal;
    if (pending_signal != 0) return pending_signal;
    if (const char* problem = frame_problem(frame)) {
        reason = problem;
        return -1;
    }
    output_file file;
    file.interrupted = handle.stop_signal;
    if (!begin_output(handle.plan, file, reason)) return pending_signal != 0 ? pending_signal : -1;
    writing to{&handle.plan, &file, &reason, handle.stop_signal};
    const png_settings settings{handle.scale, title != nullptr ? title : ""};
    const png_result result = write_png(frame, settings, png_sink{&to, write_piece});
    if (result.status != png_status::written || pending_signal != 0) {
        abandon_output(file);
        if (pending_signal != 0) return pending_signal;
        if (result.reason != nullptr) reason = result.reason;
        return -1;
    }
    if (!finish_output(handle.plan, file, reason)) return pending_signal != 0 ? pending_signal : -1;
    return pending_signal != 0 ? pending_signal : 0;
}

void* png_open(const selk_display_request* request, char* error, size_t error_size) {
    if (request == nullptr || request->output_path == nullptr || *request->output_path == '\0') {
        set_error_text(error, error_size, "no output file named");
        return nullptr;
    }
    if (request->scale < 0 || request->scale > png_max_scale) {
        set_error_text(error, error_size, "the scale is not 1-32");
        return nullptr;
    }
    png_handle* handle = nullptr;
    try {
        handle = new png_handle;
        std::string reason;
        if (!plan_output(request->output_path, handle->plan, reason)) {
            set_error_text(error, error_size, reason);
            delete handle;
            return nullptr;
        }
    } catch (const std::bad_alloc&) {
        delete handle;
        set_error_text(error, error_size, out_of_memory);
        return nullptr;
    }
    handle->scale = request->scale == 0 ? 1 : request->scale;
    if (request->signals != nullptr && request->signals->stop_signal != nullptr) {
        handle->stop_signal = request->signals->stop_signal;
    }
    // A file grown past its limit is a failed write (EFBIG), not the end of the program.
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGXFSZ, &ignore, &handle->file_size_action);
    return handle;
}

int png_present(void* opaque, const selk_frame* frame, const char* title, char* error, size_t error_size) {
    const auto& handle = *static_cast<png_handle*>(opaque);
    if (frame == nullptr) {
        set_error_text(error, error_size, "no frame to write");
        return -1;
    }
    try {
        std::string reason;
        const int result = write_frame(handle, *frame, title, reason);
        // A positive result is a signal number, such as 15 for SIGTERM, and leaves error as it
        // was.
        if (result < 0) set_error_text(error, error_size, reason);
        return result;
    } catch (const std::bad_alloc&) {
        set_error_text(error, error_size, out_of_memory);
        return -1;
    }
}

// The page is in the file: nothing to wait for, unless a signal came after it was written.
selk_wait png_wait_for_key(void* opaque, char*, size_t) {
    const int pending_signal = *static_cast<png_handle*>(opaque)->stop_signal;
    if (pending_signal != 0) return {SELK_WAIT_SIGNAL, 0, pending_signal};
    return {SELK_WAIT_KEY, SELK_KEY_OTHER, 0};
}

void png_close(void* opaque) {
    auto* handle = static_cast<png_handle*>(opaque);
    if (handle == nullptr) return;
    sigaction(SIGXFSZ, &handle->file_size_action, nullptr);
    delete handle;
}

constexpr selk_display_ops png_ops{SELK_DISPLAY_ABI_VERSION, "png",    png_open, png_present,
                                   png_wait_for_key,         png_close};

}  // namespace

const selk_display_ops* png_display() { return &png_ops; }

}  // namespace selk
