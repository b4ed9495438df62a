#include "GameScripts.h"

#include <angelscript.h>

#include "GameEntity.h"
#include "GameLamp.h"
#include "GameLink.h"
#include "GameMusicHandler.h"
#include "Init.h"
#include "MapHandler.h"
#include "Shooter.h"
#include "game/Game.h"
#include "system/Log.h"
#include "system/LowLevelSystem.h"
#include "system/ScriptArgs.h"
#include "system/String.h"
#include "system/System.h"

// Each entry: the name, the return type and the argument types joined by commas without
// blanks; the declaration is "<return> <name> (<arguments>)".
#define KES_GAME_SCRIPT_FUNCS(X)                                                       \
  X(ChangeMap, "void", "string,string,string,string,float,float,string,string,string") \
  X(PlayGameMusic, "void", "string,float,float,bool,int")                              \
  X(CreateTimer, "void", "string,float,string,bool")                                   \
  X(SetupLink, "void", "string,string,string,string,string,float,float,string")        \
  X(SetLampLit, "void", "string,bool,bool")                                            \
  X(AddEntityCollideCallback, "void", "string,string,string,string")                   \
  X(StartSchmup, "bool", "string")

namespace GenericScript {

#define KES_DEFINE_GAME_SCRIPT_DECL(name, ret, args) \
  const kes::tString name##_return = ret;            \
  const kes::tString name##_arg = args;
KES_GAME_SCRIPT_FUNCS(KES_DEFINE_GAME_SCRIPT_DECL)
#undef KES_DEFINE_GAME_SCRIPT_DECL

namespace {

using kes::GenericScript::ArgBool;
using kes::GenericScript::ArgFloat;
using kes::GenericScript::ArgInt;
using kes::GenericScript::ArgString;

cMapHandler* MapHandler() { return gpInit ? gpInit->mpMapHandler : nullptr; }

/// 0 "enter", 1 "during", 2 "leave" in any letter case; 3, with a warning, for anything else.
int GetGameCollideScriptType(const kes::tString& asName) {
  const kes::tString sLow = kes::cString::ToLowerCase(asName);
  if (sLow == "enter") return 0;
  if (sLow == "leave") return 2;
  if (sLow == "during") return 1;
  kes::Warning("Collide Type %s doesn't exist!\n", asName.c_str());
  return 3;
}

}  // namespace

void ChangeMap_Generic(AngelScript::asIScriptGeneric* apGen) {
  const kes::tString sMap = ArgString(apGen, 0), sPos = ArgString(apGen, 1);
  const kes::tString sStartSound = ArgString(apGen, 2), sStopSound = ArgString(apGen, 3);
  const float fFadeOut = ArgFloat(apGen, 4), fFadeIn = ArgFloat(apGen, 5);
  const kes::tString sCat = ArgString(apGen, 6), sEntry = ArgString(apGen, 7), sScreen = ArgString(apGen, 8);
  if (cMapHandler* pMapHandler = MapHandler()) {
    pMapHandler->ChangeMap(sMap, sPos, sStartSound, sStopSound, fFadeOut, fFadeIn, sCat, sEntry, sScreen);
  }
}

void PlayGameMusic_Generic(AngelScript::asIScriptGeneric* apGen) {
  const kes::tString sFile = ArgString(apGen, 0);
  const float fVolume = ArgFloat(apGen, 1), fFade = ArgFloat(apGen, 2);
  const bool bLoop = ArgBool(apGen, 3);
  const int lPrio = ArgInt(apGen, 4);
  if (gpInit && gpInit->mpMusicHandler) gpInit->mpMusicHandler->Play(sFile, bLoop, fVolume, fFade, lPrio);
}

void CreateTimer_Generic(AngelScript::asIScriptGeneric* apGen) {
  const kes::tString sName = ArgString(apGen, 0);
  const float fTime = ArgFloat(apGen, 1);
  const kes::tString sCallback = ArgString(apGen, 2);
  const bool bGlobal = ArgBool(apGen, 3);
  if (cMapHandler* pMapHandler = MapHandler()) pMapHandler->CreateTimer(sName, fTime, sCallback, bGlobal);
}

void SetupLink_Generic(AngelScript::asIScriptGeneric* apGen) {
  const kes::tString sLink = ArgString(apGen, 0);
  cMapHandler* pMapHandler = MapHandler();
  iGameEntity* pEntity = pMapHandler ? pMapHandler->GetGameEntity(sLink, false) : nullptr;
  cGameLink* pLink =
      pEntity && pEntity->GetType() == eGameEntityType_Link ? dynamic_cast<cGameLink*>(pEntity) : nullptr;
  if (pLink == nullptr) {
    kes::Warning("Couldn't find object entity '%s'\n", sLink.c_str());
    return;
  }
  pLink->msMapFile = ArgString(apGen, 1);
  pLink->msMapPos = ArgString(apGen, 2);
  pLink->msStartSound = ArgString(apGen, 3);
  pLink->msStopSound = ArgString(apGen, 4);
  pLink->mfFadeOutTime = ArgFloat(apGen, 5);
  pLink->mfFadeInTime = ArgFloat(apGen, 6);
  pLink->msLoadImage = ArgString(apGen, 7);
  pLink->msLoadTextCat = "";
  pLink->msLoadTextEntry = "";
}

void SetLampLit_Generic(AngelScript::asIScriptGeneric* apGen) {
  const kes::tString sName = ArgString(apGen, 0);
  const bool bLit = ArgBool(apGen, 1);
  // The fade flag also runs the lit-change callback.
  const bool bFade = ArgBool(apGen, 2);
  cMapHandler* pMapHandler = MapHandler();
  iGameEntity* pEntity = pMapHandler ? pMapHandler->GetGameEntity(sName, true) : nullptr;
  cGameLamp* pLamp =
      pEntity && pEntity->GetType() == eGameEntityType_Lamp ? dynamic_cast<cGameLamp*>(pEntity) : nullptr;
  if (pLamp == nullptr) {
    kes::Warning("Couldn't find lamp '%s'\n", sName.c_str());
    return;
  }
  pLamp->SetLit(bLit, bFade, bFade);
}

void AddEntityCollideCallback_Generic(AngelScript::asIScriptGeneric* apGen) {
  const kes::tString sType = ArgString(apGen, 0), sParent = ArgString(apGen, 1);
  const kes::tString sChild = ArgString(apGen, 2), sFunc = ArgString(apGen, 3);
  const int lType = GetGameCollideScriptType(sType);
  if (lType == 3) return;
  if (kes::cString::ToLowerCase(sParent) == "player") {
    kes::Log("AddEntityCollideCallback: collide callbacks are not available yet; '%s' of '%s' with '%s' is ignored\n",
             sFunc.c_str(), sParent.c_str(), sChild.c_str());
    return;
  }
  cMapHandler* pMapHandler = MapHandler();
  iGameEntity* pParent = pMapHandler ? pMapHandler->GetGameEntity(sParent, true) : nullptr;
  if (pParent == nullptr) {
    kes::Warning("Couldn't find entity '%s'\n", sParent.c_str());
    return;
  }
  pParent->AddCollideScript(static_cast<eGameCollideScriptType>(lType), sFunc, sChild);
}

void StartSchmup_Generic(AngelScript::asIScriptGeneric* apGen) {
  // A wrong code is what a player typed, not a fault: it is refused without a log line.
  const bool bOpen = ArgString(apGen, 0) == kShooterAccessCode;
  if (bOpen && gpInit && gpInit->mpShooter) gpInit->mpShooter->SetActive(true);
  apGen->SetReturnByte(bOpen ? 1 : 0);
}

}  // namespace GenericScript

