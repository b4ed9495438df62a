#pragma once
// A named integer that scripts use as a variable; the scene keeps the scripts' local and
// global variables in these, and save games store them.

#include "system/SerializeClass.h"

namespace kes {

/// Registered with the serializer as "cScriptVar" (no parent), members "msName" and "mlVal".
// clang-format off
class cScriptVar : public iSerializable {
  kSerializableClassInit(cScriptVar)

 public:
  cScriptVar() : mlVal(0) {}

  /// The variable's name in the letter case first given.
  tString msName;
  int mlVal;
};
// clang-format on

}  // namespace kes
