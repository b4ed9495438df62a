#pragma once
// The on-screen keypad through which the player enters a four-key code that a map script asks
// for. The script opens it with a name, the code and a callback; after the fourth key the
// callback runs as callback("name", true|false) and the keypad closes.

#include <list>
#include <memory>
#include <vector>

#include "game/Updateable.h"
#include "input/InputTypes.h"
#include "math/MathTypes.h"
#include "system/String.h"

namespace kes {
class cGraphicsDrawer;
class cGfxObject;
}  // namespace kes

class cInit;
class cNumericalPanel;
class cOverlayTargets;

/// One key of the keypad; its value is 0 to 9, -1 for "*" and -2 for "#".
class cNumericalButton {
 public:
  cNumericalButton(cInit* apInit, cNumericalPanel* apPanel, const kes::cVector2f& avPos, const kes::cVector2f& avSize,
                   int alNum);

  /// Enters the key's value and plays the key sound.
  void OnMouseDown();
  void OnMouseUp() {}
  void OnMouseOver(bool abOver) { mbOver = abOver; }
  void OnDraw();

  const kes::cRect2f& GetRect() const { return mRect; }
  int GetNum() const { return mlNum; }
  bool IsOver() const { return mbOver; }
  /// Shown pressed: the pointer is on the key and the button is held.
  bool IsShownDown() const;

 private:
  kes::cGfxObject* mpGfxUp = nullptr;
  kes::cGfxObject* mpGfxDown = nullptr;
  bool mbOver = false;
  cInit* mpInit;
  kes::cGraphicsDrawer* mpDrawer;
  cNumericalPanel* mpPanel;
  kes::cVector3f mvPos;
  kes::cRect2f mRect;
  int mlNum;
};

class cNumericalPanel final : public kes::iUpdateable {
 public:
  /// Makes the images and the twelve keys; they are kept for the whole run.
  explicit cNumericalPanel(cInit* apInit);
  ~cNumericalPanel();

  cNumericalPanel(const cNumericalPanel&) = delete;
  cNumericalPanel& operator=(const cNumericalPanel&) = delete;

  /// The name passed back to the callback, and the script function to call.
  void SetUp(const kes::tString& asName, const kes::tString& asCallback);
  /// The expected keys; only codes of four keys can ever match.
  void SetCode(const std::vector<int>& avCode) { mvCode = avCode; }
  /// Opens (entered keys emptied) or closes; does nothing when the value is unchanged.
  void SetActive(bool abX);
  bool IsActive() const { return mbActive; }

  // Pointer, in the 800 by 600 virtual screen; the input router feeds it.
  void SetMousePos(const kes::cVector2f& avPos);
  void AddMousePos(const kes::cVector2f& avDelta);
  void OnMouseDown(kes::eMButton aButton);
  void OnMouseUp(kes::eMButton aButton);
  bool IsMouseDown() const { return mbMouseIsDown; }

  /// Takes one key's value; the fourth runs the callback and closes the keypad.
  void AddDigit(int alNum);

  float GetAlpha() const { return mfAlpha; }
  const std::vector<int>& GetDigits() const { return mvDigits; }
  const std::list<cNumericalButton*>& GetButtons() const { return mlstButtons; }
  cOverlayTargets* GetTargets() { return mpTargets.get(); }
  /// Replaces the targets of its calls into the other modules (tests); the keypad owns them.
  void SetTargets(cOverlayTargets* apTargets);

  void OnDraw() override;
  void Update(float afTimeStep) override;
  /// The back action: closes without a callback.
  void OnExit() override;
  void Reset() override;

 private:
  void Close();

  cInit* mpInit;
  kes::cGraphicsDrawer* mpDrawer;
  std::unique_ptr<cOverlayTargets> mpTargets;
  kes::cGfxObject* mpGfxBackground = nullptr;
  kes::cGfxObject* mpGfxPanel = nullptr;
  bool mbMouseIsDown = false;
  bool mbActive = false;
  float mfAlpha = 0;
  kes::cVector2f mvMousePos = kes::cVector2f(0, 0);
  int mLastCrossHairState = 0;
  std::list<cNumericalButton*> mlstButtons;
  kes::tString msPanelName;
  kes::tString msCallback;
  std::vector<int> mvDigits;
  std::vector<int> mvCode;
};
