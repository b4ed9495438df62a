#include "GameMusicHandlerSave.h"

// Member names and order are the save file's format.

kBeginSerializeBase(cGameMusic_GlobalSave)
kSerializeVar(msFile, kes::eSerializeType_String)
kSerializeVar(mbLoop, kes::eSerializeType_Bool)
kSerializeVarLeftToOwner(mfVolume, kes::eSerializeType_Float32)
kEndSerialize()

kBeginSerializeBase(cGameMusicHandler_GlobalSave)
kSerializeVarLeftToOwner(mlCurrentMaxPrio, kes::eSerializeType_Int32)
kSerializeVar(mbAttackPlaying, kes::eSerializeType_Bool)
kSerializeVar(mbEnemyClosePlaying, kes::eSerializeType_Bool)
kSerializeClassContainer(mvGameMusic, cGameMusic_GlobalSave, kes::eSerializeType_Class)
kEndSerialize()
