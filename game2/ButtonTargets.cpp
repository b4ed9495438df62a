/*
 * Passes the button handler's decisions on to the modules that carry them out, nearly all as
 * one-line forwards that keep no state of their own. Each call looks its module up through mpInit
 * at that moment, so modules may be created after this object, but must exist by the time a call
 * reaches them. Only the save calls add logic: they check the outcome of a quick save or load and
 * pass a failure to TellPlayer, which picks a way of showing it that suits a living or a dead
 * player. Being virtual, the forwards can be replaced one by one.
 */
#include "ButtonTargets.h"

#include "Credits.h"
#include "DeathMenu.h"
#include "DemoEndText.h"
#include "Ending.h"
#include "GameGuiHandler.h"
#include "GameMessageHandler.h"
#include "Init.h"
#include "IntroStory.h"
#include "Inventory.h"
#include "MainMenu.h"
#include "MapLoadText.h"
#include "Notebook.h"
#include "NumericalPanel.h"
#include "Player.h"
#include "PreMenu.h"
#include "RadioHandler.h"
#include "SaveHandler.h"
#include "Shooter.h"
#include "ai/StateMachine.h"
#include "game/Game.h"
#include "game/Updater.h"
#include "graphics/Graphics.h"
#include "graphics/Renderer3D.h"
#include "gui/Gui.h"

namespace {
/// Seconds a refused save's line stays over the death page.
constexpr float kDeadMessageTime = 3;
}  // namespace

void cButtonTargets::QuitGame() { mpInit->mpGame->Exit(); }
void cButtonTargets::ResetUpdateables() { mpInit->mpGame->GetUpdater()->Reset(); }
// The flag word passes through whole in both directions, with no masking here. A caller that wants
// to switch one flag reads the word, changes its bit and writes the result back.
int cButtonTargets::GetRendererDebugFlags() { return mpInit->mpGame->GetGraphics()->GetRenderer3D()->GetDebugFlags(); }
void cButtonTargets::SetRendererDebugFlags(int alFlags) {
  mpInit->mpGame->GetGraphics()->GetRenderer3D()->SetDebugFlags(alFlags);
}
// Both vectors go on unchanged. The mouse sensitivity is not applied here, in keeping with its
// rule of leaving the GUI's movement alone.
void cButtonTargets::GuiMousePos(const kes::cVector2f& avAbs, const kes::cVector2f& avRel) {
  mpInit->mpGame->GetGui()->SendMousePos(avAbs, avRel);
}
// The engine's GUI has its own button type, eGuiMouseButton, while the game's screens below take
// kes::eMButton. The caller converts between them before it gets here.
void cButtonTargets::GuiMouseDown(kes::eGuiMouseButton aButton) {
  mpInit->mpGame->GetGui()->SendMouseClickDown(aButton);
}
void cButtonTargets::GuiMouseUp(kes::eGuiMouseButton aButton) { mpInit->mpGame->GetGui()->SendMouseClickUp(aButton); }
void cButtonTargets::GuiMouseDoubleClick(kes::eGuiMouseButton aButton) {
  mpInit->mpGame->GetGui()->SendMouseDoubleClick(aButton);
}
void cButtonTargets::GuiKeyPress(const kes::cKeyPress& aKey) { mpInit->mpGame->GetGui()->SendKeyPress(aKey); }

