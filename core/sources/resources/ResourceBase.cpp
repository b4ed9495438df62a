// The resource base: user count, last-use time and the destruction log line.
#include "resources/ResourceBase.h"

#include <atomic>
#include <ctime>

#include "system/Log.h"

namespace kes {

bool iResourceBase::mbLogCreateAndDelete = false;

namespace {
std::atomic<unsigned long> gNextSerial{1};
}  // namespace

namespace {
unsigned int CalendarSeconds() { return static_cast<unsigned int>(std::time(nullptr)); }
}  // namespace

iResourceBase::iResourceBase(const tString& asName, unsigned long alPrio)
    : mlPrio(alPrio), mlTime(CalendarSeconds()), mlUserCount(0), mlHandle(0), msName(asName), mbLogDestruction(false),
      mlSerial(gNextSerial.fetch_add(1, std::memory_order_relaxed)) {}

iResourceBase::~iResourceBase() {
  if (mbLogDestruction && mbLogCreateAndDelete) Log("  Destroyed resource '%s'\n", msName.c_str());
}

void iResourceBase::IncUserCount() {
  ++mlUserCount;
  mlTime = CalendarSeconds();
}

}  // namespace kes
