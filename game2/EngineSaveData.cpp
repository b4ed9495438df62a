// Conversions between the map's engine objects and their save records, and the records'
// serializer registrations.
#include "EngineSaveData.h"

#include <algorithm>

#include "GameEntitySaveData.h"
#include "Init.h"
#include "game/Game.h"
#include "graphics/Beam.h"
#include "graphics/Billboard.h"
#include "graphics/ParticleEmitter.h"
#include "graphics/ParticleSystem3D.h"
#include "physics/PhysicsController.h"
#include "physics/PhysicsJoint.h"
#include "physics/PhysicsJointBall.h"
#include "physics/PhysicsJointHinge.h"
#include "physics/PhysicsJointScrew.h"
#include "physics/PhysicsJointSlider.h"
#include "scene/Light3D.h"
#include "scene/Scene.h"
#include "scene/World3D.h"
#include "sound/SoundEntity.h"
#include "system/Log.h"
#include "system/ScriptJointCallback.h"

using namespace kes;

namespace {

/// The engine's scene, or null while no game runs (as in tools and tests without an engine).
cScene* GetGameScene() {
  // The order of the tests matters: mpGame may be read only once gpInit is known to be set.
  // Callers have to cope with the null: ToJoint hands it to the callback it creates, and ToLight
  // takes it as having no world to search for billboards.
  if (gpInit == nullptr || gpInit->mpGame == nullptr) return nullptr;
  return gpInit->mpGame->GetScene();
}

}  // namespace

//---------------------------------------------------------------------------------------
// Joints

void cEngineJoint_SaveData::FromJoint(iPhysicsJoint* apJoint) {
  msName = apJoint->GetName();

  // Only a script callback has function names, so the cast must wait for IsScript. A joint with no
  // callback, or with one of another kind, is saved with two empty names.
  iPhysicsJointCallback* pCallback = apJoint->GetCallback();
  if (pCallback && pCallback->IsScript()) {
    cScriptJointCallback* pScript = static_cast<cScriptJointCallback*>(pCallback);
    msOnMaxCallback = pScript->msMaxFunc;
    msOnMinCallback = pScript->msMinFunc;
  } else {
    msOnMaxCallback = "";
    msOnMinCallback = "";
  }

  // Controllers are appended and nothing is cleared first, so filling the same record twice would
  // list each of them twice.
  cPhysicsControllerIterator it = apJoint->GetControllerIterator();
  while (it.HasNext()) {
    iPhysicsController* pController = it.Next();
    cEngineJointController_SaveData controller;
    controller.msName = pController->GetName();
    controller.mfDestValue = pController->GetDestValue();
    controller.mbActive = pController->IsActive();
    mvControllers.Add(controller);
  }

  // All joint types share the two limit fields, and what they mean depends on the type. A type not
  // listed here leaves both as they were; ToJoint returns before using them for such a joint.
  switch (apJoint->GetType()) {
    case ePhysicsJointType_Ball: {
      iPhysicsJointBall* pBall = static_cast<iPhysicsJointBall*>(apJoint);
      // A ball has no span from minimum to maximum: the cone angle travels in the maximum field
      // and the twist angle in the minimum field. ToJoint relies on the same pairing, so a change
      // here must be made there too.
      mfMaxLimit = pBall->GetMaxConeAngle();
      mfMinLimit = pBall->GetMaxTwistAngle();
      break;
    }
    case ePhysicsJointType_Hinge: {
      iPhysicsJointHinge* pHinge = static_cast<iPhysicsJointHinge*>(apJoint);
      mfMaxLimit = pHinge->GetMaxAngle();
      mfMinLimit = pHinge->GetMinAngle();
      break;
    }
    case ePhysicsJointType_Slider: {
      iPhysicsJointSlider* pSlider = static_cast<iPhysicsJointSlider*>(apJoint);
      mfMinLimit = pSlider->GetMinDistance();
      mfMaxLimit = pSlider->GetMaxDistance();
      break;
    }
    case ePhysicsJointType_Screw: {
      iPhysicsJointScrew* pScrew = static_cast<iPhysicsJointScrew*>(apJoint);
      mfMinLimit = pScrew->GetMinDistance();
      mfMaxLimit = pScrew->GetMaxDistance();
      break;
    }
    default:
      break;
  }
}

