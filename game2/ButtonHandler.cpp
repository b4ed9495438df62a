/*
 * Turns named input actions into calls on cButtonTargets. The constructor binds the rows of
 * gvDefaultActions, with type and value from the config where given, and OnExit writes the
 * bindings back under the same names. Once a step, Update handles quitting and screenshots and
 * then runs the mode in mState; in the game mode the first open overlay gets the input, and the
 * player only when none is open. Asking BecameTriggerd also uses up the press for that action, so
 * code that takes a click often asks for the action sharing the button too and ignores the answer.
 */
#include "ButtonHandler.h"

#include "ButtonTargets.h"
#include "DefaultActions.h"
#include "GameSettings.h"
#include "Init.h"
#include "game/Game.h"
#include "graphics/Graphics.h"
#include "graphics/LowLevelGraphics.h"
#include "graphics/Renderer3D.h"
#include "input/ActionKeyboard.h"
#include "input/ActionMouseButton.h"
#include "input/Input.h"
#include "input/Keyboard.h"
#include "input/Mouse.h"
#include "resources/Resources.h"
#include "system/ConfigFile.h"
#include "system/Log.h"
#include "system/Platform.h"

using kes::cString;
using kes::tString;

namespace {

// Interval in seconds within which a second click counts as a double click. The menus and
// the shooter are a little stricter than the game's GUI and inventory.
constexpr float kGameDoubleClick = 0.2f;
constexpr float kMenuDoubleClick = 0.15f;

// ePlayerState of the player while a message is shown: its text can be clicked away even
// though the player is inactive.
constexpr int kPlayerStateMessage = 5;

// The notebook's pages as its state machine numbers them.
constexpr int kNotebookFront = 0;
constexpr int kNotebookTaskList = 1;

// The index is the slot number handed on, so "One" stands for slot 0.
const char* const kShortcutActions[9] = {"One", "Two", "Three", "Four", "Five", "Six", "Seven", "Eight", "Nine"};

const char* const kRenderLogStart = "-------------- START RENDERING LOG ------------------------\n";
const char* const kRenderLogStop = "-------------- STOP RENDERING LOG ------------------------\n";

}  // namespace

// Takes input and graphics from the game, which must exist by now, and has the handler build its
// own targets.
cButtonHandler::cButtonHandler(cInit* apInit)
    : cButtonHandler(apInit, apInit->mpGame->GetInput(), apInit->mpGame->GetGraphics()->GetLowLevel(), nullptr) {}

cButtonHandler::cButtonHandler(cInit* apInit, kes::cInput* apInput, kes::iLowLevelGraphics* apLowLevelGraphics,
                               cButtonTargets* apTargets)
    : iUpdateable("ButtonHandler"),
      mpInit(apInit),
      mpInput(apInput),
      mpLowLevelGraphics(apLowLevelGraphics),
      mpTargets(apTargets ? apTargets : new cButtonTargets(apInit)) {
  // Update may run in this mode before OnStart has supplied the player; the game mode then does
  // nothing.
  mState = eButtonHandlerState_Game;
  mlNumOfActions = 0;

  kes::cConfigFile* pConfig = mpInit->mpConfig;
  for (int i = 0; !gvDefaultActions[i].msName.empty(); ++i) {
    const cDefaultAction& row = gvDefaultActions[i];
    const tString sDefaultValue = cString::ToString(row.mlValue);
    // An action named Jump is read from Jump_Type and Jump_Val in the Keys section; a missing
    // entry falls back to the table row.
    const tString sType = pConfig->GetString("Keys", row.msName + "_Type", row.msType);
    const tString sValue = cString::ToString(pConfig->GetInt("Keys", row.msName + "_Val", row.mlValue));

    kes::iAction* pAction = ActionFromTypeAndVal(row.msName, sType, sValue);
    if (pAction == nullptr) {
      kes::Warning("Couldn't create action from '%s' and %d\n", row.msType.c_str(), row.mlValue);
      // A damaged binding would otherwise leave the control dead for good, since the exit
      // writes back what is bound: the default keeps it usable and is what gets stored.
      pAction = ActionFromTypeAndVal(row.msName, row.msType, sDefaultValue);
    }
    if (pAction) mpInput->AddAction(pAction);
    // Counts rows, bound or not, because OnExit uses the number to walk the table by index.
    ++mlNumOfActions;
  }

  mfMouseSensitivity = ReadMouseSensitivity(pConfig);
  mbInvertMouseY = SettingBool(pConfig, "Controls", "InvertMouseY");
  mbToggleCrouch = SettingBool(pConfig, "Controls", "ToggleCrouch");
}

