// The player object: construction, reset, map hooks, the per-step update and drawing.
#include "Player.h"

#include <climits>
#include <cmath>

#include "ButtonHandler.h"
#include "EffectHandler.h"
#include "GameSettings.h"
#include "GameSoundEnvHandler.h"
#include "Init.h"
#include "Inventory.h"
#include "InventoryItem.h"
#include "Notebook.h"
#include "PlayerBodyCallback.h"
#include "PlayerDeath.h"
#include "PlayerEarRing.h"
#include "PlayerFearFilter.h"
#include "PlayerFlare.h"
#include "PlayerFlashLight.h"
#include "PlayerGlowStick.h"
#include "PlayerGroundRayCallback.h"
#include "PlayerHeadMove.h"
#include "PlayerHealth.h"
#include "PlayerHidden.h"
#include "PlayerLean.h"
#include "PlayerLookAt.h"
#include "PlayerMoveState_Crouch.h"
#include "PlayerMoveState_Jump.h"
#include "PlayerMoveState_Run.h"
#include "PlayerMoveState_Still.h"
#include "PlayerMoveState_Swim.h"
#include "PlayerMoveState_Walk.h"
#include "PlayerNoiseFilter.h"
#include "PlayerPickRayCallback.h"
#include "PlayerState_Climb.h"
#include "PlayerState_Grab.h"
#include "PlayerState_InteractMode.h"
#include "PlayerState_Message.h"
#include "PlayerState_Move.h"
#include "PlayerState_Normal.h"
#include "PlayerState_Push.h"
#include "PlayerState_Throw.h"
#include "PlayerState_UseItem.h"
#include "PlayerState_WeaponMelee.h"
#include "PlayerThrower.h"
#include "PlayerTuning.h"
#include "game/Game.h"
#include "graphics/GfxObject.h"
#include "graphics/Graphics.h"
#include "graphics/GraphicsDrawer.h"
#include "graphics/LowLevelGraphics.h"
#include "graphics/FontData.h"
#include "graphics/Material.h"
#include "graphics/ResourceImage.h"
#include "math/Math.h"
#include "physics/CharacterBody.h"
#include "physics/PhysicsBody.h"
#include "physics/PhysicsWorld.h"
#include "resources/FontManager.h"
#include "resources/ImageManager.h"
#include "resources/Resources.h"
#include "scene/Camera3D.h"
#include "scene/Scene.h"
#include "scene/World3D.h"
#include "sound/MusicHandler.h"
#include "sound/Sound.h"
#include "sound/SoundChannel.h"
#include "sound/SoundHandler.h"
#include "system/ConfigFile.h"
#include "system/Log.h"

namespace {
// Steps during which the player may still walk and jump after the body left the ground.
constexpr int kGroundCountSteps = 25;
// The ground ray starts this far above the bottom of the body and is this long.
constexpr float kGroundRayAbove = 0.3f;
// With the start 0.3 above the bottom, a length of 0.6 ends the ray 0.3 below the feet, so ground
// is found both when the body has sunk slightly into it and when it hovers just over it.
constexpr float kGroundRayLength = 0.6f;

// Crosshair images by eCrossHairState; empty: none (the item image, or no crosshair), and
// last the centre mark drawn while the crosshair option is on.
const char* const kCrossHairImages[] = {
    "player_crosshair_inactive", "player_crosshair_active",   "player_crosshair_invalid",
    "player_crosshair_grab",     "player_crosshair_examine",  "player_crosshair_pointer",
    "",                          "player_crosshair_doorlink", "player_crosshair_pickup",
    "player_crosshair_ladder",   "",                          "player_crosshair_cross"};
// Has to equal the number of names above: the constructor walks the table up to this count and
// sizes mvCrossHairImages with it.
constexpr int kCrossHairImageNum = 12;
// Index of the last name. The centre mark is drawn through this index and not through a crosshair
// state, so it has to move along if a name is added before it.
constexpr int kCrossHairCentreMark = 11;
}  // namespace