// Works in three steps: the callback's function names, the controllers, then the limits. Each
// number starts as the joint's present value and is replaced only by a saved one that passes its
// range check, so writing it back is harmless when the saved one was refused. mbGone is not looked
// at here.
void cEngineJoint_SaveData::ToJoint(iPhysicsJoint* apJoint, const tString& asSource, const tString& asEntity) {
  iPhysicsJointCallback* pCallback = apJoint->GetCallback();
  if (pCallback == nullptr) {
    // The callback is made even when both saved names are empty. A later FromJoint then finds a
    // script callback and saves the same names again.
    cScriptJointCallback* pScript = new cScriptJointCallback(GetGameScene());
    pScript->msMaxFunc = msOnMaxCallback;
    pScript->msMinFunc = msOnMinCallback;
    apJoint->SetCallback(pScript, true);
  } else if (pCallback->IsScript()) {
    cScriptJointCallback* pScript = static_cast<cScriptJointCallback*>(pCallback);
    pScript->msMaxFunc = msOnMaxCallback;
    pScript->msMinFunc = msOnMinCallback;
  }
  // A listener of another kind has no function names to restore.

  // A controller driven towards a value its joint never reaches pushes for good; limits past a
  // turn or a map let the body leave its joint's reach. What is refused stays as the entity file
  // made the joint.
  const char* sKept = "the joint keeps what its entity file gives";
  cContainerVecIterator<cEngineJointController_SaveData> it = mvControllers.GetIterator();
  while (it.HasNext()) {
    cEngineJointController_SaveData& controller = it.Next();
    iPhysicsController* pController = apJoint->GetController(controller.msName);
    // A name the joint doesn't know costs only that one record; the loop goes on with the rest.
    // Controllers of the joint that no record names are not touched.
    if (pController == nullptr) {
      WarnSavedValue(asSource, asEntity, apJoint->GetName(), "mvControllers",
                     "holds controller '" + controller.msName + "', which the joint has not", sKept, "joint");
      continue;
    }
    // This is the value to fall back on: if the saved destination is refused, SetDestValue below
    // gets back what the controller already had.
    float fDest = pController->GetDestValue();
    // What the controller measures decides which range applies, since a number that is sensible as
    // a distance may be far too large as an angle. Every input type other than angle and distance
    // is checked as a speed.
    const cNumberRange& destRange = pController->GetInputType() == ePhysicsControllerInput_JointAngle
                                        ? kSavedJointAngleRange
                                    : pController->GetInputType() == ePhysicsControllerInput_JointDist
                                        ? kSavedSignedDistanceRange
                                        : kSavedSignedSpeedRange;
    const cSavedNumber vDest[] = {{"mfDestValue", controller.mfDestValue, destRange, "beyond its joint's reach", fDest}};
    LoadSavedNumbers(vDest, asSource, asEntity, sKept, apJoint->GetName(), "joint");
    pController->SetDestValue(fDest);
    // The flag is applied even when the destination was refused; the controller then runs, or
    // rests, with its earlier destination.
    pController->SetActive(controller.mbActive);
  }

  // Reads the joint's present limits as fallbacks, with a ball's cone in fMax and its twist in
  // fMin as in FromJoint. The range starts as the one for angles, which suits ball and hinge;
  // slider and screw replace it with the one for distances.
  float fMin = 0, fMax = 0;
  const cNumberRange* pRange = &kSavedJointAngleRange;
  switch (apJoint->GetType()) {
    case ePhysicsJointType_Ball:
      fMax = static_cast<iPhysicsJointBall*>(apJoint)->GetMaxConeAngle();
      fMin = static_cast<iPhysicsJointBall*>(apJoint)->GetMaxTwistAngle();
      break;
    case ePhysicsJointType_Hinge:
      fMax = static_cast<iPhysicsJointHinge*>(apJoint)->GetMaxAngle();
      fMin = static_cast<iPhysicsJointHinge*>(apJoint)->GetMinAngle();
      break;
    case ePhysicsJointType_Slider:
      fMin = static_cast<iPhysicsJointSlider*>(apJoint)->GetMinDistance();
      fMax = static_cast<iPhysicsJointSlider*>(apJoint)->GetMaxDistance();
      pRange = &kSavedSignedDistanceRange;
      break;
    case ePhysicsJointType_Screw:
      fMin = static_cast<iPhysicsJointScrew*>(apJoint)->GetMinDistance();
      fMax = static_cast<iPhysicsJointScrew*>(apJoint)->GetMaxDistance();
      pRange = &kSavedSignedDistanceRange;
      break;
    default:
      // Other joint types have no limits to restore. Their callback and controllers are already
      // done, so leaving here skips nothing else.
      return;
  }
  // The addresses are compared, not the contents: pRange also serves as the mark of whether the
  // limits are angles or distances, and the warning's wording follows it.
  const char* sWhat = pRange == &kSavedJointAngleRange ? "more than a turn" : "longer than any map";
  const cSavedNumber vLimits[] = {{"mfMinLimit", mfMinLimit, *pRange, sWhat, fMin},
                                  {"mfMaxLimit", mfMaxLimit, *pRange, sWhat, fMax}};
  // These copies must be taken before LoadSavedNumbers, which may overwrite fMin and fMax; the
  // span check below needs the old pair to go back to.
  const float fFileMin = fMin, fFileMax = fMax;
  LoadSavedNumbers(vLimits, asSource, asEntity, sKept, apJoint->GetName(), "joint");
  // A ball's two numbers are its cone and twist; the others' are a span, which a minimum above
  // its maximum turns inside out: the body jumps out of its joint or is held stuck.
  if (apJoint->GetType() != ePhysicsJointType_Ball && fMin > fMax) {
    WarnSavedValue(asSource, asEntity, apJoint->GetName(), "mfMinLimit", "is above its maximum", sKept, "joint");
    fMin = fFileMin;
    fMax = fFileMax;
  }

  switch (apJoint->GetType()) {
    case ePhysicsJointType_Ball:
      // Both ball limits go in with one call, the cone (fMax) before the twist (fMin), around the
      // pin direction the joint has now.
      static_cast<iPhysicsJointBall*>(apJoint)->SetConeLimits(apJoint->GetPinDir(), fMax, fMin);
      break;
    case ePhysicsJointType_Hinge: {
      iPhysicsJointHinge* pHinge = static_cast<iPhysicsJointHinge*>(apJoint);
      pHinge->SetMaxAngle(fMax);
      pHinge->SetMinAngle(fMin);
      break;
    }
    case ePhysicsJointType_Slider: {
      iPhysicsJointSlider* pSlider = static_cast<iPhysicsJointSlider*>(apJoint);
      pSlider->SetMinDistance(fMin);
      pSlider->SetMaxDistance(fMax);
      break;
    }
    case ePhysicsJointType_Screw: {
      iPhysicsJointScrew* pScrew = static_cast<iPhysicsJointScrew*>(apJoint);
      pScrew->SetMinDistance(fMin);
      pScrew->SetMaxDistance(fMax);
      break;
    }
    default:
      break;
  }
}

