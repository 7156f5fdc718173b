#include "platform/machine.h"

namespace selk {

void init_machine(machine& m, const machine_desc& desc) {
    m.screen = emulated_screen{};
    m.console.clear();
    m.memory.blocks.clear();
    m.memory.gate = desc.gate;
    m.memory.next_ordinal = 0;
    m.date = desc.date;
    m.calendar_year = 0;
    m.calendar_month = 0;
}

}  // namespace selk
