#pragma once
// What the scenario play tests share: a digest of the whole game state that a save must keep,
// the ways a player acts in them: standing before a thing and clicking it, holding the button down,
// clicking the death menu's and the main menu's buttons, pointing at a screen GUI's widgets and
// typing, and a second run of the program in the home folder of the first.
#include <doctest/doctest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "DeathMenu.h"
#include "GameEntity.h"
#include "GameLamp.h"
#include "Init.h"
#include "Inventory.h"
#include "InventoryItem.h"
#include "MainMenu.h"
#include "MainMenuWidgets.h"
#include "MapHandler.h"
#include "Notebook.h"
#include "PhaseRig.h"
#include "PlayRig.h"
#include "Player.h"
#include "PlayerState_Grab.h"
#include "game/Game.h"
#include "graphics/Graphics.h"
#include "graphics/LowLevelGraphics.h"
#include "gui/Widget.h"
#include "physics/CharacterBody.h"
#include "physics/PhysicsBody.h"
#include "physics/PhysicsJoint.h"
#include "scene/Camera3D.h"
#include "sound/MusicHandler.h"
#include "sound/Sound.h"

namespace scenariorig {

/// A number to two decimals; a negative zero, or a negative number that rounds to zero, reads
/// as zero, so that a body at rest reads the same however it came to rest.
inline std::string Num(float afX) {
  char vBuf[48];
  std::snprintf(vBuf, sizeof(vBuf), "%.2f", static_cast<double>(afX));
  std::string s = vBuf;
  if (s[0] == '-' && s.find_first_not_of("-0.") == std::string::npos) s.erase(0, 1);
  return s;
}

/// Centimetres: what a load puts back exactly, what the physics may round differently.
inline std::string Fmt(const kes::cVector3f& avX) { return "(" + Num(avX.x) + " " + Num(avX.y) + " " + Num(avX.z) + ")"; }

/// Below this height a body has left the map.
constexpr float kFallenBelow = -50;

/// The state a save must keep, one line per thing. A load lets go of what the player holds:
/// the saves keep the held body's place, motion and whole mass, not the hold, so a hold state
/// reads as the normal state and a held body with the mass it has when let go.
inline std::string Digest(cInit* apInit) {
  std::string s;
  cMapHandler* pMap = apInit->mpMapHandler;
  cPlayer* pPlayer = apInit->mpPlayer;
  const bool bHolding = pPlayer->GetState() == ePlayerState_Grab;
  kes::iPhysicsBody* pHeld = bHolding && !pPlayer->mbUseNormalMass ? pPlayer->GetHeldBody() : nullptr;
  s += "map " + pMap->GetCurrentMapName() + " " + kes::cString::To8Char(pMap->GetMapGameName()) + "\n";
  for (tGameEntityIterator it = pMap->GetGameEntityIterator(); it.HasNext();) {
    iGameEntity* pEntity = it.Next();
    s += "entity " + pEntity->GetName() + " active " + std::to_string(pEntity->IsActive()) + " health " +
         std::to_string(static_cast<int>(pEntity->GetHealth()));
    if (pEntity->GetName() == "Crate1") s += " pushed " + std::to_string(pEntity->GetVar("pushed"));
    if (auto* pLamp = dynamic_cast<cGameLamp*>(pEntity)) s += " lit " + std::to_string(pLamp->IsLit());
    for (kes::iPhysicsBody* pBody : pEntity->GetBodies()) {
      const float fMass = pBody->GetMass() * (pBody == pHeld ? cPlayerState_Grab::mfMassDiv : 1.0f);
      // A body that has fallen through the map falls on for ever: where it is says nothing.
      if (pBody->GetWorldPosition().y < kFallenBelow) {
        s += "\n  body " + pBody->GetName() + " fallen out of the map mass " + Num(fMass);
        continue;
      }
      s += "\n  body " + pBody->GetName() + " at " + Fmt(pBody->GetWorldPosition()) + " v " +
           Fmt(pBody->GetLinearVelocity()) + " w " + Fmt(pBody->GetAngularVelocity()) + " mass " + Num(fMass);
    }
    for (kes::iPhysicsJoint* pJoint : pEntity->GetJoints()) {
      if (pJoint == nullptr) continue;
      // Degrees to one decimal of a degree tell a door ajar from one shut or open.
      s += "\n  joint " + pJoint->GetName() + " angle " + Num(kes::cMath::ToDeg(pJoint->GetAngle()));
    }
    s += "\n";
  }
  s += "player health " + std::to_string(static_cast<int>(pPlayer->GetHealth())) + " state " +
       std::to_string(bHolding ? ePlayerState_Normal : pPlayer->GetState()) + " move " +
       std::to_string(pPlayer->GetMoveState()) + " at " + Fmt(pPlayer->GetCharacterBody()->GetPosition()) + "\n";
  for (auto& entry : apInit->mpInventory->GetItems())
    s += "item " + entry.first + " x" + std::to_string(entry.second->GetCount()) + "\n";
  for (cNotebook_Note* pNote : apInit->mpNotebook->GetNotes()) s += "note " + kes::cString::To8Char(pNote->msName) + "\n";
  for (cGameTimer* pTimer : pMap->GetTimerList()) {
    char vBuf[160];
    std::snprintf(vBuf, sizeof(vBuf), "timer %s %s global %d left %.0f\n", pTimer->msName.c_str(),
                  pTimer->msCallback.c_str(), pTimer->mbGlobal, pTimer->mfTime);
    s += vBuf;
  }
  s += "music " + apInit->mpGame->GetSound()->GetMusicHandler()->GetCurrentSongName() + "\n";
  return s;
}

/// The yaw and pitch (radians) of a view from avEye towards avTarget.
inline kes::cVector2f ViewAngles(const kes::cVector3f& avEye, const kes::cVector3f& avTarget) {
  const kes::cVector3f vDir = avTarget - avEye;
  const float fFlat = std::sqrt(vDir.x * vDir.x + vDir.z * vDir.z);
  return kes::cVector2f(std::atan2(-vDir.x, -vDir.z), std::atan2(vDir.y, fFlat));
}

/// The phase driver with the ways a player acts in a scenario. The player moves as the game
/// moves him.
class cScenarioDriver : public phaserig::cPhaseDriver {
 public:
  cScenarioDriver(const char* asName, cInit* apInit, double afTimeOut) : cPhaseDriver(asName, apInit, afTimeOut) {}