//---------------------------------------------------------------------------------------
// Particle systems

void cEnginePS_SaveData::FromPS(cParticleSystem3D* apPS) {
  // Only the name, the type and the emitter list are set for a missing system. Size, matrix and
  // flags keep what the record held before, so they mean nothing beside the name "NULL".
  if (apPS == nullptr) {
    msName = "NULL";
    msType = "";
    mvEmitterActive.Clear();
    return;
  }

  // Name, type, size and matrix are there for creating the system again. ToPS applies none of
  // them, so whoever recreates the system has to use them before calling it.
  msName = apPS->GetName();
  msType = apPS->GetDataName();
  mvSize = apPS->GetDataSize();
  m_mtxTransform = apPS->GetWorldMatrix();
  mbVisible = apPS->IsVisible();
  mbActive = apPS->IsActive();

  const int lEmitters = apPS->GetEmitterNum();
  // Sizing the list to the emitter count makes record i belong to emitter i, the pairing ToPS
  // depends on. It also lets a record be filled again without growing.
  mvEmitterActive.Resize(static_cast<size_t>(lEmitters));
  for (int i = 0; i < lEmitters; ++i) {
    iParticleEmitter3D* pEmitter = apPS->GetEmitter(i);
    // An emitter that is still dying counts as ended, so after a load it is killed at once instead
    // of dying out a second time.
    mvEmitterActive[static_cast<size_t>(i)].mbActive = !(pEmitter->IsDying() || pEmitter->IsDead());
  }
}

