// The game entity's save record: registration, and storing and restoring an entity with it.
#include <algorithm>
#include <cmath>

#include "GameEntity.h"
#include "GameScriptsCommon.h"
#include "Init.h"
#include "MapHandler.h"
#include "Player.h"
#include "PlayerState_Grab.h"
#include "graphics/ParticleSystem3D.h"
#include "math/Math.h"
#include "physics/PhysicsBody.h"
#include "physics/PhysicsWorld.h"
#include "resources/EntityFileData.h"
#include "scene/AnimationState.h"
#include "scene/Light3D.h"
#include "scene/MeshEntity.h"
#include "scene/World3D.h"
#include "sound/SoundEntity.h"
#include "system/Log.h"

// mlNum is the index into mvCallbackScripts. SaveToSaveData writes it from its loop counter, and
// LoadFromSaveData checks its range before it becomes an eGameEntityScriptType.
kBeginSerializeBase(cGameEntityScript)
kSerializeVarLeftToOwner(mlNum, kes::eSerializeType_Int32)
kSerializeVar(msScriptFunc, kes::eSerializeType_String)
kEndSerialize()

kBeginSerializeBase(cGameEntityAnimation_SaveData)
kSerializeVar(mbActive, kes::eSerializeType_Bool)
kSerializeVar(mbLoop, kes::eSerializeType_Bool)
kSerializeVarLeftToOwner(mfWeight, kes::eSerializeType_Float32)
kSerializeVarLeftToOwner(mfFadeStep, kes::eSerializeType_Float32)
kSerializeVarLeftToOwner(mfTimePos, kes::eSerializeType_Float32)
kSerializeVarLeftToOwner(mfSpeed, kes::eSerializeType_Float32)
kEndSerialize()

// The numbers that place or weigh something are checked where they are applied, which knows
// the body and the world.
kBeginSerializeBase(cEngineBody_SaveData)
kSerializeVarLeftToOwner(mfMass, kes::eSerializeType_Float32)
kSerializeVar(mbActive, kes::eSerializeType_Bool)
kSerializeVar(mbCollideCharacter, kes::eSerializeType_Bool)
kSerializeVarLeftToOwner(mvLinearVelocity, kes::eSerializeType_Vector3f)
kSerializeVarLeftToOwner(mvAngularVelocity, kes::eSerializeType_Vector3f)
kSerializeVarLeftToOwner(m_mtxTransform, kes::eSerializeType_Matrixf)
kEndSerialize()

// The container's class is named as registered, without the namespace.
using kes::cScriptVar;

// Bools and strings are registered plainly, while numbers, vectors and matrices are left to the
// owner: mfHealth or mvMoveGoal, for instance, are tested in LoadFromSaveData and LoadSavedMove
// before they reach the entity. Bodies and lights are matched by their position in the container,
// particle systems and sounds by name.
kBeginSerializeBase(iGameEntity_SaveData)
kSerializeVar(mbActive, kes::eSerializeType_Bool)
kSerializeVar(msFileName, kes::eSerializeType_String)
kSerializeVar(msName, kes::eSerializeType_String)
kSerializeVarLeftToOwner(mfHealth, kes::eSerializeType_Float32)
kSerializeVarLeftToOwner(mfMaxExamineDist, kes::eSerializeType_Float32)
kSerializeVarLeftToOwner(mfMaxInteractDist, kes::eSerializeType_Float32)
kSerializeVarLeftToOwner(mfScriptMaxExamineDist, kes::eSerializeType_Float32)
kSerializeVarLeftToOwner(mfScriptMaxInteractDist, kes::eSerializeType_Float32)
kSerializeVar(msGameName, kes::eSerializeType_WString)
kSerializeVar(msDescription, kes::eSerializeType_WString)
kSerializeVar(mbHasBeenExamined, kes::eSerializeType_Bool)
kSerializeVar(mbShowDescritionOnce, kes::eSerializeType_Bool)
kSerializeVarLeftToOwner(mType, kes::eSerializeType_Int32)
kSerializeVarLeftToOwner(m_mtxTransform, kes::eSerializeType_Matrixf)
kSerializeVarLeftToOwner(mvMoveGoal, kes::eSerializeType_Vector3f)
kSerializeVarLeftToOwner(mfMoveAcceleration, kes::eSerializeType_Float32)
kSerializeVarLeftToOwner(mfMoveCurrentSpeed, kes::eSerializeType_Float32)
kSerializeVarLeftToOwner(mfMoveGoalSpeed, kes::eSerializeType_Float32)
kSerializeVarLeftToOwner(mfMoveSlowDownRange, kes::eSerializeType_Float32)
kSerializeVar(mbMoving, kes::eSerializeType_Bool)
kSerializeVar(msMoveOverCallback, kes::eSerializeType_String)
kSerializeVarLeftToOwner(m_mtxMeshTransform, kes::eSerializeType_Matrixf)
kSerializeClassContainer(mlstCollideCallbacks, cSaveGame_cGameCollideScript, kes::eSerializeType_Class)
kSerializeClassContainer(mlstCallbackScripts, cGameEntityScript, kes::eSerializeType_Class)
kSerializeClassContainer(mlstVars, cScriptVar, kes::eSerializeType_Class)
kSerializeClassContainer(mvBodies, cEngineBody_SaveData, kes::eSerializeType_Class)
kSerializeClassContainer(mvPS, cEnginePS_SaveData, kes::eSerializeType_Class)
kSerializeClassContainer(mvLights, cEngineLight_SaveData, kes::eSerializeType_Class)
kSerializeVarLeftToOwner(mfLightDim, kes::eSerializeType_Float32)
kSerializeClassContainer(mvSounds, cEngineSound_SaveData, kes::eSerializeType_Class)
kSerializeClassContainer(mvAnimations, cGameEntityAnimation_SaveData, kes::eSerializeType_Class)
kEndSerialize()

