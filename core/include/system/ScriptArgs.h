#pragma once
// Readers of the script engine's generic call record, for the script functions the engine and
// the game register with the generic calling convention.

#include <angelscript.h>

#include <string>

#include "system/String.h"

namespace kes {
namespace GenericScript {

// Argument readers by position. A bool is one byte in the script engine.
inline tString ArgString(AngelScript::asIScriptGeneric* apGen, int alArg) {
  const std::string* pString = static_cast<const std::string*>(apGen->GetArgObject(alArg));
  return pString ? *pString : tString();
}
inline float ArgFloat(AngelScript::asIScriptGeneric* apGen, int alArg) { return apGen->GetArgFloat(alArg); }
inline int ArgInt(AngelScript::asIScriptGeneric* apGen, int alArg) {
  return static_cast<int>(apGen->GetArgDWord(alArg));
}
inline bool ArgBool(AngelScript::asIScriptGeneric* apGen, int alArg) { return apGen->GetArgByte(alArg) != 0; }

inline void ReturnString(AngelScript::asIScriptGeneric* apGen, const tString& asText) {
  std::string sCopy(asText);
  apGen->SetReturnObject(&sCopy);
}

}  // namespace GenericScript
}  // namespace kes