// The order matters in two places: the tuning is read before Reset, which copies mfDefaultMass,
// and the states and helpers exist before Reset, which calls into the helpers. Without a game
// object the scene, camera, drawer and resources stay null, which is why later methods test them
// before use.
cPlayer::cPlayer(cInit* apInit) : iUpdateable("Player"), mpInit(apInit) {
  kes::cGame* pGame = mpInit->mpGame;
  if (pGame) {
    mpScene = pGame->GetScene();
    mpGraphics = pGame->GetGraphics();
    mpDrawer = mpGraphics->GetDrawer();
    mpResources = pGame->GetResources();
    mpCamera = mpScene->CreateCamera3D(kes::eCameraMoveMode_Walk);
    mpScene->SetCamera(mpCamera);
  }

  if (mpInit->mpConfig) {
    mbShowHealth = SettingBool(mpInit->mpConfig, "Debug", "ShowHealth");
    mbShowSoundsPlaying = SettingBool(mpInit->mpConfig, "Debug", "ShowSoundsPlaying");
  }
  cPlayerTuning tuning(mpInit->mpGameConfig);
  const float fWidth = tuning.GetSize("Player", "Width", 1);
  // Width is used for both horizontal sides, so the body has a square footprint and turning does
  // not change the room it needs.
  mvSize = kes::cVector3f(fWidth, tuning.GetSize("Player", "Height", 1), fWidth);
  mfCameraHeightAdd = tuning.GetFloat("Player", "CameraHeightAdd", 0);
  mfDefaultMass = tuning.GetSize("Player", "Mass", 1);
  mfCrouchHeight = tuning.GetSize("Player", "CrouchHeight", 1);
  mfMaxJumpCount = tuning.GetPositive("Player", "MaxJumpCount", 1);
  mfMaxGrabDist = tuning.GetPositive("Player", "MaxGrabDist", 0);
  mfMaxMoveDist = tuning.GetPositive("Player", "MaxMoveDist", 0);
  mfMaxPushDist = tuning.GetPositive("Player", "MaxPushDist", 0);
  mfMaxPushSpeed = tuning.GetPositive("Player", "MaxPushSpeed", 0);
  mfMaxUseItemDist = tuning.GetPositive("Player", "MaxUseItemDist", 0);
  mlStat_MaxNotes = tuning.GetInt("Player", "Not_M", 10000);
  mlStat_MaxCollectables = tuning.GetInt("Player", "Coll_M", 10000);
  // The push state may turn 5 degrees to either side, but its pitch range is uneven: 15 degrees
  // one way and 10 the other.
  mvPushMaxLook = kes::cVector2f(kes::cMath::ToRad(5), kes::cMath::ToRad(15));
  mvPushMinLook = kes::cVector2f(kes::cMath::ToRad(-5), kes::cMath::ToRad(-10));

  // The list is indexed directly by ePlayerState, so its order has to follow the enum. A new state
  // needs its entry at the matching place, or mvStates[mState] would run the wrong one. The
  // objects are owned here and deleted in the destructor.
  mvStates = {new cPlayerState_Normal(mpInit, this),      new cPlayerState_Push(mpInit, this),
              new cPlayerState_Move(mpInit, this),        new cPlayerState_InteractMode(mpInit, this),
              new cPlayerState_UseItem(mpInit, this),     new cPlayerState_Message(mpInit, this),
              new cPlayerState_Grab(mpInit, this),        new cPlayerState_WeaponMelee(mpInit, this),
              new cPlayerState_Throw(mpInit, this),       new cPlayerState_Climb(mpInit, this)};

  mpHeadMove = new cPlayerHeadMove(this);
  mpDamage = new cPlayerDamage(mpInit);
  mpDeath = new cPlayerDeath(mpInit);
  mpFlashLight = new cPlayerFlashLight(mpInit);
  mpGlowStick = new cPlayerGlowStick(mpInit);
  mpFlare = new cPlayerFlare(mpInit);
  mpLean = new cPlayerLean(mpInit, this);
  mpEarRing = new cPlayerEarRing(mpInit, this);
  mpHealth = new cPlayerHealth(mpInit);
  mpNoiseFilter = new cPlayerNoiseFilter(mpInit);
  mpFearFilter = new cPlayerFearFilter(mpInit);
  mpLookAt = new cPlayerLookAt(this);
  mpHidden = new cPlayerHidden(mpInit);
  mpThrower = new cPlayerThrower(mpInit);
  mpGroundRayCallback = new cPlayerGroundRayCallback();
  mpPickRayCallback = new cPlayerPickRayCallback();
  mpBodyCallback = new cPlayerBodyCallback(this);

  if (mpResources) mpFont = mpResources->GetFontManager()->CreateFontData("verdana.fnt", 16, 32, 255);

  // Indexed by ePlayerMoveState in the same way, so the order is again that of the enum.
  mvMoveStates = {new cPlayerMoveState_Walk(this, mpInit),   new cPlayerMoveState_Run(this, mpInit),
                  new cPlayerMoveState_Still(this, mpInit),  new cPlayerMoveState_Jump(this, mpInit),
                  new cPlayerMoveState_Crouch(this, mpInit), new cPlayerMoveState_Swim(this, mpInit)};

  // Every slot exists from the start, null until filled. A skipped or missing image therefore does
  // not shift the later ones, and the crosshair state can go on serving as the index.
  mvCrossHairImages.assign(kCrossHairImageNum, nullptr);
  if (mpDrawer) {
    kes::cImageManager* pImages = mpResources->GetImageManager();
    for (int i = 0; i < kCrossHairImageNum; ++i) {
      const kes::tString sName = kCrossHairImages[i];
      if (sName.empty()) continue;
      // A missing image leaves that crosshair undrawn rather than ending the game; the image
      // manager has named it.
      kes::cResourceImage* pImage = pImages->CreateImage(sName, -1);
      if (pImage == nullptr) continue;
      mvCrossHairImages[i] = mpDrawer->CreateGfxObject(sName, "diffalpha2d", true);
      // The image was created only to learn whether it is there. The drawing object is made from
      // the name, so this handle is given back at once.
      pImages->Destroy(pImage);
    }
  }

  // On this first call LeaveWater does nothing, since mbUnderWater is still false, so no movement
  // state handler runs during construction.
  Reset();
}

// The drawer, the config and mpInit must still be alive here. The character body is not deleted,
// because it belongs to its physics world; OnWorldExit is what destroys it.
cPlayer::~cPlayer() {
  delete mpGroundRayCallback;
  delete mpPickRayCallback;
  delete mpHeadMove;
  delete mpBodyCallback;
  delete mpDamage;
  delete mpDeath;
  delete mpFlashLight;
  delete mpLean;
  delete mpEarRing;
  delete mpGlowStick;
  delete mpFlare;
  delete mpHealth;
  delete mpNoiseFilter;
  delete mpFearFilter;
  delete mpLookAt;
  delete mpHidden;
  delete mpThrower;

  // The same two keys the constructor read, so a debug overlay switched on during play is still on
  // at the next start.
  if (mpInit->mpConfig) {
    mpInit->mpConfig->SetBool("Debug", "ShowHealth", mbShowHealth);
    mpInit->mpConfig->SetBool("Debug", "ShowSoundsPlaying", mbShowSoundsPlaying);
  }

  for (iPlayerMoveState* pState : mvMoveStates) delete pState;
  for (iPlayerState* pState : mvStates) delete pState;
  for (kes::cGfxObject* pImage : mvCrossHairImages) {
    if (pImage) mpDrawer->DestroyGfxObject(pImage);
  }
  DeleteCollideScripts();
}

//-----------------------------------------------------------------------

void cPlayer::LeaveWater() {
  // On dry land this leaves the movement state alone, so a crouching player is not stood up. In
  // water the switch to walking comes before the flag is cleared, so the handlers it runs still
  // see the player as under water.
  if (!mbUnderWater) return;
  if (mMoveState != ePlayerMoveState_Walk) ChangeMoveState(ePlayerMoveState_Walk);
  mbUnderWater = false;
}

