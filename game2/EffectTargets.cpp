/*
 * Passes each request on to the module that mpInit points to at the moment of the call; nothing is
 * cached, so a module set up or removed between two calls is noticed. Where that pointer is null,
 * commands return without effect and queries give a fixed resting answer: false, 0, an empty name,
 * or 100 for health and oxygen.
 */
#include "EffectTargets.h"

#include "GameMessageHandler.h"
#include "GameSaveArea.h"
#include "Init.h"
#include "Inventory.h"
#include "MapHandler.h"
#include "Player.h"
#include "PlayerLookAt.h"
#include "RadioHandler.h"
#include "SaveHandler.h"

bool cEffectTargets::AutoSave(const kes::tWString& asFolder, int alMaxSaves) {
  return mpInit->mpSaveHandler != nullptr && mpInit->mpSaveHandler->AutoSave(asFolder, alMaxSaves);
}

void cEffectTargets::AddMessage(const kes::tWString& asText, bool abBlackText) {
  if (mpInit->mpGameMessageHandler == nullptr) return;
  // The text colour is a member of the message handler, not an argument of Add, so it keeps this
  // value after the call until something writes it again.
  mpInit->mpGameMessageHandler->mbBlackText = abBlackText;
  mpInit->mpGameMessageHandler->Add(asText);
}

bool cEffectTargets::MessagesQueued() {
  return mpInit->mpGameMessageHandler != nullptr && !mpInit->mpGameMessageHandler->GetMessages().empty();
}

void cEffectTargets::PlayerLookAt(bool abActive, const kes::cVector3f& avTarget) {
  if (mpInit->mpPlayer == nullptr) return;
  cPlayerLookAt* pLookAt = mpInit->mpPlayer->GetLookAt();
  if (abActive) {
    pLookAt->SetActive(true);
    pLookAt->SetTarget(avTarget, 2.1f, 4);
  } else {
    pLookAt->SetActive(false);
  }
}

// The increment comes first, so the answer includes this save: a stored 4 becomes 5 and 5 is
// returned. Without a player nothing is counted and the answer is 1, as for a first save.
int cEffectTargets::AddPlayerSave() { return mpInit->mpPlayer != nullptr ? ++mpInit->mpPlayer->mlStat_NumOfSaves : 1; }

// Both outputs are written on either path, so a caller never sees old text in them; the two
// pointers themselves must not be null.
void cEffectTargets::SavePointMessage(cGameSaveArea* apArea, kes::tString* apCat, kes::tString* apEntry) {
  *apCat = apArea != nullptr ? apArea->msMessageCat : kes::tString();
  *apEntry = apArea != nullptr ? apArea->msMessageEntry : kes::tString();
}

bool cEffectTargets::SavePointUsed(cGameSaveArea* apArea) { return apArea != nullptr && apArea->mbHasBeenUsed; }

void cEffectTargets::SetSavePointUsed(cGameSaveArea* apArea) {
  if (apArea != nullptr) apArea->mbHasBeenUsed = true;
}

bool cEffectTargets::RadioShowingText() {
  return mpInit->mpRadioHandler != nullptr && mpInit->mpRadioHandler->IsShowingText();
}

float cEffectTargets::InventoryAlpha() {
  return mpInit->mpInventory != nullptr ? mpInit->mpInventory->GetAlpha() : 0.0f;
}

float cEffectTargets::PlayerOxygen() { return mpInit->mpPlayer != nullptr ? mpInit->mpPlayer->GetOxygen() : 100.0f; }

void cEffectTargets::AddPlayerOxygen(float afAmount) {
  if (mpInit->mpPlayer != nullptr) mpInit->mpPlayer->AddOxygen(afAmount);
}

// The fallback of 100 keeps low-health behaviour from starting without a player; the gas mask,
// which breathes faster below 50, stays at its slow rate.
float cEffectTargets::PlayerHealth() { return mpInit->mpPlayer != nullptr ? mpInit->mpPlayer->GetHealth() : 100.0f; }

kes::tString cEffectTargets::CurrentMap() {
  return mpInit->mpMapHandler != nullptr ? mpInit->mpMapHandler->GetCurrentMapName() : kes::tString();
}
