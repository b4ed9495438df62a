#pragma once
// Keeps the one screen GUI a map script can open during play: opens it from its file, runs its
// script hooks every step, hides the 3D scene and pauses the world under a full-screen GUI and
// draws scan lines over it, and closes it at once or after the next step.

#include <memory>

#include "game/Updateable.h"
#include "system/String.h"

namespace kes {
class cGui;
class cGuiGfxElement;
class cGuiSet;
}  // namespace kes

class cInit;
class cGameGui;
class cOverlayTargets;

class cGameGuiHandler final : public kes::iUpdateable {
 public:
  /// Makes the scan-line set (inactive, drawn after the others) and its image.
  explicit cGameGuiHandler(cInit* apInit);
  /// Closes an open GUI at once; deleted before the engine, as the game root does.
  ~cGameGuiHandler();

  cGameGuiHandler(const cGameGuiHandler&) = delete;
  cGameGuiHandler& operator=(const cGameGuiHandler&) = delete;

  /// Opens the GUI file; a file that fails to load leaves no GUI open (it logs why). A GUI
  /// already open is closed first, without its "OnExit()".
  void OpenScreenGui(const kes::tString& asFile);
  /// abLater: close after the next update (a script closing its own GUI); else at once.
  void CloseScreenGui(bool abLater);
  /// True while a GUI is open, also one that closes after the next update.
  bool HasOpenScreenGui() const { return mpScreenGui != nullptr; }
  cGameGui* GetScreenGui() const { return mpScreenGui; }
  kes::cGuiSet* GetScanLineSet() const { return mpScanLineSet; }

  /// Replaces the targets of its calls into the other modules (tests); the handler owns them.
  void SetTargets(cOverlayTargets* apTargets);
  cOverlayTargets* GetTargets() { return mpTargets.get(); }

  void OnDraw() override;
  void Update(float afTimeStep) override;
  void Reset() override;

 private:
  void CloseNow();

  cInit* mpInit;
  kes::cGui* mpGui;
  std::unique_ptr<cOverlayTargets> mpTargets;
  kes::cGuiSet* mpScanLineSet = nullptr;
  kes::cGuiGfxElement* mpScanLineGfx = nullptr;
  cGameGui* mpScreenGui = nullptr;
};
