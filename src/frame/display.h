// The contract between the program and the ways its screen reaches a person.
//
// A display back end is handed finished frames and knows nothing else of the program. It is
// used in this order, once per run:
//
//   open          before the first page is drawn; fails with a message when the back end cannot
//                 show anything here (no desktop, no terminal, an unwritable file)
//   present       when a page waits for its key; the frame holds the finished screen (or several
//                 pages side by side) with the text written on it, and title names what it shows. May be
//                 called again after wait_for_key for the next page: the back end replaces what it showed, in
//                 place
//   wait_for_key  after present; returns what ended the wait (selk_wait)
//   close         always last, also after a failure or a signal; puts back whatever open changed
//                 (the terminal's modes, cursor and screen) and frees everything
//
// A back end never ends the process. The program catches the signals that would end it
// (SIGINT, SIGTERM, SIGHUP, SIGQUIT, ...) once, for the whole run, and hands the back end a
// selk_signal_link: a signal that comes while the back end is open is reported by the next call
// that returns (present or wait_for_key), and the program then calls close and ends as that
// signal would. A back end installs no handlers for those signals (the terminal keeps its own
// SIGWINCH, SIGTSTP and SIGCONT while it owns the terminal).
//
// The window and terminal back ends live in modules loaded at run time, so the interface is
// plain C: a module exports selk_display_module_v1() returning its table of operations (the
// entry's name stays; the table's abi_version says which version of this contract it keeps).
#pragma once

#include <signal.h>
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define SELK_DISPLAY_ABI_VERSION 4u

// Text the page wrote on the frame: one word (glyphs side by side in one colour, no blank
// between them) at its place in frame pixels. A back end that draws with characters (the
// terminal's symbols) writes these instead of the glyphs' pixels; the pixels hold them as well.
// The strings are NUL-ended and valid as long as the frame.
struct selk_text_run {
    int x_px;
    int y_px;
    int width_px;
    int height_px;
    uint8_t colour;     // the glyphs' colour number
    const char* utf8;   // the characters
    int utf8_columns;   // the cells they take in a terminal (a full-width character two)
    const char* ascii;  // the same for a terminal without UTF-8: the weekdays in English, "/"
                        // for the year's kanji, "?" for any other character outside ASCII
};

// A finished screen: plane k holds bit k of each pixel's colour number; each plane is
// height_px rows of stride_bytes bytes, most significant bit leftmost. palette[c] is colour c
// as 8-bit red, green, blue. text_runs (text_run_count of them, none when NULL) lie wholly on
// the frame and never overlap, top to bottom and left to right.
struct selk_frame {
    int width_px;
    int height_px;
    int stride_bytes;
    const uint8_t* planes[4];
    uint8_t palette[16][3];
    const struct selk_text_run* text_runs;
    int text_run_count;
};

// How the program's signal handling reaches a back end, valid from open to close.
struct selk_signal_link {
    const volatile sig_atomic_t* stop_signal;  // 0, or the first signal that asks the program to end
    const volatile sig_atomic_t* continued;    // counts SIGCONTs: what was shown may have been drawn over
    int wake_fd;  // becomes readable after each of those signals (non-blocking; the back end may drain it)
    // Sets what a crash (SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, ...) must undo before the
    // program dies of it (the terminal's modes and screen); cleanup runs inside the signal
    // handler, so it may do only async-signal-safe things. NULL clears it.
    void (*set_crash_cleanup)(void (*cleanup)(void));
};

struct selk_display_request {
    const char* title;                       // what the first page shows, for the window or terminal title
    int scale;                               // whole-number scale; 0 picks the largest that fits
    const char* output_path;                 // for the PNG back end: the file to write ("-": standard output)
    const struct selk_signal_link* signals;  // NULL: no signal is caught, each acts as its default
    int pointer_steps;  // non-zero: the wheel and clicks on the left or right third step (browsing)
};

// Keys the program tells apart. A printable key is its ASCII code (1-126); the others are these.
enum selk_key {
    SELK_KEY_OTHER = 0,  // any key that has no code of its own here
    SELK_KEY_RIGHT = 0x100,
    SELK_KEY_LEFT,
    SELK_KEY_UP,
    SELK_KEY_DOWN,
    SELK_KEY_PAGE_UP,
    SELK_KEY_PAGE_DOWN,
    SELK_KEY_HOME,
    SELK_KEY_END,
};

enum selk_wait_kind {
    SELK_WAIT_KEY = 0,     // a key was pressed: key says which
    SELK_WAIT_CLOSED = 1,  // the window was closed
    SELK_WAIT_SIGNAL = 2,  // a signal asks the program to end: signal_number says which
    SELK_WAIT_FAILED = 3,  // the back end cannot go on; its message is in the error text
};

// What kind of failure stopped a back end: it decides the program's exit status (a shortage of
// memory is status 1, every other failure status 2), so it is never read from the message.
enum selk_failure_kind {
    SELK_FAILURE_OTHER = 0,         // the back end cannot go on for any other reason
    SELK_FAILURE_NO_MEMORY = 1,     // its memory ran out
    SELK_FAILURE_DISPLAY_LOST = 2,  // the window's display server or the terminal went away
    SELK_FAILURE_WRITE = 3,         // the output (a file, a pipe, the terminal) could not be written
};

struct selk_wait {
    int kind;           // selk_wait_kind
    int key;            // for SELK_WAIT_KEY: an ASCII code or a selk_key
    int signal_number;  // for SELK_WAIT_SIGNAL
    int failure         // for SELK_WAIT_FAILED: a selk_failure_kind
#ifdef __cplusplus
        = SELK_FAILURE_OTHER
#endif
        ;
};

// present's result: 0 shown, a negative failure (reason in error) made by selk_present_failed,
// or a positive signal number when a signal that ends the program arrived before or while the
// frame was being shown. -1 is a failure of SELK_FAILURE_OTHER.
static inline int selk_present_failed(int failure_kind) { return -1 - failure_kind; }
static inline int selk_present_failure_kind(int result) { return -1 - result; }
struct selk_display_ops {
    uint32_t abi_version;  // SELK_DISPLAY_ABI_VERSION
    const char* name;      // "png", "window", "terminal"

    // Returns a handle, or NULL with a one-line reason in error (error_size bytes, NUL-ended).
    void* (*open)(const struct selk_display_request* request, char* error, size_t error_size);
    int (*present)(void* handle, const struct selk_frame* frame, const char* title, char* error,
                   size_t error_size);
    struct selk_wait (*wait_for_key)(void* handle, char* error, size_t error_size);
    void (*close)(void* handle);
};

typedef const struct selk_display_ops* (*selk_display_module_entry)(void);

#ifdef __cplusplus
}
#endif