//---------------------------------------------------------------------------------------

void cEngineBody_SaveData::FromBody(kes::iPhysicsBody* apBody) {
  // This is the mass the body has at this moment. For a body in the player's grab that is the
  // divided mass, which SaveToSaveData puts right after this call.
  mfMass = apBody->GetMass();
  mbActive = apBody->IsActive();
  mbCollideCharacter = apBody->GetCollideCharacter();
  mvLinearVelocity = apBody->GetLinearVelocity();
  mvAngularVelocity = apBody->GetAngularVelocity();
  m_mtxTransform = apBody->GetWorldMatrix();
}

// The UnusableSaved functions share one convention: an empty string means the value can be used,
// anything else is the reason, worded to follow "saved 'key'" in WarnSavedValue. A health out of
// range thus reads "is a health no entity has". Finiteness comes first, so that a NaN or an
// infinity is reported as missing and not as out of range.
kes::tString UnusableSavedNumber(float afValue, const kes::cNumberRange& aRange, const char* asWhat) {
  if (!std::isfinite(afValue)) return "is not given or not a finite number";
  if (!aRange.Holds(afValue)) return kes::tString("is ") + asWhat;
  return "";
}

// Both limits are inclusive. With limits 0 and 5 and asWhat "no kind of callback", a 9 gives
// "holds 9, which is no kind of callback". The marker for a missing value is compared first,
// otherwise it would be reported as an ordinary number out of range.
kes::tString UnusableSavedInt(int alValue, int alMin, int alMax, const char* asWhat) {
  if (alValue == kes::kSerializeIntNotGiven) return "is not given or not a whole number";
  if (alValue < alMin || alValue > alMax) return "holds " + std::to_string(alValue) + ", which is " + asWhat;
  return "";
}

// Alpha is held to the same range as the three colours, and the first channel that fails gives the
// reason for the whole colour.
kes::tString UnusableSavedColor(const kes::cColor& aColor) {
  for (float fChannel : {aColor.r, aColor.g, aColor.b, aColor.a}) {
    const kes::tString sWhy = UnusableSavedNumber(fChannel, kSavedColorRange, "brighter or darker than any light");
    if (!sWhy.empty()) return sWhy;
  }
  return "";
}

// Looser than UnusableSavedPlace: each of the sixteen cells must be finite and within the reach,
// but the rows need not form a rotation. A scaled mesh therefore passes, and no world bounds are
// asked for.
kes::tString UnusableSavedLocalMatrix(const kes::cMatrixf& a_mtx) {
  // Float keeps a centimetre's step only this near the origin, as for a place in the world.
  const kes::cNumberRange reach{-kes::kDistanceRange.mfMax * 100, kes::kDistanceRange.mfMax * 100};
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) {
      const kes::tString sWhy = UnusableSavedNumber(a_mtx.m[r][c], reach, "beyond any map");
      if (!sWhy.empty()) return sWhy;
    }
  }
  return "";
}

// Puts the parts into one line, such as "Saved state: entity 'door' animation 'open': saved
// 'mfSpeed' is a speed no animation plays at; the animation keeps its own". An empty asBody drops
// the part's kind and name, and an empty asSource becomes "Saved state". It only reports; keeping
// the old value is the caller's work.
void WarnSavedValue(const kes::tString& asSource, const kes::tString& asEntity, const kes::tString& asBody,
                    const char* asKey, const kes::tString& asWhy, const kes::tString& asKept, const char* asPartKind) {
  const kes::tString sBody = asBody.empty() ? "" : " " + kes::tString(asPartKind) + " '" + asBody + "'";
  kes::Warning("%s: entity '%s'%s: saved '%s' %s; %s\n", asSource.empty() ? "Saved state" : asSource.c_str(),
               asEntity.c_str(), sBody.c_str(), asKey, asWhy.c_str(), asKept.c_str());
}

