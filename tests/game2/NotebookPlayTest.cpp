// The notebook, the keypad, a screen GUI and the radio in the whole game, headless: a new game is
// started from the main menu and the player, in the items room, steps before the safe's door and
// is given the task of finding its code, picks up a note that opens the notebook on its text,
// types a wrong and then the right code on the keypad that opens the safe's door, uses the
// terminal, whose GUI opens, and leaves it with Escape, and switches on the radio set and hears
// its message out with its subtitle. Shots show the notebook, the keypad and the GUI. The map
// script does all of it from its areas and callbacks.
#include <doctest/doctest.h>

#include <cmath>
#include <deque>
#include <string>

#include "GameGuiHandler.h"
#include "PhaseRig.h"
#include "Notebook.h"
#include "NumericalPanel.h"
#include "RadioHandler.h"
#include "physics/PhysicsJoint.h"
#include "physics/PhysicsWorld.h"
#include "resources/Resources.h"
#include "scene/Scene.h"
#include "scene/World3D.h"
#include "sound/Sound.h"
#include "sound/SoundChannel.h"
#include "sound/SoundHandler.h"

namespace {

// Between the item row on the floor (z 5.5) and the doors, facing the row.
const kes::cVector3f kItemsView(120, 0, 7.5f);
// Before the safe's door, in the area that gives the task.
const kes::cVector3f kBeforeSafe(124.6f, 0.05f, 11.0f);

class cNotebookDriver : public phaserig::cPhaseDriver {
 public:
  explicit cNotebookDriver(cInit* apInit) : cPhaseDriver("NotebookPlayDriver", apInit, 30.0) {
    HoldAt(kItemsView, 0, -0.5f);
  }

  bool mbTaskListed = false;
  bool mbNoteShown = false;
  bool mbNotebookClosed = false;
  bool mbWrongCodeClosed = false;
  bool mbPanelOpen = false;
  float mfCodeDoorAngle = 0;
  bool mbGuiOpen = false;
  bool mbGuiClosedByEscape = false;
  bool mbRadioShown = false;
  bool mbRadioHeard = false;
  bool mbRadioEnded = false;

 private:
  kes::tWString Translate(const char* asCat, const char* asEntry) {
    return mpInit->mpGame->GetResources()->Translate(asCat, asEntry);
  }

  /// The map script opens the panel, with its code, when the keypad is used.
  void OpenKeypad(std::deque<int> alstKeys) {
    Interact("ItemsKeypad");
    TypeOnKeypad(std::move(alstKeys));
  }

  bool RunPhase(int alPhase) override {
    cNotebook* pNotebook = mpInit->mpNotebook;
    switch (alPhase) {
      case 0:  // a step before the safe's door
        LetGo();
        mpInit->mpPlayer->GetCharacterBody()->SetFeetPosition(kBeforeSafe);
        return true;
      case 1:  // the script gives the task; the player goes back to the note
        if (pNotebook->GetTasks().empty()) return false;
        HoldAt(kItemsView, 0, -0.5f);
        Wait(1.0);  // the note settles on the floor
        return true;
      case 2:
        mbTaskListed = pNotebook->GetTasks().size() == 1 && pNotebook->GetTasks().front()->msName == "FindCode";
        Interact("ItemsNoteCellar");
        Shot("notebook", 1.0);
        return true;
      case 3:
        mbNoteShown = pNotebook->IsActive() && pNotebook->GetCurrentPage() == cNotebook::kPageNote &&
                      pNotebook->mpSelectedNote &&
                      pNotebook->mpSelectedNote->msText.find(L"4711") != kes::tWString::npos;
        pNotebook->SetActive(false);
        Wait(1.0);
        return true;
      case 4:
        mbNotebookClosed = !pNotebook->IsActive();
        OpenKeypad({1, 2, 3, 4});
        Shot("panel", 1.0);
        return true;
      case 5:
        if (KeypadKeysLeft() == 4 && !KeypadButtonDown()) mbPanelOpen = mpInit->mpNumericalPanel->IsActive();
        if (!TypeKeys()) return false;
        Wait(0.5);
        return true;
      case 6:
        mbWrongCodeClosed = !mpInit->mpNumericalPanel->IsActive();
        OpenKeypad({4, 7, 1, 1});
        Wait(0.5);
        return true;
      case 7:
        if (!TypeKeys()) return false;
        Wait(2.0);
        return true;
      case 8: {
        kes::iPhysicsJoint* pHinge =
            mpInit->mpGame->GetScene()->GetWorld3D()->GetPhysicsWorld()->GetJoint("ItemsCodeDoor_Hinge");
        mfCodeDoorAngle = pHinge ? std::fabs(pHinge->GetAngle()) : 0;
        Interact("ItemsTerminal");
        Shot("gui", 1.0);
        return true;
      }
      case 9:
        mbGuiOpen = mpInit->mpGameGuiHandler->HasOpenScreenGui();
        playrig::PushKey(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, true);
        return true;
      case 10:
        playrig::PushKey(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, false);
        Wait(0.5);
        return true;
      case 11:
        mbGuiClosedByEscape = !mpInit->mpGameGuiHandler->HasOpenScreenGui();
        Interact("ItemsRadioSet");
        Wait(0.5);
        return true;
      case 12: {
        cRadioHandler* pRadio = mpInit->mpRadioHandler;
        mbRadioShown = pRadio->IsShowingText() && pRadio->GetCurrentText() == Translate("Radio", "Warehouse01");
        const cRadioMessage* pMessage = pRadio->GetCurrentMessage();
        kes::cSoundHandler* pSounds = mpInit->mpGame->GetSound()->GetSoundHandler();
        kes::iSoundChannel* pVoice = pMessage ? pMessage->mChannel.Get(pSounds) : nullptr;
        mbRadioHeard = pVoice && pVoice->IsPlaying();
        return true;
      }
      case 13:  // the message plays to its end
        if (mpInit->mpRadioHandler->IsActive()) return false;
        mbRadioEnded = true;
        Finish();
        return true;
      default:
        return false;
    }
  }
};

}  // namespace

TEST_CASE("the player reads a note, types codes on the keypad, uses a screen GUI and hears the radio") {
  playrig::cPlayRun run("notebookplay_home");
  cNotebookDriver driver(run.Root());
  const std::string sLog = phaserig::PlayChecked(run, driver);

  CHECK(driver.mbTaskListed);
  CHECK(driver.mbNoteShown);
  CHECK(driver.mbNotebookClosed);
  CHECK(driver.mbPanelOpen);
  CHECK(driver.mbWrongCodeClosed);
  CHECK(sLog.find("Keypad 'ItemsKeypad': wrong code") != std::string::npos);
  CHECK(sLog.find("Keypad 'ItemsKeypad': right code") != std::string::npos);
  CHECK(driver.mfCodeDoorAngle > 0.8f);
  CHECK(driver.mbGuiOpen);
  CHECK(driver.mbGuiClosedByEscape);
  CHECK(driver.mbRadioShown);
  CHECK(driver.mbRadioHeard);
  CHECK(driver.mbRadioEnded);
  CHECK(sLog.find("Radio message ended") != std::string::npos);

  phaserig::CheckShots(driver.mShots, "notebookplay", {"notebook", "panel", "gui"});
}