void cEnginePS_SaveData::ToPS(cParticleSystem3D* apPS) {
  if (apPS == nullptr) return;

  apPS->SetActive(mbActive);
  apPS->SetVisible(mbVisible);

  // Emitters are matched by position; records beyond the system's emitters have nothing to end.
  const size_t lEmitters = std::min(mvEmitterActive.Size(), static_cast<size_t>(apPS->GetEmitterNum()));
  // The smaller count limits the loop. With 5 records and 3 emitters, the last 2 records are
  // ignored; with 2 records and 3 emitters, the third emitter stays as it was created.
  for (size_t i = 0; i < lEmitters; ++i) {
    // This can only end emitters. A record marked active leaves its emitter alone and doesn't
    // revive one that has already ended.
    if (!mvEmitterActive[i].mbActive) apPS->GetEmitter(static_cast<int>(i))->KillInstantly();
  }
}

//---------------------------------------------------------------------------------------
// Beams

void cEngineBeam_SaveData::FromBeam(cBeam* apBeam) {
  msName = apBeam->GetName();
  msFile = apBeam->GetFileName();
  mvStartPos = apBeam->GetLocalPosition();
  // The far end is an object of its own with its own position, so it is saved apart from the
  // beam's.
  mvEndPos = apBeam->GetEnd()->GetLocalPosition();
}

void cEngineBeam_SaveData::ToBeam(cBeam* apBeam, const tString& asSource, iPhysicsWorld* apWorld) {
  // A beam that never had a file keeps its look; loading "" would only log a missing file.
  if (!msFile.empty()) apBeam->LoadXMLProperties(msFile);
  // Saved beams hang on nothing: their local places are places in the map.
  const char* sKept = "the beam keeps the end the map gives it";
  // The present ends are the fallbacks. Each end is judged by itself: if only the saved start is
  // unusable, the start stays and the end still moves to its saved place.
  cVector3f vStart = apBeam->GetLocalPosition(), vEnd = apBeam->GetEnd()->GetLocalPosition();
  LoadSavedValue("mvStartPos", mvStartPos, UnusableSavedPosition(mvStartPos, apWorld), vStart, asSource, msName, sKept);
  LoadSavedValue("mvEndPos", mvEndPos, UnusableSavedPosition(mvEndPos, apWorld), vEnd, asSource, msName, sKept);
  apBeam->SetPosition(vStart);
  apBeam->GetEnd()->SetPosition(vEnd);
}

//---------------------------------------------------------------------------------------
// Sound entities

void cEngineSound_SaveData::FromSound(cSoundEntity* apSound) {
  msName = apSound->GetName();
  mbActive = apSound->IsActive();
  // A fading sound is on its way to silence, so it is saved as already stopped; otherwise it would
  // be left playing after a load.
  mbStopped = apSound->IsStopped() || apSound->IsFadingOut();
}

void cEngineSound_SaveData::ToSound(cSoundEntity* apSound) {
  apSound->SetActive(mbActive);
  // A record that isn't stopped changes nothing here, so whether the sound plays is then up to the
  // map and the active flag.
  if (mbStopped) apSound->Stop(false);
}

//---------------------------------------------------------------------------------------
// Lights

bool IsFreeEntity(iEntity3D* apEntity) {
  // The two links are separate, and either one alone makes the light or other object an owned one.
  // FromLight and ToLight both ask this function, which keeps them agreed on which fields of a
  // record count.
  return apEntity->GetParentNode() == nullptr && apEntity->GetEntityParent() == nullptr;
}

