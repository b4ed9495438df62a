#pragma once
// A wave of the shooter: a title, its music and the enemies that enter on its own clock.

#include <list>

#include "ShooterEnemy.h"
#include "math/MathTypes.h"
#include "system/String.h"

class cShooter;

/// One spawn row: which enemy enters where and when.
struct cShooterWaveObject {
  eShooterEnemyType mType;
  /// The enemy's centre as it enters.
  kes::cVector2f mvPosition;
  /// Seconds on the wave's clock.
  float mfTime;
  /// x: the horizontal direction (-1 or 1) of a Banana or a Crabbo; ignored by the others.
  kes::cVector3f mvParam;
};

/// Built once by the shooter and started anew each time it becomes the running wave. It is
/// over 4 seconds (real time, counted only while no enemy lives) after all its rows came due.
class cShooterWave {
 public:
  cShooterWave(cShooter* apShooter, const kes::tWString& asTitle, const kes::tString& asMusic, float afMusicVolume);

  /// Appends a row.
  void AddObject(eShooterEnemyType aType, const kes::cVector2f& avPos, float afTime, const kes::cVector3f& avParam);
  /// Resets the clock, the counters and the title, and plays the wave's music.
  void Start();
  /// Advances the clock by afTimeStep times the shooter's speed factor and spawns the rows
  /// that came due; the title fade and the end count run on the plain step.
  void Update(float afTimeStep);
  bool IsOver() const { return mfEndCount <= 0; }
  /// The title, fading out over the wave's first 4 seconds.
  void Draw();
  /// Makes the row's enemy and hands it to the shooter; an unknown kind makes nothing.
  void CreateObject(const cShooterWaveObject& aObject);

  const kes::tWString& GetTitle() const { return msTitle; }
  const kes::tString& GetMusic() const { return msMusic; }
  const std::list<cShooterWaveObject>& GetRows() const { return mlstObjects; }
  float GetTime() const { return mfTime; }
  int GetCreatedCount() const { return mlCreatedCount; }

 private:
  cShooter* mpShooter;
  float mfLastTime = 0;
  float mfTime = 0;
  int mlCreatedCount = 0;
  float mfEndCount = 4;
  float mfTitleAlpha = 2;
  kes::tWString msTitle;
  kes::tString msMusic;
  float mfMusicVolume;
  std::list<cShooterWaveObject> mlstObjects;
};
