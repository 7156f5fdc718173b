// The machine the in-process tests of one program draw on, in static storage (its planes are too
// large for a thread's stack). Each test binary holds one, as the program does.
#pragma once

#include "platform/machine.h"

namespace selk::test {

inline machine& vm() {
    static machine m;
    static const bool started = (init_machine(m), true);
    (void)started;
    return m;
}

}  // namespace selk::test
