// The key wait.
#pragma once

namespace selk {

// Waits for one key; which key is not reported. What waiting means is decided by the key-wait
// handler that the program installs (a display shows the screen and waits there); without one
// it returns at once.
void read_key();

using key_wait_handler = void (*)(void* context);
void set_key_wait_handler(key_wait_handler handler, void* context);

}  // namespace selk
