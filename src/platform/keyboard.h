// The key wait. What waiting means is decided by the key-wait service the program installs (a
// display shows the screen and waits there); the service reports what ended the wait and never
// ends the program itself. Without a service the wait ends at once, as if a key had been pressed.
#pragma once

namespace selk {

enum class key_wait_end {
    key,     // a key was pressed; key says which
    closed,  // the window showing the screen was closed
    signal,  // a signal asks the program to end; signal_number says which
    failed,  // the screen could not be shown or the wait could not go on
};

struct key_wait_result {
    key_wait_end end = key_wait_end::key;
    int key = 0;            // the display's key code (an ASCII code or one of selk_key)
    int signal_number = 0;  // for key_wait_end::signal
};

// Waits for one key and says what ended the wait.
key_wait_result read_key();

using key_wait_service = key_wait_result (*)(void* context);
void set_key_wait_service(key_wait_service service, void* context);

}  // namespace selk
