// selk-show, the display program: the same entry, the display modules opened into it.
#include "cli/entry.h"

int main(int argc, char** argv) { return selk::selk_main(argc, argv, selk::open_module_in_process); }