void cEngineLight_SaveData::FromLight(iLight3D* apLight) {
  // The fields up to the IsFreeEntity test are filled for every light, the ones after it only for
  // a free light.
  msName = apLight->GetName();
  mbActive = apLight->IsActive();
  // The drawn flag alone: IsVisible also reads the colour, which for a flickering light caught in a
  // dark phase would switch the light off for good on the next visit.
  mbVisible = apLight->IsRendered();
  mbOnlyAffectInSector = apLight->GetOnlyAffectInSector();
  // For an owned light the colour, range, billboards and flicker fields keep their defaults, such
  // as a range of 0. They must not reach a light, and the matching test at the top of ToLight
  // stops them.
  if (!IsFreeEntity(apLight)) return;

  // A fade is saved as finished: the light comes back with the look it was fading to.
  if (apLight->IsFading() && !apLight->GetFlickerActive()) {
    apLight->SetDiffuseColor(apLight->GetFadeDestColor());
    apLight->SetFarAttenuation(apLight->GetFadeDestRadius());
  }

  // A flickering light may be in its off phase right now, so its present look can't be trusted.
  // With an on radius of 8 and an off radius of 2, a light caught dark is still saved with a range
  // of 8, and the 2 goes into mfFlickerOffRadius.
  if (apLight->GetFlickerActive()) {
    mDiffuseColor = apLight->GetFlickerOnColor();
    mfFarAttenuation = apLight->GetFlickerOnRadius();
  } else {
    mDiffuseColor = apLight->GetDiffuseColor();
    mfFarAttenuation = apLight->GetFarAttenuation();
  }

  // Only the names are kept, because pointers would not outlive the map; ToLight looks each name
  // up again in the current world.
  for (cBillboard* pBillboard : apLight->GetBillboards()) {
    cEngineLightAttachBB_SaveData billboard;
    billboard.msName = pBillboard->GetName();
    mvBillboards.Add(billboard);
  }

  // The flicker settings are saved even while the light isn't flickering, since ToLight passes the
  // whole set to SetFlicker in either case.
  mbFlickering = apLight->GetFlickerActive();
  msFlickerOffSound = apLight->GetFlickerOffSound();
  msFlickerOnSound = apLight->GetFlickerOnSound();
  msFlickerOffPS = apLight->GetFlickerOffPS();
  msFlickerOnPS = apLight->GetFlickerOnPS();
  mfFlickerOnMinLength = apLight->GetFlickerOnMinLength();
  mfFlickerOffMinLength = apLight->GetFlickerOffMinLength();
  mfFlickerOnMaxLength = apLight->GetFlickerOnMaxLength();
  mfFlickerOffMaxLength = apLight->GetFlickerOffMaxLength();
  mFlickerOffColor = apLight->GetFlickerOffColor();
  mfFlickerOffRadius = apLight->GetFlickerOffRadius();
  mbFlickerFade = apLight->GetFlickerFade();
  mfFlickerOnFadeLength = apLight->GetFlickerOnFadeLength();
  mfFlickerOffFadeLength = apLight->GetFlickerOffFadeLength();
}

