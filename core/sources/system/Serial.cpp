// Creation serials.
#include "system/Serial.h"

#include <atomic>

namespace kes {

unsigned long NextSerial() {
  // Counting from 1 leaves 0 unused until the counter wraps around.
  static std::atomic<unsigned long> lNext{1};
  return lNext.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace kes