cButtonHandler::~cButtonHandler() = default;

//-----------------------------------------------------------------------
// Bindings

kes::iAction* cButtonHandler::ActionFromTypeAndVal(const tString& asName, const tString& asType,
                                                   const tString& asValue) {
  const int lValue = cString::ToInt(asValue.c_str(), 0, asName.c_str());
  // The type words must be the ones GetInputType returns, since OnExit stores those and the next
  // start reads them here. An unknown type gives null. The new action is not registered yet: the
  // caller passes it to AddAction.
  if (asType == "Keyboard") return new kes::cActionKeyboard(asName, mpInput, lValue);
  if (asType == "MouseButton") return new kes::cActionMouseButton(asName, mpInput, lValue);
  return nullptr;
}

// The reverse of ActionFromTypeAndVal. A null action empties both strings; an action of another
// type sets only the type and leaves *apValue as the caller had it.
void cButtonHandler::TypeAndValFromAction(kes::iAction* apAction, tString* apType, tString* apValue) {
  if (apAction == nullptr) {
    *apType = "";
    *apValue = "";
    return;
  }
  *apType = apAction->GetInputType();
  if (*apType == "Keyboard") {
    // Key and modifier bits share one number, which cActionKeyboard later gets back whole: key 97
    // with a modifier bit of 4096 is stored as 4193.
    if (auto* pKey = dynamic_cast<kes::cActionKeyboard*>(apAction))
      *apValue = cString::ToString(static_cast<int>(pKey->GetKey()) | pKey->GetModifier());
  } else if (*apType == "MouseButton") {
    if (auto* pButton = dynamic_cast<kes::cActionMouseButton*>(apAction))
      *apValue = cString::ToString(pButton->GetButton());
  }
}

// Rebinds in the input system only; the config follows at OnExit.
void cButtonHandler::SetDefaultKeys() {
  for (int i = 0; !gvDefaultActions[i].msName.empty(); ++i) {
    const cDefaultAction& row = gvDefaultActions[i];
    kes::iAction* pAction = ActionFromTypeAndVal(row.msName, row.msType, cString::ToString(row.mlValue));
    if (pAction) {
      // The old action goes before the new one of the same name comes in. The new one is made
      // first, so a row that cannot be made keeps its present binding.
      mpInput->DestroyAction(row.msName);
      mpInput->AddAction(pAction);
    } else {
      kes::Warning("Couldn't create action from '%s' and %d\n", row.msType.c_str(), row.mlValue);
    }
  }
}

// Looks up which action is bound to an input, leaving asSkipAction out of the search. The first
// match in table order wins, and an empty string means that none of the rows searched uses the
// input.
tString cButtonHandler::GetActionName(const tString& asInputName, const tString& asSkipAction) {
  for (int i = 0; !gvDefaultActions[i].msName.empty(); ++i) {
    const tString& sName = gvDefaultActions[i].msName;
    if (sName != asSkipAction) {
      kes::iAction* pAction = mpInput->GetAction(sName);
      if (pAction && pAction->GetInputName() == asInputName) return sName;
    }
    // Tested after the comparison, so the last player action is itself searched and the rows
    // behind it are not.
    if (sName == gsLastPlayerAction) break;
  }
  return "";
}

kes::tWString cButtonHandler::InputDisplayName(kes::cResources* apResources, const tString& asInputName) {
  const kes::tWString& sText = apResources->Translate("ButtonNames", asInputName);
  return sText.empty() ? cString::To16Char(asInputName) : sText;
}

