#pragma once
// The hidden 2D shoot-'em-up as a full-screen mode of the game: title screen, waves, the
// ship and its enemies, collisions, game over and a high score kept in a file.

#include <map>
#include <vector>

#include "ShooterObject.h"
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
class cShooterPlayer;
class cShooterWave;

/// The power-up that cShooter::CreatePowerUp makes; the numbers are those of the weapon it grants.
enum eShooterPowerUpType : int {
  eShooterPowerUpType_Normal = 0,
  eShooterPowerUpType_SpreadShot = 1,
  eShooterPowerUpType_Laser = 2,
};

/// An image of the shooter with its additive glow copy and its size in pixels. Objects that
/// show the same image share one, so the drawer's list does not grow while the game is played.
struct cShooterGfx {
  kes::cGfxObject* mpGfx = nullptr;
  kes::cGfxObject* mpGlowGfx = nullptr;
  kes::cVector2f mvSize;
};

typedef std::vector<cShooterObject*> tShooterObjectList;

/// An object's collision box as its edges, copied for the collision pass.
struct cShooterCollideBox {
  float mfLeft, mfRight, mfTop, mfBottom;
};

/// The collision boxes of one kind's objects in their order, and a box around them all, valid
/// for the collision pass's epoch mlEpoch.
struct cShooterKindBoxes {
  std::vector<cShooterCollideBox> mvBoxes;
  cShooterCollideBox mBounds{0, 0, 0, 0};
  size_t mlEpoch = 0;
};

/// The code a map script gives StartSchmup to open the shooter; the credits' last page shows it.
extern const char* const kShooterAccessCode;

/// The updateable "Shooter", alone in the updater's container "Shooter". The game root makes
/// one at start-up; SetActive(true) enters the mode (from the setting Debug/StartShooter or a
/// map script) and the button handler routes the mouse and Escape here while it runs.
/// Main thread only.
class cShooter final : public kes::iUpdateable {
 public:
  /// Loads the shooter's images through the engine's drawer (a missing one is fatal), reads
  /// the high score and builds the waves. The root must hold the engine.
  explicit cShooter(cInit* apInit);
  /// Deletes the waves and every object. The images stay with the drawer.
  ~cShooter();

  cShooter(const cShooter&) = delete;
  cShooter& operator=(const cShooter&) = delete;

  //-------------------------------------------------------------------------------------
  // The mode

  /// Entering resets the game to its title screen, hides an open screen GUI, pauses the game's
  /// sounds and takes over the updater, the scene and the input; leaving shows the GUI again
  /// and gives the rest back, or ends the program when no map is loaded.
  void SetActive(bool abX);
  bool IsActive() const { return mbActive; }
  /// A new game at the title screen: score, multipliers and objects start anew.
  void ResetGame();

  void OnDraw() override;
  void OnPostSceneDraw() override;
  void Update(float afTimeStep) override;
  /// Closes the mode's flags without leaving it (the updater's reset).
  void Reset() override;

  //-------------------------------------------------------------------------------------
  // Input, from the button handler

  /// aButton: 0 left, 2 right. Answers the exit question, starts the game from the title,
  /// restarts after game over, or fires.
  void OnMouseDown(kes::eMButton aButton);
  void OnMouseUp(kes::eMButton aButton) { (void)aButton; }
  void OnMouseDoubleClick(kes::eMButton aButton) { (void)aButton; }
  /// The mouse movement of the step (virtual units), moving the ship.
  void AddMousePos(const kes::cVector2f& avDelta);
  /// Escape: opens the exit question, or closes it again.
  void Exit();

  //-------------------------------------------------------------------------------------
  // Services for the objects

