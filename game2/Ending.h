#pragma once
// The game's ending: mails typed onto a black screen. The first start shows two mails and
// returns to play with a fade-in from black; the second shows three, the last followed by a
// blinking "message sent" label with a beep, and then starts the credits.

#include "game/Updateable.h"
#include "input/InputTypes.h"
#include "system/String.h"

#include "TypedText.h"

namespace kes {
class cGraphicsDrawer;
class iFontData;
}  // namespace kes

class cInit;

class cEnding final : public kes::iUpdateable {
 public:
  /// Needs the root's engine; loads the text font (none when it is missing: no text is drawn).
  explicit cEnding(cInit* apInit);
  ~cEnding();

  /// Opening with alStart 0 begins with "Mail01" (the first ending), with any other value
  /// removes the current map's sound entities and begins with "Mail03" (the second ending).
  /// Closing with alStart 1 returns to play; with any other value the credits open. A call with
  /// the present state does nothing.
  void SetActive(bool abActive, int alStart = 0);
  bool IsActive() const { return mbActive; }
  /// Starts typing the mail asEntry of the language category "Ending".
  void SetCurrentText(const kes::tString& asEntry);
  /// One step of typing the mail, afTimeStep in seconds.
  void UpdateText(float afTimeStep);
  void DrawText();

  /// "Escape" and the mouse buttons: show the whole mail, or end the stage (the button is not
  /// looked at).
  void OnButtonDown();
  void OnMouseDown(kes::eMButton aButton);

  void OnDraw() override;
  void OnPostSceneDraw() override;
  void Update(float afTimeStep) override;
  void Reset() override;

  int GetStage() const { return mlStage; }
  float GetTextAlpha() const { return mfTextAlpha; }
  float GetBlink() const { return mfBlink; }
  const cTypedText& GetText() const { return mText; }

 private:
  /// Stages 0, 3 and 4: the next mail 3 seconds after this one is typed.
  void NextMailWhenRead(float afTimeStep, int alNextStage, const kes::tString& asNextMail);
  void UpdateBlink(float afTimeStep);

  cInit* mpInit;
  kes::cGraphicsDrawer* mpDrawer;
  /// Belongs to the font manager.
  kes::iFontData* mpTextFont;
  /// 0 and 1 the first ending's mails, 2 its black pause, 3 to 5 the second ending's mails, 6 over.
  int mlStage;
  bool mbShowText;
  cTypedText mText;
  /// Seconds counted in the present stage.
  float mfStageTime;
  float mfTextAlpha;
  float mfBlinkMax;
  float mfBlinkMin;
  /// The message-sent label's brightness.
  float mfBlink;
  float mfBlinkUpSpeed;
  float mfBlinkDownSpeed;
  /// Per second.
  float mfBlinkSpeed;
  bool mbActive;
};
