/*
 * Swings a body between two angles, looks for the player in its light and holds a timed alert once
 * it has seen enough. Update drives it all: a running alert uses up the whole step, otherwise the
 * camera turns or pauses and then, at intervals, asks SeesPlayer. That goes through HasLineOfSight
 * to ray casts, whose answer comes back through OnIntersect in mbRayBlocked. Init must have found
 * a body and a light first, since Update uses both without testing them. Saving keeps the sweep
 * and the alert flag; loading checks the numbers and restarts the alert.
 */
#include "GameSecurityCamera.h"

#include <algorithm>

#include "Init.h"
#include "Player.h"
#include "graphics/Material.h"
#include "math/Frustum.h"
#include "math/Math.h"
#include "physics/CharacterBody.h"
#include "physics/PhysicsBody.h"
#include "scene/Light3D.h"
#include "scene/Light3DSpot.h"
#include "scene/MeshEntity.h"
#include "scene/SubMeshEntity.h"
#include "scene/World3D.h"
#include "sound/SoundEntity.h"
#include "system/Log.h"

// The floats are left to the owner because LoadFromSaveData passes them on with a range and a
// fallback each. The alert timer, the sighting count and the check timer are not saved.
kBeginSerialize(cGameCamera_SaveData, iGameEntity_SaveData)
kSerializeVarLeftToOwner(mfMinSearchAngle, kes::eSerializeType_Float32)
kSerializeVarLeftToOwner(mfMaxSearchAngle, kes::eSerializeType_Float32)
kSerializeVarLeftToOwner(mfAngle, kes::eSerializeType_Float32)
kSerializeVarLeftToOwner(mfCurrentRotateSpeed, kes::eSerializeType_Float32)
kSerializeVarLeftToOwner(mfRotateSpeed, kes::eSerializeType_Float32)
kSerializeVarLeftToOwner(mfMinStopTime, kes::eSerializeType_Float32)
kSerializeVarLeftToOwner(mfMaxStopTime, kes::eSerializeType_Float32)
kSerializeVarLeftToOwner(mfStopTime, kes::eSerializeType_Float32)
kSerializeVarLeftToOwner(mfScriptMinSearchAngle, kes::eSerializeType_Float32)
kSerializeVarLeftToOwner(mfScriptMaxSearchAngle, kes::eSerializeType_Float32)
kSerializeVarLeftToOwner(mfScriptRotateSpeed, kes::eSerializeType_Float32)
kSerializeVarLeftToOwner(mfScriptMinStopTime, kes::eSerializeType_Float32)
kSerializeVarLeftToOwner(mfScriptMaxStopTime, kes::eSerializeType_Float32)
kSerializeVar(mbAlerted, kes::eSerializeType_Bool)
kSerializeVar(msAlertStartCallback, kes::eSerializeType_String)
kSerializeVar(msAlertStopCallback, kes::eSerializeType_String)
kEndSerialize()

namespace {
/// Seconds between two tests for the player.
const float kCheckInterval = 0.25f;
/// Sightings in a row that raise the alert.
const int kSpottedToAlert = 4;
}  // namespace

// Angles are kept in radians, so the default sweep runs from about -0.524 to 0.524. At the default
// speed of 0.5 a full pass of 1.047 takes some 2.1 seconds. The entity file does not set these
// angles; Setup or a saved game does.
cGameCamera::cGameCamera(cInit* apInit, const kes::tString& asName)
    : iGameEntity(apInit, asName), mfMinSearchAngle(kes::cMath::ToRad(-30)), mfMaxSearchAngle(kes::cMath::ToRad(30)) {
  mType = eGameEntityType_Camera;
}

void cGameCamera::Init() {
  kes::iPhysicsBody* pBody = mvBodies.empty() ? nullptr : mvBodies[0];
  kes::iLight3D* pLight = mvLights.empty() ? nullptr : mvLights[0];
  if (pBody == nullptr || pLight == nullptr) {
    // Names one missing part: when both are absent the message speaks of the body.
    kes::Warning("Camera '%s' of entity file '%s' has no %s; it does nothing\n", msName.c_str(), msFileName.c_str(),
                 pBody == nullptr ? "body" : "light");
    return;
  }
  // Update relies on this flag when it indexes mvBodies[0] and mvLights[0].
  mbCanWork = true;
  // Each pose is built from this one and the current angle, not from the previous pose, so
  // rounding errors do not add up over a long sweep.
  m_mtxStartPose = pBody->GetWorldMatrix();
  // The light's own reach and colour are noted here because an alert changes the colour and both
  // are needed to fade back.
  mfNormalRadius = pLight->GetFarAttenuation();
  mNormalColor = pLight->GetDiffuseColor();
}

