/*
 * Hides a living player who crouches still in the dark for long enough, and frightens him when an
 * enemy comes close. Update eases the view first, then runs the hiding state, then measures the
 * light at intervals, and last looks after close enemies. Light and enemy checks both cast rays
 * with this object as the callback, so mbIntersected has to be cleared before each cast and read
 * right after it. UnHide ends the hiding and clears the counters that go with it.
 */
#include "PlayerHidden.h"

#include <algorithm>
#include <cmath>

#include "GameEnemy.h"
#include "GameEntity.h"
#include "Init.h"
#include "MapHandler.h"
#include "Player.h"
#include "PlayerDamage.h"
#include "PlayerFlashLight.h"
#include "game/Game.h"
#include "graphics/Graphics.h"
#include "graphics/GraphicsDrawer.h"
#include "graphics/LowLevelGraphics.h"
#include "graphics/Material.h"
#include "graphics/Renderer3D.h"
#include "graphics/RendererPostEffects.h"
#include "math/BoundingVolume.h"
#include "math/Frustum.h"
#include "math/Math.h"
#include "physics/CharacterBody.h"
#include "physics/PhysicsBody.h"
#include "scene/Camera3D.h"
#include "scene/Light3D.h"
#include "scene/Light3DPoint.h"
#include "scene/Light3DSpot.h"
#include "scene/MeshEntity.h"
#include "scene/Scene.h"
#include "scene/SubMeshEntity.h"
#include "scene/World3D.h"
#include "sound/Sound.h"
#include "sound/SoundHandler.h"

namespace {
constexpr float kHalfPi = 1.5707964f;
/// Seconds between light measurements and between enemy checks.
constexpr float kLightCheckInterval = 0.5f;
constexpr float kEnemyCheckInterval = 0.3f;
/// An enemy within this many units (squared) of the camera and in view is too close.
constexpr float kEnemySqrDist = 121;
/// Seconds of a close enemy before the view pulses, and before the stronger scare sound.
constexpr float kScareStart = 1.2f;
/// A body that moved this far on any axis in its last update was not still.
constexpr float kStillLimit = 0.01f;
/// Hidden for longer than this, coming out of hiding is heard.
constexpr float kHiddenOffSoundTime = 2;

/// Moves afX toward afGoal by afDiff * dt / afTime without passing it; a time of 0 or less
/// arrives at once.
float Approach(float afX, float afGoal, float afDiff, float afTimeStep, float afTime) {
  if (afTime <= 0) return afGoal;
  // afDiff is the whole way, so a change that turns back halfway needs only half of afTime. The 8
  // degrees between the two fields of view, done in 0.5 s, move 0.32 degrees in a step of 0.02 s.
  float fStep = afDiff * afTimeStep / afTime;
  // Stopping at exactly afGoal is what lets Update compare the floats with != to see that a
  // transition is over.
  if (afX < afGoal) return afX + fStep > afGoal ? afGoal : afX + fStep;
  if (afX > afGoal) return afX - fStep < afGoal ? afGoal : afX - fStep;
  return afX;
}
}  // namespace

cPlayerHidden::cPlayerHidden(cInit* apInit) : mpInit(apInit) {
  mfNormalFov = kes::cMath::ToRad(70);
  mfHiddenFov = kes::cMath::ToRad(78);
  mfFov = mfNormalFov;
  // Kept positive, like mfAspectDiff below: Approach finds the direction itself and takes this as
  // a plain distance.
  mfFovDiff = mfHiddenFov - mfNormalFov;
  mfCloseFovSpeed = kes::cMath::ToRad(15);
  mfCloseFovMax = kes::cMath::ToRad(2);
  mfCloseFovMin = kes::cMath::ToRad(-11);

  if (mpInit->mpGame != nullptr) {
    kes::cGraphics* pGraphics = mpInit->mpGame->GetGraphics();
    mpRenderer = pGraphics->GetRenderer3D();
    mpDrawer = pGraphics->GetDrawer();
    mpSoundHandler = mpInit->mpGame->GetSound()->GetSoundHandler();
    kes::cVector2f vScreen = pGraphics->GetLowLevel()->GetScreenSize();
    // A screen height of 0 leaves the aspect at its default instead of dividing by it.
    if (vScreen.y > 0) mfNormalAspect = vScreen.x / vScreen.y;
    mpInShadowGfx = CreatePlayerGfx(mpInit, "player_in_shadow.jpg", "diffadditive2d");
  }
  // Has to come after the screen's aspect is known. On an 800 by 600 screen, 1.333 becomes about
  // 1.093 in hiding.
  mfHiddenAspect = 0.82f * mfNormalAspect;
  mfAspect = mfNormalAspect;
  mfAspectDiff = mfNormalAspect - mfHiddenAspect;
}