// Only reports the setting. AutoSave and AutoLoad do not consult it, so the caller has to ask
// first.
bool cButtonTargets::QuickSaveAllowed() { return mpInit->mbAllowQuickSave; }
// The quick saves live in the save folder's "auto" folder, which keeps the ten newest. A failure
// is told on screen as the save effect tells a failed automatic save; the log has its reason.
void cButtonTargets::AutoSave() {
  // The folder name must stay the same as in both calls of AutoLoad, or the load key would look
  // for its saves elsewhere. A save that succeeds shows nothing from here.
  if (!mpInit->mpSaveHandler->AutoSave(L"auto", 10)) TellPlayer("SaveFailed");
}
void cButtonTargets::AutoLoad() {
  // Without a quick save there is nothing to refuse: the key does nothing.
  if (!mpInit->mpSaveHandler->HasAutoSave(L"auto")) return;
  // The check above has already found a quick save, so false here means that one exists but could
  // not be loaded, which is worth telling the player.
  if (!mpInit->mpSaveHandler->AutoLoad(L"auto")) TellPlayer("LoadFailed");
}
// Looks the entry up once, then takes one of two routes: a timed subtitle for a dead player, a
// game message otherwise. Health of 0 or less counts as dead even while PlayerIsDead still says
// no. The player pointer is tested before its health is read, so this also works before a player
// exists.
void cButtonTargets::TellPlayer(const char* asEntry) {
  const kes::tWString sText = Translate("Save", asEntry);
  // Game messages are for the living: on the death page the line shows over it as a subtitle.
  if (PlayerIsDead() || (mpInit->mpPlayer != nullptr && mpInit->mpPlayer->GetHealth() <= 0)) {
    AddSubTitle(sText, kDeadMessageTime, true);
    return;
  }
  cGameMessageHandler* pMessages = mpInit->mpGameMessageHandler;
  // Without a message handler the text is dropped silently; the failed save or load itself is not
  // affected.
  if (pMessages == nullptr) return;
  // The colour flag is a field of the shared handler, not of one message, so an earlier user may
  // have left it set. It is cleared before the text is added and not put back afterwards.
  pMessages->mbBlackText = false;
  pMessages->Add(sText);
}

bool cButtonTargets::HasOpenScreenGui() { return mpInit->mpGameGuiHandler->HasOpenScreenGui(); }
void cButtonTargets::CloseScreenGui() { mpInit->mpGameGuiHandler->CloseScreenGui(false); }
bool cButtonTargets::RadioIsActive() { return mpInit->mpRadioHandler->IsActive(); }
void cButtonTargets::RadioNextMessage() { mpInit->mpRadioHandler->NextMessage(); }

bool cButtonTargets::DeathMenuIsActive() { return mpInit->mpDeathMenu->IsActive(); }
void cButtonTargets::DeathMenuMouseDown(kes::eMButton aButton) { mpInit->mpDeathMenu->OnMouseDown(aButton); }
void cButtonTargets::DeathMenuMouseUp(kes::eMButton aButton) { mpInit->mpDeathMenu->OnMouseUp(aButton); }
// Takes a movement, not a position, in spite of the name: the delta is added to where the menu's
// pointer already is. The other MousePos forwards with an avDelta work the same way.
void cButtonTargets::DeathMenuMousePos(const kes::cVector2f& avDelta) { mpInit->mpDeathMenu->AddMousePos(avDelta); }

bool cButtonTargets::NumericalPanelIsActive() { return mpInit->mpNumericalPanel->IsActive(); }
void cButtonTargets::NumericalPanelExit() { mpInit->mpNumericalPanel->OnExit(); }
void cButtonTargets::NumericalPanelMouseDown(kes::eMButton aButton) { mpInit->mpNumericalPanel->OnMouseDown(aButton); }
void cButtonTargets::NumericalPanelMouseUp(kes::eMButton aButton) { mpInit->mpNumericalPanel->OnMouseUp(aButton); }
void cButtonTargets::NumericalPanelMousePos(const kes::cVector2f& avDelta) {
  mpInit->mpNumericalPanel->AddMousePos(avDelta);
}

bool cButtonTargets::NotebookIsActive() { return mpInit->mpNotebook->IsActive(); }
void cButtonTargets::NotebookOpen() { mpInit->mpNotebook->SetActive(true); }
// Not the mirror of NotebookOpen: it goes through OnExit rather than SetActive(false), because
// leaving a note or a list must only go up a page.
void cButtonTargets::NotebookExit() { mpInit->mpNotebook->OnExit(); }
int cButtonTargets::NotebookPage() {
  kes::iAIState* pPage = mpInit->mpNotebook->GetStateMachine()->CurrentState();
  // A state machine without a current state gives -1, which matches none of the pages 0 to 3, so a
  // caller can compare the result without a separate test.
  return pPage ? pPage->GetId() : -1;
}
// The page number is used directly as the state's id and is not range-checked here.
void cButtonTargets::NotebookChangePage(int alPage) { mpInit->mpNotebook->GetStateMachine()->ChangeState(alPage); }
void cButtonTargets::NotebookMouseDown(kes::eMButton aButton) { mpInit->mpNotebook->OnMouseDown(aButton); }
void cButtonTargets::NotebookMousePos(const kes::cVector2f& avDelta) { mpInit->mpNotebook->AddMousePos(avDelta); }

