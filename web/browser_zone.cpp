// The local evening's zone in the web page: the browser's own, through its Date, whose rules
// (the browser's time-zone data) reach every year 1-9999. The local clock fields of the instant,
// read back as UT, less the instant, are the offset, to the second.

#include <emscripten/emscripten.h>

#include <cmath>

#include "calendar/zone_offset.h"

// clang-format off
EM_JS(double, selk_browser_zone_offset, (double seconds), {
    const date = new Date(seconds * 1000);
    if (isNaN(date.getTime())) return 0;
    const wall = new Date(0);
    wall.setUTCFullYear(date.getFullYear(), date.getMonth(), date.getDate());
    wall.setUTCHours(date.getHours(), date.getMinutes(), date.getSeconds(), 0);
    return (wall.getTime() - date.getTime()) / 1000;
});
// clang-format on

namespace selk {

int64_t zone_offset_at(int64_t t) {
    return static_cast<int64_t>(std::llround(selk_browser_zone_offset(static_cast<double>(t))));
}

void refresh_zone() {}

}  // namespace selk
