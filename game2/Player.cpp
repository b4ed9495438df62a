#include "Player.h"

#include "ButtonHandler.h"
#include "Init.h"
#include "game/Game.h"
#include "graphics/Graphics.h"
#include "graphics/LowLevelGraphics.h"
#include "math/Math.h"
#include "physics/CharacterBody.h"
#include "physics/PhysicsBody.h"
#include "physics/PhysicsWorld.h"
#include "scene/Camera3D.h"
#include "scene/Scene.h"
#include "scene/World3D.h"
#include "system/ConfigFile.h"
#include "system/Log.h"

cPlayer::cPlayer(cInit* apInit) : iUpdateable("Player"), mpInit(apInit) {
  if (mpInit->mpGame) {
    kes::cScene* pScene = mpInit->mpGame->GetScene();
    mpCamera = pScene->CreateCamera3D(kes::eCameraMoveMode_Walk);
    pScene->SetCamera(mpCamera);
    mpCamera->SetPitchLimits(kes::cMath::ToRad(70), kes::cMath::ToRad(-70));
    mpCamera->SetYawLimits(0, 0);
    mpCamera->SetFOV(kes::cMath::ToRad(70));
    const kes::cVector2f vScreen = mpInit->mpGame->GetGraphics()->GetLowLevel()->GetScreenSize();
    if (vScreen.y > 0) mpCamera->SetAspect(vScreen.x / vScreen.y);
  }
  if (mpInit->mpConfig) {
    mbShowHealth = mpInit->mpConfig->GetBool("Debug", "ShowHealth", false);
    mbShowSoundsPlaying = mpInit->mpConfig->GetBool("Debug", "ShowSoundsPlaying", false);
  }
  if (kes::cConfigFile* pTuning = mpInit->mpGameConfig) {
    const float fWidth = pTuning->GetFloat("Player", "Width", 1);
    mvSize = kes::cVector3f(fWidth, pTuning->GetFloat("Player", "Height", 1), fWidth);
    mfCameraHeightAdd = pTuning->GetFloat("Player", "CameraHeightAdd", 0);
    mfMass = pTuning->GetFloat("Player", "Mass", 1);
    mfJumpSpeed = pTuning->GetFloat("Player", "JumpStartForce", 0);
    mfMaxPushMass = pTuning->GetFloat("Player", "MaxPushMass", 1);
    mfPushForce = pTuning->GetFloat("Player", "PushForce", 1);
    mfMaxStepSize = pTuning->GetFloat("Player", "MaxStepSize", 0);
    mfStepClimbSpeed = pTuning->GetFloat("Player", "StepClimbSpeed", 0);
    mfGroundFriction = pTuning->GetFloat("Player", "GroundFriction", 0);
    mfAirFriction = pTuning->GetFloat("Player", "AirFriction", 0);
    mfForwardSpeed = pTuning->GetFloat("Movement_Walk", "ForwardSpeed", 0);
    mfBackwardSpeed = pTuning->GetFloat("Movement_Walk", "BackwardSpeed", 0);
    mfSidewaySpeed = pTuning->GetFloat("Movement_Walk", "SidewaySpeed", 0);
    mfForwardAcc = pTuning->GetFloat("Movement_Walk", "ForwardAcc", 0);
    mfForwardDeacc = pTuning->GetFloat("Movement_Walk", "ForwardDeacc", 0);
    mfSidewayAcc = pTuning->GetFloat("Movement_Walk", "SidewayAcc", 0);
    mfSidewayDeacc = pTuning->GetFloat("Movement_Walk", "SidewayDeacc", 0);
  }
}

cPlayer::~cPlayer() {
  if (mpInit->mpConfig) {
    mpInit->mpConfig->SetBool("Debug", "ShowHealth", mbShowHealth);
    mpInit->mpConfig->SetBool("Debug", "ShowSoundsPlaying", mbShowSoundsPlaying);
  }
}

void cPlayer::AddSaveData(cSavedWorld*) {}
void cPlayer::LoadSaveData(cSavedWorld*) {}

void cPlayer::AddYaw(float afVal) {
  if (!mbActive || mpCamera == nullptr) return;
  mpCamera->AddYaw(-afVal * mfLookSpeed);
  if (mpCharBody) mpCharBody->SetYaw(mpCamera->GetYaw());
}

void cPlayer::AddPitch(float afVal) {
  if (!mbActive || mpCamera == nullptr) return;
  const float fInvert = mpInit->mpButtonHandler && mpInit->mpButtonHandler->mbInvertMouseY ? -1.0f : 1.0f;
  mpCamera->AddPitch(-afVal * mfLookSpeed * fInvert);
  if (mpCharBody) mpCharBody->SetPitch(mpCamera->GetPitch());
}

void cPlayer::MoveForwards(float afMul, float afTimeStep) {
  if (!mbActive || mpCharBody == nullptr || afMul == 0) return;
  mpCharBody->Move(kes::eCharDir_Forward, afMul, afTimeStep);
}

void cPlayer::MoveSideways(float afMul, float afTimeStep) {
  if (!mbActive || mpCharBody == nullptr || afMul == 0) return;
  mpCharBody->Move(kes::eCharDir_Right, afMul, afTimeStep);
}

void cPlayer::Lean(float, float) {}

void cPlayer::Jump() {
  if (mbActive && mpCharBody && mpCharBody->IsOnGround()) {
    kes::cVector3f vVel = mpCharBody->GetForceVelocity();
    vVel.y += mfJumpSpeed;
    mpCharBody->SetForceVelocity(vVel);
  }
}