void cButtonHandler::OnExit() {
  kes::cConfigFile* pConfig = mpInit->mpConfig;
  kes::Log("  Saving to config\n");
  pConfig->SetFloat("Controls", "MouseSensitivity", mfMouseSensitivity);
  pConfig->SetBool("Controls", "InvertMouseY", mbInvertMouseY);
  pConfig->SetBool("Controls", "ToggleCrouch", mbToggleCrouch);

  kes::Log("  Saving keys\n");
  // Stops at whichever limit comes first, so the index stays within the rows the constructor
  // counted.
  for (int i = 0; i < mlNumOfActions && i < kDefaultActionRows; ++i) {
    const cDefaultAction& row = gvDefaultActions[i];
    tString sType, sValue;
    TypeAndValFromAction(mpInput->GetAction(row.msName), &sType, &sValue);
    // A row without a binding (removed since the start) is stored with its default, so the
    // next start binds it again instead of failing on an empty entry.
    if (sType.empty()) {
      sType = row.msType;
      sValue = cString::ToString(row.mlValue);
    }
    pConfig->SetString("Keys", row.msName + "_Type", sType);
    pConfig->SetString("Keys", row.msName + "_Val", sValue);
  }
}

//-----------------------------------------------------------------------
// Updateable hooks

void cButtonHandler::OnStart() { mpPlayer = mpInit->mpPlayer; }

// Bindings, mode and player stay as they are across a reset.
void cButtonHandler::Reset() {}

// Ends the log that UpdateGame starts, so one press records up to the end of the next drawn scene
// and not the frames after it.
void cButtonHandler::OnPostSceneDraw() {
  if (mpTargets->GetRendererDebugFlags() & kes::eRendererDebugFlag_LogRendering) {
    kes::Log("%s", kRenderLogStop);
    mpTargets->SetRendererDebugFlags(0);
  }
}

// Gives the first free number: with 000 and 001 taken it is 002, and a gap left by a deleted
// picture is filled. Padding keeps three digits up to 999; 1000 then simply has four.
tString cButtonHandler::GetScreenshotName() {
  // In the user folder: the working folder is the game's data, which may be a checkout.
  const tString sFolder = cString::To8Char(gsUserFolder);
  tString sName = sFolder + "screenshot000.bmp";
  for (int n = 1; kes::FileExists(cString::To16Char(sName)); ++n) {
    const char* sPad = n <= 9 ? "00" : (n <= 99 ? "0" : "");
    sName = sFolder + "screenshot" + tString(sPad) + cString::ToString(n) + ".bmp";
  }
  return sName;
}

// Runs one mode per step. Quitting and screenshots come first and work in all of them.
void cButtonHandler::Update(float afTimeStep) {
  if (mpInput->BecameTriggerd("QuitGame")) mpTargets->QuitGame();
  if (mpInput->BecameTriggerd("Screenshot")) mpLowLevelGraphics->SaveScreenToBMP(GetScreenshotName());

  switch (mState) {
    case eButtonHandlerState_Game:
      // The player exists from OnStart on; a step before it has nobody to steer.
      if (mpPlayer) UpdateGame(afTimeStep);
      break;
    case eButtonHandlerState_MainMenu:
      UpdateMenu(false);
      break;
    case eButtonHandlerState_MapLoadText:
      if (mpInput->BecameTriggerd("Escape") || mpInput->BecameTriggerd("RightClick") ||
          mpInput->BecameTriggerd("LeftClick"))
        mpTargets->MapLoadTextClose();
      break;
    case eButtonHandlerState_PreMenu:
      UpdateScreen(&cButtonTargets::PreMenuButtonDown, &cButtonTargets::PreMenuMouseDown);
      break;
    case eButtonHandlerState_Credits:
      // The ending shares the credits mode, and whichever of the two is showing gets the input.
      if (mpTargets->EndingIsActive())
        UpdateScreen(&cButtonTargets::EndingButtonDown, &cButtonTargets::EndingMouseDown);
      else
        UpdateScreen(&cButtonTargets::CreditsButtonDown, &cButtonTargets::CreditsMouseDown);
      break;
    case eButtonHandlerState_DemoEndText:
      UpdateScreen(&cButtonTargets::DemoEndTextButtonDown, &cButtonTargets::DemoEndTextMouseDown);
      break;
    case eButtonHandlerState_Intro:
      if (mpInput->BecameTriggerd("Escape")) mpTargets->IntroStoryExit();
      break;
    case eButtonHandlerState_Shooter:
      UpdateMenu(true);
      break;
    default:
      break;
  }
  // Taken after the mode has run: UpdateMenu compares the pointer with where it was a step ago,
  // and storing it earlier would make the two equal.
  mvLastAbsMouse = mpInput->GetMouse()->GetAbsPosition();
}