 protected:
  /// The player stands with his feet at avFeet and looks at avTarget.
  void StandFacing(const kes::cVector3f& avFeet, const kes::cVector3f& avTarget) {
    kes::iCharacterBody* pBody = mpInit->mpPlayer->GetCharacterBody();
    pBody->SetFeetPosition(avFeet);
    pBody->SetPosition(pBody->GetPosition());
    kes::cCamera3D* pCamera = mpInit->mpPlayer->GetCamera();
    const kes::cVector2f vAngles = ViewAngles(pCamera ? pCamera->GetPosition() : pBody->GetPosition(), avTarget);
    pBody->SetYaw(vAngles.x);
    pBody->SetPitch(vAngles.y);
    if (pCamera) {
      pCamera->SetYaw(vAngles.x);
      pCamera->SetPitch(vAngles.y);
    }
  }
  /// The left button pressed and held until Release.
  void Press() { playrig::PushMouseButton(SDL_BUTTON_LEFT, true); }
  void Release() { playrig::PushMouseButton(SDL_BUTTON_LEFT, false); }

  /// The pointer moved, as the window system moves it, onto the middle of a widget of a screen GUI
  /// (laid out in virtual-screen units). A click on it should come in a later step: the GUI
  /// takes the press before the step's pointer position.
  void PointAt(kes::iWidget* apWidget) {
    kes::iLowLevelGraphics* pLow = mpInit->mpGame->GetGraphics()->GetLowLevel();
    const kes::cVector2f vScale(pLow->GetScreenSize().x / pLow->GetVirtualSize().x,
                                pLow->GetScreenSize().y / pLow->GetVirtualSize().y);
    const kes::cVector3f& vPos = apWidget->GetGlobalPosition();
    SDL_Event event;
    SDL_zero(event);
    event.type = SDL_MOUSEMOTION;
    event.motion.x = static_cast<Sint32>((vPos.x + apWidget->GetSize().x / 2) * vScale.x);
    event.motion.y = static_cast<Sint32>((vPos.y + apWidget->GetSize().y / 2) * vScale.y);
    SDL_PushEvent(&event);
  }
  /// A character key (a letter or digit, a capital with Shift) pressed as the window system
  /// sends it, with the text it types; KeyUp lets it go.
  static void KeyDown(char acChar) {
    const bool bCapital = acChar >= 'A' && acChar <= 'Z';
    const char cKey = bCapital ? static_cast<char>(acChar - 'A' + 'a') : acChar;
    playrig::PushKey(SDL_GetScancodeFromKey(cKey), cKey, true, bCapital ? KMOD_LSHIFT : KMOD_NONE);
    SDL_Event event;
    SDL_zero(event);
    event.type = SDL_TEXTINPUT;
    event.text.text[0] = acChar;
    SDL_PushEvent(&event);
  }
  static void KeyUp(char acChar) {
    const char cKey = acChar >= 'A' && acChar <= 'Z' ? static_cast<char>(acChar - 'A' + 'a') : acChar;
    playrig::PushKey(SDL_GetScancodeFromKey(cKey), cKey, false);
  }

