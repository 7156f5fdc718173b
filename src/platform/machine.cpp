#include "platform/machine.h"

namespace selk {

void init_machine(machine& m, const machine_desc& desc) {
    emulated_screen& screen = m.screen;
    screen.palette = text_palette;
    screen.mode = start_up_text_mode;
    screen.graphics_visible = false;
    screen.viewport = {0, 0, screen_width_px - 1, screen_height_px - 1};
    screen.text_row = 1;
    screen.text_column = 1;
    screen.text_colour = 7;
    m.memory.gate = desc.gate;
    m.memory.next_ordinal = 0;
    m.date = desc.date;
    m.clock = desc.clock;
}

}  // namespace selk