// For screens that move a pointer of their own by the mouse's movement; looking around is scaled
// differently, in UpdatePlayer.
kes::cVector2f cButtonHandler::MouseDelta() { return mpInput->GetMouse()->GetRelPosition() * mfMouseSensitivity; }

//-----------------------------------------------------------------------
// The game state: quick saves, the rendering log, then whoever owns the input.

void cButtonHandler::UpdateGame(float afTimeStep) {
  // Quick saves and loads are looked at before the overlays, so QuickSaveAllowed alone decides
  // whether they work with one open.
  if (mpTargets->QuickSaveAllowed()) {
    if (mpInput->BecameTriggerd("SaveGame")) mpTargets->AutoSave();
    if (mpInput->BecameTriggerd("LoadGame")) mpTargets->AutoLoad();
  }
  // An open screen GUI takes the keys first: an L typed into its text box is a letter there.
  if (!mpTargets->HasOpenScreenGui() && mpInput->BecameTriggerd("PrintLog")) {
    kes::Log("%s", kRenderLogStart);
    mpTargets->SetRendererDebugFlags(kes::eRendererDebugFlag_LogRendering);
  }

  // The first overlay that is open takes the input; only without any does the player.
  bool bPlayerHasInput = false;
  // The order is the priority: an open screen GUI keeps the input even from the death menu, and a
  // dead player without that menu has only Escape left.
  if (mpTargets->HasOpenScreenGui()) {
    UpdateGameGui();
  } else if (mpTargets->DeathMenuIsActive()) {
    UpdateDeathMenu();
  } else if (mpTargets->PlayerIsDead()) {
    if (mpInput->BecameTriggerd("Escape")) mpTargets->MainMenuOpen();
  } else if (mpTargets->NumericalPanelIsActive()) {
    UpdateNumericalPanel();
  } else if (mpTargets->NotebookIsActive()) {
    UpdateNotebook();
  } else if (mpTargets->InventoryIsActive()) {
    UpdateInventory();
  } else {
    UpdatePlayer(afTimeStep);
    bPlayerHasInput = true;
  }

  // Never leave the jump held while an overlay owns the input.
  if (!bPlayerHasInput || !mpInput->IsTriggerd("Jump")) mpTargets->PlayerSetJumpButtonDown(false);
}

void cButtonHandler::UpdateGameGui() {
  // The screen that used a press marks the action sharing its button, so the press does not
  // start an interaction once the game has the input again.
  if (mpInput->BecameTriggerd("RightClick")) {
    mpTargets->GuiMouseDown(kes::eGuiMouseButton_Right);
    mpInput->BecameTriggerd("Examine");
  }
  if (mpInput->WasTriggerd("RightClick")) mpTargets->GuiMouseUp(kes::eGuiMouseButton_Right);
  if (mpInput->DoubleTriggerd("RightClick", kGameDoubleClick))
    mpTargets->GuiMouseDoubleClick(kes::eGuiMouseButton_Right);

  if (mpInput->BecameTriggerd("LeftClick")) {
    mpTargets->GuiMouseDown(kes::eGuiMouseButton_Left);
    mpInput->BecameTriggerd("Interact");
  }
  if (mpInput->WasTriggerd("LeftClick")) mpTargets->GuiMouseUp(kes::eGuiMouseButton_Left);
  if (mpInput->DoubleTriggerd("LeftClick", kGameDoubleClick)) mpTargets->GuiMouseDoubleClick(kes::eGuiMouseButton_Left);

  // The GUI gets the pointer as it is: its widgets are laid out in virtual-screen units.
  kes::iMouse* pMouse = mpInput->GetMouse();
  const kes::cVector2f vAbs = pMouse->GetAbsPosition();
  mpTargets->GuiMousePos(vAbs, pMouse->GetRelPosition());

  // Empties the keyboard's queue, so several keys typed within one step all arrive; the loop can
  // end because GetKey takes a press out.
  kes::iKeyboard* pKeyboard = mpInput->GetKeyboard();
  while (pKeyboard->KeyIsPressed()) mpTargets->GuiKeyPress(pKeyboard->GetKey());

  if (mpInput->BecameTriggerd("Escape")) {
    // Escape moves a radio message on instead of closing the screen.
    if (mpTargets->RadioIsActive())
      mpTargets->RadioNextMessage();
    else
      mpTargets->CloseScreenGui();
  }
}

