// Registration of the save record base.

#include "system/SaveData.h"

namespace kes {

kBeginSerializeBaseVirtual(iSaveData)
kSerializeVar(mlSaveDataId, eSerializeType_Int32)
kEndSerialize()

}  // namespace kes