// Changes the sweep's limits but not where the camera is in it. At angle 0 and turning upwards, a
// new range of 40 to 80 degrees lets it run on to 80 without a jump.
void cGameCamera::Setup(float afMinAngle, float afMaxAngle, float afMinStopTime, float afMaxStopTime,
                        float afRotateSpeed, const kes::tString& asStartCallback, const kes::tString& asStopCallback) {
  mfMinSearchAngle = kes::cMath::ToRad(afMinAngle);
  mfMaxSearchAngle = kes::cMath::ToRad(afMaxAngle);
  mfMinStopTime = afMinStopTime;
  mfMaxStopTime = afMaxStopTime;
  mfRotateSpeed = afRotateSpeed;
  // Second copies, taken after the conversion and so also in radians. They are saved on their own
  // and serve as the fallback when a saved working value is refused.
  mfScriptMinSearchAngle = mfMinSearchAngle;
  mfScriptMaxSearchAngle = mfMaxSearchAngle;
  mfScriptMinStopTime = mfMinStopTime;
  mfScriptMaxStopTime = mfMaxStopTime;
  mfScriptRotateSpeed = mfRotateSpeed;
  msAlertStartCallback = asStartCallback;
  msAlertStopCallback = asStopCallback;
}

void cGameCamera::RunCallback(const kes::tString& asFunc) {
  // Builds the call as script text: "OnAlert" on a camera named "Cam_1" runs OnAlert("Cam_1"). An
  // empty name means that no callback was set.
  if (!asFunc.empty()) RunScript(asFunc + "(\"" + msName + "\")");
}

void cGameCamera::SetAlerted(bool abX) {
  // Without this a repeated call would darken the light again, replay the sound and restart the
  // timer.
  if (abX == mbAlerted) return;
  mbAlerted = abX;
  kes::iLight3D* pLight = mvLights.empty() ? nullptr : mvLights[0];
  if (abX) {
    if (pLight) {
      // Set to black first, so that the fade to the alert colour shows as a flare even when that
      // colour is close to the normal one.
      pLight->SetDiffuseColor(kes::cColor(0, 0, 0, 0));
      pLight->FadeTo(mAlertColor, mfNormalRadius, 0.3f);
    }
    // Update counts this down and ends the alert by itself; nobody has to call SetAlerted(false).
    mfAlertTimer = mfSpottedPlayerTime;
    StopStillSound();
    kes::cWorld3D* pWorld = GetCurrentWorld();
    if (!msAlertSound.empty() && pWorld) {
      // No reference to this sound is kept, unlike the turn and still sounds, so nothing here can
      // stop it early.
      kes::cSoundEntity* pSound = pWorld->CreateSoundEntity("CameraAlert", msAlertSound, true);
      if (pSound) pSound->SetPosition(GetCentre());
    }
  } else {
    if (pLight) pLight->FadeTo(mNormalColor, mfNormalRadius, 1);
    // With the timer at zero Update goes straight back to sweeping and does not reach the stop
    // callback.
    mfAlertTimer = 0;
  }
}

// The state changes before the callback runs, so a script that asks during it finds the camera
// already alerted.
void cGameCamera::PlayerIsSpotted() {
  SetAlerted(true);
  RunCallback(msAlertStartCallback);
}

void cGameCamera::PlaySound(kes::cSoundEntityRef* apSound, const kes::tString& asFile, const char* asName) {
  kes::cWorld3D* pWorld = GetCurrentWorld();
  // The IsSet test lets Update call this at every step of a turn and still start a single sound.
  if (apSound->IsSet() || asFile.empty() || pWorld == nullptr) return;
  kes::cSoundEntity* pSound = pWorld->CreateSoundEntity(asName, asFile, false);
  *apSound = pSound;
  if (pSound == nullptr) return;
  pSound->FadeIn(4);
  pSound->SetPosition(GetCentre());
}

// The reference is dropped while the sound is still fading, so a new turn can start a fresh sound
// over the tail of the old one.
void cGameCamera::StopSound(kes::cSoundEntityRef* apSound) {
  if (kes::cSoundEntity* pSound = apSound->Get(GetCurrentWorld())) pSound->FadeOut(5);
  *apSound = nullptr;
}

void cGameCamera::PlayTurnSound() { PlaySound(&mTurnSound, msTurnSound, "CameraTurn"); }
void cGameCamera::StopTurnSound() { StopSound(&mTurnSound); }
void cGameCamera::PlayStillSound() { PlaySound(&mStillSound, msStillSound, "CameraStill"); }
void cGameCamera::StopStillSound() { StopSound(&mStillSound); }

