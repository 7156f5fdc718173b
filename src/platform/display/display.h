// The contract between the program and the ways its screen reaches a person.
//
// A display back end is handed finished frames and knows nothing else of the program. It is
// used in this order, once per run:
//
//   open          before the page is drawn; fails with a message when the back end cannot show
//                 anything here (no desktop, no terminal, an unwritable file)
//   present       when the page waits for its key; the frame holds the finished screen
//   wait_for_key  after present; returns when a key is pressed, the window is closed, or a
//                 signal asks the program to stop
//   close         always last, also after a failure or a signal; puts back whatever open changed
//                 (the terminal's modes, cursor and screen) and frees everything
//
// The window and terminal back ends live in modules loaded at run time, so the interface is
// plain C: a module exports selk_display_module_v1() returning its table of operations.
#pragma once

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define SELK_DISPLAY_ABI_VERSION 1u

// A finished screen: plane k holds bit k of each pixel's colour number; each plane is
// height_px rows of stride_bytes bytes, most significant bit leftmost. palette[c] is colour c
// as 8-bit red, green, blue.
struct selk_frame {
    int width_px;
    int height_px;
    int stride_bytes;
    const uint8_t* planes[4];
    uint8_t palette[16][3];
};

struct selk_display_request {
    const char* title;       // window title: the program and the month shown
    int scale;               // whole-number window scale; 0 picks the largest that fits
    const char* output_path; // for the PNG back end: the file to write
};

// What wait_for_key ended with.
enum selk_wait_result {
    SELK_WAIT_KEY = 0,      // a key was pressed (or the window was closed)
    SELK_WAIT_FAILED = -1,  // the back end could not go on; its message is in the error text
};
// A positive result is the number of the signal (SIGINT, SIGTERM, SIGHUP) that ended the wait.

struct selk_display_ops {
    uint32_t abi_version;  // SELK_DISPLAY_ABI_VERSION
    const char* name;      // "png", "window", "terminal"

    // Returns a handle, or NULL with a one-line reason in error (error_size bytes, NUL-ended).
    void* (*open)(const struct selk_display_request* request, char* error, size_t error_size);
    // Shows the frame. Returns 0, or -1 with a reason in error.
    int (*present)(void* handle, const struct selk_frame* frame, char* error, size_t error_size);
    // See selk_wait_result.
    int (*wait_for_key)(void* handle, char* error, size_t error_size);
    void (*close)(void* handle);
};

typedef const struct selk_display_ops* (*selk_display_module_entry)(void);

#ifdef __cplusplus
}
#endif
