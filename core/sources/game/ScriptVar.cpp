// The script variable's registration with the serializer.
#include "game/ScriptVar.h"

namespace kes {

// clang-format off
kBeginSerializeBase(cScriptVar)
kSerializeVar(msName, eSerializeType_String)
kSerializeVarLeftToOwner(mlVal, eSerializeType_Int32)
kEndSerialize()
// clang-format on

}  // namespace kes
