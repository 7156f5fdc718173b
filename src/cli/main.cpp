#include "cli/entry.h"

int main(int argc, char** argv) { return selk::selk_main(argc, argv); }