void cButtonHandler::UpdateDeathMenu() {
  if (mpInput->BecameTriggerd("Escape")) {
    mpTargets->ResetUpdateables();
    mpTargets->MainMenuOpen();
  }
  if (mpInput->BecameTriggerd("RightClick")) {
    mpTargets->DeathMenuMouseDown(kes::eMButton_Right);
    mpInput->BecameTriggerd("Examine");
  }
  if (mpInput->BecameTriggerd("LeftClick")) {
    mpTargets->DeathMenuMouseDown(kes::eMButton_Left);
    mpInput->BecameTriggerd("Interact");
  }
  if (mpInput->WasTriggerd("LeftClick")) mpTargets->DeathMenuMouseUp(kes::eMButton_Left);
  mpTargets->DeathMenuMousePos(MouseDelta());
}

void cButtonHandler::UpdateNumericalPanel() {
  if (mpInput->BecameTriggerd("Inventory") || mpInput->BecameTriggerd("Escape")) mpTargets->NumericalPanelExit();
  if (mpInput->BecameTriggerd("RightClick")) mpTargets->NumericalPanelExit();
  if (mpInput->BecameTriggerd("LeftClick")) {
    mpTargets->NumericalPanelMouseDown(kes::eMButton_Left);
    mpInput->BecameTriggerd("Interact");
  }
  if (mpInput->WasTriggerd("LeftClick")) mpTargets->NumericalPanelMouseUp(kes::eMButton_Left);
  mpTargets->NumericalPanelMousePos(MouseDelta());
}

void cButtonHandler::UpdateNotebook() {
  if (mpInput->BecameTriggerd("Inventory") || mpInput->BecameTriggerd("Escape")) mpTargets->NotebookExit();
  if (mpInput->BecameTriggerd("LeftClick")) {
    mpTargets->NotebookMouseDown(kes::eMButton_Left);
    mpInput->BecameTriggerd("Interact");
  }
  if (mpInput->BecameTriggerd("NoteBook")) mpTargets->NotebookExit();
  if (mpInput->BecameTriggerd("PersonalNotes")) {
    // The personal notes are the task list: a second press closes the notebook.
    if (mpTargets->NotebookPage() == kNotebookTaskList) {
      // Puts the front page back before closing, so the task list is not the page left behind.
      mpTargets->NotebookChangePage(kNotebookFront);
      mpTargets->NotebookExit();
    } else {
      mpTargets->NotebookChangePage(kNotebookTaskList);
    }
  }
  mpTargets->NotebookMousePos(MouseDelta());
}

void cButtonHandler::UpdateInventory() {
  if (mpInput->BecameTriggerd("Inventory") || mpInput->BecameTriggerd("Escape")) mpTargets->InventoryDown();
  if (mpInput->BecameTriggerd("LeftClick")) {
    mpTargets->InventoryMouseDown(kes::eMButton_Left);
    mpInput->BecameTriggerd("Interact");
  }
  if (mpInput->DoubleTriggerd("LeftClick", kGameDoubleClick)) mpTargets->InventoryDoubleClick(kes::eMButton_Left);
  if (mpInput->WasTriggerd("LeftClick")) mpTargets->InventoryMouseUp(kes::eMButton_Left);
  if (mpInput->BecameTriggerd("RightClick")) {
    mpTargets->InventoryMouseDown(kes::eMButton_Right);
    mpInput->BecameTriggerd("Examine");
  }
  if (mpInput->WasTriggerd("RightClick")) mpTargets->InventoryMouseUp(kes::eMButton_Right);
  // The same keys reach the inventory here and the player in UpdatePlayer; the fourth key sends 3.
  for (int i = 0; i < 9; ++i)
    if (mpInput->BecameTriggerd(kShortcutActions[i])) mpTargets->InventoryShortcut(i);
  mpTargets->InventoryMousePos(MouseDelta());
}

