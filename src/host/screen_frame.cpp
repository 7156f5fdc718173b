/*
 * Describes the machine's screen as a frame by borrowing its plane memory and copying its palette,
 * so no pixels are moved.
 */
#include "host/screen_frame.h"

#include "platform/machine.h"

namespace selk {

selk_frame frame_of_screen(const machine& m) {
    selk_frame frame{};
    frame.width_px = screen_width_px;
    frame.height_px = screen_height_px;
    frame.stride_bytes = plane_stride_bytes;
    // Only addresses are stored, so the machine must outlive the frame; later palette changes,
    // unlike plane changes, do not show in it.
    for (int p = 0; p < plane_count; ++p) frame.planes[p] = m.screen.planes[static_cast<size_t>(p)].data();
    const auto palette = palette_rgb8(m);
    for (size_t c = 0; c < palette.size(); ++c) {
        frame.palette[c][0] = palette[c].red;
        frame.palette[c][1] = palette[c].green;
        frame.palette[c][2] = palette[c].blue;
    }
    return frame;
}

}  // namespace selk
