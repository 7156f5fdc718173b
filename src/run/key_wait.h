// What ended the wait for a key after a picture was shown. The front end that shows the picture
// fills it in; the page loop decides from it what comes next.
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

}  // namespace selk