cPlayerHidden::~cPlayerHidden() {
  if (mpDrawer != nullptr) mpDrawer->DestroyGfxObject(mpInShadowGfx);
}

void cPlayerHidden::OnWorldLoad() {
  // Cleared before the early returns, so no light of an earlier world is kept if there is no new
  // one.
  mpLight = nullptr;
  if (mpInit->mpGame == nullptr) return;
  kes::cWorld3D* pWorld = mpInit->mpGame->GetScene()->GetWorld3D();
  if (pWorld == nullptr) return;
  kes::cLight3DPoint* pLight = pWorld->CreateLightPoint("HiddenLight", true);
  pLight->SetFarAttenuation(13);
  // Black and invisible at first; Update shows it and fades it up when the player crouches in the
  // dark.
  pLight->SetDiffuseColor(kes::cColor(0, 0, 0, 0));
  pLight->SetVisible(false);
  pLight->SetCastShadows(false);
  mpLight = pLight;
}

void cPlayerHidden::Reset() {
  // Only the pointer is dropped. Until OnWorldLoad makes a new light there is none, which is why
  // each use tests for null.
  mpLight = nullptr;
  mfEffectAlpha = 0;
  mfEffectPulse = 0;
  mfEffectPulseSpeed = 1;
  mfAspect = mfNormalAspect;
  mfFov = mfNormalFov;
  mfBorder = mfNormalBorder;
  mfHideTime = 1;
  mfUnHideTime = 0.5f;
  mfEnemyCheckCount = 0;
  mfEnemyTooCloseCount = 0;
  mbEnemyTooClose = false;
  mfCloseFovAdd = 0;
  mfCloseFovSpeed = kes::cMath::ToRad(15);
  mfLightOn = 0;
  mfLightLevel = 1;
  mfStillCount = 0;
  mbHidden = false;
  mfHiddenCount = 0;
}

void cPlayerHidden::PlayGui(const char* asName) {
  if (mpSoundHandler != nullptr) mpSoundHandler->PlayGui(asName, false, 1);
}

void cPlayerHidden::SetImageTrail(bool abActive, float afAmount) {
  if (mpInit->mpGame == nullptr) return;
  kes::cRendererPostEffects* pPostEffects = mpInit->mpGame->GetGraphics()->GetRendererPostEffects();
  pPostEffects->SetImageTrailActive(abActive);
  pPostEffects->SetImageTrailAmount(afAmount);
}

float cPlayerHidden::CloseFovOffset() const {
  // A smooth swing between 2 degrees wider and 11 degrees narrower.
  float fLimit = mfCloseFovAdd >= 0 ? mfCloseFovMax : mfCloseFovMin;
  // The offset and its limit share a sign, so the quotient lies between 0 and 1 and the sine slows
  // the swing near the limit. An offset of 1 degree with the limit of 2 gives 2 * sin(45 degrees),
  // about 1.41.
  return fLimit * std::sin(mfCloseFovAdd / fLimit * kHalfPi);
}

void cPlayerHidden::ApplyFov() {
  kes::cCamera3D* pCamera = mpInit->mpPlayer->GetCamera();
  // Comes after the plain SetFOV of the hiding transition in the same update, so the swing lies on
  // top of it.
  if (pCamera != nullptr) pCamera->SetFOV(mfFov + CloseFovOffset());
}

