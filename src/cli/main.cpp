// selk, statically linked: a window or the terminal is shown by the display program, which
// takes the process over.
#include "cli/entry.h"

int main(int argc, char** argv) { return selk::selk_main(argc, argv, selk::replace_process_with_display_program); }
