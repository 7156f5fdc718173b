// write_text with any bytes from any text position, in any viewport and text colour. Text only
// moves down and to the right, so the screen above the starting row must stay as it was; a text
// with no line feed stays on its row.
#include "fuzz_input.h"
#include "platform/machine.h"
#include "platform/screen.h"
#include "platform/text.h"

namespace {

// The machine the inputs are tried on (its planes are too large for the stack).
selk::machine& fuzz_machine() {
    static selk::machine m;
    static const bool started = (selk::init_machine(m), true);
    (void)started;
    return m;
}

}  // namespace

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {

void check(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    selk::fuzz::input_reader input(data, size);
    const auto row = input.take<int16_t>();
    const auto column = input.take<int16_t>();
    const auto x1 = input.take<int16_t>(), y1 = input.take<int16_t>();
    const auto x2 = input.take<int16_t>(), y2 = input.take<int16_t>();
    const auto colour = static_cast<uint8_t>(input.take<uint8_t>() % selk::colour_count);
    const auto background = input.take<uint8_t>();
    const auto text = input.rest();

    for (auto& plane : fuzz_machine().screen.planes) plane.fill(background);
    fuzz_machine().screen.plane_dirty.fill(true);
    selk::set_viewport(fuzz_machine(), x1, y1, x2, y2);
    fuzz_machine().screen.text_row = row;
    fuzz_machine().screen.text_column = column;
    fuzz_machine().screen.text_colour = colour;

    const std::string_view bytes(reinterpret_cast<const char*>(text.data()), text.size());
    selk::write_text(fuzz_machine(), bytes);

    // Every pixel row above the starting text row is untouched.
    const long top_px = std::clamp<long>(16L * (row - 1), 0, selk::screen_height_px);
    const auto untouched = static_cast<std::size_t>(top_px * selk::plane_stride_bytes);
    for (const auto& plane : fuzz_machine().screen.planes)
        for (std::size_t i = 0; i < untouched; ++i) check(plane[i] == background);

    const std::string_view drawn = bytes.substr(0, std::min(bytes.find('\0'), bytes.size()));
    if (drawn.find('\n') == std::string_view::npos) check(fuzz_machine().screen.text_row == row);
    check(fuzz_machine().screen.text_row >= row);
    return 0;
}
