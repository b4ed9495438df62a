#pragma once
// The credits: the translated credits text rolls up the black screen to the end music, then the
// player's statistics show and, when every collectable was found, a message about a secret and
// the shooter's access code. They end by resetting the game into the main menu.

#include <vector>

#include "game/Updateable.h"
#include "input/InputTypes.h"
#include "system/String.h"

namespace kes {
class cGraphicsDrawer;
class iFontData;
}  // namespace kes

class cInit;

/// The player's counts and the game's totals that the statistics page shows.
struct cCreditsStats {
  /// Play time in update steps of 1/60 second.
  int mlGameTime = 0;
  int mlNumOfSaves = 0;
  int mlNumOfNotes = 0;
  int mlCollectables = 0;
  int mlTotalNotes = 10000;
  int mlTotalCollectables = 10000;
};

/// One line of the statistics page: a translated label right-aligned before x 420, its value after.
struct cCreditsStatsLine {
  float mfY;
  kes::tWString msLabel;
  kes::tWString msValue;
};

class cCredits final : public kes::iUpdateable {
 public:
  /// Needs the root's engine; loads the font and wraps the text "MainMenu"/"CreditsText".
  explicit cCredits(cInit* apInit);
  ~cCredits();

  /// Opening removes the current map's sound entities, takes over the screen and the input and
  /// starts the end music; the roll starts where the last reset left it. Closing resets the game
  /// into the main menu. A call with the present state does nothing.
  void SetActive(bool abX);
  bool IsActive() const { return mbActive; }

  /// "Escape" and the mouse buttons: the next stage, once the present one has been shown long
  /// enough (the button is not looked at).
  void OnButtonDown();
  void OnMouseDown(kes::eMButton aButton);

  void OnDraw() override;
  void OnPostSceneDraw() override;
  /// Rolls the text at 30 units a second; afTimeStep in seconds.
  void Update(float afTimeStep) override;
  /// At the end of the program running credits only stop their music: the game is not reset and
  /// no menu opens while it shuts down.
  void OnExit() override;
  void Reset() override;

  /// 0 rolling text, 1 statistics, 2 secret message, 3 access code, 4 over.
  int GetStage() const { return mlStage; }
  float GetScrollY() const { return mfScrollY; }
  /// The screen y just below the last row.
  float GetTextBottom() const;
  /// The y just below the last of the rows placed from afTop: a normal row is 17 high, a
  /// heading (first character "*") 19, and an empty row (at most one character) twice its kind.
  static float RowsBottom(const std::vector<kes::tWString>& avRows, float afTop);
  const std::vector<kes::tWString>& GetRows() const { return mvTextRows; }
  /// The player's counts (game time, saves, notes, collectables) and totals (from its tuning);
  /// without a player no counts and the default totals.
  cCreditsStats GetStats() const;
  /// The statistics page's four lines as they are drawn now, from the player's present counts.
  std::vector<cCreditsStatsLine> GetStatsLines() const;
  /// "%dh %dm %ds" of a play time in steps of 1/60 second.
  static kes::tWString FormatGameTime(int alSteps);

 private:
  void EndSteps();
  void DrawStats();

  cInit* mpInit;
  kes::cGraphicsDrawer* mpDrawer;
  /// Belongs to the font manager; null when the font is missing (no text is drawn).
  kes::iFontData* mpFont;
  int mlStage;
  std::vector<kes::tWString> mvTextRows;
  /// The screen y of the first row.
  float mfScrollY;
  /// Seconds in the present stage.
  float mfStageTime;
  bool mbActive;
};
