// The resource base: user count, last-use time and the destruction log line.
#include "resources/ResourceBase.h"

#include <ctime>

#include "system/Log.h"

namespace kes {

bool iResourceBase::mbLogCreateAndDelete = false;

namespace {
unsigned int CalendarSeconds() { return static_cast<unsigned int>(std::time(nullptr)); }
}  // namespace

iResourceBase::iResourceBase(const tString& asName, unsigned long alPrio)
    : mlPrio(alPrio),
      mlTime(CalendarSeconds()),
      mlUserCount(0),
      mlHandle(0),
      msName(asName),
      mbLogDestruction(false),
      mlSerial(NextSerial()) {}

iResourceBase::~iResourceBase() {
  if (mbLogDestruction && mbLogCreateAndDelete) Log("  Destroyed resource '%s'\n", msName.c_str());
}

void iResourceBase::IncUserCount() {
  ++mlUserCount;
  mlTime = CalendarSeconds();
}

}  // namespace kes