void cButtonTargets::InventoryDown() { mpInit->mpInventory->OnInventoryDown(); }
void cButtonTargets::InventoryMouseDown(kes::eMButton aButton) { mpInit->mpInventory->OnMouseDown(aButton); }
void cButtonTargets::InventoryMouseUp(kes::eMButton aButton) { mpInit->mpInventory->OnMouseUp(aButton); }
void cButtonTargets::InventoryDoubleClick(kes::eMButton aButton) { mpInit->mpInventory->OnDoubleClick(aButton); }
// Slots count from 0, so the first is 0 and the ninth is 8. The number is passed on unchecked.
// PlayerStartInventoryShortCut sends a slot to the player instead of the inventory.
void cButtonTargets::InventoryShortcut(int alSlot) { mpInit->mpInventory->OnShortcutDown(alSlot); }
void cButtonTargets::InventoryMousePos(const kes::cVector2f& avDelta) { mpInit->mpInventory->AddMousePos(avDelta); }

// From here on the player is used without a null test, unlike in TellPlayer, so none of these
// calls may come before the player exists.
bool cButtonTargets::PlayerIsActive() { return mpInit->mpPlayer->IsActive(); }
int cButtonTargets::PlayerState() { return mpInit->mpPlayer->GetState(); }
// Direction and time step stay separate: walking backwards for a step of 0.02 s passes -1 and
// 0.02, and the player works out the movement from them.
void cButtonTargets::PlayerMoveForwards(float afMul, float afTimeStep) {
  mpInit->mpPlayer->MoveForwards(afMul, afTimeStep);
}
void cButtonTargets::PlayerMoveSideways(float afMul, float afTimeStep) {
  mpInit->mpPlayer->MoveSideways(afMul, afTimeStep);
}
void cButtonTargets::PlayerLean(float afMul, float afTimeStep) { mpInit->mpPlayer->Lean(afMul, afTimeStep); }
void cButtonTargets::PlayerJump() { mpInit->mpPlayer->Jump(); }
// Reports whether the button is held, apart from the jump itself: PlayerJump does not set this,
// and this does not start a jump.
void cButtonTargets::PlayerSetJumpButtonDown(bool abX) { mpInit->mpPlayer->SetJumpButtonDown(abX); }
void cButtonTargets::PlayerStartRun() { mpInit->mpPlayer->StartRun(); }
void cButtonTargets::PlayerStopRun() { mpInit->mpPlayer->StopRun(); }
// Whether crouch toggles or is held is not looked at here; mbToggleCrouch belongs to the button
// handler.
void cButtonTargets::PlayerStartCrouch() { mpInit->mpPlayer->StartCrouch(); }
void cButtonTargets::PlayerStopCrouch() { mpInit->mpPlayer->StopCrouch(); }
void cButtonTargets::PlayerStartInteractMode() { mpInit->mpPlayer->StartInteractMode(); }
void cButtonTargets::PlayerStartInteract() { mpInit->mpPlayer->StartInteract(); }
void cButtonTargets::PlayerStopInteract() { mpInit->mpPlayer->StopInteract(); }
void cButtonTargets::PlayerStartExamine() { mpInit->mpPlayer->StartExamine(); }
void cButtonTargets::PlayerStopExamine() { mpInit->mpPlayer->StopExamine(); }
void cButtonTargets::PlayerStartHolster() { mpInit->mpPlayer->StartHolster(); }
void cButtonTargets::PlayerStartRotate() { mpInit->mpPlayer->StartRotate(); }
void cButtonTargets::PlayerStopRotate() { mpInit->mpPlayer->StopRotate(); }
void cButtonTargets::PlayerStartInventory() { mpInit->mpPlayer->StartInventory(); }
void cButtonTargets::PlayerStartInventoryShortCut(int alSlot) { mpInit->mpPlayer->StartInventoryShortCut(alSlot); }
void cButtonTargets::PlayerStartFlashLight() { mpInit->mpPlayer->StartFlashLightButton(); }
void cButtonTargets::PlayerStartGlowStick() { mpInit->mpPlayer->StartGlowStickButton(); }
void cButtonTargets::PlayerAddYaw(float afVal) { mpInit->mpPlayer->AddYaw(afVal); }
// The value goes on with its sign as given. The player applies mbInvertMouseY itself, so turning
// it round here as well would cancel the setting.
void cButtonTargets::PlayerAddPitch(float afVal) { mpInit->mpPlayer->AddPitch(afVal); }