void cEngineLight_SaveData::ToLight(iLight3D* apLight, const tString& asSource, const tString& asEntity) {
  // An owned light takes only the sector flag from its record. The active and visible flags,
  // though saved for every light, are not applied to it.
  if (!IsFreeEntity(apLight)) {
    apLight->SetOnlyAffectInSector(mbOnlyAffectInSector);
    return;
  }

  apLight->SetActive(mbActive);
  apLight->SetVisible(mbVisible);
  apLight->SetOnlyAffectInSector(mbOnlyAffectInSector);

  // A flickering light's own look is its on look.
  const bool bFlickers = apLight->GetFlickerActive();
  cColor diffuse = bFlickers ? apLight->GetFlickerOnColor() : apLight->GetDiffuseColor();
  float fRadius = bFlickers ? apLight->GetFlickerOnRadius() : apLight->GetFarAttenuation();
  // All fallbacks are read before the light's look or flicker is changed, so a refused value
  // returns to what the light came with and not to something half restored.
  cColor offColor = apLight->GetFlickerOffColor();
  float fOffRadius = apLight->GetFlickerOffRadius();
  float fOnMin = apLight->GetFlickerOnMinLength(), fOnMax = apLight->GetFlickerOnMaxLength();
  float fOffMin = apLight->GetFlickerOffMinLength(), fOffMax = apLight->GetFlickerOffMaxLength();
  float fOnFade = apLight->GetFlickerOnFadeLength(), fOffFade = apLight->GetFlickerOffFadeLength();
  // A radius past any map lights every sector at every step; a flicker length without end never
  // changes, and one of nothing changes at every frame.
  const char* sKept = "the light keeps what its map or entity file gives";
  const tString& sLight = apLight->GetName();
  LoadSavedValue("mDiffuseColor", mDiffuseColor, UnusableSavedColor(mDiffuseColor), diffuse, asSource, asEntity, sKept,
                 sLight, "light");
  LoadSavedValue("mFlickerOffColor", mFlickerOffColor, UnusableSavedColor(mFlickerOffColor), offColor, asSource,
                 asEntity, sKept, sLight, "light");
  const char* sLonger = "longer than any map";
  const char* sForever = "longer than any play";
  // Each row is judged alone, so one bad number doesn't cost the others: if only the off radius is
  // refused, the light keeps its own off radius and still takes the saved range and lengths.
  const cSavedNumber vNumbers[] = {
      {"mfFarAttenuation", mfFarAttenuation, kDistanceRange, sLonger, fRadius},
      {"mfFlickerOffRadius", mfFlickerOffRadius, kDistanceRange, sLonger, fOffRadius},
      {"mfFlickerOnMinLength", mfFlickerOnMinLength, kTimeRange, sForever, fOnMin},
      {"mfFlickerOffMinLength", mfFlickerOffMinLength, kTimeRange, sForever, fOffMin},
      {"mfFlickerOnMaxLength", mfFlickerOnMaxLength, kTimeRange, sForever, fOnMax},
      {"mfFlickerOffMaxLength", mfFlickerOffMaxLength, kTimeRange, sForever, fOffMax},
      {"mfFlickerOnFadeLength", mfFlickerOnFadeLength, kTimeRange, sForever, fOnFade},
      {"mfFlickerOffFadeLength", mfFlickerOffFadeLength, kTimeRange, sForever, fOffFade},
  };
  LoadSavedNumbers(vNumbers, asSource, asEntity, sKept, sLight, "light");

  apLight->SetDiffuseColor(diffuse);
  apLight->SetFarAttenuation(fRadius);

  cScene* pScene = GetGameScene();
  // Without a running game or a world, every lookup below gives null. Each saved billboard then
  // costs a warning, and the rest of the light is still restored.
  cWorld3D* pWorld = pScene ? pScene->GetWorld3D() : nullptr;
  cContainerVecIterator<cEngineLightAttachBB_SaveData> it = mvBillboards.GetIterator();
  while (it.HasNext()) {
    const tString& sName = it.Next().msName;
    cBillboard* pBillboard = pWorld ? pWorld->GetBillboard(sName) : nullptr;
    if (pBillboard == nullptr) {
      Warning("Could not find billboard %s\n", sName.c_str());
      continue;
    }
    // The reloaded map has usually attached it already.
    const std::vector<cBillboard*>& vAttached = apLight->GetBillboards();
    if (std::find(vAttached.begin(), vAttached.end(), pBillboard) == vAttached.end()) {
      apLight->AttachBillboard(pBillboard);
    }
  }

  // SetFlicker follows even when this switches the flicker off, so the light has the saved
  // settings if it is switched on later. The sound and particle names and the fade flag come
  // straight from the record; colours, radii and lengths come from the checked locals.
  apLight->SetFlickerActive(mbFlickering);
  // SetFlicker takes the current look as the on look, so the colour and range go first.
  apLight->SetFlicker(offColor, fOffRadius, fOnMin, fOnMax, msFlickerOnSound, msFlickerOnPS, fOffMin, fOffMax,
                      msFlickerOffSound, msFlickerOffPS, mbFlickerFade, fOnFade, fOffFade);
}

//---------------------------------------------------------------------------------------
// Registration

// clang-format off
kBeginSerializeBase(cEngineJointController_SaveData)
kSerializeVar(msName, eSerializeType_String)
kSerializeVarLeftToOwner(mfDestValue, eSerializeType_Float32)
kSerializeVar(mbActive, eSerializeType_Bool)
kEndSerialize()

