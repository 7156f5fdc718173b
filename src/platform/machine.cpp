#include "platform/machine.h"

namespace selk {

void init_machine(machine& m, const machine_desc& desc) {
    m.memory.gate = desc.gate;
    m.memory.next_ordinal = 0;
    m.date = desc.date;
}

}  // namespace selk