// Has three levels: Escape opens the main menu in any case, an active player gets everything, and
// an inactive one with a message showing gets only interact, examine, holster and rotate.
void cButtonHandler::UpdatePlayer(float afTimeStep) {
  if (mpInput->BecameTriggerd("Escape")) mpTargets->MainMenuOpen();

  // Asked once, so the rest of the step follows the state at its start even when a call below,
  // such as opening the inventory, changes it.
  const bool bActive = mpTargets->PlayerIsActive();
  if (bActive) {
    if (mpInput->BecameTriggerd("Inventory")) mpTargets->PlayerStartInventory();
    if (mpInput->BecameTriggerd("NoteBook")) mpTargets->NotebookOpen();
    if (mpInput->BecameTriggerd("PersonalNotes")) {
      mpTargets->NotebookOpen();
      mpTargets->NotebookChangePage(kNotebookTaskList);
    }
    if (mpInput->BecameTriggerd("Flashlight")) mpTargets->PlayerStartFlashLight();
    if (mpInput->BecameTriggerd("GlowStick")) mpTargets->PlayerStartGlowStick();

    // Movement is passed on every step, standing still included.
    float fForward = 0;
    // Forward wins when both keys are held, and so does left below; opposite keys do not cancel
    // out.
    if (mpInput->IsTriggerd("Forward"))
      fForward = 1;
    else if (mpInput->IsTriggerd("Backward"))
      fForward = -1;
    mpTargets->PlayerMoveForwards(fForward, afTimeStep);

    float fSideways = 0;
    if (mpInput->IsTriggerd("Left"))
      fSideways = -1;
    else if (mpInput->IsTriggerd("Right"))
      fSideways = 1;
    mpTargets->PlayerMoveSideways(fSideways, afTimeStep);

    // Unlike walking, leaning is passed on only while a key is held.
    if (mpInput->IsTriggerd("LeanLeft"))
      mpTargets->PlayerLean(-1, afTimeStep);
    else if (mpInput->IsTriggerd("LeanRight"))
      mpTargets->PlayerLean(1, afTimeStep);

    // The press starts the jump and the held key is reported each step; UpdateGame takes the
    // report back once the key is up or an overlay has the input.
    if (mpInput->BecameTriggerd("Jump")) mpTargets->PlayerJump();
    if (mpInput->IsTriggerd("Jump")) mpTargets->PlayerSetJumpButtonDown(true);

    if (mpInput->BecameTriggerd("Run")) mpTargets->PlayerStartRun();
    if (mpInput->WasTriggerd("Run")) mpTargets->PlayerStopRun();

    if (mpInput->BecameTriggerd("Crouch")) mpTargets->PlayerStartCrouch();
    // When toggling, only the release is reported. When holding, the key's state counts: a key let
    // go while an overlay had the input still ends the crouch on the next step with an active
    // player.
    if (mbToggleCrouch) {
      if (mpInput->WasTriggerd("Crouch")) mpTargets->PlayerStopCrouch();
    } else if (!mpInput->IsTriggerd("Crouch")) {
      mpTargets->PlayerStopCrouch();
    }

    if (mpInput->BecameTriggerd("InteractMode")) mpTargets->PlayerStartInteractMode();

    // Look: the movement as a fraction of the virtual screen, so the feel does not depend on
    // the window's size.
    const kes::cVector2f vRel = mpInput->GetMouse()->GetRelPosition();
    const kes::cVector2f vSize = mpLowLevelGraphics->GetVirtualSize();
    // A movement of 40 across a virtual width of 800 is 0.05; a sensitivity of 2 makes it 0.1.
    mpTargets->PlayerAddYaw(vRel.x / vSize.x * mfMouseSensitivity);
    mpTargets->PlayerAddPitch(vRel.y / vSize.y * mfMouseSensitivity);
  }

  if (!bActive && mpTargets->PlayerState() != kPlayerStateMessage) return;

  if (mpInput->BecameTriggerd("Interact")) {
    mpTargets->PlayerStartInteract();
    // Uses up the click as well, so a screen opened by this interaction does not take the same
    // press as a click of its own.
    mpInput->BecameTriggerd("LeftClick");
  }
  if (mpInput->WasTriggerd("Interact")) mpTargets->PlayerStopInteract();
  if (mpInput->BecameTriggerd("Examine")) mpTargets->PlayerStartExamine();
  if (mpInput->WasTriggerd("Examine")) mpTargets->PlayerStopExamine();
  if (mpInput->BecameTriggerd("Holster")) mpTargets->PlayerStartHolster();
  if (mpInput->BecameTriggerd("Rotate")) mpTargets->PlayerStartRotate();
  if (mpInput->WasTriggerd("Rotate")) mpTargets->PlayerStopRotate();

  // Shortcuts need an active player again; a message being shown is not enough.
  if (!bActive) return;
  for (int i = 0; i < 9; ++i)
    if (mpInput->BecameTriggerd(kShortcutActions[i])) mpTargets->PlayerStartInventoryShortCut(i);
}

