/*
 * Registers one hud model with the player's hands on construction and, through SetActive, equips
 * it or puts it away on a change of state.
 */
#include "PlayerGlowStick.h"

#include "Init.h"
#include "PlayerHands.h"

namespace {
constexpr const char* kModelName = "Glowstick";
}  // namespace

cPlayerGlowStick::cPlayerGlowStick(cInit* apInit) : mpInit(apInit) {
  if (mpInit->mpPlayerHands != nullptr) mpInit->mpPlayerHands->AddModelFromFile("hud_object_glowstick.hud");
}

cPlayerGlowStick::~cPlayerGlowStick() = default;

eHandModelHeld cPlayerGlowStick::ModelHeld() { return HandModelHeld(mpInit, kModelName); }
void cPlayerGlowStick::PutModelInHand(bool abX) { PutHandModel(mpInit, kModelName, abX); }

void cPlayerGlowStick::SetActive(bool abX) {
  if (mbActive == abX) return;
  mbActive = abX;
  // Switching off empties the slot only if ModelHeld answers Yes.
  if (mbActive)
    PutModelInHand(true);
  else if (ModelHeld() == eHandModelHeld::Yes)
    PutModelInHand(false);
}