  /// The death menu's button of kind T clicked where it is, as the button handler passes a click:
  /// the pointer moved onto it, then pressed and let go. False when the menu has no such button.
  template <class T>
  bool ClickDeathMenu() {
    cDeathMenu* pMenu = mpInit->mpDeathMenu;
    for (cDeathMenuButton* pButton : pMenu->GetButtons()) {
      if (dynamic_cast<T*>(pButton) == nullptr) continue;
      const kes::cRect2f& rect = pButton->GetRect();
      pMenu->AddMousePos(kes::cVector2f(rect.x + rect.w / 2, rect.y + rect.h / 2) - pMenu->GetMousePos());
      pMenu->OnMouseDown(kes::eMButton_Left);
      pMenu->OnMouseUp(kes::eMButton_Left);
      return true;
    }
    return false;
  }
  /// The main menu's widget of the current page that leads to the page aTarget (or, with
  /// eMainMenuState_None, the first of kind T), clicked as the button handler passes a click.
  /// False when there is none.
  template <class T>
  bool ClickMainMenu(eMainMenuState aTarget = eMainMenuState_None) {
    cMainMenu* pMenu = mpInit->mpMainMenu;
    for (cMainMenuWidget* pWidget : pMenu->GetStateWidgets(pMenu->GetState())) {
      auto* pKind = dynamic_cast<T*>(pWidget);
      if (pKind == nullptr || (aTarget != eMainMenuState_None && cMainTarget::Of(pKind) != aTarget)) continue;
      const kes::cRect2f& rect = pWidget->GetRect();
      pMenu->SetMousePos(kes::cVector2f(rect.x + rect.w / 2, rect.y + rect.h / 2));
      pMenu->OnMouseDown(kes::eMButton_Left);
      pMenu->OnMouseUp(kes::eMButton_Left);
      return true;
    }
    return false;
  }

 private:
  // The page a title-page button leads to, which the button keeps to itself.
  struct cMainTarget : cMainMenuWidget_MainButton {
    static eMainMenuState Of(const cMainMenuWidget_MainButton* apButton) {
      return apButton->*(&cMainTarget::mNextState);
    }
    template <class T>
    static eMainMenuState Of(const T*) {
      return eMainMenuState_None;
    }
  };
};

/// Makes the home folder of the run being set up (the empty one HOME names while it lives) the
/// home folder asHome of an earlier run, so the program starts again in the same user folder.
inline void ShareHome(const std::string& asHome) {
  const std::string sOwn = std::getenv("HOME");
  REQUIRE(rmdir(sOwn.c_str()) == 0);
  REQUIRE(symlink(asHome.c_str(), sOwn.c_str()) == 0);
}

}  // namespace scenariorig
