// Process entry of the program. Until the platform layer provides the real entry,
// this only starts the engine's logging so the build links.
#include "system/Log.h"

int main() {
  kes::Log("-------- THE KES ENGINE LOG ------------\n\n");
  return 0;
}