std::vector<kes::tString> cGameScripts::GetDeclarations() {
  return {
#define KES_GAME_SCRIPT_DECL(name, ret, args) \
  GenericScript::name##_return + " " #name " (" + GenericScript::name##_arg + ")",
      KES_GAME_SCRIPT_FUNCS(KES_GAME_SCRIPT_DECL)
#undef KES_GAME_SCRIPT_DECL
  };
}

void cGameScripts::Init() {
  if (gpInit == nullptr || gpInit->mpGame == nullptr) return;
  kes::iLowLevelSystem* pLowLevel = gpInit->mpGame->GetSystem()->GetLowLevel();
  const AngelScript::asGENFUNC_t vFuncs[] = {
#define KES_GAME_SCRIPT_FUNC(name, ret, args) &GenericScript::name##_Generic,
      KES_GAME_SCRIPT_FUNCS(KES_GAME_SCRIPT_FUNC)
#undef KES_GAME_SCRIPT_FUNC
  };
  const std::vector<kes::tString> vDecls = GetDeclarations();
  for (size_t i = 0; i < vDecls.size(); ++i) {
    pLowLevel->AddScriptFunc(vDecls[i], reinterpret_cast<void*>(vFuncs[i]), kes::eScriptFuncConv_Generic);
  }
}