void cButtonTargets::MainMenuOpen() { mpInit->mpMainMenu->SetActive(true); }
void cButtonTargets::MainMenuExit() { mpInit->mpMainMenu->Exit(); }
void cButtonTargets::MainMenuMouseDown(kes::eMButton aButton) { mpInit->mpMainMenu->OnMouseDown(aButton); }
void cButtonTargets::MainMenuMouseUp(kes::eMButton aButton) { mpInit->mpMainMenu->OnMouseUp(aButton); }
void cButtonTargets::MainMenuDoubleClick(kes::eMButton aButton) { mpInit->mpMainMenu->OnMouseDoubleClick(aButton); }
void cButtonTargets::MainMenuMousePos(const kes::cVector2f& avDelta) { mpInit->mpMainMenu->AddMousePos(avDelta); }
// Replaces the pointer's position, where MainMenuMousePos adds a movement to it. Swapping the two
// would make the pointer jump or drift.
void cButtonTargets::MainMenuSetMousePos(const kes::cVector2f& avPos) { mpInit->mpMainMenu->SetMousePos(avPos); }

void cButtonTargets::ShooterExit() { mpInit->mpShooter->Exit(); }
void cButtonTargets::ShooterMouseDown(kes::eMButton aButton) { mpInit->mpShooter->OnMouseDown(aButton); }
void cButtonTargets::ShooterMouseUp(kes::eMButton aButton) { mpInit->mpShooter->OnMouseUp(aButton); }
void cButtonTargets::ShooterDoubleClick(kes::eMButton aButton) { mpInit->mpShooter->OnMouseDoubleClick(aButton); }
void cButtonTargets::ShooterMousePos(const kes::cVector2f& avDelta) { mpInit->mpShooter->AddMousePos(avDelta); }

void cButtonTargets::MapLoadTextClose() { mpInit->mpMapLoadText->SetActive(false); }
// This pair and those of the ending, the credits and the demo end text share two signatures, one
// without arguments and one taking a button. cButtonHandler::UpdateScreen takes member pointers of
// exactly these shapes, so a changed parameter list would no longer fit it.
void cButtonTargets::PreMenuButtonDown() { mpInit->mpPreMenu->OnButtonDown(); }
void cButtonTargets::PreMenuMouseDown(kes::eMButton aButton) { mpInit->mpPreMenu->OnMouseDown(aButton); }
// eButtonHandlerState has no value for the ending, so whether it is showing has to be asked here
// rather than read from the handler's state.
bool cButtonTargets::EndingIsActive() { return mpInit->mpEnding->IsActive(); }
void cButtonTargets::EndingButtonDown() { mpInit->mpEnding->OnButtonDown(); }
void cButtonTargets::EndingMouseDown(kes::eMButton aButton) { mpInit->mpEnding->OnMouseDown(aButton); }
void cButtonTargets::CreditsButtonDown() { mpInit->mpCredits->OnButtonDown(); }
void cButtonTargets::CreditsMouseDown(kes::eMButton aButton) { mpInit->mpCredits->OnMouseDown(aButton); }
void cButtonTargets::DemoEndTextButtonDown() { mpInit->mpDemoEndText->OnButtonDown(); }
void cButtonTargets::DemoEndTextMouseDown(kes::eMButton aButton) { mpInit->mpDemoEndText->OnMouseDown(aButton); }
void cButtonTargets::IntroStoryExit() { mpInit->mpIntroStory->Exit(); }
