// The process entry: locale, command line and working directory, then the game's entry. The
// allocator is set up with the game's back ends (PrepareProcessHeap).
#include "system/ProcessEntry.h"

int main(int argc, char** argv) { return kes::RunProcessEntry(argc, argv, &kesMain); }
