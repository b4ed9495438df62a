// The engine root: module start-up, the main loop and shut-down.
#include "game/Game.h"

#include "ai/AI.h"
#include "game/FPSCounter.h"
#include "game/LogicTimer.h"
#include "game/LowLevelGameSetup.h"
#include "game/SetupVarContainer.h"
#include "game/Updater.h"
#include "graphics/Graphics.h"
#include "graphics/LowLevelGraphics.h"
#include "graphics/Renderer3D.h"
#include "gui/Gui.h"
#include "haptic/Haptic.h"
#include "input/Input.h"
#include "input/Mouse.h"
#include "physics/Physics.h"
#include "resources/Resources.h"
#include "resources/TextureManager.h"
#include "scene/Scene.h"
#include "sound/Sound.h"
#include "system/Log.h"
#include "system/LowLevelSystem.h"
#include "system/ScriptFuncs.h"
#include "system/System.h"

namespace kes {

int glClearUpdateCheck = 0;

namespace {

const char* kSeparator = "--------------------------------------------------------\n";

// What a shown frame may spend after it on textures still waiting for their objects (at least
// one texture): small enough not to delay the next frame noticeably.
const double kWaitingTextureSeconds = 0.003;

void LogSeparator() { Log("%s", kSeparator); }
void LogClosingSeparator() { Log("%s\n", kSeparator); }

// The main loop's clock in milliseconds, 64-bit so that it never wraps.
double ClockMs() { return static_cast<double>(GetApplicationTime64()); }

}  // namespace

cGame::cGame(iLowLevelGameSetup* apGameSetup, cSetupVarContainer& aVars) { GameInit(apGameSetup, aVars); }

cGame::cGame(iLowLevelGameSetup* apGameSetup, int alWidth, int alHeight, int alBpp, bool abFullscreen,
             unsigned int alUpdateRate, int alMultisampling) {
  cSetupVarContainer vars;
  vars.AddInt("ScreenWidth", alWidth);
  vars.AddInt("ScreenHeight", alHeight);
  vars.AddInt("ScreenBpp", alBpp);
  vars.AddBool("Fullscreen", abFullscreen);
  vars.AddInt("Multisampling", alMultisampling);
  vars.AddInt("LogicUpdateRate", static_cast<int>(alUpdateRate));
  GameInit(apGameSetup, vars);
}

void cGame::GameInit(iLowLevelGameSetup* apGameSetup, cSetupVarContainer& aVars) {
  mpGameSetup = apGameSetup;

  Log("Creating Engine Modules\n");
  LogSeparator();

  Log(" Creating graphics module\n");
  mpGraphics = mpGameSetup->CreateGraphics();
  Log(" Creating system module\n");
  mpSystem = mpGameSetup->CreateSystem();
  Log(" Creating resource module\n");
  mpResources = mpGameSetup->CreateResources(mpGraphics);
  Log(" Creating input module\n");
  mpInput = mpGameSetup->CreateInput(mpGraphics);
  Log(" Creating sound module\n");
  mpSound = mpGameSetup->CreateSound();
  Log(" Creating physics module\n");
  mpPhysics = mpGameSetup->CreatePhysics();
  Log(" Creating ai module\n");
  mpAI = mpGameSetup->CreateAI();
  Log(" Creating gui module\n");
  mpGui = new cGui();
  // No force-feedback device exists, so the module is not made.
  Log(" Creating haptic module\n");
  mpHaptic = nullptr;
  Log(" Creating scene module\n");
  mpScene = mpGameSetup->CreateScene(mpGraphics, mpResources, mpSound, mpPhysics, mpSystem, mpAI, mpHaptic);
  LogClosingSeparator();

  // The modules report and handle their own start-up failures.
  mpResources->Init(mpGraphics, mpSystem, mpSound, mpScene, mpGui);
  mpGraphics->Init(aVars.GetInt("ScreenWidth", 800), aVars.GetInt("ScreenHeight", 600), aVars.GetInt("ScreenBpp", 32),
                   aVars.GetBool("Fullscreen", false), aVars.GetInt("Multisampling", 0),
                   aVars.GetString("WindowCaption"), mpResources);
  mpSound->Init(mpResources, aVars.GetBool("UseSoundHardware", true), aVars.GetBool("ForceGeneric", false),
                aVars.GetBool("UseEnvironmentalAudio", false), aVars.GetInt("MaxSoundChannels", 32),
                aVars.GetInt("StreamUpdateFreq", 10), aVars.GetBool("UseSoundThreading", true),
                aVars.GetBool("UseVoiceManagement", true), aVars.GetInt("MaxMonoChannelsHint", 0),
                aVars.GetInt("MaxStereoChannelsHint", 0), aVars.GetInt("StreamBufferSize", 262144),
                aVars.GetInt("StreamBufferCount", 2), aVars.GetBool("LowLevelSoundLogging", false),
                aVars.GetString("DeviceName"));
  mpPhysics->Init(mpResources);
  mpAI->Init();
  mpGui->Init(mpResources, mpGraphics, mpSound, mpScene);
  if (mpHaptic) mpHaptic->Init(mpResources);

  Log("Initializing Game Module\n");
  LogSeparator();
  Log(" Adding engine updates\n");
  mpUpdater = new cUpdater(mpSystem->GetLowLevel());
  mpUpdater->AddGlobalUpdate(mpInput);
  mpUpdater->AddGlobalUpdate(mpPhysics);
  mpUpdater->AddGlobalUpdate(mpScene);
  mpUpdater->AddGlobalUpdate(mpSound);
  mpUpdater->AddGlobalUpdate(mpAI);
  mpUpdater->AddGlobalUpdate(mpGui);
  mpUpdater->AddGlobalUpdate(mpResources);
  if (mpHaptic) mpUpdater->AddGlobalUpdate(mpHaptic);
  mpUpdater->AddContainer("Default");
  mpUpdater->SetContainer("Default");

  // A rate of 0 or below is taken as 1 by the timer, with a warning.
  const int lUpdateRate = aVars.GetInt("LogicUpdateRate", 800);
  mpLogicTimer = mpSystem->CreateLogicTimer(static_cast<unsigned int>(lUpdateRate > 0 ? lUpdateRate : 0));

  Log(" Initializing script functions\n");
  // A refused registration leaves the script engine unable to build any script.
  if (!cScriptFuncs::Init(mpGraphics, mpResources, mpSystem, mpInput, mpScene, mpSound, this))
    FatalError("Couldn't register the engine's script functions\n");

  mbGameIsDone = false;
  mfFrameTime = 0;
  mfUpdateTime = 0;
  mfGameTime = 0;
  mbLimitFPS = true;
  mpFPSCounter = new cFPSCounter(mpSystem->GetLowLevel());

  LogClosingSeparator();
  Log("User Initialization\n");
  LogSeparator();
}

cGame::~cGame() {
  LogClosingSeparator();

  delete mpLogicTimer;
  delete mpFPSCounter;
  delete mpUpdater;

  delete mpGui;
  delete mpScene;
  delete mpHaptic;
  delete mpInput;
  delete mpSound;
  delete mpGraphics;
  delete mpResources;
  delete mpPhysics;
  delete mpAI;
  delete mpSystem;

  Log(" Deleting game setup provided by user\n");
  delete mpGameSetup;

  Log("KES Exit was successful!\n");
}

void cGame::Run() {
  LogClosingSeparator();
  mpUpdater->OnStart();
  mpLogicTimer->Reset();
  const double fRunStart = ClockMs();

  // Mouse motion and clicks gathered before the loop would otherwise reach the first step.
  for (int i = 0; i < 10; ++i) mpInput->GetMouse()->Reset();

  Log("Game Running\n");
  LogSeparator();

  mfFrameTime = 0;
  double fNumOfFrames = 0;
  // Set at first, so the very first pass draws a frame even when no step is due yet.
  bool bStepped = true;
  mpScene->UpdateRenderList(mfFrameTime);
  double fFrameStart = ClockMs();

  while (!mbGameIsDone) {
    while (mpLogicTimer->WantUpdate() && !mbGameIsDone) {
      const double fStepStart = ClockMs();
      mpUpdater->Update(GetStepSize());

      if (mpInput->isQuitMessagePosted()) {
        Exit();
        mpInput->resetQuitMessagePosted();
      }

      mfUpdateTime = static_cast<float>((ClockMs() - fStepStart) / 1000.0);

      // Counted unsigned: the count may pass the 32-bit range in a very long run.
      glClearUpdateCheck = static_cast<int>(static_cast<unsigned int>(glClearUpdateCheck) + 1u);
      if (glClearUpdateCheck % 500 == 0 && mpUpdater->GetCurrentContainerName() == "Default") {
        ClearUpdateLogFile();
      }

      mfGameTime += GetStepSize();
      bStepped = true;

      // What the camera sees is worked out after every step, not once per drawn frame: meshes
      // and particle systems that rest while unseen read it in the next step, and the logic
      // must not depend on how many steps a frame takes.
      mpScene->UpdateRenderList(mfFrameTime);
    }
    mpLogicTimer->EndUpdateLoop();

    // With the limit on, a frame shows only new logic state.
    if (!mbLimitFPS || bStepped) {
      const double fNow = ClockMs();
      mfFrameTime = static_cast<float>((fNow - fFrameStart) / 1000.0);
      fFrameStart = ClockMs();

      mpUpdater->OnDraw();
      mpScene->Render(mpUpdater, mfFrameTime);
      mpFPSCounter->AddFrame();
      mpGraphics->GetLowLevel()->SwapBuffers();
      mpGraphics->GetRenderer3D()->FetchOcclusionQueries();
      mpUpdater->OnPostBufferSwap();
      // Textures the frames so far have not drawn are made a few at a time once a frame is shown.
      mpResources->GetTextureManager()->CreateWaiting(kWaitingTextureSeconds);

      fNumOfFrames += 1.0;
      bStepped = false;
    }
  }

  LogClosingSeparator();
  Log("Statistics\n");
  LogSeparator();
  // A run that ended before its first millisecond reports 0 rather than a division by zero.
  const double fRunSeconds = (ClockMs() - fRunStart) / 1000.0;
  Log(" Medium framerate: %f\n", fRunSeconds > 0 ? fNumOfFrames / fRunSeconds : 0.0);
  LogClosingSeparator();
  Log("User Exit\n");
  LogSeparator();

  mpUpdater->OnExit();
}

void cGame::Exit() { mbGameIsDone = true; }

float cGame::GetStepSize() { return mpLogicTimer->GetStepSize(); }

void cGame::ResetLogicTimer() { mpLogicTimer->Reset(); }

void cGame::SetMaxUpdatesPerFrame(int alMax) { mpLogicTimer->SetMaxUpdates(alMax < 1 ? 1 : alMax); }

void cGame::SetUpdatesPerSec(int alUpdatesPerSec) { mpLogicTimer->SetUpdatesPerSec(alUpdatesPerSec); }

int cGame::GetUpdatesPerSec() { return mpLogicTimer->GetUpdatesPerSec(); }

float cGame::GetFPS() { return mpFPSCounter->GetFPS(); }

void cGame::SetFPSUpdateRate(float afSec) { mpFPSCounter->SetUpdateRate(afSec); }

float cGame::GetFPSUpdateRate() { return mpFPSCounter->GetUpdateRate(); }

}  // namespace kes
