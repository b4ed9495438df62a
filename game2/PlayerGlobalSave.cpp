// The serializer registrations of the player's save-game record.
#include "PlayerGlobalSave.h"

using namespace kes;

namespace {
// Counters a save brings back keep this far below int's end, so that play goes on counting
// without overflow.
constexpr double kMaxStat = 1e9;
}  // namespace

// clang-format off

kBeginSerializeBase(cPlayer_GlobalSave_CameraPS)
kSerializeVar(msName, eSerializeType_String)
kSerializeVar(msFile, eSerializeType_String)
kEndSerialize()

kBeginSerializeBase(cPlayer_GlobalSave)
kSerializeVarRange(mlStat_NumOfSaves, eSerializeType_Int32, 0, kMaxStat, eSerializeBadValue_KeepOld)
kSerializeVarRange(mlStat_NumOfNotes, eSerializeType_Int32, 0, kMaxStat, eSerializeBadValue_KeepOld)
kSerializeVarRange(mlStat_Collectables, eSerializeType_Int32, 0, kMaxStat, eSerializeBadValue_KeepOld)
kSerializeVarRange(mlStat_GameTime, eSerializeType_Int32, 0, kMaxStat, eSerializeBadValue_KeepOld)
kSerializeVarLeftToOwner(mfForwardUpMul, eSerializeType_Float32)
kSerializeVarLeftToOwner(mfForwardRightMul, eSerializeType_Float32)
kSerializeVarLeftToOwner(mfUpMul, eSerializeType_Float32)
kSerializeVarLeftToOwner(mfRightMul, eSerializeType_Float32)
kSerializeVar(mbPickAtPoint, eSerializeType_Bool)
kSerializeVar(mbRotateWithPlayer, eSerializeType_Bool)
kSerializeVar(mbUseNormalMass, eSerializeType_Bool)
kSerializeVarLeftToOwner(mfGrabMassMul, eSerializeType_Float32)
kSerializeVar(msHoldEntity, eSerializeType_String)
kSerializeVar(mbActive, eSerializeType_Bool)
kSerializeVarLeftToOwner(mfHeightAdd, eSerializeType_Float32)
kSerializeVarLeftToOwner(mfSpeedMul, eSerializeType_Float32)
kSerializeVarLeftToOwner(mfHealthSpeedMul, eSerializeType_Float32)
kSerializeVarLeftToOwner(mfHeadMoveSizeMul, eSerializeType_Float32)
kSerializeVarLeftToOwner(mfHeadMoveSpeedMul, eSerializeType_Float32)
kSerializeVarLeftToOwner(mState, eSerializeType_Int32)
kSerializeVarLeftToOwner(mMoveState, eSerializeType_Int32)
kSerializeVarLeftToOwner(mCrossHairState, eSerializeType_Int32)
kSerializeVar(mbItemFlash, eSerializeType_Bool)
kSerializeVarLeftToOwner(mfHealth, eSerializeType_Float32)
kSerializeVarLeftToOwner(mfPower, eSerializeType_Float32)
kSerializeVarLeftToOwner(mfMass, eSerializeType_Float32)
kSerializeVarLeftToOwner(mfOxygen, eSerializeType_Float32)
kSerializeVar(mbHasFlashlight, eSerializeType_Bool)
kSerializeVar(mbNoFallDamage, eSerializeType_Bool)
kSerializeClassContainer(mvOnCameraPS, cPlayer_GlobalSave_CameraPS, eSerializeType_Class)
kSerializeVar(mbFlashlightActive, eSerializeType_Bool)
kSerializeVar(mbFlashlightDisabled, eSerializeType_Bool)
kSerializeVar(mbGlowstickActive, eSerializeType_Bool)
kSerializeVar(mbFlareActive, eSerializeType_Bool)
kSerializeVarLeftToOwner(mfFlareTime, eSerializeType_Float32)
kSerializeVar(msFlashLightLowCallback, eSerializeType_String)
kSerializeVarLeftToOwner(mfFlashLightLowLimit, eSerializeType_Float32)
kSerializeVarLeftToOwner(mvPosition, eSerializeType_Vector3f)
kSerializeVarLeftToOwner(mfYaw, eSerializeType_Float32)
kSerializeVarLeftToOwner(mfPitch, eSerializeType_Float32)
kEndSerialize()

// clang-format on