  /// Takes ownership of the object.
  void AddObject(cShooterObject* apObject);
  /// Deletes the object at once; nothing in the game uses it (objects leave by mbDestroyed).
  void RemoveObject(cShooterObject* apObject);
  /// A particle of the image at the position (cShooterParticle's arguments, in order).
  void CreateParticle(const kes::tString& asFile, const kes::cVector2f& avPos, float afLife, float afAngle,
                      float afSpeed, float afDamping);
  /// alCount particles "schmup_particle_explosion.bmp" around avPos (offsets up to afSpread on
  /// each axis), living 1 second, flying apart at 10 to afMaxSpeed units per second.
  void CreateExplosion(const kes::cVector2f& avPos, int alCount, float afSpread, float afMaxSpeed);
  /// alCount particles "schmup_particle_smallexpl.bmp" at avPos, living 0.3 second, flying
  /// apart at 10 to 20 units per second.
  void CreateSparks(const kes::cVector2f& avPos, int alCount);
  /// A pop-up of alPoints times the score factor at the position, added to the score; returns
  /// the points given.
  int CreateScorePopUp(const kes::cVector2f& avPos, int alPoints);
  /// The power-up of that kind at the position; other values make nothing.
  void CreatePowerUp(eShooterPowerUpType aType, const kes::cVector2f& avPos);
  /// The ship lost its last life.
  void StartGameOver();
  /// Plays the music file, looping, fading in by afFade per second.
  void PlayMusic(const kes::tString& asFile, float afVolume, float afFade);
  /// Plays the interface sound once.
  void PlaySound(const kes::tString& asName, float afVolume);
  /// True when the two collision boxes overlap; boxes that only touch overlap.
  static bool CheckCollision(const cShooterObject* apObjectA, const cShooterObject* apObjectB);

  /// The shared image of that file and material (see cShooterGfx); fatal when missing.
  const cShooterGfx& GetGfx(const kes::tString& asFile, const kes::tString& asMaterial);
  /// How many images GetGfx made so far.
  size_t GetGfxCount() const { return m_mapGfx.size(); }
  kes::cGraphicsDrawer* GetDrawer() const { return mpDrawer; }
  const kes::cRect2f& GetScreenRect() const { return mScreenRect; }
  kes::iFontData* GetFont() const { return mpFont; }
  const tShooterObjectList& GetObjects() const { return mvObjects; }
  const std::vector<cShooterWave*>& GetWaves() const { return mvWaves; }
  /// "schmup.123" in the user's preferences folder; empty when there is no such folder.
  const kes::tWString& GetHighScoreFile() const { return msHighScoreFile; }

  float mfSpeedMul = 1;
  float mfDamageMul = 1;
  int mlScoreMul = 1;
  float mfTime = 0;
  int mlEnemyCount = 0;
  int mlScore = 0;
  int mlHighScore = 0;
  bool mbStartScreen = true;
  bool mbExitQuestion = false;
  bool mbGameOver = false;
  bool mbNewHighScore = false;
  float mfGameOverTime = 0;
  int mlCurrentWave = 0;
  cShooterPlayer* mpPlayer = nullptr;

 private:
  /// The high score from the file; a missing file leaves 0, a damaged or foreign one gives 0
  /// with a warning naming it.
  void LoadHighScore();
  /// Writes the high score through the safe writer; a failure is logged by it.
  void SaveHighScore();
  /// Builds the waves in play order.
  void SetUpWaves();
  /// Starts the next wave, or the first one again a round later.
  void AdvanceWave();
  void DrawGameOver();
  void DrawStartScreen();
  void DeleteObjects();
  void CollisionPass();
  /// The boxes of that kind, copied anew when the epoch moved on since.
  const cShooterKindBoxes& KindBoxes(int alKind);
  void RemovalPass();

  cInit* mpInit;
  kes::cGraphicsDrawer* mpDrawer;
  bool mbActive = false;
  kes::tWString msHighScoreFile;
  kes::cRect2f mScreenRect{0, 0, 800, 600};
  kes::iFontData* mpFont = nullptr;
  kes::cGfxObject* mpBlackGfx;
  kes::cGfxObject* mpWhiteGfx;
  kes::cGfxObject* mpPowerUpNormalGfx;
  kes::cGfxObject* mpPowerUpSpreadGfx;
  kes::cGfxObject* mpPowerUpLaserGfx;
  std::vector<cShooterWave*> mvWaves;
  /// In the order added; objects added during a walk are reached by it.
  tShooterObjectList mvObjects;
  tShooterObjectList mvCollideObjects;
  /// The collide list split by kind (one list per eShooterObject bit), each in the collide
  /// list's order, so that an object walks only the kinds its mask names.
  std::vector<cShooterObject*> mvCollideByKind[7];
  /// The boxes of mvCollideByKind[kind]. The epoch moves on at every pass and after every
  /// reaction, which may move or resize objects. Kept between steps so that the pass allocates
  /// nothing once they have grown.
  cShooterKindBoxes mvKindBoxes[7];
  size_t mlBoxEpoch = 0;
  /// Keyed by file name and lower-case material.
  std::map<kes::tString, cShooterGfx> m_mapGfx;
};
