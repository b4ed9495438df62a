// The serializer registrations of the player's save-game record.
#include "PlayerGlobalSave.h"

using namespace kes;

namespace {
// Counters a save brings back keep this far below int's end, so that play goes on counting
// without overflow.
constexpr double kMaxStat = 1e9;
// A player placed beyond this (metres) is outside any map.
constexpr double kMaxCoordinate = 1e6;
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
kSerializeVar(mfForwardUpMul, eSerializeType_Float32)
kSerializeVar(mfForwardRightMul, eSerializeType_Float32)
kSerializeVar(mfUpMul, eSerializeType_Float32)
kSerializeVar(mfRightMul, eSerializeType_Float32)
kSerializeVar(mbPickAtPoint, eSerializeType_Bool)
kSerializeVar(mbRotateWithPlayer, eSerializeType_Bool)
kSerializeVar(mbUseNormalMass, eSerializeType_Bool)
kSerializeVar(mfGrabMassMul, eSerializeType_Float32)
kSerializeVar(mbActive, eSerializeType_Bool)
kSerializeVar(mfHeightAdd, eSerializeType_Float32)
kSerializeVar(mfSpeedMul, eSerializeType_Float32)
kSerializeVar(mfHealthSpeedMul, eSerializeType_Float32)
kSerializeVar(mfHeadMoveSizeMul, eSerializeType_Float32)
kSerializeVar(mfHeadMoveSpeedMul, eSerializeType_Float32)
kSerializeVar(mState, eSerializeType_Int32)
kSerializeVar(mMoveState, eSerializeType_Int32)
kSerializeVar(mCrossHairState, eSerializeType_Int32)
kSerializeVar(mbItemFlash, eSerializeType_Bool)
kSerializeVarRange(mfHealth, eSerializeType_Float32, -kSerializeNoLimit, 100, eSerializeBadValue_KeepOld)
kSerializeVar(mfPower, eSerializeType_Float32)
kSerializeVar(mfMass, eSerializeType_Float32)
kSerializeVarRange(mfOxygen, eSerializeType_Float32, 0, 100, eSerializeBadValue_KeepOld)
kSerializeVar(mbHasFlashlight, eSerializeType_Bool)
kSerializeVar(mbNoFallDamage, eSerializeType_Bool)
kSerializeClassContainer(mvOnCameraPS, cPlayer_GlobalSave_CameraPS, eSerializeType_Class)
kSerializeVar(mbFlashlightActive, eSerializeType_Bool)
kSerializeVar(mbFlashlightDisabled, eSerializeType_Bool)
kSerializeVar(mbGlowstickActive, eSerializeType_Bool)
kSerializeVar(mbFlareActive, eSerializeType_Bool)
kSerializeVarRange(mfFlareTime, eSerializeType_Float32, 0, kSerializeNoLimit, eSerializeBadValue_KeepOld)
kSerializeVar(msFlashLightLowCallback, eSerializeType_String)
kSerializeVar(mfFlashLightLowLimit, eSerializeType_Float32)
kSerializeVarRange(mvPosition, eSerializeType_Vector3f, -kMaxCoordinate, kMaxCoordinate, eSerializeBadValue_RefuseFile)
kSerializeVarLeftToOwner(mfYaw, eSerializeType_Float32)
kSerializeVarLeftToOwner(mfPitch, eSerializeType_Float32)
kEndSerialize()

// clang-format on
