#include "Init.h"

#include "game/Game.h"
#include "scene/Scene.h"
#include "scene/World3D.h"
#include "system/Script.h"

// Placeholder bodies so that the skeleton links; the game root replaces them.

cInit* gpInit = nullptr;
kes::tWString gsUserSettingsPath;
kes::tWString gsDefaultSettingsPath = L"config/default_settings.cfg";
bool gbUsingUserSettings = false;

cInit::cInit() : iUpdateable("Init") {
  mlScreenWidth = 0;
  mlScreenHeight = 0;
  mbAskTutorial = true;
  mbShowCrossHair = false;
  mbDestroyWorldObjects = true;
  mbResetCache = true;
  mlMaxSoundDataNum = 120;
  mlMaxPSDataNum = 12;
  mbWeaponAttacking = false;
  gpInit = this;
}

cInit::~cInit() = default;
bool cInit::Init() { return false; }
void cInit::Run() {}
void cInit::Exit() {}
void cInit::ResetGame(bool) {}
// Minimal body so that timers and callbacks can run before the root is complete; the root replaces it.
void cInit::RunScriptCommand(const kes::tString& asCommand) {
  if (!asCommand.empty() && asCommand[0] == '@') {
    if (mpGlobalScript) mpGlobalScript->Run(asCommand.substr(1));
    return;
  }
  kes::cWorld3D* pWorld = mpGame ? mpGame->GetScene()->GetWorld3D() : nullptr;
  if (pWorld && pWorld->GetScript()) pWorld->GetScript()->Run(asCommand);
}
void cInit::PreloadSoundEntityData(const kes::tString&) {}
void cInit::PreloadParticleSystem(const kes::tString&) {}
void cInit::CreateHardCodedPS(kes::iParticleEmitterData*) {}
void cInit::OnStart() {}
void cInit::Update(float) {}
void cInit::Reset() {}
