#include "Init.h"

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
void cInit::RunScriptCommand(const kes::tString&) {}
void cInit::PreloadSoundEntityData(const kes::tString&) {}
void cInit::PreloadParticleSystem(const kes::tString&) {}
void cInit::CreateHardCodedPS(kes::iParticleEmitterData*) {}
void cInit::OnStart() {}
void cInit::Update(float) {}
void cInit::Reset() {}