// Tests a body's world matrix from the cheapest doubt to the last: finite cells, not all zero, a
// pure rotation, then a position inside the world. The first failure gives the reason, so the
// later tests can count on finite numbers.
kes::tString UnusableSavedPlace(const kes::cMatrixf& a_mtx, kes::iPhysicsWorld* apWorld) {
  // All zeros is the record's own value, before the file gave one.
  bool bZero = true;
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) {
      if (!std::isfinite(a_mtx.m[r][c])) return "is not given or not a finite number";
      bZero = bZero && a_mtx.m[r][c] == 0;
    }
  }
  // Without this test the zero matrix would still be refused below, as its rows have length 0 and
  // not 1, but the warning would blame a bad rotation instead of a missing value.
  if (bZero) return "is not given or not a finite number";
  // A rotation: unit rows at right angles to each other, turning right-handed; nothing below.
  const kes::cVector3f vX(a_mtx.m[0][0], a_mtx.m[0][1], a_mtx.m[0][2]);
  const kes::cVector3f vY(a_mtx.m[1][0], a_mtx.m[1][1], a_mtx.m[1][2]);
  const kes::cVector3f vZ(a_mtx.m[2][0], a_mtx.m[2][1], a_mtx.m[2][2]);
  // Room for rounding in the saved digits: a row of length 1.005 passes, one of 1.02 does not.
  const float kTolerance = 0.01f;
  // Lengths and dot products alone would let a mirrored matrix through. Rows (1,0,0), (0,1,0),
  // (0,0,-1) pass both, but the cross product of the first two is (0,0,1) and its dot product with
  // the third is -1, so the sign test refuses them. The bottom row has no tolerance and must be
  // exactly 0 0 0 1.
  const bool bRotation = std::fabs(vX.Length() - 1) < kTolerance && std::fabs(vY.Length() - 1) < kTolerance &&
                         std::fabs(vZ.Length() - 1) < kTolerance &&
                         std::fabs(kes::cMath::Vector3Dot(vX, vY)) < kTolerance &&
                         std::fabs(kes::cMath::Vector3Dot(vY, vZ)) < kTolerance &&
                         std::fabs(kes::cMath::Vector3Dot(vZ, vX)) < kTolerance &&
                         kes::cMath::Vector3Dot(kes::cMath::Vector3Cross(vX, vY), vZ) > 0 && a_mtx.m[3][0] == 0 &&
                         a_mtx.m[3][1] == 0 && a_mtx.m[3][2] == 0 && a_mtx.m[3][3] == 1;
  if (!bRotation) return "is not a rotation and a position";
  return UnusableSavedPosition(a_mtx.GetTranslation(), apWorld);
}

// Used both for a body's place and for the goal of a move. apWorld may be null, in which case
// finiteness and the distance from the origin are all that is tested.
kes::tString UnusableSavedPosition(const kes::cVector3f& avPos, kes::iPhysicsWorld* apWorld) {
  // Must come before the length test: a NaN makes the length NaN, which compares false with the
  // limit and would pass.
  if (!std::isfinite(avPos.x) || !std::isfinite(avPos.y) || !std::isfinite(avPos.z))
    return "is not given or not a finite number";
  // Float keeps a centimetre's step only this near the origin.
  if (avPos.Length() > kes::kDistanceRange.mfMax * 100) return "lies beyond any map";
  if (apWorld == nullptr) return "";
  // The physics world's box is the map's bounds.
  return kes::cWorld3D::PositionOutsideBounds(avPos, apWorld->GetWorldSizeMin(), apWorld->GetWorldSizeMax());
}

namespace {

// Why a saved velocity can't be given to a body; empty when it can.
kes::tString UnusableVelocity(const kes::cVector3f& avVelocity) {
  // Finiteness first here too, as a NaN length would slip past the comparison below.
  if (!std::isfinite(avVelocity.x) || !std::isfinite(avVelocity.y) || !std::isfinite(avVelocity.z))
    return "is not given or not a finite number";
  // The same limit serves the linear and the angular velocity, and it applies to the length, not
  // to the single components.
  if (avVelocity.Length() > kes::kSpeedRange.mfMax) return "is faster than any body moves";
  return "";
}

}  // namespace

// Each value is judged by itself, so a refused mass does not keep the flags or the place from
// being restored. The velocities are the exception: they are reached only when the place was
// accepted.
void cEngineBody_SaveData::ToBody(kes::iPhysicsBody* apBody, const kes::tString& asSource,
                                  const kes::tString& asEntity) {
  const kes::tString sMassWhy = UnusableSavedNumber(mfMass, kes::kMassRange, "a mass no body can have");
  if (sMassWhy.empty()) {
    apBody->SetMass(mfMass);
  } else {
    WarnSavedValue(asSource, asEntity, apBody->GetName(), "mfMass", sMassWhy,
                   "the body keeps the mass its entity file gives");
  }
  apBody->SetActive(mbActive);
  apBody->SetCollideCharacter(mbCollideCharacter);

  // The body's own world supplies the bounds, so a place that is a proper rotation but lies
  // outside this map is refused as well.
  const kes::tString sPlaceWhy = UnusableSavedPlace(m_mtxTransform, apBody->GetWorld());
  if (!sPlaceWhy.empty()) {
    WarnSavedValue(asSource, asEntity, apBody->GetName(), "m_mtxTransform", sPlaceWhy,
                   "the body keeps its place in the map");
    // The saved velocities belong to the saved place. A body that stays where the map put it also
    // keeps the velocity it has, with no further warning.
    return;
  }
  apBody->SetMatrix(m_mtxTransform);
  // Pairs each key with its value and its setter, so that both velocities go through the same test
  // and warning. The values are references into this record and are used within this call.
  const struct {
    const char* msKey;
    const kes::cVector3f& mvValue;
    void (kes::iPhysicsBody::*mpSet)(const kes::cVector3f&);
  } vVelocities[] = {{"mvLinearVelocity", mvLinearVelocity, &kes::iPhysicsBody::SetLinearVelocity},
                     {"mvAngularVelocity", mvAngularVelocity, &kes::iPhysicsBody::SetAngularVelocity}};
  for (const auto& velocity : vVelocities) {
    const kes::tString sWhy = UnusableVelocity(velocity.mvValue);
    if (sWhy.empty()) {
      (apBody->*velocity.mpSet)(velocity.mvValue);
    } else {
      WarnSavedValue(asSource, asEntity, apBody->GetName(), velocity.msKey, sWhy, "the body keeps the velocity it has");
    }
  }
}

