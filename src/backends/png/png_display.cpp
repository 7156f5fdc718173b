/*
 * Writes a frame to a PNG file behind the same open, present, wait and close table that the loaded
 * displays offer. Opening checks the request, plans the output and holds the signals; presenting
 * begins the output, passes the encoder's pieces to it and then finishes or abandons it; closing
 * releases the signals and frees the handle. The pending signal is read through output_signals'
 * static functions, not the handle, and is looked at between steps. A present returns 0 when
 * written, a negative failure with its text, or a positive signal number.
 */
#include "backends/png/png_display.h"

#include <new>
#include <string>

#include "frame/frame_pixels.h"
#include "output/output_file.h"
#include "output/output_signals.h"
#include "output/png_encoder.h"

namespace selk {
namespace {

constexpr const char* out_of_memory = "out of memory";

int pending_signal() { return output_signals::pending(); }

// Owned by the caller as an opaque pointer from png_open until png_close. The plan and scale are
// set once at opening and serve each present.
struct png_handle {
    output_plan plan;
    int scale = 1;
    output_signals signals;
};

// The sink that writes each piece of the PNG to the output, unless a signal came.
struct writing {
    // Borrowed pointers to write_frame's locals and arguments, valid only while its write_png call
    // runs.
    const output_plan* plan;
    output_file* file;
    std::string* reason;
};

bool write_piece(void* context, const uint8_t* bytes, size_t size) {
    auto& to = *static_cast<writing*>(context);
    // False refuses the piece; write_frame looks for a signal before it reads the result, so this
    // stop is not reported as a write error.
    if (pending_signal() != 0) return false;
    return write_output(*to.plan, *to.file, bytes, size, *to.reason);
}

// Writes the frame; 0, a failure (selk_present_failed) with the reason, or the number of a
// signal that came meanwhile. The temporary file never outlives a failure or a signal.
int write_frame(const png_handle& handle, const selk_frame& frame, const char* title, std::string& reason) {
    // Looked at before the output is begun, so an earlier signal leaves nothing to abandon.
    if (pending_signal() != 0) return pending_signal();
    const int write_failed = selk_present_failed(SELK_FAILURE_WRITE);
    if (const char* problem = frame_problem(frame)) {
        reason = problem;
        return selk_present_failed(SELK_FAILURE_OTHER);
    }
    output_file file;
    // The output code gets the flag itself, so its steps can fail because of a signal; hence each
    // failure below is checked for one before it counts as a write error.
    file.interrupted = output_signals::pending_flag();
    if (!begin_output(handle.plan, file, reason))
        return pending_signal() != 0 ? pending_signal() : write_failed;
    writing to{&handle.plan, &file, &reason};
    const png_settings settings{handle.scale, title != nullptr ? title : ""};
    const png_result result = write_png(frame, settings, png_sink{&to, write_piece});
    // A signal that comes after the last piece also abandons the output, even though the encoder
    // reports success.
    if (result.status != png_status::written || pending_signal() != 0) {
        abandon_output(file);
        if (pending_signal() != 0) return pending_signal();
        // With no reason from the encoder, the text write_output left in reason stands.
        if (result.reason != nullptr) reason = result.reason;
        switch (result.status) {
            case png_status::out_of_memory:
                return selk_present_failed(SELK_FAILURE_NO_MEMORY);
            case png_status::frame_unusable:
                return selk_present_failed(SELK_FAILURE_OTHER);
            default:
                return write_failed;
        }
    }
    if (!finish_output(handle.plan, file, reason))
        return pending_signal() != 0 ? pending_signal() : write_failed;
    // The output is already finished here; a signal noted since is still returned, but the file is
    // not taken back.
    return pending_signal() != 0 ? pending_signal() : 0;
}

void* png_open(const selk_display_request* request, char* error, size_t error_size) {
    if (request == nullptr || request->output_path == nullptr || *request->output_path == '\0') {
        set_error_text(error, error_size, "no output file named");
        return nullptr;
    }
    // 0 passes this test and is turned into scale 1 below.
    if (request->scale < 0 || request->scale > png_max_scale) {
        set_error_text(error, error_size, "the scale is not 1-32");
        return nullptr;
    }
    // Declared outside the try so that the handler can free it when planning runs out of memory;
    // if new itself threw, it is still null and delete does nothing.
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
    // Held last, after every failing return, so a failed open has no signals to release.
    handle->signals.hold();
    return handle;
}

int png_present(void* opaque, const selk_frame* frame, const char* title, char* error, size_t error_size) {
    const auto& handle = *static_cast<png_handle*>(opaque);
    if (frame == nullptr) {
        set_error_text(error, error_size, "no frame to write");
        return selk_present_failed(SELK_FAILURE_OTHER);
    }
    // Running out of memory becomes a status here, so the exception does not pass through the
    // operations table to the caller.
    try {
        std::string reason;
        const int result = write_frame(handle, *frame, title, reason);
        // Only a failure has a text: for a signal number the caller's buffer is left as it was.
        if (result < 0) set_error_text(error, error_size, reason);
        return result;
    } catch (const std::bad_alloc&) {
        set_error_text(error, error_size, out_of_memory);
        return selk_present_failed(SELK_FAILURE_NO_MEMORY);
    }
}

// The page is in the file: nothing to wait for, unless a signal came after it was written.
selk_wait png_wait_for_key(void*, char*, size_t) {
    if (pending_signal() != 0) return {SELK_WAIT_SIGNAL, 0, pending_signal()};
    return {SELK_WAIT_KEY, SELK_KEY_OTHER, 0};
}

void png_close(void* opaque) {
    auto* handle = static_cast<png_handle*>(opaque);
    if (handle == nullptr) return;
    handle->signals.release();
    delete handle;
}

// The initializers are positional, so their order must follow the fields of selk_display_ops. The
// table has static storage, which keeps the pointer from png_display valid for the whole run.
constexpr selk_display_ops png_ops{SELK_DISPLAY_ABI_VERSION, "png",    png_open, png_present,
                                   png_wait_for_key,         png_close};

}  // namespace

const selk_display_ops* png_display() { return &png_ops; }

}  // namespace selk
