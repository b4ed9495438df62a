#pragma once
// The player with its helpers in a headless engine: the root holds the modules the helpers
// reach (inventory, notebook, numerical panel, death menu, music) and a player whose character
// body stands in an empty map. The helpers' hud models and the screen's underwater effect are
// given by test subclasses where a test needs them.

#include <doctest/doctest.h>

#include <memory>
#include <string>

#include "DeathMenu.h"
#include "GameEnemy.h"
#include "GameMusicHandler.h"
#include "Inventory.h"
#include "Notebook.h"
#include "NumericalPanel.h"
#include "Player.h"
#include "PlayerHands.h"
#include "StandInRig.h"
#include "graphics/Graphics.h"
#include "graphics/RendererPostEffects.h"
#include "math/Math.h"
#include "physics/CharacterBody.h"
#include "scene/Camera3D.h"
#include "sound/Sound.h"
#include "sound/SoundChannel.h"
#include "sound/SoundHandler.h"
#include "system/ConfigFile.h"

namespace helperrig {

/// One logic step.
constexpr float kStep = 1.0f / 60.0f;

/// An enemy standing where the test puts it.
class cTestEnemy : public iGameEnemy {
 public:
  cTestEnemy(cInit* apInit, const kes::tString& asName, const kes::cVector3f& avPos)
      : iGameEnemy(apInit, asName), mvPos(avPos) {}
  kes::cVector3f GetPosition() override { return mvPos; }
  iGameEntity_SaveData* CreateSaveData() override { return nullptr; }
  kes::cVector3f mvPos;
};

struct cPlayerRig : standinrig::cGameRig {
  cPlayerRig() {
    init.mpConfig = new kes::cConfigFile(L"");
    init.mpInventory = new cInventory(&init);
    init.mpNotebook = new cNotebook(&init);
    init.mpNumericalPanel = new cNumericalPanel(&init);
    init.mpDeathMenu = new cDeathMenu(&init);
    init.mpMusicHandler = new cGameMusicHandler(&init);
    init.mpPlayerHands = new cPlayerHands(&init);
    init.mpPlayer = new cPlayer(&init);
    init.mpPlayer->OnWorldLoad();
    kes::cMath::Randomize(1234);
  }
  ~cPlayerRig() {
    init.mpPlayer->OnWorldExit();
    Delete(init.mpPlayer);
    Delete(init.mpPlayerHands);
    Delete(init.mpMusicHandler);
    Delete(init.mpDeathMenu);
    Delete(init.mpNumericalPanel);
    Delete(init.mpNotebook);
    Delete(init.mpInventory);
    Delete(init.mpConfig);
  }
  /// Deletes a module as its own class (the updateables have no virtual destructor).
  template <class T>
  static void Delete(T*& apModule) {
    std::unique_ptr<T> pOwned(apModule);
    apModule = nullptr;
  }

  cPlayer* Player() { return init.mpPlayer; }
  kes::cCamera3D* Camera() { return init.mpPlayer->GetCamera(); }
  kes::iCharacterBody* Body() { return init.mpPlayer->GetCharacterBody(); }
  kes::cRendererPostEffects* PostEffects() { return mpGame->GetGraphics()->GetRendererPostEffects(); }
  kes::cSoundHandler* Sounds() { return mpGame->GetSound()->GetSoundHandler(); }
  /// Interface sounds of that name now playing.
  int GuiSounds(const std::string& asName) {
    int lCount = 0;
    for (const kes::cSoundEntry& entry : *Sounds()->GetGuiEntryList())
      if (entry.msName == asName) ++lCount;
    return lCount;
  }
  /// An enemy of the map at avPos, deleted with the rig's entities.
  cTestEnemy* AddEnemy(const kes::tString& asName, const kes::cVector3f& avPos) {
    auto* pEnemy = new cTestEnemy(&init, asName, avPos);
    init.mpMapHandler->AddGameEntity(pEnemy);
    init.mpMapHandler->AddGameEnemy(pEnemy);
    mvEntities.push_back(pEnemy);
    return pEnemy;
  }
  void StopSounds() {
    Sounds()->StopAll(kes::eSoundDest_Gui | kes::eSoundDest_World);
    Sounds()->Update(kStep);
  }
};

}  // namespace helperrig