// Matches by name, because the order of the entity's systems may differ from the record's once
// some have been erased. The first match wins when names repeat. The pointer leads into mvPS and
// holds only while that container is not resized. apPS must not be null.
cEnginePS_SaveData* iGameEntity_SaveData::GetParticleSystem(kes::cParticleSystem3D* apPS) {
  for (size_t i = 0; i < mvPS.Size(); ++i) {
    if (mvPS[i].msName == apPS->GetName()) return &mvPS[i];
  }
  return nullptr;
}

// Follows the same rules as GetParticleSystem: first match by name, null when there is none, and a
// pointer into the container.
cEngineSound_SaveData* iGameEntity_SaveData::GetSoundEntity(kes::cSoundEntity* apSound) {
  for (size_t i = 0; i < mvSounds.Size(); ++i) {
    if (mvSounds[i].msName == apSound->GetName()) return &mvSounds[i];
  }
  return nullptr;
}

// Looks the size up by field name in the registration of the record's actual class, so the caller
// need not know which area class it holds. Returns false and leaves apSize untouched when that
// class has no fitting mvSize.
bool GetAreaSaveDataSize(iGameEntity_SaveData* apData, kes::cVector3f* apSize) {
  kes::cSerializeSavedClass* pClass = kes::cSerializeClass::GetClass(apData->Serialize_GetTopClass());
  kes::cSerializeMemberFieldIterator it(pClass);
  while (pClass && it.HasNext()) {
    const kes::cSerializeMemberField* pField = it.GetNext();
    // The type is checked along with the name because the bytes are read below as one cVector3f; a
    // field of another type, or a container, would be misread.
    if (pField->msName != "mvSize" || pField->mType != kes::eSerializeType_Vector3f ||
        pField->mlMainType != kes::eSerializeMainType_Variable) {
      continue;
    }
    // Registered members lie at their offset from the serializable base.
    const char* pBase = reinterpret_cast<const char*>(static_cast<kes::iSerializable*>(apData));
    *apSize = *reinterpret_cast<const kes::cVector3f*>(pBase + pField->mlOffset);
    return true;
  }
  return false;
}

//---------------------------------------------------------------------------------------