void cPlayer::SetJumpButtonDown(bool abX) { mbJumpButtonDown = abX; }

void cPlayer::FootStep() {}

void cPlayer::OnWorldExit() {
  // The body belongs to the physics world it was made in, which is still alive here.
  if (mpCharBody) mpCharBody->GetWorld()->DestroyCharacterBody(mpCharBody);
  mpCharBody = nullptr;
}

void cPlayer::OnWorldLoad() {
  kes::cWorld3D* pWorld = mpInit->mpGame ? mpInit->mpGame->GetScene()->GetWorld3D() : nullptr;
  kes::iPhysicsWorld* pPhysicsWorld = pWorld ? pWorld->GetPhysicsWorld() : nullptr;
  if (pPhysicsWorld == nullptr) {
    kes::Warning("No physics world for the player's body\n");
    return;
  }
  if (mpCharBody) mpCharBody->GetWorld()->DestroyCharacterBody(mpCharBody);

  mpCharBody = pPhysicsWorld->CreateCharacterBody("Player", mvSize);
  mpCharBody->SetCamera(mpCamera);
  mpCharBody->SetMass(mfMass);
  mpCharBody->SetCameraPosAdd(kes::cVector3f(0, mfCameraHeightAdd, 0));
  mpCharBody->SetMaxGravitySpeed(40);
  mpCharBody->SetGravityActive(true);
  mpCharBody->SetCustomGravityActive(true);
  mpCharBody->SetCustomGravity(kes::cVector3f(0, -18, 0));
  mpCharBody->SetMaxPushMass(mfMaxPushMass);
  mpCharBody->SetPushForce(mfPushForce);
  mpCharBody->SetMaxStepSize(mfMaxStepSize);
  mpCharBody->SetStepClimbSpeed(mfStepClimbSpeed);
  mpCharBody->SetClimbForwardMul(1.75f);
  mpCharBody->SetClimbHeightAdd(0.02f);
  mpCharBody->SetAccurateClimbing(true);
  mpCharBody->SetGroundFriction(mfGroundFriction);
  mpCharBody->SetAirFriction(mfAirFriction);

  mpCharBody->SetMaxPositiveMoveSpeed(kes::eCharDir_Forward, mfForwardSpeed);
  mpCharBody->SetMaxNegativeMoveSpeed(kes::eCharDir_Forward, -mfBackwardSpeed);
  mpCharBody->SetMoveAcc(kes::eCharDir_Forward, mfForwardAcc);
  mpCharBody->SetMoveDeacc(kes::eCharDir_Forward, mfForwardDeacc);
  mpCharBody->SetMaxPositiveMoveSpeed(kes::eCharDir_Right, mfSidewaySpeed);
  mpCharBody->SetMaxNegativeMoveSpeed(kes::eCharDir_Right, -mfSidewaySpeed);
  mpCharBody->SetMoveAcc(kes::eCharDir_Right, mfSidewayAcc);
  mpCharBody->SetMoveDeacc(kes::eCharDir_Right, mfSidewayDeacc);

  // The map's saved state leaves the player out.
  mpCharBody->SetIsSaved(false);
  if (mpCharBody->GetBody()) mpCharBody->GetBody()->SetIsSaved(false);
  if (mpCamera) {
    mpCharBody->SetYaw(mpCamera->GetYaw());
    mpCharBody->SetPitch(mpCamera->GetPitch());
  }
}

void cPlayer::ClearCollideScripts() {}

void cPlayer::SetStartPos(const kes::tString& asName) {
  kes::cWorld3D* pWorld = mpInit->mpGame ? mpInit->mpGame->GetScene()->GetWorld3D() : nullptr;
  if (pWorld == nullptr) return;

  kes::cStartPosEntity* pStart = pWorld->GetStartPosEntity(asName);
  if (pStart == nullptr) {
    kes::Warning("Couldn't find start position '%s'\n", asName.c_str());
    pStart = pWorld->GetFirstStartPosEntity();
  }
  kes::cVector3f vPos(0, 0, 0);
  kes::cVector3f vAngles(0, 0, 0);
  if (pStart) {
    vPos = pStart->m_mtxTransform.GetTranslation();
    const kes::cMatrixf mtxInv = kes::cMath::MatrixInverse(pStart->m_mtxTransform);
    const kes::cVector3f vDir(-mtxInv.m[2][0], -mtxInv.m[2][1], -mtxInv.m[2][2]);
    vAngles = kes::cMath::GetAngleFromPoints3D(kes::cVector3f(0, 0, 0), vDir);
  }
  if (mpCharBody) {
    mpCharBody->SetPosition(vPos + kes::cVector3f(0, mpCharBody->GetSize().y / 2, 0));
    mpCharBody->SetYaw(vAngles.y);
    mpCharBody->SetPitch(vAngles.x);
  }
  if (mpCamera) {
    mpCamera->SetYaw(vAngles.y);
    mpCamera->SetPitch(vAngles.x);
  }
  if (mpCharBody) mpCharBody->UpdateCamera();
}

void cPlayer::Update(float afTimeStep) {
  (void)afTimeStep;
  if (mpCharBody) mpCharBody->UpdateCamera();
}

void cPlayer::Reset() {
  mbActive = true;
  mbJumpButtonDown = false;
  mpCharBody = nullptr;
}

void cPlayer::StartInventory() {}
void cPlayer::StartInventoryShortCut(int) {}
