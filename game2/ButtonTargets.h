#pragma once
// Everything the button handler calls outside the input module: the player, the overlays,
// the full-screen menus and screens, the shooter, the save handler, the engine's GUI and the
// engine root. The handler decides what to call; this class makes the call, so the dispatch
// can be driven and watched on its own.

#include "GameTargets.h"
#include "gui/GuiTypes.h"
#include "input/InputTypes.h"

/// The player's calls need the player, which the root creates after the button handler: the
/// handler makes none of them before its OnStart.
class cButtonTargets : public iGameTargets {
 public:
  using iGameTargets::iGameTargets;

  // The engine root, its updater, its 3D renderer and its GUI.
  /// Sets the engine's exit flag; the main loop ends after this step.
  virtual void QuitGame();
  /// Calls Reset of every updateable, global and of every container.
  virtual void ResetUpdateables();
  virtual int GetRendererDebugFlags();
  virtual void SetRendererDebugFlags(int alFlags);
  virtual void GuiMousePos(const kes::cVector2f& avAbs, const kes::cVector2f& avRel);
  virtual void GuiMouseDown(kes::eGuiMouseButton aButton);
  virtual void GuiMouseUp(kes::eGuiMouseButton aButton);
  virtual void GuiMouseDoubleClick(kes::eGuiMouseButton aButton);
  virtual void GuiKeyPress(const kes::cKeyPress& aKey);

  // The game's own settings and saves.
  /// Whether the settings allow quick saves (Game/"AllowQuickSave").
  virtual bool QuickSaveAllowed();
  /// F4: a quick save into "save/auto"; one that is not written is told on screen
  /// ("Save"/"SaveFailed").
  virtual void AutoSave();
  /// F5: loads the newest quick save; one that is there but refused is told on screen
  /// ("Save"/"LoadFailed") and the game goes on as it was.
  virtual void AutoLoad();

  // The script-driven game GUI and the radio messages.
  virtual bool HasOpenScreenGui();
  virtual void CloseScreenGui();
  virtual bool RadioIsActive();
  virtual void RadioNextMessage();

  // The death menu.
  virtual bool DeathMenuIsActive();
  virtual void DeathMenuMouseDown(kes::eMButton aButton);
  virtual void DeathMenuMouseUp(kes::eMButton aButton);
  virtual void DeathMenuMousePos(const kes::cVector2f& avDelta);

  // The numerical panel.
  virtual bool NumericalPanelIsActive();
  virtual void NumericalPanelExit();
  virtual void NumericalPanelMouseDown(kes::eMButton aButton);
  virtual void NumericalPanelMouseUp(kes::eMButton aButton);
  virtual void NumericalPanelMousePos(const kes::cVector2f& avDelta);

  // The notebook; its pages are 0 front, 1 task list, 2 note list, 3 note.
  virtual bool NotebookIsActive();
  virtual void NotebookOpen();
  /// "Back": one page up, from the front page closing the notebook.
  virtual void NotebookExit();
  virtual int NotebookPage();
  virtual void NotebookChangePage(int alPage);
  virtual void NotebookMouseDown(kes::eMButton aButton);
  virtual void NotebookMousePos(const kes::cVector2f& avDelta);

  // The inventory.
  virtual void InventoryDown();
  virtual void InventoryMouseDown(kes::eMButton aButton);
  virtual void InventoryMouseUp(kes::eMButton aButton);
  virtual void InventoryDoubleClick(kes::eMButton aButton);
  /// alSlot 0 to 8.
  virtual void InventoryShortcut(int alSlot);
  virtual void InventoryMousePos(const kes::cVector2f& avDelta);

  // The player. Amounts are -1, 0 or 1; time steps in seconds; turns in virtual-screen
  // fractions times the mouse sensitivity.
  virtual bool PlayerIsActive();
  /// The player's state as an ePlayerState value; 5 is the message state.
  virtual int PlayerState();
  virtual void PlayerMoveForwards(float afMul, float afTimeStep);
  virtual void PlayerMoveSideways(float afMul, float afTimeStep);
  virtual void PlayerLean(float afMul, float afTimeStep);
  virtual void PlayerJump();
  virtual void PlayerSetJumpButtonDown(bool abX);
  virtual void PlayerStartRun();
  virtual void PlayerStopRun();
  virtual void PlayerStartCrouch();
  virtual void PlayerStopCrouch();
  virtual void PlayerStartInteractMode();
  virtual void PlayerStartInteract();
  virtual void PlayerStopInteract();
  virtual void PlayerStartExamine();
  virtual void PlayerStopExamine();
  virtual void PlayerStartHolster();
  virtual void PlayerStartRotate();
  virtual void PlayerStopRotate();
  virtual void PlayerStartInventory();
  virtual void PlayerStartInventoryShortCut(int alSlot);
  virtual void PlayerStartFlashLight();
  virtual void PlayerStartGlowStick();
  virtual void PlayerAddYaw(float afVal);
  virtual void PlayerAddPitch(float afVal);

  // The main menu.
  virtual void MainMenuOpen();
  /// "Escape": back one page, or back to the game.
  virtual void MainMenuExit();
  virtual void MainMenuMouseDown(kes::eMButton aButton);
  virtual void MainMenuMouseUp(kes::eMButton aButton);
  virtual void MainMenuDoubleClick(kes::eMButton aButton);
  virtual void MainMenuMousePos(const kes::cVector2f& avDelta);
  /// Puts the menu's pointer where the window system's pointer is (virtual-screen units).
  virtual void MainMenuSetMousePos(const kes::cVector2f& avPos);

  // The shooter mini-game.
  virtual void ShooterExit();
  virtual void ShooterMouseDown(kes::eMButton aButton);
  virtual void ShooterMouseUp(kes::eMButton aButton);
  virtual void ShooterDoubleClick(kes::eMButton aButton);
  virtual void ShooterMousePos(const kes::cVector2f& avDelta);

  // The full-screen screens that any key or click moves on.
  virtual void MapLoadTextClose();
  virtual void PreMenuButtonDown();
  virtual void PreMenuMouseDown(kes::eMButton aButton);
  virtual bool EndingIsActive();
  virtual void EndingButtonDown();
  virtual void EndingMouseDown(kes::eMButton aButton);
  virtual void CreditsButtonDown();
  virtual void CreditsMouseDown(kes::eMButton aButton);
  virtual void DemoEndTextButtonDown();
  virtual void DemoEndTextMouseDown(kes::eMButton aButton);
  virtual void IntroStoryExit();

 private:
  /// Shows the language text of category "Save" as a game message, in normal text; to a dead
  /// player, who gets no game messages, as a subtitle.
  void TellPlayer(const char* asEntry);
};