void iGameEntity::SaveToSaveData(iGameEntity_SaveData* apSaveData) {
  // The record may have been filled before: the lists are cleared and the vectors resized ahead of
  // filling, so entries of an earlier save don't pile up.
  iGameEntity_SaveData* pData = apSaveData;
  pData->mbActive = mbActive;
  pData->msName = msName;
  pData->msFileName = msFileName;
  pData->mfHealth = mfHealth;
  pData->mfMaxInteractDist = mfMaxInteractDist;
  pData->mfMaxExamineDist = mfMaxExamineDist;
  pData->mfScriptMaxInteractDist = mfScriptMaxInteractDist;
  pData->mfScriptMaxExamineDist = mfScriptMaxExamineDist;
  pData->msGameName = msGameName;
  pData->msDescription = msDescription;
  pData->mbShowDescritionOnce = mbShowDescritionOnce;
  pData->mbHasBeenExamined = mbHasBeenExamined;
  pData->mType = mType;
  pData->mvMoveGoal = mvMoveGoal;
  pData->mfMoveAcceleration = mfMoveAcceleration;
  pData->mfMoveCurrentSpeed = mfMoveCurrentSpeed;
  pData->mfMoveGoalSpeed = mfMoveGoalSpeed;
  pData->mfMoveSlowDownRange = mfMoveSlowDownRange;
  pData->mbMoving = mbMoving;
  pData->msMoveOverCallback = msMoveOverCallback;
  pData->m_mtxTransform = m_mtxTransform;
  // An entity without a mesh writes the identity, so the file still gets proper numbers; loading
  // reads this matrix only when there is a mesh.
  pData->m_mtxMeshTransform = mpMeshEntity ? mpMeshEntity->GetLocalMatrix() : kes::cMatrixf::Identity;

  pData->mlstCollideCallbacks.Clear();
  // These records are not read back in LoadFromSaveData but in SetupSaveData, which looks up the
  // entities they name.
  for (auto& entry : m_mapCollideScripts) {
    cSaveGame_cGameCollideScript record;
    record.LoadFrom(entry.second);
    pData->mlstCollideCallbacks.Add(record);
  }
  pData->mlstCallbackScripts.Clear();
  // Empty slots are skipped, so each record must carry its own index: with slots 1 and 4 set, the
  // list has two records whose mlNum are 1 and 4.
  for (int i = 0; i < eGameEntityScriptType_LastEnum; ++i) {
    if (mvCallbackScripts[i] == nullptr) continue;
    cGameEntityScript record;
    record.mlNum = i;
    record.msScriptFunc = mvCallbackScripts[i]->msScriptFunc;
    pData->mlstCallbackScripts.Add(record);
  }
  pData->mlstVars.Clear();
  for (auto& entry : m_mapVars) {
    kes::cScriptVar var;
    var.msName = entry.first;
    var.mlVal = entry.second;
    pData->mlstVars.Add(var);
  }

  // A grabbed body weighs a part of its mass until it is let go; the record keeps the whole.
  cPlayer* pPlayer = mpInit ? mpInit->mpPlayer : nullptr;
  // Stays null unless the player is grabbing with a changed mass; with mbUseNormalMass set the
  // body's mass is already the whole one and must not be multiplied.
  kes::iPhysicsBody* pGrabbed = pPlayer && pPlayer->GetState() == ePlayerState_Grab && !pPlayer->mbUseNormalMass
                                    ? pPlayer->GetHeldBody()
                                    : nullptr;
  // One record for each slot, null slots included, because loading pairs records and bodies by
  // index. Leaving out a null would hand every later body its neighbour's record.
  pData->mvBodies.Resize(mvBodies.size());
  for (size_t i = 0; i < mvBodies.size(); ++i) {
    if (mvBodies[i] == nullptr) {
      // Nothing to restore it to; the file still gets numbers, which its reader then ignores.
      cEngineBody_SaveData& record = pData->mvBodies[i];
      record.mfMass = 0;
      record.mvLinearVelocity = record.mvAngularVelocity = kes::cVector3f(0, 0, 0);
      record.m_mtxTransform = kes::cMatrixf::Identity;
      continue;
    }
    pData->mvBodies[i].FromBody(mvBodies[i]);
    // Undoes the division made for the grab. If mfMassDiv were 10, a body of mass 50 would read as
    // 5 in FromBody and be written as 50 again; without this, each save during a grab would make
    // the body lighter on load.
    if (mvBodies[i] == pGrabbed) pData->mvBodies[i].mfMass *= cPlayerState_Grab::mfMassDiv;
  }

  kes::cWorld3D* pWorld = GetCurrentWorld();
  pData->mvPS.Resize(mvParticleSystems.size());
  for (size_t i = 0; i < mvParticleSystems.size(); ++i) {
    kes::cParticleSystem3D* pPS = mvParticleSystems[i].Get(pWorld);
    // The reference was set but its system has gone from the world. Resetting it empties the slot,
    // so the next save doesn't warn about it again, while the slot keeps its index.
    if (pPS == nullptr && mvParticleSystems[i].IsSet()) {
      kes::Warning("particle system %d in %s does not exist anymore!\n", static_cast<int>(i), msName.c_str());
      mvParticleSystems[i] = kes::cParticleSystemRef();
    }
    pData->mvPS[i].FromPS(pPS);
  }

  // Saved with the lights because their reach may already be dimmed by this factor; loading needs
  // it to tell which lights still have to be dimmed.
  pData->mfLightDim = mfLightDim;
  pData->mvLights.Clear();
  if (mbSaveLights) {
    for (kes::iLight3D* pLight : mvLights) {
      cEngineLight_SaveData record;
      // A null light still adds a record, untouched, so that the indices of the lights after it
      // stay in step.
      if (pLight) record.FromLight(pLight);
      pData->mvLights.Add(record);
    }
  }

  // A null sound leaves its record as Resize made it. Loading finds sounds by name, so the
  // position matters less here than for bodies.
  pData->mvSounds.Resize(mvSoundEntities.size());
  for (size_t i = 0; i < mvSoundEntities.size(); ++i) {
    if (mvSoundEntities[i]) pData->mvSounds[i].FromSound(mvSoundEntities[i]);
  }

  pData->mvAnimations.Clear();
  if (mpMeshEntity) {
    // One record for each animation state in the mesh's order, active or not, since loading
    // compares the counts and pairs by index.
    for (int i = 0; i < mpMeshEntity->GetAnimationStateNum(); ++i) {
      kes::cAnimationState* pState = mpMeshEntity->GetAnimationState(i);
      cGameEntityAnimation_SaveData anim;
      anim.mbActive = pState->IsActive();
      anim.mbLoop = pState->IsLooping();
      anim.mfWeight = pState->GetWeight();
      // The state offers no read of its fade step; a fade under way is saved as finished.
      anim.mfFadeStep = 0;
      anim.mfTimePos = pState->GetTimePosition();
      anim.mfSpeed = pState->GetSpeed();
      pData->mvAnimations.Add(anim);
    }
  }
}