void cGameCamera::OnSetActive(bool abX) {
  // Just the sound is stopped. Angle, pause and alert keep their values, so the camera goes on
  // from where it was.
  if (!abX) StopTurnSound();
}

void cGameCamera::Update(float afTimeStep) {
  if (!mbCanWork) return;
  // During an alert the camera neither turns nor looks for the player, since this branch returns
  // before both.
  if (mfAlertTimer > 0) {
    StopTurnSound();
    mfAlertTimer -= afTimeStep;
    if (mfAlertTimer <= 0) {
      if (mbAlerted) {
        mbAlerted = false;
        mvLights[0]->FadeTo(mNormalColor, mfNormalRadius, 1);
        mfAlertTimer = 0;
      }
      // Runs after the flag and timer are cleared, so a script may raise a new alert from here and
      // it will hold.
      RunCallback(msAlertStopCallback);
    }
    return;
  }

  // A pause holds the angle but does not blind the camera: the player test further down still
  // runs.
  if (mfStopTime > 0) {
    StopTurnSound();
    mfStopTime -= afTimeStep;
  } else {
    PlayTurnSound();
    // mfCurrentRotateSpeed gives the direction, 1 or -1 once an end has been reached, and
    // mfRotateSpeed the radians per second.
    mfAngle += mfCurrentRotateSpeed * afTimeStep * mfRotateSpeed;
    // The direction is tested with the angle because a step may overshoot the end. On the way back
    // the angle can still lie past the limit, and without the test the camera would stop there
    // again.
    if (mfCurrentRotateSpeed > 0 && mfAngle >= mfMaxSearchAngle) {
      mfCurrentRotateSpeed = -1;
      mfStopTime = mfMaxStopTime;
    } else if (mfCurrentRotateSpeed < 0 && mfAngle <= mfMinSearchAngle) {
      mfCurrentRotateSpeed = 1;
      mfStopTime = mfMinStopTime;
    }
    // Only the rotation of the start pose is turned; its translation is put back afterwards.
    // Turning the full matrix could swing the camera around the world's origin instead of its own
    // place.
    kes::cMatrixf mtxPose =
        kes::cMath::MatrixMul(kes::cMath::MatrixRotateY(mfAngle), m_mtxStartPose.GetRotation());
    mtxPose.SetTranslation(m_mtxStartPose.GetTranslation());
    mvBodies[0]->SetMatrix(mtxPose);
  }

  // Starts at zero, so the first calm update tests at once. Later tests come on the update after
  // the timer has run out, slightly more than 0.25 seconds apart.
  if (mfCheckPlayerTimer > 0) {
    mfCheckPlayerTimer -= afTimeStep;
    return;
  }
  mfCheckPlayerTimer = kCheckInterval;
  // SeesPlayer uses the current world without a test.
  if (GetCurrentWorld() == nullptr) return;
  if (SeesPlayer()) {
    // A miss takes one sighting off instead of clearing the count: seen, seen, missed, seen, seen,
    // seen gives 1, 2, 1, 2, 3, 4 and then the alert. The count stays at 4 through the alert, so a
    // sighting at the first test afterwards raises it again at once.
    mlSpottedCount = std::min(mlSpottedCount + 1, kSpottedToAlert);
    if (mlSpottedCount == kSpottedToAlert) PlayerIsSpotted();
  } else {
    mlSpottedCount = std::max(mlSpottedCount - 1, 0);
  }
}

bool cGameCamera::SeesPlayer() {
  cPlayer* pPlayer = GetPlayer();
  kes::iCharacterBody* pCharBody = pPlayer ? pPlayer->GetCharacterBody() : nullptr;
  kes::iPhysicsBody* pBody = pCharBody ? pCharBody->GetBody() : nullptr;
  if (pBody == nullptr) return false;
  kes::iLight3D* pLight = mvLights[0];
  // The overlap of the two volumes is the cheap test and comes first, which spares the rays while
  // the player is far from the light.
  return kes::cMath::CheckCollisionBV(*pBody->GetBoundingVolume(), *pLight->GetBoundingVolume()) &&
         HasLineOfSight(pLight, GetCurrentWorld()->GetPhysicsWorld());
}

