/*
 * Passes the modules' calls on to the player, inventory, effects, engine and script runner found
 * through mpInit. The module is looked up anew in each call, so it may be created or removed
 * between calls. The root itself is not tested, so mpInit must not be null when one of these base
 * versions runs.
 */
#include "GameTargets.h"

#include "EffectHandler.h"
#include "Effect_SubTitle.h"
#include "Init.h"
#include "Inventory.h"
#include "Player.h"
#include "game/Game.h"
#include "resources/Resources.h"
#include "sound/Sound.h"
#include "sound/SoundHandler.h"
#include "system/Log.h"

int iGameTargets::GetCrossHairState() {
  return mpInit->mpPlayer ? mpInit->mpPlayer->GetCrossHairState() : kCrossHairNone;
}

void iGameTargets::SetCrossHairState(int alState) {
  // Checked before the cast to eCrossHairState, and even without a player: 10 passes as no
  // crosshair, while -1 and 11 only warn.
  if (alState < 0 || alState > kCrossHairNone) {
    kes::Warning("Crosshair state %d is not a crosshair; the crosshair stays\n", alState);
    return;
  }
  if (mpInit->mpPlayer) mpInit->mpPlayer->SetCrossHairState(static_cast<eCrossHairState>(alState));
}

void iGameTargets::SetCrossHairPos(const kes::cVector2f& avPos) {
  if (mpInit->mpPlayer) mpInit->mpPlayer->SetCrossHairPos(avPos);
}

bool iGameTargets::PlayerIsDead() { return mpInit->mpPlayer && mpInit->mpPlayer->IsDead(); }

bool iGameTargets::InventoryIsActive() { return mpInit->mpInventory && mpInit->mpInventory->IsActive(); }

void iGameTargets::SetInventoryActive(bool abX) {
  if (mpInit->mpInventory) mpInit->mpInventory->SetActive(abX);
}

void iGameTargets::AddSubTitle(const kes::tWString& asText, float afTime, bool abRemovePrevious) {
  if (mpInit->mpEffectHandler) mpInit->mpEffectHandler->GetSubTitle()->Add(asText, afTime, abRemovePrevious);
}

// Needs no module test, as the root runs the command itself.
void iGameTargets::RunScriptCommand(const kes::tString& asCommand) { mpInit->RunScriptCommand(asCommand); }

kes::tWString iGameTargets::Translate(const kes::tString& asCat, const kes::tString& asEntry) {
  return mpInit->mpGame ? mpInit->mpGame->GetResources()->Translate(asCat, asEntry) : kes::tWString();
}

void iGameTargets::PlayGuiSound(const kes::tString& asName) {
  if (mpInit->mpGame) mpInit->mpGame->GetSound()->GetSoundHandler()->PlayGui(asName, false, 1);
}
