#pragma once
// The illustrated story before the first map of a new game: six pictures that zoom and drift
// behind black letterbox bars, cross-fade or burn through white into one another while the
// narrator's lines play with their subtitles over music and an ambience. A fixed script of steps,
// about a minute long; it ends, or Escape ends it, by loading the start map.

#include "game/Updateable.h"
#include "system/String.h"

#include "ButtonHandler.h"
#include "IntroImage.h"

namespace kes {
class iLowLevelGraphics;
class cTextureManager;
class cSoundHandler;
class iFontData;
class iTexture;
}  // namespace kes

class cInit;

class cIntroStory : public kes::iUpdateable {
 public:
  /// Needs the root's engine; loads the text font.
  explicit cIntroStory(cInit* apInit);
  ~cIntroStory();

  /// Starting loads the six pictures "intro_image01" to "intro_image06" (a missing one is fatal:
  /// "Couldn't load an intro image!"), takes over the screen and the input, runs the first step
  /// and a second of the pictures at once and resynchronises the logic timer. Stopping releases
  /// the pictures and fades the music out. A call with the present state does nothing.
  void SetActive(bool abX);
  bool IsActive() const { return mbActive; }
  /// Ends the story: its sounds stop, the loading screen shows, play takes over again with the
  /// input state of before the story and the start map loads.
  void Exit();

  void SetMessage(const kes::tWString& asMessage) { msMessage = asMessage; }

  void OnDraw() override;
  void OnPostSceneDraw() override;
  /// Runs the step that is due, then moves the pictures; afTimeStep in seconds.
  void Update(float afTimeStep) override;
  void Reset() override;

  /// The step that runs next.
  int GetStep() const { return mlStep; }
  float GetStepTimer() const { return mfStepTimer; }
  const cIntroImage& GetImage(int alSlot) const { return mvImages[alSlot]; }
  const kes::tWString& GetMessage() const { return msMessage; }
  const kes::tWString& GetCentreText() const { return msCentreText; }

  static const int kNumImages = 6;

 private:
  // The steps, each in charge of a group of step numbers; see RunStep.
  void Image00();
  void Image01();
  void Image02();
  void Image03();
  void Image04();
  void Image05();
  void Image06();
  /// Runs the step functions in order until one of them owns the current step.
  void RunStep();

  void Next(int alStep, float afTime);
  void PlayVoice(const kes::tString& asFile);
  kes::tWString Text(const kes::tString& asEntry);
  /// A slot switched on at a brightness that then fades to afGoal in afTime seconds.
  void ShowSlot(int alSlot, float afBrightness, float afGoal, float afTime);
  /// Places the slot's picture at avPos and moves it to avGoal in afTime seconds with the brake.
  void Pan(int alSlot, const kes::cVector3f& avPos, const kes::cVector3f& avGoal, float afTime,
           const kes::cVector3f& avBrake);

  bool mbPassOn = false;
  cInit* mpInit;
  kes::iLowLevelGraphics* mpLowLevelGraphics;
  kes::cTextureManager* mpTextureManager;
  kes::cSoundHandler* mpSoundHandler;
  kes::iTexture* mpBlackTexture;
  cIntroImage mvImages[kNumImages];
  /// Seconds until the next step.
  float mfStepTimer = 0;
  int mlStep = 0;
  float mfVoiceVolume;
  /// Belongs to the font manager; null when the font is missing (no texts then).
  kes::iFontData* mpFont;
  bool mbActive;
  /// The subtitle on the lower bar.
  kes::tWString msMessage;
  /// The text in the middle of the screen.
  kes::tWString msCentreText;
  eButtonHandlerState mlPrevButtonState;
};
