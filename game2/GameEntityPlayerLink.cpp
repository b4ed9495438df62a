/*
 * Forwards what game entities ask of the player, the subtitle effect and the camera, each time
 * reaching the module through the init root and giving up quietly when it is absent. A body counts
 * as held when the player is in the push, move or grab state and mpInteractBody is among the
 * bodies given; letting go and forgetting both rest on that pair of facts. The functions keep no
 * state of their own: everything they change lives on the player.
 */
#include "GameEntityPlayerLink.h"

#include <algorithm>

#include "EffectHandler.h"
#include "Effect_SubTitle.h"
#include "GameEntity.h"
#include "Init.h"
#include "Player.h"
#include "PlayerPickRayCallback.h"
#include "PlayerState.h"
#include "scene/Camera3D.h"

namespace {
bool IsHoldingState(ePlayerState aState) {
  return aState == ePlayerState_Push || aState == ePlayerState_Move || aState == ePlayerState_Grab;
}

// Null never matches, even when the list has a null slot, so a player without a body is not taken
// to hold one.
bool Contains(const std::vector<kes::iPhysicsBody*>& avBodies, kes::iPhysicsBody* apBody) {
  return apBody && std::find(avBodies.begin(), avBodies.end(), apBody) != avBodies.end();
}
}  // namespace

void HandBodyToPlayer(cInit* apInit, kes::iPhysicsBody* apBody, float afMaxInteractDist, ePlayerState aState) {
  cPlayer* pPlayer = apInit ? apInit->mpPlayer : nullptr;
  if (pPlayer == nullptr) return;
  // The state reads the body and the reach as it is entered.
  pPlayer->mpInteractBody = apBody;
  pPlayer->mfCurrentMaxInteractDist = afMaxInteractDist;
  pPlayer->ChangeState(aState);
}

bool PlayerHoldsOneOf(cInit* apInit, const std::vector<kes::iPhysicsBody*>& avBodies) {
  cPlayer* pPlayer = apInit ? apInit->mpPlayer : nullptr;
  // The body alone proves nothing: mpInteractBody may be set while the player is in some other
  // state.
  return pPlayer && IsHoldingState(pPlayer->GetState()) && Contains(avBodies, pPlayer->mpInteractBody);
}

void TakeBodyFromPlayer(cInit* apInit, const std::vector<kes::iPhysicsBody*>& avBodies) {
  if (PlayerHoldsOneOf(apInit, avBodies)) apInit->mpPlayer->ChangeState(ePlayerState_Normal);
}

void ForgetEntityAtPlayer(cInit* apInit, iGameEntity* apEntity) {
  cPlayer* pPlayer = apInit ? apInit->mpPlayer : nullptr;
  if (pPlayer == nullptr) return;
  pPlayer->RemoveCollideScriptWithChildEntity(apEntity);

  const std::vector<kes::iPhysicsBody*>& vBodies = apEntity->GetBodies();
  if (Contains(vBodies, pPlayer->GetPickedBody())) pPlayer->SetPickedBody(nullptr);
  if (!Contains(vBodies, pPlayer->mpInteractBody)) return;
  if (IsHoldingState(pPlayer->GetState())) {
    // Read before ChangeState, since afterwards GetState no longer names the holding state whose
    // mPrevState is wanted.
    const bool bFromInteractMode = pPlayer->GetStateData(pPlayer->GetState())->mPrevState == ePlayerState_InteractMode;
    pPlayer->ChangeState(bFromInteractMode ? ePlayerState_InteractMode : ePlayerState_Normal);
  }
  // Cleared after the state change, so the pointer is still set while the holding state is left.
  pPlayer->mpInteractBody = nullptr;
}

void ShowEntitySubTitle(cInit* apInit, const kes::tWString& asText, float afTime) {
  if (apInit && apInit->mpEffectHandler) apInit->mpEffectHandler->GetSubTitle()->Add(asText, afTime, true);
}

kes::cVector3f GetPlayerCameraPos(cInit* apInit) {
  kes::cCamera3D* pCamera = apInit && apInit->mpPlayer ? apInit->mpPlayer->GetCamera() : nullptr;
  return pCamera ? pCamera->GetPosition() : kes::cVector3f(0, 0, 0);
}