void cPlayerHidden::Update(float afTimeStep) {
  cPlayer* pPlayer = mpInit->mpPlayer;
  kes::cCamera3D* pCamera = pPlayer->GetCamera();
  kes::iCharacterBody* pBody = pPlayer->GetCharacterBody();

  // View transition into or out of hiding.
  float fAspectGoal = mbHidden ? mfHiddenAspect : mfNormalAspect;
  // Goals are chosen anew in each update, so a transition turns round at once when the hidden
  // state changes midway.
  float fFovGoal = mbHidden ? mfHiddenFov : mfNormalFov;
  float fBorderGoal = mbHidden ? mfHiddenBorder : mfNormalBorder;
  float fTime = mbHidden ? mfHideTime : mfUnHideTime;
  if (mfAspect != fAspectGoal) {
    mfAspect = Approach(mfAspect, fAspectGoal, mfAspectDiff, afTimeStep, fTime);
    if (pCamera != nullptr) pCamera->SetAspect(mfAspect);
  }
  if (mfFov != fFovGoal) {
    mfFov = Approach(mfFov, fFovGoal, mfFovDiff, afTimeStep, fTime);
    if (pCamera != nullptr) pCamera->SetFOV(mfFov);
  }
  mfBorder = Approach(mfBorder, fBorderGoal, mfBorderDiff, afTimeStep, fTime);

  bool bCrouching = pPlayer->GetMoveState() == ePlayerMoveState_Crouch;
  bool bDark = InShadows();

  // The shadow image takes one second to fade in or out.
  mfEffectAlpha += (bDark && bCrouching) ? afTimeStep : -afTimeStep;
  if (mfEffectAlpha > 1) mfEffectAlpha = 1;
  if (mfEffectAlpha < 0) mfEffectAlpha = 0;

  // Runs up and down between 0 and 1 at a speed of 1, a cycle of two seconds; Draw uses it to make
  // the image breathe.
  mfEffectPulse += mfEffectPulseSpeed * afTimeStep;
  if (mfEffectPulse >= 1 && mfEffectPulseSpeed > 0) {
    mfEffectPulse = 1;
    mfEffectPulseSpeed = -mfEffectPulseSpeed;
  } else if (mfEffectPulse <= 0 && mfEffectPulseSpeed < 0) {
    mfEffectPulse = 0;
    mfEffectPulseSpeed = -mfEffectPulseSpeed;
  }

  // The light follows the camera only while the player crouches in the dark unhidden. Hiding sets
  // mfLightOn to 0, and the light then stays where he hid.
  if (mfLightOn != 0 && mpLight != nullptr && pCamera != nullptr) mpLight->SetPosition(pCamera->GetPosition());

  if (bDark && bCrouching && pPlayer->GetHealth() > 0 && pBody != nullptr) {
    kes::cVector3f vMoved = pBody->GetPosition() - pBody->GetLastPosition();
    // The larger move on any one axis decides; 0.01 or more in the last body update counts as
    // moving.
    bool bMoved = std::fabs(vMoved.x) >= kStillLimit || std::fabs(vMoved.y) >= kStillLimit ||
                  std::fabs(vMoved.z) >= kStillLimit;
    if (bMoved) {
      // Also puts mfStillCount back to 0, so the wait for hiding begins anew after each move.
      UnHide();
    } else if (mbHidden) {
      mfHiddenCount += afTimeStep;
    } else if (mfStillCount >= mfHideDelay) {
      // Hands the light over from the dim crouching glow to the stronger one of hiding.
      mfLightOn = 0;
      mbHidden = true;
      if (mpLight != nullptr) {
        mpLight->SetVisible(true);
        if (pCamera != nullptr) mpLight->SetPosition(pCamera->GetPosition());
        mpLight->FadeTo(kes::cColor(0.1f, 0.1f, 0.6f, 0), 12, mfHideTime);
      }
      PlayGui("player_hidden_on");
    } else {
      mfStillCount += afTimeStep;
    }

    // The dim glow before hiding. After a move has just ended the hiding, this fade follows the
    // fade to black that UnHide started, since the player still crouches in the dark.
    if (!mbHidden && mfLightOn == 0) {
      if (mpLight != nullptr) {
        mpLight->FadeTo(kes::cColor(0.09f, 0.09f, 0.28f, 0), 6, 1);
        mpLight->SetVisible(true);
      }
      mfLightOn = 1;
    }
  } else {
    // Starts the fade just once. A hidden player has mfLightOn 0, and there UnHide does the
    // fading.
    if (mfLightOn != 0) {
      mfLightOn = 0;
      if (mpLight != nullptr) mpLight->FadeTo(kes::cColor(0, 0, 0, 0), 8, 1);
    }
    // Called in each update without the conditions for hiding, so it must do no harm when nothing
    // was hidden.
    UnHide();
  }

  if (mfLightCheckCount > 0) {
    mfLightCheckCount -= afTimeStep;
  } else {
    mfLightCheckCount = kLightCheckInterval;
    // Fails only without a world, and then there are no enemies to look for either. Between
    // measurements the last level holds.
    if (!MeasureLight()) return;
  }

  UpdateEnemyTooClose(afTimeStep);
}

