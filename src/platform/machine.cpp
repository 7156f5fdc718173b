/*
 * Starts the screen and installs the description's sources, leaving console, blocks and calendar
 * untouched.
 */
#include "platform/machine.h"

namespace selk {

void init_machine(machine& m, const machine_desc& desc) {
    start_up_screen(m.screen);
    m.memory.gate = desc.gate;
    m.memory.next_ordinal = 0;
    m.date = desc.date;
    m.clock = desc.clock;
}

}  // namespace selk
