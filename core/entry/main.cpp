// The process entry: locale, command line and working directory, then the game's entry. The
// game sets the allocator up (PrepareProcessHeap) before it starts any thread.
#include "system/ProcessEntry.h"

int main(int argc, char** argv) { return kes::RunProcessEntry(argc, argv, &kesMain); }