// Adds up the brightest channel of the ambient, 0.5 for a burning flashlight and a share of each
// light that reaches the body. The sum starts afresh in each call and may exceed 1.
bool cPlayerHidden::MeasureLight() {
  const kes::cColor& ambient = mpRenderer->GetAmbientColor();
  mfLightLevel = std::max(ambient.r, std::max(ambient.g, ambient.b));

  kes::cWorld3D* pWorld = mpInit->mpGame->GetScene()->GetWorld3D();
  if (pWorld == nullptr) return false;

  cPlayer* pPlayer = mpInit->mpPlayer;
  if (pPlayer->GetFlashLight()->IsActive()) mfLightLevel += 0.5f;

  kes::iCharacterBody* pBody = pPlayer->GetCharacterBody();
  kes::iPhysicsWorld* pPhysicsWorld = pWorld->GetPhysicsWorld();
  // Without a body the ambient and the flashlight alone make up the level, which still counts as
  // measured.
  if (pBody == nullptr || pBody->GetBody() == nullptr || pPhysicsWorld == nullptr) return true;
  kes::cBoundingVolume* pBodyBV = pBody->GetBody()->GetBoundingVolume();

  kes::cLight3DListIterator it = pWorld->GetLightIterator();
  while (it.HasNext()) {
    kes::iLight3D* pLight = it.Next();
    // The hiding light itself is left out; otherwise hiding would brighten the player and end
    // itself.
    if (pLight == mpLight || !pLight->IsActive() || !pLight->IsVisible()) continue;
    // The overlap test is cheap and spares the rays for lights that cannot reach the body.
    if (!kes::cMath::CheckCollisionBV(*pLight->GetBoundingVolume(), *pBodyBV)) continue;
    if (!HasLineOfSight(pLight, pPhysicsWorld)) continue;

    // A light without reach adds nothing rather than dividing by it.
    float fRadius = pLight->GetFarAttenuation();
    if (fRadius <= 0) continue;
    float fDist = (pLight->GetWorldPosition() - pBodyBV->GetWorldCenter()).Length();
    const kes::cColor& col = pLight->GetDiffuseColor();
    float fStrength = std::max(col.r, std::max(col.g, col.b));
    // Linear falloff: a light of strength 0.8 and reach 10 at distance 5 adds 0.5 * 0.8 = 0.4.
    mfLightLevel += std::max(0.0f, 1 - fDist / fRadius) * fStrength;
  }
  return true;
}

// Goes from the cheapest test to the dearest: the spot's cone, then lights that need no shadow
// test, then up to five rays.
bool cPlayerHidden::HasLineOfSight(kes::iLight3D* apLight, kes::iPhysicsWorld* apPhysicsWorld) {
  kes::iCharacterBody* pBody = mpInit->mpPlayer->GetCharacterBody();
  if (pBody == nullptr || pBody->GetBody() == nullptr) return false;
  kes::cBoundingVolume* pBodyBV = pBody->GetBody()->GetBoundingVolume();

  if (apLight->GetLightType() == kes::eLight3DType_Spot) {
    kes::cFrustum* pFrustum = static_cast<kes::cLight3DSpot*>(apLight)->GetFrustum();
    if (pFrustum->CollideBoundingVolume(pBodyBV) == kes::eFrustumCollision_Outside) return false;
  }
  // Light that is drawn without shadows passes through walls on screen as well, so no ray may hold
  // it back here.
  if (!apLight->GetCastShadows() || mpRenderer->GetShowShadows() == kes::eRendererShowShadows_None) return true;

  const kes::cVector3f vLightPos = apLight->GetWorldPosition();
  const kes::cVector3f vCenter = pBodyBV->GetWorldCenter();
  const kes::cVector3f& vSize = pBody->GetSize();
  kes::cVector3f vToLight = vLightPos - vCenter;
  vToLight.Normalise();
  // The cross product with the up axis points sideways as seen from the light, at most 0.4 of the
  // body's width. With the light straight overhead it is 0, and both side points fall on the
  // centre.
  kes::cVector3f vSide = kes::cMath::Vector3Cross(vToLight, kes::cVector3f(0, 1, 0)) * (0.4f * vSize.x);

  // Centre, just below the top, just below the feet, and either side.
  const kes::cVector3f vPoints[] = {
      vCenter,
      vCenter + kes::cVector3f(0, vSize.y / 2 - 0.1f, 0),
      vCenter - kes::cVector3f(0, vSize.y / 2 + 0.1f, 0),
      vCenter + vSide,
      vCenter - vSide,
  };
  for (const kes::cVector3f& vPoint : vPoints) {
    mbIntersected = false;
    apPhysicsWorld->CastRay(this, vPoint, vLightPos, false, false, false);
    // One free line is enough: a player covered only in part counts as lit.
    if (!mbIntersected) return true;
  }
  return false;
}