void iGameEntity::LoadFromSaveData(iGameEntity_SaveData* apSaveData) {
  iGameEntity_SaveData* pData = apSaveData;
  // The name is taken first because every warning below reports the entity by msName.
  msName = pData->msName;
  msFileName = pData->msFileName;
  // What is refused stays as the entity file (or the area's loader) made the entity.
  // A reach the map's script gave holds before the entity's own.
  const char* sKept = "the entity keeps its own";
  // An entry holds the key, the saved value, its range, the words for a refusal and the member to
  // fill. That member keeps its present value when the saved one is refused.
  const cSavedNumber vNumbers[] = {
      {"mfHealth", pData->mfHealth, kSavedHealthRange, "a health no entity has", mfHealth},
  };
  LoadSavedNumbers(vNumbers, pData->msReadFrom, msName, sKept);
  // Copied before vReaches is built, as its entries pair each reach with the one the map's script
  // gave.
  mfScriptMaxInteractDist = pData->mfScriptMaxInteractDist;
  mfScriptMaxExamineDist = pData->mfScriptMaxExamineDist;
  const cSavedAreaNumber vReaches[] = {
      {{"mfMaxInteractDist", pData->mfMaxInteractDist, kes::kDistanceRange, "longer than any map", mfMaxInteractDist},
       mfScriptMaxInteractDist},
      {{"mfMaxExamineDist", pData->mfMaxExamineDist, kes::kDistanceRange, "longer than any map", mfMaxExamineDist},
       mfScriptMaxExamineDist},
  };
  LoadSavedScriptNumbers(vReaches, pData->msReadFrom, msName, "the entity keeps the value its map's script gave",
                         sKept);
  msGameName = pData->msGameName;
  msDescription = pData->msDescription;
  mbShowDescritionOnce = pData->mbShowDescritionOnce;
  mbHasBeenExamined = pData->mbHasBeenExamined;
  // The kind is the entity file's or the map's: a class of one kind read as another is undefined.
  if (pData->mType != mType) {
    const kes::tString sWhy = pData->mType == kSavedEntityTypeNotGiven
                                  ? kes::tString("is not given or not a whole number")
                                  : "is kind " + std::to_string(pData->mType) + ", not the entity's " +
                                        std::to_string(static_cast<int>(mType));
    WarnSavedValue(pData->msReadFrom, msName, "", "mType", sWhy, "the entity keeps the kind its file gives it");
  }
  LoadSavedMove(pData);

  // Runs before the bodies are restored, so a body that has a record ends with its own saved
  // active flag, whatever this call did to it.
  SetActive(pData->mbActive);
  if (mpMeshEntity) {
    // Taken as it stood, a placement far out hid the mesh, and every later save kept it so.
    kes::cMatrixf mtxMesh = mpMeshEntity->GetLocalMatrix();
    LoadSavedValue("m_mtxMeshTransform", pData->m_mtxMeshTransform, UnusableSavedLocalMatrix(pData->m_mtxMeshTransform),
                   mtxMesh, pData->msReadFrom, msName, "the mesh keeps its place from the entity file");
    mpMeshEntity->SetMatrix(mtxMesh);
  }

  kes::cContainerListIterator<cGameEntityScript> scriptIt = pData->mlstCallbackScripts.GetIterator();
  while (scriptIt.HasNext()) {
    cGameEntityScript& record = scriptIt.Next();
    eGameEntityScriptType type = eGameEntityScriptType_LastEnum;
    if (!LoadSavedInt("mlNum", record.mlNum, 0, eGameEntityScriptType_LastEnum - 1, "no kind of callback", type,
                      pData->msReadFrom, msName, "the entity keeps its own callbacks of that kind"))
      continue;
    // The saved callback replaces the one of its kind. Kinds without a record keep what the entity
    // has, since nothing clears them here.
    RemoveScript(type);
    AddScript(type, record.msScriptFunc);
  }
  kes::cContainerListIterator<kes::cScriptVar> varIt = pData->mlstVars.GetIterator();
  while (varIt.HasNext()) {
    kes::cScriptVar& var = varIt.Next();
    // Refused, the variable is made as a script makes it.
    int lVal = 0;
    LoadSavedVar(var, lVal, pData->msReadFrom, msName);
    CreateVar(var.msName, lVal);
  }

  // Taken before ToBody overwrites the masses, and only once, so that a second load doesn't
  // mistake restored masses for the file's. A null body gets a 0 to keep the indices equal to
  // those of mvBodies; GetBodyFileMass relies on that.
  if (mvBodyFileMasses.empty()) {
    for (kes::iPhysicsBody* pBody : mvBodies) mvBodyFileMasses.push_back(pBody ? pBody->GetMass() : 0);
  }
  // Records pair with parts by position; a record from an older file may hold fewer.
  const size_t lBodies = std::min(mvBodies.size(), pData->mvBodies.Size());
  if (lBodies < mvBodies.size()) {
    kes::Warning("Saved entity '%s' has %d body records for %d bodies; the others stay as loaded\n", msName.c_str(),
                 static_cast<int>(pData->mvBodies.Size()), static_cast<int>(mvBodies.size()));
  }
  for (size_t i = 0; i < lBodies; ++i) {
    if (mvBodies[i]) pData->mvBodies[i].ToBody(mvBodies[i], pData->msReadFrom, msName);
  }
  // Without mbSaveLights the record has no lights, and a comparison of counts would warn for
  // nothing.
  if (mbSaveLights) {
    const size_t lLights = std::min(mvLights.size(), pData->mvLights.Size());
    if (lLights < mvLights.size()) {
      kes::Warning("Saved entity '%s' has %d light records for %d lights; the others stay as loaded\n", msName.c_str(),
                   static_cast<int>(pData->mvLights.Size()), static_cast<int>(mvLights.size()));
    }
    for (size_t i = 0; i < lLights; ++i) {
      if (mvLights[i]) pData->mvLights[i].ToLight(mvLights[i], pData->msReadFrom, msName);
    }
  }
  // The lights the entity's file attaches to its model come back at their full reach; only a
  // free light's record holds the dimmed one.
  float fLightDim = 1;
  // fLightDim starts at 1, so a refused factor leaves the loop below multiplying by 1.
  const cSavedNumber vDim[] = {{"mfLightDim", pData->mfLightDim, kSavedFractionRange, "not a fraction", fLightDim}};
  LoadSavedNumbers(vDim, pData->msReadFrom, msName, "the lights keep their full reach");
  for (size_t i = 0; i < mvLights.size(); ++i) {
    kes::iLight3D* pLight = mvLights[i];
    if (pLight == nullptr) continue;
    // A free light with a record already came back dimmed, and dimming it again would shrink it
    // twice. A reach of 10 at factor 0.5 is saved as 5 and would end at 2.5. A light that did not
    // get its reach from a record is still at 10 and is brought to 5 here.
    const bool bReachRestored = mbSaveLights && i < pData->mvLights.Size() && IsFreeEntity(pLight);
    if (!bReachRestored) pLight->SetFarAttenuation(pLight->GetFarAttenuation() * fLightDim);
  }
  mfLightDim = fLightDim;

  kes::cWorld3D* pWorld = GetCurrentWorld();
  // k moves on only when a slot is kept; after an erase the next slot has slid into place k.
  for (size_t k = 0; k < mvParticleSystems.size();) {
    kes::cParticleSystem3D* pPS = mvParticleSystems[k].Get(pWorld);
    cEnginePS_SaveData* pRecord = pPS ? pData->GetParticleSystem(pPS) : nullptr;
    if (pRecord) {
      pRecord->ToPS(pPS);
      ++k;
      continue;
    }
    // Keeps a slot whose record has no type, so that the slots behind it keep their index. The
    // counts must agree for k to mean the same slot in both: with three of each, one erase leaves
    // two slots against three records, and from then on unmatched slots are erased.
    if (pData->mvPS.Size() == mvParticleSystems.size() && k < pData->mvPS.Size() && pData->mvPS[k].msType.empty()) {
      ++k;
      continue;
    }
    // The entity made this system on loading, but the save has no record of it. It goes from the
    // world as well as from the list, or it would play on with nothing referring to it.
    if (pPS && pWorld) pWorld->DestroyParticleSystem(pPS);
    mvParticleSystems.erase(mvParticleSystems.begin() + static_cast<long>(k));
  }
  // The same walk as for the particle systems, except that empty slots are not kept: a null sound
  // finds no record and is erased, and the sounds behind it move down.
  for (size_t k = 0; k < mvSoundEntities.size();) {
    kes::cSoundEntity* pSound = mvSoundEntities[k];
    cEngineSound_SaveData* pRecord = pSound ? pData->GetSoundEntity(pSound) : nullptr;
    if (pRecord) {
      pRecord->ToSound(pSound);
      ++k;
      continue;
    }
    if (pSound && pWorld && pWorld->SoundEntityExists(pSound)) pWorld->DestroySoundEntity(pSound);
    mvSoundEntities.erase(mvSoundEntities.begin() + static_cast<long>(k));
  }

  if (mpMeshEntity) {
    // States and records are paired by index alone, so with differing counts there is no telling
    // which belongs to which. All of them then stay as the mesh made them.
    if (mpMeshEntity->GetAnimationStateNum() != static_cast<int>(pData->mvAnimations.Size())) {
      kes::Error("Number of animations in saved entity '%s' of type '%s' does not match!\n", msName.c_str(),
                 mpMeshEntity->GetName().c_str());
    } else {
      for (int i = 0; i < mpMeshEntity->GetAnimationStateNum(); ++i) {
        kes::cAnimationState* pState = mpMeshEntity->GetAnimationState(i);
        const cGameEntityAnimation_SaveData& anim = pData->mvAnimations[i];
        pState->SetActive(anim.mbActive);
        pState->SetLoop(anim.mbLoop);
        // The fade step is not read: a fade is saved as finished. What is refused stays as the
        // mesh made the state.
        float fWeight = pState->GetWeight(), fTimePos = pState->GetTimePosition(), fSpeed = pState->GetSpeed();
        const cSavedNumber vAnim[] = {
            {"mfWeight", anim.mfWeight, kes::kFactorRange, "a weight no blend has", fWeight},
            {"mfTimePos", anim.mfTimePos, kes::kTimeRange, "longer than any animation", fTimePos},
            {"mfSpeed", anim.mfSpeed, kSavedSignedFactorRange, "a speed no animation plays at", fSpeed},
        };
        LoadSavedNumbers(vAnim, pData->msReadFrom, msName, "the animation keeps its own", pState->GetName(),
                         "animation");
        pState->SetWeight(fWeight);
        pState->SetTimePosition(fTimePos);
        pState->SetSpeed(fSpeed);
      }
    }
  }
}