bool cGameCamera::HasLineOfSight(kes::iLight3D* apLight, kes::iPhysicsWorld* apPhysicsWorld) {
  cPlayer* pPlayer = GetPlayer();
  kes::iCharacterBody* pCharBody = pPlayer ? pPlayer->GetCharacterBody() : nullptr;
  if (pCharBody == nullptr || apLight == nullptr) return false;
  const kes::cVector3f vCentre = pCharBody->GetPosition();

  // A light that is not a spot has no cone to test and is judged by distance and rays alone.
  auto* pSpot = dynamic_cast<kes::cLight3DSpot*>(apLight);
  if (pSpot && pCharBody->GetBody() &&
      pSpot->GetFrustum()->CollideBoundingVolume(pCharBody->GetBody()->GetBoundingVolume()) ==
          kes::eFrustumCollision_Outside) {
    return false;
  }
  const kes::cVector3f vLightPos = apLight->GetWorldPosition();
  // The outer fifth of the reach does not count, as the light is faint there: with a reach of 10
  // the player is seen up to 8 away.
  if ((vLightPos - vCentre).Length() > 0.8f * apLight->GetFarAttenuation()) return false;
  // Such a light shines through walls, so nothing could hide the player from it and no ray is
  // needed.
  if (!apLight->GetCastShadows()) return true;
  if (apPhysicsWorld == nullptr) return false;

  const float fHeight = pCharBody->GetSize().y;
  const kes::cVector3f vPoints[] = {vCentre, vCentre + kes::cVector3f(0, fHeight / 2 - 0.1f, 0),
                                    vCentre - kes::cVector3f(0, fHeight / 2 + 0.1f, 0)};
  for (const kes::cVector3f& vPoint : vPoints) {
    // Reset for each ray, because OnIntersect can set the flag but does not clear it.
    mbRayBlocked = false;
    apPhysicsWorld->CastRay(this, vPoint, vLightPos, false, false, false, false);
    // One free ray is enough, so a player half behind a crate is still seen.
    if (!mbRayBlocked) return true;
  }
  return false;
}

// Called for bodies along the ray. True lets the ray go on past the body; false ends it.
bool cGameCamera::OnIntersect(kes::iPhysicsBody* apBody, kes::cPhysicsRayParams* apParams) {
  (void)apParams;
  // Characters are passed over, which includes the player's own body, where the ray begins.
  if (apBody->IsCharacter() || !apBody->GetCollide() || !apBody->GetBlocksLight()) return true;
  // The cast holds only while the user data of a body is either null or an iGameEntity.
  auto* pEntity = static_cast<iGameEntity*>(apBody->GetUserData());
  kes::cMeshEntity* pMesh = pEntity ? pEntity->GetMeshEntity() : nullptr;
  // A body without a mesh skips these tests and blocks the ray.
  if (pMesh) {
    if (!pMesh->IsShadowCaster()) return true;
    bool bSolid = false;
    // One opaque part makes the whole object block: a glass pane in a wooden frame stops the ray
    // even where it crosses the glass. A part without a material does not count as opaque.
    for (int i = 0; i < pMesh->GetSubMeshEntityNum() && !bSolid; ++i) {
      kes::iMaterial* pMaterial = pMesh->GetSubMeshEntity(i)->GetMaterial();
      bSolid = pMaterial && !pMaterial->IsTransperant() && !pMaterial->GetHasAlpha();
    }
    if (!bSolid) return true;
  }
  mbRayBlocked = true;
  return false;
}

void cGameCamera::SaveToSaveData(iGameEntity_SaveData* apSaveData) {
  iGameEntity::SaveToSaveData(apSaveData);
  auto* pData = dynamic_cast<cGameCamera_SaveData*>(apSaveData);
  // The cast gives null for save data of another type; then only the base part is stored.
  if (pData == nullptr) return;
  pData->mfMinSearchAngle = mfMinSearchAngle;
  pData->mfMaxSearchAngle = mfMaxSearchAngle;
  pData->mfAngle = mfAngle;
  pData->mfCurrentRotateSpeed = mfCurrentRotateSpeed;
  pData->mfRotateSpeed = mfRotateSpeed;
  pData->mfMinStopTime = mfMinStopTime;
  pData->mfMaxStopTime = mfMaxStopTime;
  pData->mfStopTime = mfStopTime;
  pData->mfScriptMinSearchAngle = mfScriptMinSearchAngle;
  pData->mfScriptMaxSearchAngle = mfScriptMaxSearchAngle;
  pData->mfScriptRotateSpeed = mfScriptRotateSpeed;
  pData->mfScriptMinStopTime = mfScriptMinStopTime;
  pData->mfScriptMaxStopTime = mfScriptMaxStopTime;
  pData->mbAlerted = mbAlerted;
  pData->msAlertStartCallback = msAlertStartCallback;
  pData->msAlertStopCallback = msAlertStopCallback;
}

