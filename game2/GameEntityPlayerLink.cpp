#include "GameEntityPlayerLink.h"

#include <algorithm>

#include "GameEntity.h"
#include "Init.h"
#include "Player.h"
#include "scene/Camera3D.h"

void cGameEntityPlayerLink::ChangeState(int alState) {
  if (IsHoldingBody() && alState != mState) mpInteractBody = nullptr;
  mState = alState;
  mvStateChanges.push_back(alState);
}

bool cGameEntityPlayerLink::IsHoldingBody() const {
  return mState == eEntityPlayerState_Push || mState == eEntityPlayerState_Move || mState == eEntityPlayerState_Grab;
}

void cGameEntityPlayerLink::ShowSubTitle(const kes::tWString& asText, float afTime) {
  (void)afTime;
  mvSubTitles.push_back(asText);
}

void cGameEntityPlayerLink::AddMessage(const kes::tWString& asText) { mvMessages.push_back(asText); }

void cGameEntityPlayerLink::StartSave(const kes::cVector3f& avPos) { mvSaves.push_back(avPos); }

void cGameEntityPlayerLink::StartEarRing(float afTime) { mvEarRings.push_back(afTime); }

void cGameEntityPlayerLink::CreateSplashDamage(const cEntitySplashDamage& aSplash) { mvSplashes.push_back(aSplash); }

void cGameEntityPlayerLink::DamagePlayer(float afDamage, int alType) {
  (void)alType;
  mvPlayerDamages.push_back(afDamage);
}

void cGameEntityPlayerLink::ForgetEntity(iGameEntity* apEntity) {
  const std::vector<kes::iPhysicsBody*>& vBodies = apEntity->GetBodies();
  auto owns = [&](kes::iPhysicsBody* apBody) {
    return apBody && std::find(vBodies.begin(), vBodies.end(), apBody) != vBodies.end();
  };
  if (owns(mpPickedBody)) mpPickedBody = nullptr;
  if (owns(mpInteractBody)) {
    // Out of push, move or grab, as the player does when its body goes.
    if (IsHoldingBody()) ChangeState(eEntityPlayerState_Normal);
    mpInteractBody = nullptr;
  }
}

kes::cVector3f cGameEntityPlayerLink::GetCameraPos(cInit* apInit) const {
  kes::cCamera3D* pCamera = apInit && apInit->mpPlayer ? apInit->mpPlayer->GetCamera() : nullptr;
  return pCamera ? pCamera->GetPosition() : mvCameraPos;
}

void cGameEntityPlayerLink::Reset() { *this = cGameEntityPlayerLink(); }

cGameEntityPlayerLink* GetEntityPlayerLink(cInit* apInit) {
  (void)apInit;
  // One game runs at a time; its root owns everything else the link stands for.
  static cGameEntityPlayerLink link;
  return &link;
}
