// The emulated machine as one value: its screen (planes, palette, display mode, viewport, text
// position), the bytes its console has printed, the memory blocks it has handed out, where its
// date comes from, and the month the program shows. Whoever runs the machine (the program's
// front end, a test, a benchmark, the browser page) holds the value and passes it to every call;
// nothing of it lives anywhere else, so two machines can run side by side.
//
//   machine m;                       // zero-filled: not yet a machine
//   init_machine(m, {date, gate});   // as it starts (text mode, nothing printed), with the
//                                    // seams a test needs
#pragma once

#include <cstdint>
#include <vector>

#include "platform/memory.h"
#include "platform/screen.h"
#include "platform/system_date.h"

namespace selk {

struct machine_desc {
    date_source date = nullptr;      // today's date; nullptr: the system clock
    allocation_gate gate = nullptr;  // which memory requests are refused; nullptr: none
    clock_source clock = nullptr;    // the time now; nullptr: the system clock
};

struct machine {
    emulated_screen screen;
    std::vector<char> console;  // Shift-JIS bytes printed and not yet taken by the front end
    memory_blocks memory;
    date_source date = nullptr;
    clock_source clock = nullptr;

    // The month being shown, set once before the page starts and read-only from then on.
    // The year is a full year after the year window; the month has no range test (-99 to 99).
    int16_t calendar_year = 0;
    int16_t calendar_month = 0;
};

// Puts a new (zero-filled) machine in its start-up state with the seams of the description; its
// planes, left as they are, are blank already.
void init_machine(machine& m, const machine_desc& desc = {});

}  // namespace selk