// Puts back the starting values but does not touch the world. Leaving the water comes first
// because it goes through a real movement state change, whose effects on fields such as the camera
// height are then overwritten below.
void cPlayer::Reset() {
  LeaveWater();

  if (mpCamera) {
    // Down to nearly straight below: a standing player must be able to put the crosshair on
    // what lies at his feet.
    mpCamera->SetPitchLimits(kes::cMath::ToRad(70), kes::cMath::ToRad(-85));
    mpCamera->SetYawLimits(0, 0);
    mpCamera->SetFOV(kes::cMath::ToRad(70));
    const kes::cVector2f vScreen = mpGraphics->GetLowLevel()->GetScreenSize();
    // A height of zero would divide by zero, so the camera keeps its aspect then. A screen of 800
    // by 600 gives 1.33.
    if (vScreen.y > 0) mpCamera->SetAspect(vScreen.x / vScreen.y);
  }

  mbItemFlash = false;
  mfHealth = 100;
  mfOxygen = 100;
  mbMoving = false;
  // Undoes a SetMass made during play; the tuned mass in mfDefaultMass is never changed after
  // construction.
  mfMass = mfDefaultMass;
  mbJumpLanded = false;
  mfSpeedMul = 1;
  mfHealthSpeedMul = 1;
  mbActive = true;
  mfPower = 100;
  mbHasFlashlight = false;
  mbNoFallDamage = false;
  mfHeightAdd = 0;
  mfLookSpeed = 1;
  // The pointer is only forgotten here. Destroying the body is the work of DestroyWorldObjects,
  // which has to run while the body's world still exists.
  mpCharBody = nullptr;
  mbUpdatingCollideScripts = false;
  mbJumpButtonDown = false;
  mfJumpCount = 0;
  // Set directly: a new game enters no state.
  mMoveState = ePlayerMoveState_Walk;
  mState = ePlayerState_Normal;
  mCrossHairState = eCrossHairState_None;
  // The middle of the 800 by 600 space in which the crosshair is placed, whatever the real screen
  // size.
  mvCrossHairPos = kes::cVector2f(400, 300);
  mlStat_NumOfSaves = 0;
  mlStat_NumOfNotes = 0;
  mlStat_Collectables = 0;
  mlStat_GameTime = 0;

  DeleteCollideScripts();
  msFlashLightLowCallback = "";
  mfFlashLightLowLimit = 0;
  msHoldEntity.clear();

  mpDeath->Reset();
  mpFlashLight->Reset();
  mpEarRing->Stop(true);
  mpGlowStick->Reset();
  mpFlare->Reset();
  mpLookAt->Reset();
  mpFearFilter->Reset();
  mpLean->Reset();
  mpEarRing->Reset();
  mpHealth->Reset();
  mpHidden->Reset();
  mpThrower->Reset();
  mpThrownBody = nullptr;
  mpGroundRayCallback->Reset();
}

//-----------------------------------------------------------------------

kes::iPhysicsWorld* cPlayer::GetPhysicsWorld() {
  // Null without a scene or while no world is loaded, so callers have to test the result.
  kes::cWorld3D* pWorld = mpScene ? mpScene->GetWorld3D() : nullptr;
  return pWorld ? pWorld->GetPhysicsWorld() : nullptr;
}

// Builds the body first, then lets the movement state act on it, then tells the helpers. Without a
// physics world it returns before any of that, and the step sounds are not queued either.
void cPlayer::OnWorldLoad() {
  kes::iPhysicsWorld* pPhysicsWorld = GetPhysicsWorld();
  if (pPhysicsWorld == nullptr) {
    kes::Warning("No physics world for the player's body\n");
    return;
  }
  // An earlier body is destroyed through the world that made it, which need not be the one just
  // loaded.
  if (mpCharBody) mpCharBody->GetWorld()->DestroyCharacterBody(mpCharBody);

  mpCharBody = pPhysicsWorld->CreateCharacterBody("Player", mvSize);
  mpCharBody->SetCamera(mpCamera);
  // The current mass and not the default, so a mass set through SetMass carries over to the body
  // of the next map.
  mpCharBody->SetMass(mfMass);
  // Only a starting value: Update replaces it each step with the sum that includes lean, head bob
  // and screen shake.
  mpCharBody->SetCameraPosAdd(kes::cVector3f(0, mfCameraHeightAdd, 0));

  mpCharBody->SetCameraSmoothPosNum(6);
  mpCharBody->SetCallback(mpBodyCallback);
  mpCharBody->SetMaxGravitySpeed(40);
  mpCharBody->SetGravityActive(true);
  mpCharBody->SetCustomGravityActive(true);
  mpCharBody->SetCustomGravity(kes::cVector3f(0, -18, 0));

  cPlayerTuning tuning(mpInit->mpGameConfig);
  mpCharBody->SetMaxPushMass(tuning.GetPositive("Player", "MaxPushMass", 1));
  mpCharBody->SetPushForce(tuning.GetPositive("Player", "PushForce", 1));
  mpCharBody->SetPushIn2D(false);
  mpCharBody->SetMaxStepSize(tuning.GetPositive("Player", "MaxStepSize", 0));
  mpCharBody->SetStepClimbSpeed(tuning.GetPositive("Player", "StepClimbSpeed", 0));
  mpCharBody->SetClimbForwardMul(1.75f);
  mpCharBody->SetClimbHeightAdd(0.02f);
  mpCharBody->SetAccurateClimbing(true);
  // A thing resting on the head (a crate let go over it against a wall) freezes there; it must
  // come down once the player walks, crouches or is moved from under it.
  mpCharBody->SetEnableNearbyBodies(true);
  mpCharBody->SetGroundFriction(tuning.GetPositive("Player", "GroundFriction", 0));
  mpCharBody->SetAirFriction(tuning.GetPositive("Player", "AirFriction", 0));

  // The second size keeps the standing footprint and changes only the height, so going between
  // standing and crouching cannot push the player into a wall beside him.
  mpCharBody->AddExtraSize(kes::cVector3f(mvSize.x, mfCrouchHeight, mvSize.z));

  // The map's saved state leaves the player out.
  mpCharBody->SetIsSaved(false);
  for (int i = 0; i < mpCharBody->GetExtraBodyNum(); ++i) mpCharBody->GetExtraBody(i)->SetIsSaved(false);

  if (mpCamera) {
    // A new body knows nothing of where the player was looking. Without this, forward would not
    // agree with the view until the next turn. Pitch is handed over only in the swim state.
    mpCharBody->SetYaw(mpCamera->GetYaw());
    if (mMoveState == ePlayerMoveState_Swim) mpCharBody->SetPitch(mpCamera->GetPitch());
  }

  iPlayerMoveState* pMoveState = mvMoveStates[mMoveState];
  // There is no previous state to pass: the movement state is the same as before and only the body
  // it works on is new. Init and start are run again so that the new body gets the state's
  // settings.
  pMoveState->InitState(nullptr);
  pMoveState->Start();

  mpFlashLight->OnWorldLoad();
  mpFlare->OnWorldLoad();
  mpHidden->OnWorldLoad();
  mpLean->OnWorldLoad();
  QueueStepSounds();
}