kBeginSerializeBase(cEngineJoint_SaveData)
kSerializeVar(msName, eSerializeType_String)
kSerializeVarLeftToOwner(mfMinLimit, eSerializeType_Float32)
kSerializeVarLeftToOwner(mfMaxLimit, eSerializeType_Float32)
kSerializeVar(msOnMinCallback, eSerializeType_String)
kSerializeVar(msOnMaxCallback, eSerializeType_String)
kSerializeClassContainer(mvControllers, cEngineJointController_SaveData, eSerializeType_Class)
kSerializeVar(mbGone, eSerializeType_Bool)
kEndSerialize()

kBeginSerializeBase(cEnginePSEmitter_SaveData)
kSerializeVar(mbActive, eSerializeType_Bool)
kEndSerialize()

kBeginSerializeBase(cEnginePS_SaveData)
kSerializeVar(msName, eSerializeType_String)
kSerializeVar(mbActive, eSerializeType_Bool)
kSerializeVar(mbVisible, eSerializeType_Bool)
kSerializeVar(msType, eSerializeType_String)
kSerializeVarLeftToOwner(mvSize, eSerializeType_Vector3f)
kSerializeVarLeftToOwner(m_mtxTransform, eSerializeType_Matrixf)
kSerializeClassContainer(mvEmitterActive, cEnginePSEmitter_SaveData, eSerializeType_Class)
kEndSerialize()

kBeginSerializeBase(cEngineBeam_SaveData)
kSerializeVar(msName, eSerializeType_String)
kSerializeVar(msFile, eSerializeType_String)
kSerializeVarLeftToOwner(mvStartPos, eSerializeType_Vector3f)
kSerializeVarLeftToOwner(mvEndPos, eSerializeType_Vector3f)
kEndSerialize()

kBeginSerializeBase(cEngineSound_SaveData)
kSerializeVar(msName, eSerializeType_String)
kSerializeVar(mbActive, eSerializeType_Bool)
kSerializeVar(mbStopped, eSerializeType_Bool)
kEndSerialize()

kBeginSerializeBase(cEngineLightAttachBB_SaveData)
kSerializeVar(msName, eSerializeType_String)
kEndSerialize()

kBeginSerializeBase(cEngineLight_SaveData)
kSerializeVar(msName, eSerializeType_String)
kSerializeVar(mbActive, eSerializeType_Bool)
kSerializeVar(mbVisible, eSerializeType_Bool)
kSerializeVar(mbOnlyAffectInSector, eSerializeType_Bool)
kSerializeVarLeftToOwner(mDiffuseColor, eSerializeType_Color)
kSerializeVarLeftToOwner(mfFarAttenuation, eSerializeType_Float32)
kSerializeClassContainer(mvBillboards, cEngineLightAttachBB_SaveData, eSerializeType_Class)
kSerializeVar(mbFlickering, eSerializeType_Bool)
kSerializeVar(msFlickerOffSound, eSerializeType_String)
kSerializeVar(msFlickerOnSound, eSerializeType_String)
kSerializeVar(msFlickerOffPS, eSerializeType_String)
kSerializeVar(msFlickerOnPS, eSerializeType_String)
kSerializeVarLeftToOwner(mfFlickerOnMinLength, eSerializeType_Float32)
kSerializeVarLeftToOwner(mfFlickerOffMinLength, eSerializeType_Float32)
kSerializeVarLeftToOwner(mfFlickerOnMaxLength, eSerializeType_Float32)
kSerializeVarLeftToOwner(mfFlickerOffMaxLength, eSerializeType_Float32)
kSerializeVarLeftToOwner(mFlickerOffColor, eSerializeType_Color)
kSerializeVarLeftToOwner(mfFlickerOffRadius, eSerializeType_Float32)
kSerializeVar(mbFlickerFade, eSerializeType_Bool)
kSerializeVarLeftToOwner(mfFlickerOnFadeLength, eSerializeType_Float32)
kSerializeVarLeftToOwner(mfFlickerOffFadeLength, eSerializeType_Float32)
kEndSerialize()
// clang-format on