// Called by LoadFromSaveData once msName is set. The numbers are loaded whether or not a move is
// under way, but the goal is looked at only for a move that is.
void iGameEntity::LoadSavedMove(iGameEntity_SaveData* apData) {
  // A move under way carries the body each step at its speed towards its goal: a number it can't
  // use would fling the body out of the map in one step, or hold it where it is for good.
  const char* sKept = apData->mbMoving ? "the entity keeps its own and stops where it is"
                                       : "the entity keeps its own";
  const cSavedNumber vNumbers[] = {
      {"mfMoveAcceleration", apData->mfMoveAcceleration, kSavedAccelerationRange, "an acceleration no move has",
       mfMoveAcceleration},
      {"mfMoveCurrentSpeed", apData->mfMoveCurrentSpeed, kes::kSpeedRange, "a speed no body moves at",
       mfMoveCurrentSpeed},
      {"mfMoveGoalSpeed", apData->mfMoveGoalSpeed, kes::kSpeedRange, "a speed no body moves at", mfMoveGoalSpeed},
      {"mfMoveSlowDownRange", apData->mfMoveSlowDownRange, kes::kDistanceRange, "longer than any map",
       mfMoveSlowDownRange},
  };
  // One refused number is enough to make bUsable false, which ends the move below.
  bool bUsable = LoadSavedNumbers(vNumbers, apData->msReadFrom, msName, sKept);
  // The goal of a move that is over is read by nothing: the next move gives its own.
  if (apData->mbMoving) {
    // Without a current world the goal is still tested for finite numbers and for its distance
    // from the origin, just not against the map's bounds.
    kes::cWorld3D* pWorld = GetCurrentWorld();
    const kes::tString sWhy =
        UnusableSavedPosition(apData->mvMoveGoal, pWorld ? pWorld->GetPhysicsWorld() : nullptr);
    if (sWhy.empty()) {
      mvMoveGoal = apData->mvMoveGoal;
    } else {
      WarnSavedValue(apData->msReadFrom, msName, "", "mvMoveGoal", sWhy, sKept);
      bUsable = false;
    }
  }
  // A move goes on only if it was under way and all it needs was accepted. Saved as moving with a
  // NaN goal, the entity keeps its old mvMoveGoal and stands still.
  mbMoving = apData->mbMoving && bUsable;
  msMoveOverCallback = apData->msMoveOverCallback;
}