// Leaving the water comes before the body is destroyed, because the movement state handlers it
// runs may still work on the body. Step sounds not yet loaded are dropped, since the next map
// queues its own.
void cPlayer::OnWorldExit() {
  mvStepSoundsToLoad.clear();
  LeaveWater();
  DestroyWorldObjects();
  // The liquid areas that would switch the effect off go away with the map, so it would otherwise
  // stay on in the next one.
  if (mpInit->mpEffectHandler) mpInit->mpEffectHandler->GetUnderwater()->SetActive(false);
  mpGroundRayCallback->OnWorldExit();
  mpPickRayCallback->OnWorldExit();
  mpHidden->OnWorldExit();
  mpThrower->OnWorldExit();
  mpThrownBody = nullptr;
}

void cPlayer::DestroyWorldObjects() {
  // The body belongs to the physics world it was made in, which is still alive here.
  if (mpCharBody) mpCharBody->GetWorld()->DestroyCharacterBody(mpCharBody);
  // With the pointer null a second call does nothing, and the movement and ground code in this
  // class skips its work until the next map makes a body.
  mpCharBody = nullptr;
}

void cPlayer::SetStartPos(const kes::tString& asName) {
  // Ends whatever the player was doing, such as holding or pushing something, before he is moved
  // away from it.
  if (mState != ePlayerState_Normal) ChangeState(ePlayerState_Normal);
  kes::cWorld3D* pWorld = mpScene ? mpScene->GetWorld3D() : nullptr;
  if (pWorld == nullptr) return;

  kes::cStartPosEntity* pStart = pWorld->GetStartPosEntity(asName);
  if (pStart == nullptr) {
    // A start the map placed where it can't be used was reported as the map loaded.
    if (!pWorld->IsRefusedStartPos(asName)) kes::Warning("Couldn't find start position '%s'\n", asName.c_str());
    // This can be null too, in a world without any start position; PlaceAtStart then uses the
    // origin.
    pStart = pWorld->GetFirstStartPosEntity();
  }
  PlaceAtStart(pStart, true, true);
}

void cPlayer::PlaceAtStart(kes::cStartPosEntity* apStart, bool abPlace, bool abFace) {
  kes::cVector3f vPos(0, 0, 0);
  kes::cVector3f vAngles(0, 0, 0);
  if (apStart) {
    vPos = apStart->m_mtxTransform.GetTranslation();
    const kes::cMatrixf mtxInv = kes::cMath::MatrixInverse(apStart->m_mtxTransform);
    // For a rotation the third row of the inverse is the entity's own z axis in world space, and
    // its negative is the way the entity faces. An unturned start has the row (0, 0, 1) and so
    // faces (0, 0, -1).
    const kes::cVector3f vDir(-mtxInv.m[2][0], -mtxInv.m[2][1], -mtxInv.m[2][2]);
    vAngles = kes::cMath::GetAngleFromPoints3D(kes::cVector3f(0, 0, 0), vDir);
  }
  // The start position marks the floor, while the body's position is its centre. A body 1.8 high
  // is therefore set 0.9 above the start; without the lift it would be half sunk in the ground.
  if (mpCharBody && abPlace) mpCharBody->SetPosition(vPos + kes::cVector3f(0, mpCharBody->GetSize().y / 2, 0));
  if (abFace) {
    // Yaw goes to both body and camera, so that walking follows the view. Pitch goes to the camera
    // alone, which keeps the body upright.
    if (mpCharBody) mpCharBody->SetYaw(vAngles.y);
    if (mpCamera) {
      mpCamera->SetYaw(vAngles.y);
      mpCamera->SetPitch(vAngles.x);
    }
  }
  if (mpCharBody) mpCharBody->UpdateCamera();
}

// The value is kept even when there is no body yet; OnWorldLoad hands it to the next one.
void cPlayer::SetMass(float afX) {
  mfMass = afX;
  if (mpCharBody) mpCharBody->SetMass(afX);
}

//-----------------------------------------------------------------------