// Returning true lets the ray go on to the next body; false ends it, since a single blocker
// settles the question.
bool cPlayerHidden::OnIntersect(kes::iPhysicsBody* apBody, kes::cPhysicsRayParams* apParams) {
  (void)apParams;
  // Characters give no cover, so a ray that starts within one is not stopped by it.
  if (apBody->IsCharacter() || !apBody->GetCollide() || !apBody->GetBlocksLight()) return true;

  // Game bodies carry their entity; glass, leaves and meshes without shadows let light by.
  iGameEntity* pEntity = static_cast<iGameEntity*>(apBody->GetUserData());
  kes::cMeshEntity* pMesh = pEntity != nullptr ? pEntity->GetMeshEntity() : nullptr;
  // A body without a mesh skips these tests and blocks.
  if (pMesh != nullptr) {
    if (!pMesh->IsShadowCaster()) return true;
    bool bBlocks = false;
    for (int i = 0; i < pMesh->GetSubMeshEntityNum() && !bBlocks; ++i) {
      kes::iMaterial* pMaterial = pMesh->GetSubMeshEntity(i)->GetMaterial();
      // One opaque part makes the whole mesh a blocker, and the loop stops there.
      bBlocks = pMaterial != nullptr && !pMaterial->IsTransperant() && !pMaterial->GetHasAlpha();
    }
    if (!bBlocks) return true;
  }
  mbIntersected = true;
  return false;
}

void cPlayerHidden::UpdateEnemyTooClose(float afTimeStep) {
  // Shows the effect from the count of the updates before; the count itself is brought up to date
  // further down.
  if (mbEnemyTooClose && mfEnemyTooCloseCount > kScareStart) {
    // At 15 degrees per second, the way from 2 down to -11 and back is 26 degrees, a pulse of
    // about 1.7 s.
    mfCloseFovAdd += mfCloseFovSpeed * afTimeStep;
    if (mfCloseFovSpeed > 0 && mfCloseFovAdd >= mfCloseFovMax) {
      mfCloseFovAdd = mfCloseFovMax;
      mfCloseFovSpeed = -mfCloseFovSpeed;
      // The sound plays at the widest point of each pulse, the stronger one once the count passes
      // 40 percent of its maximum.
      PlayGui(mfEnemyTooCloseCount > 0.4f * mfMaxEnemyTooCloseCount ? "player_scare_mid" : "player_scare_low");
    } else if (mfCloseFovSpeed < 0 && mfCloseFovAdd <= mfCloseFovMin) {
      mfCloseFovAdd = mfCloseFovMin;
      mfCloseFovSpeed = -mfCloseFovSpeed;
    }
    ApplyFov();
    SetImageTrail(true, 0.8f);
  } else if (mfCloseFovAdd != 0) {
    SetImageTrail(false, 0);
    float fStep = kes::cMath::ToRad(7) * afTimeStep;
    // Snapping to 0 within one step keeps the offset from swinging about 0, and ends this branch.
    // From -11 the way back at 7 degrees per second takes about 1.6 s.
    if (std::fabs(mfCloseFovAdd) <= fStep)
      mfCloseFovAdd = 0;
    else
      mfCloseFovAdd += mfCloseFovAdd > 0 ? -fStep : fStep;
    ApplyFov();
  }

  // Asked again because MeasureLight may have changed the level since Update took its answer.
  if (!InShadows()) return;

  if (mfEnemyCheckCount > 0) {
    mfEnemyCheckCount -= afTimeStep;
  } else {
    // The answer is renewed every 0.3 s and holds in between, while the count below grows or
    // shrinks in each update.
    mbEnemyTooClose = false;
    mfEnemyCheckCount = kEnemyCheckInterval;
    if (EnemyInView()) {
      mbEnemyTooClose = true;
      mfEnemyTooCloseCount = std::min(mfEnemyTooCloseCount + afTimeStep, mfMaxEnemyTooCloseCount);
      return;
    }
  }

  if (mbEnemyTooClose) {
    // Counts the seconds of closeness up to a limit, so that the fright also wears off in bounded
    // time at the same rate.
    mfEnemyTooCloseCount = std::min(mfEnemyTooCloseCount + afTimeStep, mfMaxEnemyTooCloseCount);
  } else if (mfEnemyTooCloseCount > 0) {
    mfEnemyTooCloseCount -= afTimeStep;
    SetImageTrail(false, 0);
  }
}

