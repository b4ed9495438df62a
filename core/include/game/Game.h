#pragma once
// The engine root: creates the engine modules through the platform setup, runs the
// fixed-step main loop and shuts everything down in a fixed order.

#include <cstdint>

#include "system/String.h"

namespace kes {

class iLowLevelGameSetup;
class cSetupVarContainer;
class cUpdater;
class cLogicTimer;
class cFPSCounter;
class cResources;
class cSystem;
class cInput;
class cGraphics;
class cScene;
class cSound;
class cPhysics;
class cAI;
class cHaptic;
class cGui;

/// Logic steps run by cGame::Run since program start; never reset. The update log is
/// emptied on every 500th step while "Default" is the current container.
extern int glClearUpdateCheck;

/// The game creates exactly one, runs it once and deletes it. Main thread only.
class cGame {
 public:
  /// Takes over the setup (deleted last by the destructor). The setup variables are read
  /// during construction only; see the .cpp for the names and their defaults.
  cGame(iLowLevelGameSetup* apGameSetup, cSetupVarContainer& aVars);
  /// The same with the screen settings and the logic rate given directly.
  cGame(iLowLevelGameSetup* apGameSetup, int alWidth, int alHeight, int alBpp, bool abFullscreen,
        unsigned int alUpdateRate, int alMultisampling);
  ~cGame();

  cGame(const cGame&) = delete;
  cGame& operator=(const cGame&) = delete;

  /// The main loop: logic in fixed steps granted by the logic timer, frames in between.
  /// Returns once the exit flag is set (Exit or the window's quit request).
  void Run();
  /// Ends the loop at its next test of the flag; a step in progress is finished first.
  void Exit();

  /// The length of one logic step in seconds.
  float GetStepSize();
  /// Drops the backlog of steps, e.g. after loading a map.
  void ResetLogicTimer();
  /// At most this many logic steps run between two frames (the update rate by default). With 1
  /// every step is drawn before the next one runs, however slow the machine.
  void SetMaxUpdatesPerFrame(int alMax);
  void SetUpdatesPerSec(int alUpdatesPerSec);
  int GetUpdatesPerSec();

  float GetFPS();
  /// Seconds between two frame-rate measurements.
  void SetFPSUpdateRate(float afSec);
  float GetFPSUpdateRate();

  /// Seconds the latest logic step took.
  float GetUpdateTime() { return mfUpdateTime; }
  /// Seconds of logic run so far: the sum of the step lengths.
  double GetGameTime() { return mfGameTime; }
  /// Seconds between the starts of the two latest drawn frames.
  float GetFrameTime() { return mfFrameTime; }

  cResources* GetResources() { return mpResources; }
  cSystem* GetSystem() { return mpSystem; }
  cInput* GetInput() { return mpInput; }
  cGraphics* GetGraphics() { return mpGraphics; }
  cScene* GetScene() { return mpScene; }
  cSound* GetSound() { return mpSound; }
  cPhysics* GetPhysics() { return mpPhysics; }
  cAI* GetAI() { return mpAI; }
  cGui* GetGui() { return mpGui; }
  /// Always null: no force-feedback device exists in this system.
  cHaptic* GetHaptic() { return mpHaptic; }
  cUpdater* GetUpdater() { return mpUpdater; }

  /// When set (the default), a frame is drawn only after at least one logic step ran,
  /// so the frame rate never exceeds the logic rate. The game keeps it in its settings.
  bool mbLimitFPS;

 private:
  void GameInit(iLowLevelGameSetup* apGameSetup, cSetupVarContainer& aVars);

  bool mbGameIsDone;
  float mfFrameTime;
  float mfUpdateTime;
  double mfGameTime;

  iLowLevelGameSetup* mpGameSetup;
  cUpdater* mpUpdater;
  cLogicTimer* mpLogicTimer;
  cFPSCounter* mpFPSCounter;

  cResources* mpResources;
  cSystem* mpSystem;
  cInput* mpInput;
  cGraphics* mpGraphics;
  cScene* mpScene;
  cSound* mpSound;
  cPhysics* mpPhysics;
  cAI* mpAI;
  cHaptic* mpHaptic;
  cGui* mpGui;
};

}  // namespace kes