void cPlayer::Update(float afTimeStep) {
  if (mlStat_GameTime < INT_MAX) ++mlStat_GameTime;  // stops at its end rather than overflow
  // Health stays at or below zero on the following steps as well, so the test for an active death
  // keeps it from being started again each step.
  if (mfHealth <= 0 && !mpDeath->IsActive()) mpDeath->Start();
  // Starts each step level, so that roll added later in the step cannot pile up from one step to
  // the next.
  if (mpCamera) mpCamera->SetRoll(0);

  // The alpha bounces between its limits: clamped at the end it reaches, it then takes the speed
  // of the other direction. With the default values it rises from 0 to 1 in one second, falls to
  // 0.3 in 0.7 seconds and then repeats every 1.4 seconds. The direction is read from the sign of
  // the speed, so the up speed has to be positive and the down speed negative.
  mfItemFlashAlpha += mfItemFlashSpeed * afTimeStep;
  if (mfItemFlashSpeed > 0) {
    if (mfItemFlashAlpha >= mfItemFlashMax) {
      mfItemFlashAlpha = mfItemFlashMax;
      mfItemFlashSpeed = mfItemFlashDownSpeed;
    }
  } else if (mfItemFlashAlpha <= mfItemFlashMin) {
    mfItemFlashAlpha = mfItemFlashMin;
    mfItemFlashSpeed = mfItemFlashUpSpeed;
  }

  // The helpers run before the camera offset is put together below, so the lean and the death
  // height used there are those of this step.
  mpDamage->Update(afTimeStep);
  mpDeath->Update(afTimeStep);
  mpFlashLight->Update(afTimeStep);
  mpGlowStick->Update(afTimeStep);
  mpFlare->Update(afTimeStep);
  mpLean->Update(afTimeStep);
  mpEarRing->Update(afTimeStep);
  mpHealth->Update(afTimeStep);
  mpNoiseFilter->Update(afTimeStep);
  mpFearFilter->Update(afTimeStep);
  mpLookAt->Update(afTimeStep);
  mpHidden->Update(afTimeStep);
  mpThrower->Update();

  UpdateCollideScripts();

  if (mpCharBody) {
    // Refilled on the ground and counted down in the air. CanMove reads it, so at 60 steps a
    // second the player can still jump about 0.4 seconds after walking off an edge, and small
    // bumps do not interrupt his walk.
    if (mpCharBody->IsOnGround()) {
      mlGroundCount = kGroundCountSteps;
    } else if (mlGroundCount > 0) {
      --mlGroundCount;
    }

    // Last step's hit is cleared first, so that a miss leaves no old surface behind. For a body
    // 1.8 high with its centre at height 1.0, the bottom is at 0.1 and the ray runs from 0.4 down
    // to -0.2.
    mpGroundRayCallback->Clear();
    const kes::cVector3f vStart =
        mpCharBody->GetPosition() - kes::cVector3f(0, mpCharBody->GetSize().y / 2 - kGroundRayAbove, 0);
    mpCharBody->GetWorld()->CastRay(mpGroundRayCallback, vStart, vStart - kes::cVector3f(0, kGroundRayLength, 0), true,
                                    false, false);
  }

  iPlayerMoveState* pMoveState = mvMoveStates[mMoveState];
  // mbMoving is set by MoveForwards and MoveSideways since the last step. Still false here means
  // that no movement went through, so the state is stopped before it is updated.
  if (!mbMoving) pMoveState->Stop();
  pMoveState->Update(afTimeStep);

  mpHeadMove->Update(afTimeStep);
  // Cleared only after the movement state and the head bob have run, as both can ask IsMoving.
  // Input has to set it again for the next step.
  mbMoving = false;

  if (mpCharBody) {
    const kes::cVector3f vRight = mpCharBody->GetRight();
    const float fLean = mpLean->mfMovement;
    const kes::cVector3f vShake =
        mpInit->mpEffectHandler ? mpInit->mpEffectHandler->GetShakeScreen()->GetScreenShake() : kes::cVector3f(0, 0, 0);
    // The whole offset is rebuilt each step, so nothing accumulates and each part vanishes when
    // its source returns to zero. Lean follows the body's right vector in the horizontal plane
    // only; height is the sum of the tuned offset, head bob, crouch offset, death fall and shake.
    mpCharBody->SetCameraPosAdd(kes::cVector3f(
        vRight.x * fLean + vShake.x,
        mfCameraHeightAdd + mpHeadMove->GetPos() + mfHeightAdd + mpDeath->GetHeightOffset() + vShake.y,
        vRight.z * fLean + vShake.z));
  }

  // A body picked in an earlier step does not survive into this one. While the inventory or
  // notebook is open the state below is not updated, so its ray cannot fill this in again.
  mpPickRayCallback->mpPickedBody = nullptr;

  // Whatever destroyed the body in the hand (taken into the inventory, broken, removed by a
  // script, swapped by a stick area) may not have told the player: the hand lets go of it here,
  // before the state would work a body that is not there.
  auto* pHold = dynamic_cast<iPlayerHoldState*>(mvStates[mState]);
  if (pHold && pHold->HasLostBody()) LetGoOfLeavingBody();

  const bool bOverlay = (mpInit->mpInventory && mpInit->mpInventory->IsActive()) ||
                        (mpInit->mpNotebook && mpInit->mpNotebook->IsActive());
  // An open inventory or notebook holds back only the player state. Helpers, ground test, movement
  // state and camera have already been worked above and go on as usual.
  if (!bOverlay) mvStates[mState]->OnUpdate(afTimeStep);
}

//-----------------------------------------------------------------------

void cPlayer::OnDraw() {
  mpDamage->Draw();
  mpDeath->Draw();
  mpNoiseFilter->Draw();
  mpFearFilter->Draw();
  mpHidden->Draw();
  mpHealth->Draw();

  // No crosshair while control is taken from the player, although the overlays and the state's own
  // drawing continue.
  if (mbActive && mpDrawer) DrawCrossHair();

  if (mbShowHealth && mpFont) {
    mpFont->Draw(kes::cVector3f(5, 5, 0), kes::cVector2f(12, 12), kes::cColor(1, 1), kes::eFontAlign_Left,
                 L"Health: %.0f", mfHealth);
  }
  if (mbShowSoundsPlaying && mpFont) DrawSoundsPlaying();

  mvStates[mState]->OnDraw();
}

// Three cases: without a crosshair state only the optional centre mark, with an item in use that
// item's picture, and otherwise the image of the state. Positions are in the 800 by 600 space.
void cPlayer::DrawCrossHair() {
  auto drawCentred = [this](kes::cGfxObject* apImage, const kes::cVector2f& avCentre, float afZ,
                            const kes::cVector2f* apSize, const kes::cColor& aColor) {
    // Covers the states without an image and images that failed to load, so callers need not test.
    if (apImage == nullptr) return;
    kes::cVector2f vSize(0, 0);
    if (apSize) {
      vSize = *apSize;
    } else if (kes::cResourceImage* pImage = apImage->GetMaterial()->GetImage(kes::eMaterialTexture_Diffuse)) {
      vSize = kes::cVector2f(static_cast<float>(pImage->GetWidth()), static_cast<float>(pImage->GetHeight()));
    }
    // The drawer takes the top left corner, so half the size is taken off: an image of 32 by 32
    // centred on (400, 300) is drawn from (384, 284).
    mpDrawer->DrawGfxObject(apImage, kes::cVector3f(avCentre.x - vSize.x / 2, avCentre.y - vSize.y / 2, afZ), vSize,
                            aColor);
  };

  if (mCrossHairState == eCrossHairState_None) {
    if (mpInit->mbShowCrossHair) {
      // The mark stays in the middle of the screen and does not follow mvCrossHairPos, which may
      // have been moved elsewhere.
      drawCentred(mvCrossHairImages[kCrossHairCentreMark], kes::cVector2f(400, 300), 100, nullptr, kes::cColor(1, 1));
    }
  } else if (mCrossHairState == eCrossHairState_Item) {
    kes::cGfxObject* pImage = mpCurrentItem ? mpCurrentItem->GetGfxObject() : nullptr;
    if (pImage == nullptr) return;
    // The colour tells the player whether the item works here: its own colours with a pulse when
    // it can be used on what is under the crosshair, a steady red tint when it cannot. The pulse
    // strength is mfItemFlashAlpha, moved on by Update.
    if (mbItemFlash) {
      drawCentred(pImage, mvCrossHairPos, 100, nullptr, kes::cColor(1, 1));
      // The flash image is the item image added on top, twice for a brighter pulse.
      const kes::cColor flash(1, 1, 1, mfItemFlashAlpha);
      drawCentred(mpCurrentItem->GetGfxObjectAdditive(), mvCrossHairPos, 101, nullptr, flash);
      drawCentred(mpCurrentItem->GetGfxObjectAdditive(), mvCrossHairPos, 101, nullptr, flash);
    } else {
      drawCentred(pImage, mvCrossHairPos, 100, nullptr, kes::cColor(1, 0.3f, 0.3f, 1));
    }
  } else {
    drawCentred(mvCrossHairImages[mCrossHairState], mvCrossHairPos, 100, nullptr, kes::cColor(1, 1));
  }
}

