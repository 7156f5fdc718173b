// The C library's fmod in the page. The page takes its mathematics from the browser's Math
// (-sJS_MATH: sin, cos, atan2 and the others, which browsers compute as fdlibm does, as the C
// library of the page did), which has no fmod: here it is JavaScript's %, the same exact
// remainder, in place of the C library's code for it.

#include <emscripten/emscripten.h>

// clang-format off
EM_JS(double, selk_browser_remainder, (double x, double y), { return x % y; });
// clang-format on

double fmod(double x, double y) { return selk_browser_remainder(x, y); }
