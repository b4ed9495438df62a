#pragma once
// A headless engine for the tests of the game's music, sound environments and graphics helper: a real cGame whose
// sound back end is a recording fake (voices that play until a test ends them, reverb environments behind a
// switchable environment-audio flag) and whose graphics back end is the real one (SDL offscreen) or a recording one,
// with a game root pointing at it. Music files and images go into one temporary resource folder.

#include <SDL.h>
#include <doctest/doctest.h>

#include <string>
#include <vector>

#include "../sound/SoundTestRig.h"
#include "Init.h"
#include "RecordingGraphics.h"
#include "TestGameSetup.h"
#include "TestSupport.h"
#include "game/Game.h"
#include "game/SetupVarContainer.h"
#include "graphics/Graphics.h"
#include "resources/Resources.h"
#include "scene/Scene.h"
#include "sound/MusicHandler.h"
#include "sound/Sound.h"
#include "sound/SoundEnvironment.h"
#include "system/String.h"

namespace shelltest {

/// A reverb environment: its name is its file's name without extension.
class cFakeSoundEnv : public kes::iSoundEnvironment {
 public:
  explicit cFakeSoundEnv(const kes::tString& asFile) {
    msName = kes::cString::SetFileExt(asFile, "");
    msFileName = kes::cString::ToLowerCase(asFile);
  }
};

/// The sound back end with environments: like OpenAL's, every environment operation does nothing while the
/// environment-audio flag is off; with it on, the environments applied are recorded.
class cEnvSound : public soundtest::cFakeLowLevelSound {
 public:
  void SetEnvironmentAudio(bool abX) { mbEnvironmentActive = abX; }

  kes::iSoundEnvironment* LoadSoundEnvironment(const kes::tString& asFile) override {
    if (!mbEnvironmentActive) return nullptr;
    if (kes::iSoundEnvironment* pEnv = GetSoundEnvironmentFromFileName(asFile)) return pEnv;
    kes::iSoundEnvironment* pEnv = new cFakeSoundEnv(asFile);
    mlstSoundEnv.push_back(pEnv);
    return pEnv;
  }
  /// Records "set <name>".
  void SetSoundEnvironment(kes::iSoundEnvironment* apEnv) override {
    if (!mbEnvironmentActive) return;
    mvEnvCalls.push_back("set " + Name(apEnv));
  }
  /// Records "fade <from>><to>" and keeps the fraction.
  void FadeSoundEnvironment(kes::iSoundEnvironment* apFrom, kes::iSoundEnvironment* apTo, float afT) override {
    if (!mbEnvironmentActive || (apFrom == nullptr && apTo == nullptr)) return;
    mvEnvCalls.push_back("fade " + Name(apFrom) + ">" + Name(apTo));
    mvFadeFractions.push_back(afT);
  }

  static std::string Name(kes::iSoundEnvironment* apEnv) { return apEnv ? apEnv->GetName() : "none"; }

  std::vector<std::string> mvEnvCalls;
  std::vector<float> mvFadeFractions;
};

/// The engine (800 by 600) over the setup, its resource folder, and a game root whose engine it is. The root's
/// module pointers are null; a test sets those it needs and deletes what it made before the rig ends.
struct cShellRig {
  std::string msDir;
  kestest::cLogCapture mLog;
  cEnvSound mSound;
  kes::cGame* mpGame = nullptr;
  cInit mInit;

  /// Takes over apGraphics.
  cShellRig(const std::string& asTag, kes::iLowLevelGraphics* apGraphics)
      : msDir(kestest::MakeTempDir(asTag)), mLog(asTag + "_log") {
    kes::cSetupVarContainer vars;
    vars.AddInt("ScreenWidth", 800);
    vars.AddInt("ScreenHeight", 600);
    vars.AddBool("UseSoundThreading", false);
    mpGame = new kes::cGame(new kestest::cTestGameSetup(apGraphics, &mSound), vars);
    mInit.mpGame = mpGame;
  }
  ~cShellRig() {
    ClearRoot();
    delete mpGame;
  }
  cShellRig(const cShellRig&) = delete;
  cShellRig& operator=(const cShellRig&) = delete;

  void Write(const std::string& asName, const std::string& asText = "wave") {
    REQUIRE(kestest::WriteFile(msDir + "/" + asName, asText));
  }
  /// Registers the resource folder; call once, after writing its files.
  void Index() { mpGame->GetResources()->AddResourceDir(msDir, "*"); }

  kes::cMusicHandler* Music() { return mpGame->GetSound()->GetMusicHandler(); }
  kes::cMusicEntry* Song() { return Music()->GetCurrentSong(); }
  /// The sound module's steps: songs fade, ended voices are dropped.
  void StepSound(float afTime, float afStep = 1.0f / 60) {
    for (float t = 0; t < afTime - 1e-6f; t += afStep) mpGame->GetSound()->Update(afStep);
  }

 private:
  void ClearRoot() {
    mInit.mpGame = nullptr;
    mInit.mpPlayer = nullptr;
    mInit.mpMapHandler = nullptr;
    mInit.mpMusicHandler = nullptr;
    mInit.mpSoundEnvHandler = nullptr;
    mInit.mpGraphicsHelper = nullptr;
  }
};

}  // namespace shelltest
