#pragma once
// The overlay over the game after the player has died: a picture, a heading and two buttons,
// continue from the newest save (offered only when there is one) and back to the main menu.
// It runs in "Default" as the updateable "NumericalPanel"; the button handler feeds it while
// it is open, and the player draws its pointer (the crosshair). Main thread only.

#include <list>

#include "game/Updateable.h"
#include "input/InputTypes.h"
#include "math/MathTypes.h"
#include "system/String.h"

namespace kes {
class cGraphicsDrawer;
class cGfxObject;
class iFontData;
}  // namespace kes

class cInit;

/// A button of the death menu: a centred label that turns red under the pointer.
class cDeathMenuButton {
 public:
  /// avPos: the centre of the label's top edge.
  cDeathMenuButton(cInit* apInit, kes::cVector2f avPos, const kes::tWString& asText);
  virtual ~cDeathMenuButton();

  cDeathMenuButton(const cDeathMenuButton&) = delete;
  cDeathMenuButton& operator=(const cDeathMenuButton&) = delete;

  virtual void OnMouseDown() = 0;
  virtual void OnMouseUp() = 0;

  void OnUpdate(float afTimeStep);
  void OnDraw();
  void OnMouseOver(bool abOver) { mbOver = abOver; }

  const kes::cRect2f& GetRect() const { return mRect; }
  float GetHighlight() const { return mfAlpha; }

 protected:
  float mfAlpha = 0;
  cInit* mpInit;
  kes::cGraphicsDrawer* mpDrawer;
  kes::cVector3f mvPosition;
  kes::cRect2f mRect;
  kes::iFontData* mpFont;
  kes::cVector2f mvFontSize = kes::cVector2f(21, 21);
  kes::tWString msText;
  bool mbOver = false;
};

/// Loads the newest save of "save/auto" and "save/spot".
class cDeathMenuButton_Continue : public cDeathMenuButton {
 public:
  using cDeathMenuButton::cDeathMenuButton;
  void OnMouseDown() override;
  void OnMouseUp() override {}
};

/// Resets the game and opens the main menu.
class cDeathMenuButton_BackToMain : public cDeathMenuButton {
 public:
  using cDeathMenuButton::cDeathMenuButton;
  void OnMouseDown() override;
  void OnMouseUp() override {}
};

class cDeathMenu final : public kes::iUpdateable {
 public:
  /// Named "NumericalPanel". With the root's engine it makes its picture
  /// ("notebook_background.bmp", fatal when missing) and its font.
  explicit cDeathMenu(cInit* apInit);
  ~cDeathMenu();

  cDeathMenu(const cDeathMenu&) = delete;
  cDeathMenu& operator=(const cDeathMenu&) = delete;

  /// Opening makes the buttons anew (continue only with a save) and puts the pointer below
  /// them; the value it already has changes nothing.
  void SetActive(bool abX);
  bool IsActive() { return mbActive; }

  void Update(float afTimeStep) override;
  void OnDraw() override;
  /// Closes the menu when it is open.
  void OnExit() override;
  /// Closed at once, faded out; the player's crosshair is left alone.
  void Reset() override;

  /// Moves the pointer, clamped to 0..800 by 0..600, and the player's crosshair with it.
  void AddMousePos(const kes::cVector2f& avDelta);
  /// Every button under the pointer gets the press (or the release).
  void OnMouseDown(kes::eMButton aButton);
  void OnMouseUp(kes::eMButton aButton);

  float GetAlpha() const { return mfAlpha; }
  const kes::cVector2f& GetMousePos() const { return mvMousePos; }
  const std::list<cDeathMenuButton*>& GetButtons() const { return mlstButtons; }

 private:
  void DeleteButtons();
  /// Each button learns whether the pointer is on it.
  void UpdateHover();

  cInit* mpInit;
  kes::cGraphicsDrawer* mpDrawer = nullptr;
  kes::cGfxObject* mpBackground = nullptr;
  bool mbMouseIsDown = false;
  bool mbActive = false;
  float mfAlpha = 0;
  kes::iFontData* mpFont = nullptr;
  kes::cVector2f mvMousePos = kes::cVector2f(0, 0);
  /// The player's crosshair state before the menu opened.
  int mPrevCrossHairState = 0;
  std::list<cDeathMenuButton*> mlstButtons;  // owned
};