// Distance and angle are tested before the ray, which is the dear part; the first enemy that
// passes all three ends the search.
bool cPlayerHidden::EnemyInView() {
  kes::cCamera3D* pCamera = mpInit->mpPlayer->GetCamera();
  kes::cWorld3D* pWorld = mpInit->mpGame->GetScene()->GetWorld3D();
  if (pCamera == nullptr || pWorld == nullptr || pWorld->GetPhysicsWorld() == nullptr) return false;

  const kes::cVector3f vCamPos = pCamera->GetPosition();
  tGameEnemyIterator it = mpInit->mpMapHandler->GetGameEnemyIterator();
  while (it.HasNext()) {
    iGameEnemy* pEnemy = it.Next();
    kes::cVector3f vEnemyPos;
    if (!LiveEnemyCentre(pEnemy, &vEnemyPos)) continue;
    kes::cVector3f vToEnemy = vEnemyPos - vCamPos;
    // Compares squares to spare the root: 121 stands for 11 units.
    if (vToEnemy.SqrLength() > kEnemySqrDist) continue;
    vToEnemy.Normalise();
    // Uses the camera's present field of view: in hiding, with 78 degrees and no pulse, an enemy
    // more than 39 degrees off the centre is out of view.
    if (kes::cMath::Vector3Angle(pCamera->GetForward(), vToEnemy) > pCamera->GetFOV() / 2) continue;

    mbIntersected = false;
    // The same rule decides here as for light, so an enemy behind glass or leaves is still seen.
    pWorld->GetPhysicsWorld()->CastRay(this, vCamPos, vEnemyPos, false, false, false);
    if (!mbIntersected) return true;
  }
  return false;
}

void cPlayerHidden::UnHide() {
  if (mbHidden) {
    // Passes the present reach again, so the light only darkens and does not shrink.
    if (mpLight != nullptr) mpLight->FadeTo(kes::cColor(0, 0, 0, 0), mpLight->GetFarAttenuation(), mfUnHideTime);
    // Has to be tested before mfHiddenCount is cleared below; a hiding of 2 s or less ends without
    // a sound.
    if (mfHiddenCount > kHiddenOffSoundTime) PlayGui("player_hidden_off");
  }
  mbHidden = false;
  mfStillCount = 0;
  mfHiddenCount = 0;
  // Reads the flag before it is cleared. The field of view is not touched here:
  // UpdateEnemyTooClose eases mfCloseFovAdd back to 0.
  if (mbEnemyTooClose) SetImageTrail(false, 0);
  mfEnemyTooCloseCount = 0;
  mbEnemyTooClose = false;
}

void cPlayerHidden::Draw() {
  if (mfEffectAlpha <= 0 || mpDrawer == nullptr) return;
  // The pulse moves the image between half and full strength: at full effect, from 0.425 to 0.85.
  float fA = mfEffectAlpha * (mfEffectPulse * 0.5f + 0.5f) * 0.85f;
  // The image reaches past the 800 by 600 screen by the border on each side: a border of 10 draws
  // 820 by 620 from (-10, -10). As mfBorder changes, the dark frame moves in or out.
  mpDrawer->DrawGfxObject(mpInShadowGfx, kes::cVector3f(-mfBorder, -mfBorder, 0),
                          kes::cVector2f(800 + 2 * mfBorder, 600 + 2 * mfBorder), kes::cColor(fA, fA));
}
