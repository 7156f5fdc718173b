// write_text with any bytes from any text position, in any viewport and text colour. Text only
// moves down and to the right, so the screen above the starting row must stay as it was; a text
// with no line feed stays on its row.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "fuzz_input.h"
#include "platform/machine.h"
#include "platform/screen.h"
#include "platform/text.h"
#include "support/test_machine.h"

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

    for (auto& plane : selk::test::vm().screen.planes) plane.fill(background);
    selk::test::vm().screen.plane_dirty.fill(true);
    selk::set_viewport(selk::test::vm(), x1, y1, x2, y2);
    selk::test::vm().screen.text_row = row;
    selk::test::vm().screen.text_column = column;
    selk::test::vm().screen.text_colour = colour;

    const std::string_view bytes(reinterpret_cast<const char*>(text.data()), text.size());
    selk::write_text(selk::test::vm(), bytes);

    // Every pixel row above the starting text row is untouched.
    const long top_px = std::clamp<long>(16L * (row - 1), 0, selk::screen_height_px);
    const auto untouched = static_cast<std::size_t>(top_px * selk::plane_stride_bytes);
    for (const auto& plane : selk::test::vm().screen.planes)
        for (std::size_t i = 0; i < untouched; ++i) check(plane[i] == background);

    const std::string_view drawn = bytes.substr(0, std::min(bytes.find('\0'), bytes.size()));
    if (drawn.find('\n') == std::string_view::npos) check(selk::test::vm().screen.text_row == row);
    check(selk::test::vm().screen.text_row >= row);
    return 0;
}
