#pragma once
// Small types shared by the system services: the calendar date record, message-box kinds,
// the per-user folder kinds and the list that folder listings fill.

#include <list>

#include "system/String.h"

namespace kes {

typedef std::list<tWString> tWStringList;

/// A date and time, the C library's broken-down time with the full year.
/// All fields are 32-bit signed, in this order.
class cCalendarDate {
 public:
  int seconds = 0;    ///< 0-60 (60 only for a leap second)
  int minutes = 0;    ///< 0-59
  int hours = 0;      ///< 0-23
  int month_day = 0;  ///< 1-31 (0 in a zero date)
  int month = 0;      ///< 0-11, January 0
  int year = 0;       ///< the full year number, such as 2008
  int week_day = 0;   ///< 0-6, Sunday 0
  int year_day = 0;   ///< 0-365
};

/// The game's modules call the same record by its short name.
typedef cCalendarDate cDate;

/// Message-box kinds: 1 shows an error box, 2 a warning box, every other value an
/// information box.
enum eMsgBoxType : int {
  eMsgBoxType_Default = 0,
  eMsgBoxType_Error = 1,
  eMsgBoxType_Warning = 2,
  eMsgBoxType_Info = 3,
};

/// Kinds of per-user folders for GetSystemSpecialPath.
enum eSystemPath : int {
  eSystemPath_Personal = 0,            ///< the user's preferences folder (settings, logs, saves)
  eSystemPath_ApplicationSupport = 1,  ///< the user's application data folder
};

}  // namespace kes
