// The effects, the player and the menus acting on each other with the real classes: a save
// point's save, the underwater and shake effects in the player, death into the death menu and
// the menu's noise-filter row.
#include <doctest/doctest.h>

#include <string>
#include <vector>

#include "DeathMenu.h"
#include "EffectHandler.h"
#include "EffectTargets.h"
#include "GameMessageHandler.h"
#include "GameSaveArea.h"
#include "MainMenuSettings.h"
#include "PlayerDamage.h"
#include "PlayerDeath.h"
#include "PlayerHealth.h"
#include "PlayerHelperRig.h"
#include "PlayerLookAt.h"
#include "PlayerNoiseFilter.h"
#include "SaveHandler.h"
#include "math/Math.h"
#include "physics/CharacterBody.h"

using helperrig::kStep;

namespace {

/// The real calls out of the effects, but a save that may be made to succeed without a map.
struct cSavingTargets : cEffectTargets {
  using cEffectTargets::cEffectTargets;
  bool mbSaveWorks = false;
  bool AutoSave(const kes::tWString& asFolder, int alMax) override {
    return mbSaveWorks || cEffectTargets::AutoSave(asFolder, alMax);
  }
};

/// The player's rig with the save handler, the message handler, the effect handler and the
/// language file.
struct cWiredRig : helperrig::cPlayerRig {
  cSavingTargets mTargets{&init};
  cWiredRig() {
    REQUIRE(mpGame->GetResources()->SetLanguageFile("english.lang"));
    init.mpSaveHandler = new cSaveHandler(&init);
    init.mpGameMessageHandler = new cGameMessageHandler(&init);
    init.mpEffectHandler = new cEffectHandler(&init, &mTargets);
  }
  ~cWiredRig() {
    Delete(init.mpEffectHandler);
    Delete(init.mpGameMessageHandler);
    Delete(init.mpSaveHandler);
  }
  cEffectHandler* Effects() { return init.mpEffectHandler; }

  /// Steps the effects until the save effect ends (at most 2000 steps), dismissing every queued
  /// message at once; the texts queued, black ones marked "black: ".
  std::vector<std::string> RunSave() {
    std::vector<std::string> vTexts;
    cGameMessageHandler* pMessages = init.mpGameMessageHandler;
    for (int i = 0; i < 2000 && Effects()->GetSaveEffect()->IsActive(); ++i) {
      Effects()->Update(kStep);
      for (const cGameMessage* pMessage : pMessages->GetMessages())
        vTexts.push_back((pMessages->mbBlackText ? "black: " : "") + kes::cString::To8Char(pMessage->msText));
      pMessages->ClearMessages();
    }
    return vTexts;
  }
};

}  // namespace

TEST_CASE("a save point's save acts on the real save point, player and messages; a failed save is told") {
  struct cCase {
    const char* msName;
    bool mbFakeSaveWorks;  // false: the real save handler, which refuses to save without a map
    std::vector<std::string> mvTexts;
  };
  const cCase vCases[] = {
      {"no map to save", false, {"The game could not be saved."}},
      {"save written", true, {"black: A save point. Use it to save the game.", "The game has been saved. This is your first save."}},
  };
  for (const cCase& c : vCases) {
    CAPTURE(c.msName);
    cWiredRig rig;
    rig.mTargets.mbSaveWorks = c.mbFakeSaveWorks;
    cGameSaveArea area(&rig.init, "save_point");
    area.msMessageCat = "Save";
    area.msMessageEntry = "DefaultDesc";

    rig.Effects()->GetSaveEffect()->NormalSave(kes::cVector3f(1, 2, 3), &area);
    CHECK(rig.Player()->GetLookAt()->IsActive());
    CHECK(rig.RunSave() == c.mvTexts);
    CHECK(area.mbHasBeenUsed == c.mbFakeSaveWorks);
    CHECK(rig.Player()->mlStat_NumOfSaves == (c.mbFakeSaveWorks ? 1 : 0));
    CHECK_FALSE(rig.Player()->GetLookAt()->IsActive());
    CHECK(rig.Player()->IsActive());
    CHECK(rig.log.Has("no map is being played") != c.mbFakeSaveWorks);
  }
}