void cGameCamera::LoadFromSaveData(iGameEntity_SaveData* apSaveData) {
  iGameEntity::LoadFromSaveData(apSaveData);
  auto* pData = dynamic_cast<cGameCamera_SaveData*>(apSaveData);
  if (pData == nullptr) return;
  // A sweep without end never turns back; a stop without end holds the camera for good.
  const char* sTurns = "more turns than any play makes";
  const char* sForever = "longer than any play";
  const char* sSlow = "a speed no camera turns at";
  // The sweep falls back to what the map's script set up, else to the camera's own; where it
  // is in the sweep to the camera's own.
  mfScriptMinSearchAngle = pData->mfScriptMinSearchAngle;
  mfScriptMaxSearchAngle = pData->mfScriptMaxSearchAngle;
  mfScriptRotateSpeed = pData->mfScriptRotateSpeed;
  mfScriptMinStopTime = pData->mfScriptMinStopTime;
  mfScriptMaxStopTime = pData->mfScriptMaxStopTime;
  // The script's values had to be copied in first, since each row names one as its fallback. If
  // that is NaN as well, the camera's present value stays.
  const cSavedAreaNumber vSweep[] = {
      {{"mfMinSearchAngle", pData->mfMinSearchAngle, kSavedYawRange, sTurns, mfMinSearchAngle},
       mfScriptMinSearchAngle},
      {{"mfMaxSearchAngle", pData->mfMaxSearchAngle, kSavedYawRange, sTurns, mfMaxSearchAngle},
       mfScriptMaxSearchAngle},
      {{"mfRotateSpeed", pData->mfRotateSpeed, kes::kSpeedRange, sSlow, mfRotateSpeed}, mfScriptRotateSpeed},
      {{"mfMinStopTime", pData->mfMinStopTime, kes::kTimeRange, sForever, mfMinStopTime}, mfScriptMinStopTime},
      {{"mfMaxStopTime", pData->mfMaxStopTime, kes::kTimeRange, sForever, mfMaxStopTime}, mfScriptMaxStopTime},
  };
  LoadSavedScriptNumbers(vSweep, pData->msReadFrom, msName, "the camera keeps what its script gave",
                         "the camera keeps its own");
  // Setup gives none of these three, so there is no script value to fall back to. The turning
  // speed takes a signed range because it is negative on the way back.
  const cSavedNumber vNumbers[] = {
      {"mfAngle", pData->mfAngle, kSavedYawRange, sTurns, mfAngle},
      {"mfCurrentRotateSpeed", pData->mfCurrentRotateSpeed, kSavedSignedSpeedRange, sSlow, mfCurrentRotateSpeed},
      {"mfStopTime", pData->mfStopTime, kSavedCountdownRange, sForever, mfStopTime},
  };
  LoadSavedNumbers(vNumbers, pData->msReadFrom, msName, "the camera keeps its own");
  msAlertStartCallback = pData->msAlertStartCallback;
  msAlertStopCallback = pData->msAlertStopCallback;
  // Goes through SetAlerted so that light, sound and timer match the flag. No callback runs, and a
  // restored alert lasts its full time again, as the time left is not saved.
  SetAlerted(pData->mbAlerted);
}

void cEntityLoader_GameCamera::AfterLoad(TiXmlElement* apRootElem, const kes::cMatrixf& a_mtxTransform,
                                         kes::cWorld3D* apWorld) {
  cGameCamera* pCamera = new cGameCamera(mpInit, GetEntityName());
  // Comes before Init, which looks for the body and light among the camera's parts.
  SetupEntity(pCamera, a_mtxTransform, apWorld, eEntityPartsLeft_Beams);

  // Without this element the camera keeps the defaults of its members, such as 3 seconds of alert
  // and no sounds.
  if (TiXmlElement* pGame = GetGameElement(apRootElem, pCamera)) {
    cGameElementReader read(pGame, msFileName, pCamera->GetName());
    pCamera->mfSpottedPlayerTime = read.Float("SpottedPlayerTime", 3, kes::kTimeRange);
    pCamera->mAlertColor = read.Color("AlertColor", kes::cColor(1, 1, 1, 1));
    pCamera->msAlertSound = read.String("AlertSound");
    pCamera->msTurnSound = read.String("TurnSound");
    pCamera->msStillSound = read.String("StillSound");
  }
  pCamera->Init();
  // A camera that was refused still belongs to the loader and is deleted here. One that Init found
  // unable to work is registered all the same.
  if (!Register(pCamera)) delete pCamera;
}
