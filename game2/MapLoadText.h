#pragma once
// The screen shown while the game changes to a map whose change carries a text: a background
// picture with the translated text, first with "Loading" while the map loads, then with a
// pulsing label asking to click, until Escape or a mouse button returns to play.

#include <vector>

#include "game/Updateable.h"
#include "input/InputTypes.h"
#include "system/String.h"

namespace kes {
class cGraphicsDrawer;
class iFontData;
class iTexture;
}  // namespace kes

class cInit;

class cMapLoadText final : public kes::iUpdateable {
 public:
  /// Needs the root's engine; loads the text font (none when it is missing: no text is drawn).
  explicit cMapLoadText(cInit* apInit);
  ~cMapLoadText();

  /// Opening wraps the text of (msLoadTextCat, msLoadTextEntry), takes over the screen and the
  /// input, loads msLoadScreenFile and shows one frame at once, since the map loads next without
  /// a frame in between. Closing returns to play. A call with the present state does nothing.
  void SetActive(bool abX);
  bool IsActive() const { return mbActive; }

  /// Queues the rows and one label: "Loading" with abLoading, else the pulsing continue label.
  void DrawText(bool abLoading);
  void OnMouseDown(kes::eMButton aButton) { (void)aButton; }
  void OnMouseUp(kes::eMButton aButton) { (void)aButton; }

  void OnDraw() override;
  void OnPostSceneDraw() override;
  /// Moves the pulse of the continue label: 0 to 1 and back in two seconds.
  void Update(float afTimeStep) override;
  void OnExit() override;
  void Reset() override;

  const std::vector<kes::tWString>& GetRows() const { return mvTextRows; }
  float GetPulse() const { return mfPulse; }

  /// Set by the map handler before opening: the background's image file and the text's language
  /// category and entry.
  kes::tString msLoadScreenFile;
  kes::tString msLoadTextCat;
  kes::tString msLoadTextEntry;

 private:
  void DrawBackground();

  cInit* mpInit;
  kes::cGraphicsDrawer* mpDrawer;
  /// Belongs to the font manager.
  kes::iFontData* mpTextFont;
  std::vector<kes::tWString> mvTextRows;
  kes::iTexture* mpBackground;
  float mfPulse;
  /// Change of the pulse per second; its sign is the direction.
  float mfPulseSpeed;
  bool mbActive;
};
