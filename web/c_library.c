// What the page has in place of the C library's own code. It takes its mathematics from the
// browser's Math (-sJS_MATH: sin, cos, atan2 and the others, which browsers compute as fdlibm
// does, as the C library of the page did), which has no fmod: here it is JavaScript's %, the
// same exact remainder.

#include <emscripten/emscripten.h>

// clang-format off
EM_JS(double, selk_browser_remainder, (double x, double y), { return x % y; })
// clang-format on

double fmod(double x, double y) { return selk_browser_remainder(x, y); }

// The page has no environment: getenv, which the command line's reader refers to (for the
// displays it never chooses here), finds nothing, and the C library's copy of the browser's
// environment is left out of the page.
char* getenv(const char* name) {
    (void)name;
    return 0;
}