// Lays the entries out in three columns and prints music and sound environment below them. OnDraw
// calls it only with a font, which exists only when there was a game object, so mpGame needs no
// test here.
void cPlayer::DrawSoundsPlaying() {
  kes::cSound* pSound = mpInit->mpGame->GetSound();
  kes::cSoundHandler* pHandler = pSound->GetSoundHandler();
  // World sounds, one empty separator, then interface sounds.
  std::vector<kes::cSoundEntry*> vEntries;
  // The pointers lead into the handler's own lists and are good only for the length of this call.
  for (kes::cSoundEntry& entry : *pHandler->GetWorldEntryList()) vEntries.push_back(&entry);
  vEntries.push_back(nullptr);
  for (kes::cSoundEntry& entry : *pHandler->GetGuiEntryList()) vEntries.push_back(&entry);

  const kes::cVector2f vSize(10, 10);
  const kes::cColor white(1, 1);
  // The separator is counted in the vector but is not a sound, hence the one taken off.
  mpFont->Draw(kes::cVector3f(5, 18, 0), vSize, white, kes::eFontAlign_Left, L"Num of sounds: %d",
               static_cast<int>(vEntries.size()) - 1);
  int lRow = 0;
  int lColumn = 0;
  for (kes::cSoundEntry* pEntry : vEntries) {
    if (pEntry == nullptr) {
      // The interface sounds start at the first column of row 4.
      lRow = 4;
      lColumn = 0;
      continue;
    }
    const float fVolume = pEntry->mpSound ? pEntry->mpSound->GetVolume() : 0;
    // Columns are 250 apart and rows 11 apart, starting at height 26. The fifth world sound falls
    // in column 1 of row 1 and is drawn at (250, 37).
    mpFont->Draw(kes::cVector3f(static_cast<float>(lColumn * 250), static_cast<float>(lRow * 11 + 26), 0), vSize,
                 white, kes::eFontAlign_Left, L"%ls(%.2f (%.2f %.2f)->%.2f",
                 kes::cString::To16Char(pEntry->msName).c_str(), fVolume, pEntry->mfNormalVolumeMul,
                 pEntry->mfNormalVolumeFadeSpeed, pEntry->mfNormalVolumeFadeDest);
    if (++lColumn == 3) {
      lColumn = 0;
      ++lRow;
    }
  }

  kes::cMusicEntry* pSong = pSound->GetMusicHandler()->GetCurrentSong();
  if (pSong && pSong->mpStream) {
    kes::iSoundChannel* pStream = pSong->mpStream;
    mpFont->Draw(kes::cVector3f(5, 88, 0), vSize, white, kes::eFontAlign_Left,
                 L"Music: '%ls' vol: %.2f playing: %d prio: %d elapsed: %.2f total time: %.2f",
                 kes::cString::To16Char(pSong->msFileName).c_str(), pStream->GetVolume(), pStream->IsPlaying() ? 1 : 0,
                 pStream->GetPriority(), pStream->GetElapsedTime(), pStream->GetTotalTime());
  }
  if (cGameSoundEnvHandler* pEnv = mpInit->mpSoundEnvHandler) {
    mpFont->Draw(kes::cVector3f(5, 108, 0), vSize, white, kes::eFontAlign_Left,
                 L"Current: '%ls' Next: '%ls' %ls prio: %d", kes::cString::To16Char(pEnv->GetCurrentEnvName()).c_str(),
                 kes::cString::To16Char(pEnv->GetNewEnvName()).c_str(), pEnv->IsFading() ? L"Fading" : L"Idle",
                 pEnv->GetPrio());
  }
}

void cPlayer::OnPostSceneDraw() {
  if (mpGraphics && mpCamera) {
    kes::iLowLevelGraphics* pLowLevel = mpGraphics->GetLowLevel();
    // Gives the flashlight and the state a common starting point for what they draw: world
    // coordinates seen through the camera, with no texture and no blending.
    pLowLevel->SetMatrix(kes::eMatrix_ModelView, mpCamera->GetViewMatrix());
    pLowLevel->SetTexture(0, nullptr);
    pLowLevel->SetBlendActive(false);
  }
  mpFlashLight->OnPostSceneDraw();
  mvStates[mState]->OnPostSceneDraw();
}

//-----------------------------------------------------------------------
// States

void cPlayer::ChangeState(ePlayerState aState) {
  // Counted before the test for the same state, so that even a request that changes nothing is
  // noticed. Say a switch from normal to grab is call 1 and grab's EnterState refuses by asking
  // for normal: that is call 2, it returns at once since normal is still current, and the outer
  // call sees 2 instead of 1 and stops. The player stays in normal.
  const unsigned int lCall = ++mlChangeStateCalls;
  if (aState == mState) return;
  iPlayerState* pOld = mvStates[mState];
  iPlayerState* pNew = mvStates[aState];
  // Both handlers run while the old state is still current. An EnterState that asks for a
  // switch itself decides the outcome, even when its switch does nothing (a state that
  // refuses to be entered asks for the state it came from).
  pOld->LeaveState(pNew);
  pNew->EnterState(pOld);
  if (mlChangeStateCalls != lCall) return;
  // Set only after EnterState, so a handler that needs the old state has to use its argument;
  // mPrevState still holds the value from an earlier entry at that time.
  pNew->mPrevState = pOld->mType;
  mState = aState;
  // Has to follow the assignment of mState, because GetHeldBody looks at the current state. Taking
  // hold of a body ends the memory of the last throw.
  if (GetHeldBody()) mpThrownBody = nullptr;
}