//-----------------------------------------------------------------------
// The full-screen modes

void cButtonHandler::UpdateMenu(bool abShooter) {
  cButtonTargets* pT = mpTargets.get();
  if (mpInput->BecameTriggerd("Escape")) abShooter ? pT->ShooterExit() : pT->MainMenuExit();

  // Member pointers let the main menu and the shooter share one sequence of press, release and
  // double click.
  auto Down = abShooter ? &cButtonTargets::ShooterMouseDown : &cButtonTargets::MainMenuMouseDown;
  auto Up = abShooter ? &cButtonTargets::ShooterMouseUp : &cButtonTargets::MainMenuMouseUp;
  auto Double = abShooter ? &cButtonTargets::ShooterDoubleClick : &cButtonTargets::MainMenuDoubleClick;

  if (mpInput->BecameTriggerd("RightClick")) {
    (pT->*Down)(kes::eMButton_Right);
    mpInput->BecameTriggerd("Examine");
  }
  if (mpInput->WasTriggerd("RightClick")) (pT->*Up)(kes::eMButton_Right);
  if (mpInput->DoubleTriggerd("RightClick", kMenuDoubleClick)) (pT->*Double)(kes::eMButton_Right);

  if (mpInput->BecameTriggerd("LeftClick")) {
    (pT->*Down)(kes::eMButton_Left);
    mpInput->BecameTriggerd("Interact");
  }
  if (mpInput->WasTriggerd("LeftClick")) (pT->*Up)(kes::eMButton_Left);
  if (mpInput->DoubleTriggerd("LeftClick", kMenuDoubleClick)) (pT->*Double)(kes::eMButton_Left);

  const kes::cVector2f vDelta = MouseDelta();
  if (abShooter) {
    pT->ShooterMousePos(vDelta);
  } else if (!mpInit->mbFullScreen) {
    // In a window the menu lets the system pointer go free, and it moves at the desktop's
    // speed: the drawn pointer stays on it, or the two drift apart and clicks miss what the
    // drawn one shows.
    const kes::cVector2f vAbs = mpInput->GetMouse()->GetAbsPosition();
    // While the system pointer rests, the drawn one is left where it is. The scaled movement in
    // vDelta is not used here.
    if (vAbs != mvLastAbsMouse) pT->MainMenuSetMousePos(vAbs);
  } else {
    pT->MainMenuMousePos(vDelta);
  }
}

// For screens that need no more than a way out and clicks: the caller names two handlers, Escape
// goes to the first and both mouse buttons to the second.
void cButtonHandler::UpdateScreen(void (cButtonTargets::*apButtonDown)(),
                                  void (cButtonTargets::*apMouseDown)(kes::eMButton)) {
  cButtonTargets* pT = mpTargets.get();
  if (mpInput->BecameTriggerd("Escape")) (pT->*apButtonDown)();
  if (mpInput->BecameTriggerd("LeftClick")) (pT->*apMouseDown)(kes::eMButton_Left);
  if (mpInput->BecameTriggerd("RightClick")) (pT->*apMouseDown)(kes::eMButton_Right);
}