TEST_CASE("a save point destroyed while its sequence runs is never read again") {
  cWiredRig rig;
  rig.mTargets.mbSaveWorks = true;
  auto* pArea = new cGameSaveArea(&rig.init, "save_point");
  pArea->msMessageCat = "Save";
  pArea->msMessageEntry = "DefaultDesc";
  rig.Effects()->GetSaveEffect()->NormalSave(kes::cVector3f(1, 2, 3), pArea);
  // The map is left before the save: the area goes with it.
  delete pArea;
  CHECK(rig.RunSave() == std::vector<std::string>{"black: A save point. Use it to save the game.", "The game has been saved. This is your first save."});
  CHECK(rig.Player()->mlStat_NumOfSaves == 1);
  CHECK(rig.Player()->IsActive());
}

TEST_CASE("the underwater effect is the player's head under water; surfacing short of air gives oxygen") {
  cWiredRig rig;
  cPlayer* pPlayer = rig.Player();
  cEffect_Underwater* pUnderwater = rig.Effects()->GetUnderwater();
  pPlayer->SetOxygen(40);

  pUnderwater->SetActive(true);
  CHECK(pPlayer->IsHeadUnderWater());
  pPlayer->GetHealthHelper()->Update(1);
  CHECK(pPlayer->GetOxygen() == doctest::Approx(37));

  // Past the second in which the effect stays quiet, leaving the water gasps for 20 oxygen.
  pUnderwater->Update(1.1f);
  pUnderwater->SetActive(false);
  CHECK_FALSE(pPlayer->IsHeadUnderWater());
  CHECK(pPlayer->GetOxygen() == doctest::Approx(57));
  pPlayer->GetHealthHelper()->Update(1);
  CHECK(pPlayer->GetOxygen() == doctest::Approx(77));

  // Leaving the map takes the head out of the water.
  pUnderwater->SetActive(true);
  pPlayer->OnWorldExit();
  CHECK_FALSE(pUnderwater->IsActive());
}

TEST_CASE("the screen shake moves the player's camera") {
  cWiredRig rig;
  kes::cMath::Randomize(7);
  rig.Player()->Update(kStep);
  CHECK(rig.Body()->GetCameraPosAdd().x == 0);

  rig.Effects()->GetShakeScreen()->Start(0.2f, 1, 0, 0);
  rig.Effects()->Update(kStep);
  const kes::cVector3f vShake = rig.Effects()->GetShakeScreen()->GetScreenShake();
  REQUIRE(vShake.x != 0);
  rig.Player()->Update(kStep);
  CHECK(rig.Body()->GetCameraPosAdd().x == doctest::Approx(vShake.x));
  CHECK(rig.Body()->GetCameraPosAdd().z == doctest::Approx(vShake.z));
}

TEST_CASE("a deadly hit shows the hit, and death opens the death menu with the player's crosshair as pointer") {
  cWiredRig rig;
  cPlayer* pPlayer = rig.Player();
  cDeathMenu* pMenu = rig.init.mpDeathMenu;
  pPlayer->SetCrossHairState(eCrossHairState_Active);

  pPlayer->Damage(500, ePlayerDamageType_Poison);
  CHECK(pPlayer->GetDamage()->IsActive());
  REQUIRE(pPlayer->GetDeath()->IsActive());
  for (int i = 0; i < 200 && !pMenu->IsActive(); ++i) pPlayer->GetDeath()->Update(kStep);
  REQUIRE(pMenu->IsActive());
  CHECK(pPlayer->GetCrossHairState() == eCrossHairState_Pointer);

  pMenu->AddMousePos(kes::cVector2f(-1000, 50));
  CHECK(pPlayer->GetCrossHairPos() == pMenu->GetMousePos());
  CHECK(pPlayer->GetCrossHairPos().x == 0);

  pMenu->SetActive(false);
  CHECK(pPlayer->GetCrossHairState() == eCrossHairState_Active);
  CHECK(pPlayer->GetCrossHairPos() == kes::cVector2f(400, 300));
}

TEST_CASE("the menu's noise-filter row switches the player's filter, which keeps the setting") {
  cWiredRig rig;
  cPlayerNoiseFilter* pFilter = rig.Player()->GetNoiseFilter();
  for (bool bActive : {false, true}) {
    CAPTURE(bActive);
    MenuSetNoiseFilterActive(&rig.init, bActive);
    CHECK(pFilter->IsActive() == bActive);
    CHECK(MenuNoiseFilterActive(&rig.init) == bActive);
  }
}