// Turning control back on does not bring back the state that was ended by turning it off; the
// player goes on from the normal state.
void cPlayer::SetActive(bool abActive) {
  mbActive = abActive;
  if (!mbActive && mState != ePlayerState_Normal) ChangeState(ePlayerState_Normal);
}

void cPlayer::ChangeMoveState(ePlayerMoveState aState, bool abSetHeadHeightDirectly) {
  if (aState == mMoveState) return;
  iPlayerMoveState* pOld = mvMoveStates[mMoveState];
  iPlayerMoveState* pNew = mvMoveStates[aState];
  // Set before the handlers run, the other way round from ChangeState. A LeaveState that switches
  // back is therefore a real change, and not a request for the state already current, which would
  // be ignored.
  mMoveState = aState;

  pOld->LeaveState(pNew);
  pOld->mbActive = false;
  // The crouch refuses to be left under a low ceiling by switching back itself.
  if (mMoveState != aState) return;

  pNew->InitState(pOld);
  if (abSetHeadHeightDirectly) mfHeightAdd = pNew->mfHeightAddTarget;
}

void cPlayer::SetPrevMoveState(ePlayerMoveState aState) { mvMoveStates[mMoveState]->mPrevMoveState = aState; }

// Passes through walking in both directions. A player who crouches into water goes from crouch to
// walk to swim, so the swim state is handed walk as the one before it and never crouch. Repeated
// calls with the same value do nothing.
void cPlayer::SetIsUnderWater(bool abX) {
  if (abX == mbUnderWater) return;
  if (mMoveState != ePlayerMoveState_Walk) ChangeMoveState(ePlayerMoveState_Walk);
  if (abX) ChangeMoveState(ePlayerMoveState_Swim);
  mbUnderWater = abX;
}

// The liquid areas switch the underwater screen effect on while the camera is inside them.
bool cPlayer::IsHeadUnderWater() {
  return mpInit->mpEffectHandler && mpInit->mpEffectHandler->GetUnderwater()->IsActive();
}

//-----------------------------------------------------------------------
// Input

void cPlayer::MoveForwards(float afMul, float afTimeStep) {
  // The player state is asked first and the movement state second, and either can return false to
  // take the input for itself, as when a held body is moved instead of the player. Both are asked
  // even when afMul is 0, so they also learn that there is no input.
  if (!mvStates[mState]->OnMoveForwards(afMul, afTimeStep)) return;
  iPlayerMoveState* pMoveState = mvMoveStates[mMoveState];
  if (!pMoveState->OnMoveForwards(afMul, afTimeStep)) return;
  // In the air beyond the ground count the input is dropped and mbMoving stays false, so Update
  // stops the movement state.
  if (!CanMove() || afMul == 0 || mpCharBody == nullptr) return;
  mpCharBody->Move(kes::eCharDir_Forward, afMul, afTimeStep);
  mbMoving = true;
  pMoveState->Start();
}

// The same chain along the body's right vector. Both directions set the same flag, so walking
// diagonally counts as moving just as one direction does.
void cPlayer::MoveSideways(float afMul, float afTimeStep) {
  if (!mvStates[mState]->OnMoveSideways(afMul, afTimeStep)) return;
  iPlayerMoveState* pMoveState = mvMoveStates[mMoveState];
  if (!pMoveState->OnMoveSideways(afMul, afTimeStep)) return;
  if (!CanMove() || afMul == 0 || mpCharBody == nullptr) return;
  mpCharBody->Move(kes::eCharDir_Right, afMul, afTimeStep);
  mbMoving = true;
  pMoveState->Start();
}

void cPlayer::Lean(float afDir, float afTimeStep) { mpLean->Lean(afDir, afTimeStep); }

void cPlayer::AddYaw(float afVal) {
  if (!mvStates[mState]->OnAddYaw(afVal) || mpCamera == nullptr) return;
  mpCamera->AddYaw(-afVal * mfLookSpeed);
  // The body copies the camera's yaw rather than adding the same step to its own, so the two
  // cannot drift apart.
  if (mpCharBody) mpCharBody->SetYaw(mpCamera->GetYaw());
}

// Only the camera is pitched; the body's pitch is left alone here. With a look speed of 1, a value
// of 0.1 changes the pitch by -0.1, or by 0.1 when the mouse is inverted. Without a button handler
// it counts as not inverted.
void cPlayer::AddPitch(float afVal) {
  if (!mvStates[mState]->OnAddPitch(afVal) || mpCamera == nullptr) return;
  const float fInvert = mpInit->mpButtonHandler && mpInit->mpButtonHandler->mbInvertMouseY ? -1.0f : 1.0f;
  mpCamera->AddPitch(-afVal * mfLookSpeed * fInvert);
}

// The tests run left to right and stop at the first refusal, so the movement state's OnJump is not
// called when the player state refuses or he has been off the ground too long. The jump state is
// tested after that call, because the handler may itself have changed the movement state.
void cPlayer::Jump() {
  if (mvStates[mState]->OnJump() && CanMove() && mvMoveStates[mMoveState]->OnJump() &&
      mMoveState != ePlayerMoveState_Jump && mvMoveStates[mMoveState]->mType != ePlayerMoveState_Jump) {
    ChangeMoveState(ePlayerMoveState_Jump);
  }
  // Each press starts the hold time afresh, whether or not it led to a jump.
  mfJumpCount = 0;
}

void cPlayer::SetJumpButtonDown(bool abX) {
  mbJumpButtonDown = abX;
  if (abX) {
    mfJumpCount += mpInit->mpGame ? mpInit->mpGame->GetStepSize() : 1.0f / 60;
  } else {
    // Releasing uses up the whole hold time at once. Pressing again in the air then counts on from
    // the maximum, so a jump that was cut short cannot be lifted a second time.
    mfJumpCount = mfMaxJumpCount;
  }
}

