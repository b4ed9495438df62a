#pragma once
// The start-up sequence shown before the main menu: a typed text, the logos of
// "config/startup.cfg" fading in and out one after the other, then the title picture with a
// white flash, thunder and the menu music. It hands over to the main menu, or to the start map
// when the menu is switched off. Escape and the mouse buttons skip phases.

#include <vector>

#include "game/Updateable.h"
#include "input/InputTypes.h"
#include "math/MathTypes.h"
#include "system/String.h"

#include "PreMenuConfig.h"
#include "TypedText.h"

namespace kes {
class cGfxObject;
class cGraphicsDrawer;
class iFontData;
class iTexture;
}  // namespace kes

class cInit;

enum ePreMenuPhase {
  ePreMenuPhase_TypeText = 0,
  ePreMenuPhase_Logo = 1,
  /// The current logo fades out after a skip, from its present brightness.
  ePreMenuPhase_LogoSkip = 2,
  /// The whole text, held.
  ePreMenuPhase_TextDone = 3,
  ePreMenuPhase_Title = 4,
  ePreMenuPhase_TextFade = 5,
};

class cPreMenu final : public kes::iUpdateable {
 public:
  /// Needs the root's engine: loads the text font, reads "config/startup.cfg", wraps the text
  /// "MainMenu"/"PreMenuText" and makes the flash ("effect_white.jpg", fatal when missing).
  explicit cPreMenu(cInit* apInit);
  ~cPreMenu();

  /// Reads "config/startup.cfg"; a file that is missing or damaged is logged with its name and
  /// leaves the text off and the logos it did not reach out.
  void LoadConfig();

  /// Opening takes over the screen and the input and loads the logos and title pictures (one
  /// that does not load is left out). Closing releases them and opens the main menu, or, with
  /// the menu switched off in the settings, loads the start map. A call with the present state
  /// does nothing.
  void SetActive(bool abX);
  bool IsActive() const { return mbActive; }

  /// "Escape" and the mouse buttons: skip the present phase (the button is not looked at).
  void OnButtonDown();
  void OnMouseDown(kes::eMButton aButton);

  void OnDraw() override;
  void OnPostSceneDraw() override;
  void Update(float afTimeStep) override;
  /// At the end of the program an open sequence only lets go of its pictures: nothing opens or
  /// loads while the game shuts down.
  void OnExit() override;
  void Reset() override;

  ePreMenuPhase GetPhase() const { return static_cast<ePreMenuPhase>(mlPhase); }
  const std::vector<kes::tString>& GetLogoFiles() const { return mvLogoFiles; }
  size_t GetLoadedLogoCount() const { return mvLogoTextures.size(); }
  int GetCurrentLogo() const { return mlCurrentLogo; }
  float GetLogoBrightness() const { return mfLogoBrightness; }
  bool ShowsText() const { return mbShowText; }
  const cTypedText& GetText() const { return mText; }
  float GetTitleScale() const { return mfTitleScale; }

 private:
  void Skip();
  void UpdateLogo(float afTimeStep);
  void UpdateLogoSkip(float afTimeStep);
  void UpdateTitle(float afTimeStep);
  /// Moves to the next logo, or to the title after the last one.
  void NextLogo();
  void ChangePhase(ePreMenuPhase aPhase);
  void ReleaseTextures();

  cInit* mpInit;
  kes::cGraphicsDrawer* mpDrawer;
  /// Only those that loaded, in file order.
  std::vector<kes::iTexture*> mvLogoTextures;
  std::vector<kes::tString> mvLogoFiles;
  kes::iTexture* mpTitleLogo = nullptr;
  kes::iTexture* mpTitleLogoClean = nullptr;
  kes::iTexture* mpTitleEpisode = nullptr;
  /// Belongs to the font manager; null when the font is missing (nothing is typed then).
  kes::iFontData* mpTextFont;
  bool mbShowText = false;
  cTypedText mText;
  float mfLogoBrightness;
  /// Brightness change per second; its sign says fading in (+) or out (-).
  float mfLogoFadeSpeed;
  int mlPhase;
  int mlCurrentLogo;
  bool mbActive;
  /// Seconds in the present phase.
  float mfPhaseTime;
  float mfTextAlpha;
  bool mbFlash;
  bool mbMusicStarted;
  float mfTitleScale;
  /// The drawn size of the title: (1024, 301) times the scale.
  kes::cVector3f mvTitleSize;
  float mfTitleLogoAlpha;
  float mfTitleCleanAlpha;
  float mfTitleEpisodeAlpha;
  /// The scale taken off in the present step.
  float mfTitleShrink;
  /// Kept by the drawer; let go of when the sequence closes.
  kes::cGfxObject* mpFlashGfx;
};