// Gives the mass the body had before a saved one was applied. Until a load has filled
// mvBodyFileMasses, the present mass is returned in its place. -1 means that the body is null or
// not one of this entity's, so callers must test for it before using the result as a mass.
float iGameEntity::GetBodyFileMass(const kes::iPhysicsBody* apBody) const {
  for (size_t i = 0; i < mvBodies.size(); ++i) {
    // The null test matters because mvBodies may have null slots, which a null apBody would
    // otherwise match.
    if (mvBodies[i] != apBody || apBody == nullptr) continue;
    return i < mvBodyFileMasses.size() ? mvBodyFileMasses[i] : apBody->GetMass();
  }
  return -1;
}

// The second step of loading, for what refers to other entities. It finds them by name through the
// map handler, so it has to run when the entities of the map exist; a callback whose entity is not
// found is dropped with a warning and the others go on.
void iGameEntity::SetupSaveData(iGameEntity_SaveData* apSaveData) {
  kes::cContainerListIterator<cSaveGame_cGameCollideScript> it = apSaveData->mlstCollideCallbacks.GetIterator();
  while (it.HasNext()) {
    cSaveGame_cGameCollideScript& record = it.Next();
    iGameEntity* pOther =
        mpInit && mpInit->mpMapHandler ? mpInit->mpMapHandler->GetGameEntity(record.msEntity, true) : nullptr;
    if (pOther == nullptr) {
      kes::Warning("Couldn't find entity '%s'%s\n", record.msEntity.c_str(), GenericScript::InCurrentMap().c_str());
      continue;
    }
    // A collide script already there for that entity wins over the record, and a second call adds
    // no duplicates. Testing before the allocation also means that no script is created without a
    // place in the map.
    if (m_mapCollideScripts.count(record.msEntity)) continue;
    cGameCollideScript* pScript = new cGameCollideScript();
    record.SaveTo(pScript);
    // The record knows the other entity by name only, so the pointer is filled in from the lookup
    // above.
    pScript->mpEntity = pOther;
    m_mapCollideScripts.insert({record.msEntity, pScript});
  }
}