// These buttons have no fixed meaning here: the current player state alone decides what each does.
void cPlayer::StartInteract() { mvStates[mState]->OnStartInteract(); }
void cPlayer::StopInteract() { mvStates[mState]->OnStopInteract(); }
void cPlayer::StartExamine() { mvStates[mState]->OnStartExamine(); }
void cPlayer::StopExamine() { mvStates[mState]->OnStopExamine(); }
void cPlayer::StartHolster() { mvStates[mState]->OnStartHolster(); }
void cPlayer::StartRotate() { mvStates[mState]->OnStartRotate(); }
void cPlayer::StopRotate() { mvStates[mState]->OnStopRotate(); }
void cPlayer::StartInteractMode() { mvStates[mState]->OnStartInteractMode(); }

// Running and crouching are ignored in water, their release included. SetIsUnderWater has already
// switched to walking on the way in, so there is no run or crouch left to end.
void cPlayer::StartRun() {
  if (!mbUnderWater) mvStates[mState]->OnStartRun();
}
void cPlayer::StopRun() {
  if (!mbUnderWater) mvStates[mState]->OnStopRun();
}
void cPlayer::StartCrouch() {
  if (!mbUnderWater) mvStates[mState]->OnStartCrouch();
}
void cPlayer::StopCrouch() {
  if (!mbUnderWater) mvStates[mState]->OnStopCrouch();
}

// The state can refuse by returning false, which keeps the inventory closed.
void cPlayer::StartInventory() {
  if (mvStates[mState]->OnStartInventory() && mpInit->mpInventory) mpInit->mpInventory->SetActive(true);
}

void cPlayer::StartInventoryShortCut(int alSlot) {
  if (mvStates[mState]->OnStartInventoryShortCut(alSlot) && mpInit->mpInventory) {
    mpInit->mpInventory->OnShortcutDown(alSlot);
  }
}

void cPlayer::StartFlashLightButton() {
  // Maps name their items as they like ("ItemsFlashlight"): the kind is what makes it a light.
  if (!HasItem("flashlight") && !HasItemOfKind(eGameItemType_Flashlight)) return;
  // A toggle. Switching the flashlight on puts out the glow stick and the flare, so this button
  // never leaves two lights burning; switching it off lights nothing else in its place.
  mpFlashLight->SetActive(!mpFlashLight->IsActive());
  if (mpFlashLight->IsActive()) {
    mpGlowStick->SetActive(false);
    mpFlare->SetActive(false);
  }
}

void cPlayer::StartGlowStickButton() {
  if (!HasItem("glowstick") && !HasItem("glowst1") && !HasItemOfKind(eGameItemType_GlowStick)) return;
  mpGlowStick->SetActive(!mpGlowStick->IsActive());
  if (mpGlowStick->IsActive()) {
    mpFlashLight->SetActive(false);
    mpFlare->SetActive(false);
  }
}

// No inventory counts as not having the item.
bool cPlayer::HasItem(const kes::tString& asName) {
  return mpInit->mpInventory && mpInit->mpInventory->GetItem(asName) != nullptr;
}

bool cPlayer::HasItemOfKind(int alKind) {
  if (mpInit->mpInventory == nullptr) return false;
  for (const auto& entry : mpInit->mpInventory->GetItems()) {
    // The kind is compared and not the key, so any item name will do. Entries without an item are
    // passed over.
    if (entry.second && entry.second->GetItemType() == alKind) return true;
  }
  return false;
}

//-----------------------------------------------------------------------
// Crosshair and pick ray

bool cPlayer::AddCrossHairPos(const kes::cVector2f& avDelta) {
  // The move is made first and then each axis is pulled back by itself, so sliding along one
  // border still works. With the default border, x stays within 130 to 669 and y within 95 to 504:
  // from 660, a move of 20 would reach 680, ends at 669 and returns true.
  mvCrossHairPos += avDelta;
  bool bClamped = false;
  const kes::cVector2f& vBorder = mvCrossHairBorder;
  if (mvCrossHairPos.x < vBorder.x) {
    mvCrossHairPos.x = vBorder.x;
    bClamped = true;
  }
  if (mvCrossHairPos.y < vBorder.y) {
    mvCrossHairPos.y = vBorder.y;
    bClamped = true;
  }
  if (mvCrossHairPos.x > 799 - vBorder.x) {
    mvCrossHairPos.x = 799 - vBorder.x;
    bClamped = true;
  }
  if (mvCrossHairPos.y > 599 - vBorder.y) {
    mvCrossHairPos.y = 599 - vBorder.y;
    bClamped = true;
  }
  return bClamped;
}

kes::iPhysicsBody* cPlayer::GetHeldBody() {
  // A state value outside the list gives null instead of reading past its end.
  if (static_cast<size_t>(mState) >= mvStates.size()) return nullptr;
  auto* pHold = dynamic_cast<iPlayerHoldState*>(mvStates[mState]);
  return pHold ? pHold->GetBody() : nullptr;
}

void cPlayer::LetGoOfLeavingBody() {
  if (static_cast<size_t>(mState) < mvStates.size() && dynamic_cast<iPlayerHoldState*>(mvStates[mState])) {
    // Read before the switch, since mvStates[mState] is a different state afterwards. A hold that
    // began in interact mode goes back there, so the player keeps the free crosshair he had.
    const bool bFromInteractMode = mvStates[mState]->mPrevState == ePlayerState_InteractMode;
    ChangeState(bFromInteractMode ? ePlayerState_InteractMode : ePlayerState_Normal);
  }
  // Forgotten in every state, because the body may be about to vanish even when nothing is holding
  // it.
  mpInteractBody = nullptr;
}

kes::iPhysicsBody* cPlayer::GetPickedBody() { return mpPickRayCallback->mpPickedBody; }
void cPlayer::SetPickedBody(kes::iPhysicsBody* apBody) { mpPickRayCallback->mpPickedBody = apBody; }
const kes::cVector3f& cPlayer::GetPickedPos() { return mpPickRayCallback->mvPickedPos; }

// Measured from the centre of the body and not from the camera, so leaning or head bob does not
// change what is in reach. A body at (0, 2, 0) and a point at (3, 2, 4) give 5. Without a body the
// ray's own distance is used.
float cPlayer::GetPickedDist() {
  if (mpCharBody == nullptr) return mpPickRayCallback->mfPickedDist;
  return (mpPickRayCallback->mvPickedPos - mpCharBody->GetPosition()).Length();
}
