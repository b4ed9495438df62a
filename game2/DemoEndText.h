#pragma once
// The closing screen of the demo edition: up to three full-screen pictures, each with a
// translated text, shown one after the other; each fades in from black, stays until Escape or a
// mouse button and fades out. After the last one the program quits.

#include <vector>

#include "game/Updateable.h"
#include "input/InputTypes.h"

namespace kes {
class cGraphicsDrawer;
class iFontData;
class iTexture;
}  // namespace kes

class cInit;

class cDemoEndText final : public kes::iUpdateable {
 public:
  /// Needs the root's engine; loads the font (none when it is missing: no text is drawn).
  explicit cDemoEndText(cInit* apInit);
  ~cDemoEndText();

  /// Opening takes over the screen and the input and loads "demo_end00.jpg" to
  /// "demo_end02.jpg" (one that does not load is left out). Closing releases them and ends the
  /// program. A call with the present state does nothing.
  void SetActive(bool abX);
  bool IsActive() const { return mbActive; }

  /// "Escape" and the mouse buttons: a picture that is fully shown starts fading out; at any
  /// other moment nothing happens (the button is not looked at).
  void OnButtonDown();
  void OnMouseDown(kes::eMButton aButton);

  void OnDraw() override;
  void OnPostSceneDraw() override;
  /// The fades; afTimeStep in seconds.
  void Update(float afTimeStep) override;
  void Reset() override;

  int GetCurrentImage() const { return mlCurrentImage; }
  float GetBrightness() const { return mfBrightness; }
  size_t GetImageCount() const { return mvImages.size(); }

 private:
  cInit* mpInit;
  kes::cGraphicsDrawer* mpDrawer;
  /// Belongs to the font manager.
  kes::iFontData* mpFont;
  bool mbActive;
  /// The picture's brightness and its text's alpha.
  float mfBrightness;
  /// Per second; its sign says fading in (+) or out (-).
  float mfFadeSpeed;
  int mlCurrentImage;
  /// Only the pictures that loaded, in order.
  std::vector<kes::iTexture*> mvImages;
};
