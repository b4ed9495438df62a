// Registration of the engine's script functions, and the utility and variable functions.
#include "system/ScriptFuncs.h"

#include <cstdio>

#include "ScriptFuncsCommon.h"
#include "game/Game.h"
#include "game/ScriptVar.h"
#include "math/Math.h"
#include "physics/PhysicsWorld.h"
#include "resources/Resources.h"
#include "scene/Scene.h"
#include "scene/World3D.h"
#include "system/Log.h"
#include "system/LowLevelSystem.h"
#include "system/System.h"

namespace kes {

// These stay null until cScriptFuncs::Init stores the modules, so wrappers that use one directly
// test it first and fall back to doing nothing or to an empty or zero result.
cGraphics* gpGraphics = nullptr;
cResources* gpResources = nullptr;
cSystem* gpSystem = nullptr;
cInput* gpInput = nullptr;
cScene* gpScene = nullptr;
cSound* gpSound = nullptr;
cGame* gpGame = nullptr;

namespace GenericScript {

// Gives each list entry two named strings, for example RandInt_return holding "int" and
// RandInt_arg holding "int,int"; the table below points at them.
#define KES_DEFINE_SCRIPT_DECL(name, ret, args) \
  const tString name##_return = ret;            \
  const tString name##_arg = args;
KES_ENGINE_SCRIPT_FUNCS(KES_DEFINE_SCRIPT_DECL)
#undef KES_DEFINE_SCRIPT_DECL

namespace {

// The strings are held by address, so building the table does not read them. They are constructed
// during this source's static initialisation, and no declaration may be built before that has
// happened.
struct cScriptFuncEntry {
  const char* msName;
  const tString* mpReturn;
  const tString* mpArgs;
  AngelScript::asGENFUNC_t mpFunc;
};

#define KES_SCRIPT_FUNC_ENTRY(name, ret, args) {#name, &name##_return, &name##_arg, &name##_Generic},
const cScriptFuncEntry kScriptFuncs[] = {KES_ENGINE_SCRIPT_FUNCS(KES_SCRIPT_FUNC_ENTRY)};
#undef KES_SCRIPT_FUNC_ENTRY

}  // namespace

// Returns null both when gpScene is unset and when the scene has no world, so a caller needs only
// one check.
cWorld3D* CurrentWorld(const char* asFunc, const tString& asTarget) {
  cWorld3D* pWorld = gpScene ? gpScene->GetWorld3D() : nullptr;
  if (pWorld == nullptr) Warning("%s: no map is loaded for '%s'\n", asFunc, asTarget.c_str());
  return pWorld;
}

// A null from CurrentWorld has already been warned about, so it is passed on without a second
// message.
iPhysicsWorld* CurrentPhysicsWorld(const char* asFunc, const tString& asTarget) {
  cWorld3D* pWorld = CurrentWorld(asFunc, asTarget);
  if (pWorld == nullptr) return nullptr;
  iPhysicsWorld* pPhysicsWorld = pWorld->GetPhysicsWorld();
  if (pPhysicsWorld == nullptr) Warning("%s: the map has no physics world for '%s'\n", asFunc, asTarget.c_str());
  return pPhysicsWorld;
}

//-----------------------------------------------------------------------
// Utilities

void Print_Generic(AngelScript::asIScriptGeneric* apGen) { Log("%s", ArgString(apGen, 0).c_str()); }

// Formats twice: the first call has no buffer and only measures. For 0.5 it returns 8, and the
// second call fills in "0.500000". A negative length, which is how snprintf reports failure, gives
// an empty string.
void FloatToString_Generic(AngelScript::asIScriptGeneric* apGen) {
  const double fValue = ArgFloat(apGen, 0);
  // Sized to the text: "%f" of a large value has dozens of digits.
  const int lLength = std::snprintf(nullptr, 0, "%f", fValue);
  tString sText(lLength > 0 ? static_cast<size_t>(lLength) : 0, '\0');
  // The size passed counts the terminating zero, which lands on the string's own terminator;
  // without the + 1 the last digit would be cut off.
  if (lLength > 0) std::snprintf(&sText[0], sText.size() + 1, "%f", fValue);
  ReturnString(apGen, sText);
}

void IntToString_Generic(AngelScript::asIScriptGeneric* apGen) {
  ReturnString(apGen, std::to_string(ArgInt(apGen, 0)));
}

void RandFloat_Generic(AngelScript::asIScriptGeneric* apGen) {
  apGen->SetReturnFloat(cMath::RandRectf(ArgFloat(apGen, 0), ArgFloat(apGen, 1)));
}

void RandInt_Generic(AngelScript::asIScriptGeneric* apGen) {
  // The cast keeps the bit pattern, so negative results survive: -1 travels as 0xFFFFFFFF and the
  // script reads -1.
  apGen->SetReturnDWord(static_cast<AngelScript::asDWORD>(cMath::RandRectl(ArgInt(apGen, 0), ArgInt(apGen, 1))));
}

void StringContains_Generic(AngelScript::asIScriptGeneric* apGen) {
  // Position 0 is a match at the very start, so it has to count as found.
  const bool bFound = cString::GetLastStringPos(ArgString(apGen, 0), ArgString(apGen, 1)) >= 0;
  apGen->SetReturnByte(bFound ? 1 : 0);
}

void ResetLogicTimer_Generic(AngelScript::asIScriptGeneric* apGen) {
  (void)apGen;
  if (gpGame) gpGame->ResetLogicTimer();
}

void Translate_Generic(AngelScript::asIScriptGeneric* apGen) {
  // Without a language file every entry is empty.
  const tString sText =
      gpResources ? cString::To8Char(gpResources->Translate(ArgString(apGen, 0), ArgString(apGen, 1))) : "";
  ReturnString(apGen, sText);
}

//-----------------------------------------------------------------------
// Script variables of the current map (local) and of the whole game (global)

namespace {

// Points at a cScene member that takes a name, so the helpers below serve both scopes; each
// wrapper picks local or global by the members it passes.
typedef cScriptVar* (cScene::*tVarFunc)(const tString&);

// Writes the value only if apGet finds no variable of that name: if it already holds 3, creating
// it again with 0 leaves the 3 in place.
void CreateVar(AngelScript::asIScriptGeneric* apGen, tVarFunc apGet, tVarFunc apCreate) {
  if (gpScene == nullptr) return;
  const tString sName = ArgString(apGen, 0);
  if ((gpScene->*apGet)(sName)) return;
  (gpScene->*apCreate)(sName)->mlVal = ArgInt(apGen, 1);
}

// Overwrites whatever value was there, unlike CreateVar. The result of apCreate is used unchecked,
// so it must not be null.
void SetVar(AngelScript::asIScriptGeneric* apGen, tVarFunc apCreate) {
  if (gpScene) (gpScene->*apCreate)(ArgString(apGen, 0))->mlVal = ArgInt(apGen, 1);
}

// The sum starts from the variable apCreate returns, so a running total depends on apCreate
// handing back the one already stored under the name. Adding 1 to 2147483647 gives -2147483648.
void AddVar(AngelScript::asIScriptGeneric* apGen, tVarFunc apCreate) {
  if (gpScene == nullptr) return;
  cScriptVar* pVar = (gpScene->*apCreate)(ArgString(apGen, 0));
  // Wrapping addition, as scripts' ints do.
  pVar->mlVal = static_cast<int>(static_cast<unsigned int>(pVar->mlVal) + static_cast<unsigned int>(ArgInt(apGen, 1)));
}

// asMessage is a printf format with one %s for the name. A missing variable, or no scene, logs an
// error and returns 0, which the script cannot tell from a stored 0.
void GetVar(AngelScript::asIScriptGeneric* apGen, tVarFunc apGet, const char* asMessage) {
  const tString sName = ArgString(apGen, 0);
  cScriptVar* pVar = gpScene ? (gpScene->*apGet)(sName) : nullptr;
  if (pVar == nullptr) Error(asMessage, sName.c_str());
  apGen->SetReturnDWord(static_cast<AngelScript::asDWORD>(pVar ? pVar->mlVal : 0));
}

}  // namespace

void CreateLocalVar_Generic(AngelScript::asIScriptGeneric* apGen) {
  CreateVar(apGen, &cScene::GetLocalVar, &cScene::CreateLocalVar);
}
void SetLocalVar_Generic(AngelScript::asIScriptGeneric* apGen) { SetVar(apGen, &cScene::CreateLocalVar); }
void AddLocalVar_Generic(AngelScript::asIScriptGeneric* apGen) { AddVar(apGen, &cScene::CreateLocalVar); }
void GetLocalVar_Generic(AngelScript::asIScriptGeneric* apGen) {
  GetVar(apGen, &cScene::GetLocalVar, "Couldn't find local var '%s'\n");
}

void CreateGlobalVar_Generic(AngelScript::asIScriptGeneric* apGen) {
  CreateVar(apGen, &cScene::GetGlobalVar, &cScene::CreateGlobalVar);
}
void SetGlobalVar_Generic(AngelScript::asIScriptGeneric* apGen) { SetVar(apGen, &cScene::CreateGlobalVar); }
void AddGlobalVar_Generic(AngelScript::asIScriptGeneric* apGen) { AddVar(apGen, &cScene::CreateGlobalVar); }
void GetGlobalVar_Generic(AngelScript::asIScriptGeneric* apGen) {
  GetVar(apGen, &cScene::GetGlobalVar, "Couldn't find global var '%s'\n");
}

}  // namespace GenericScript

//-----------------------------------------------------------------------

namespace {
// Builds text such as "int RandInt (int,int)"; an empty argument list gives "void ResetLogicTimer
// ()".
tString Declaration(const GenericScript::cScriptFuncEntry& aEntry) {
  return *aEntry.mpReturn + " " + aEntry.msName + " (" + *aEntry.mpArgs + ")";
}
}  // namespace

std::vector<tString> cScriptFuncs::GetDeclarations() {
  std::vector<tString> vDecls;
  for (const GenericScript::cScriptFuncEntry& entry : GenericScript::kScriptFuncs) vDecls.push_back(Declaration(entry));
  return vDecls;
}

// The modules are stored first because the registration loop reaches the low-level system through
// gpSystem. One failed function does not stop the loop: the rest are still added, and the result
// is false if at least one could not be.
bool cScriptFuncs::Init(cGraphics* apGraphics, cResources* apResources, cSystem* apSystem, cInput* apInput,
                        cScene* apScene, cSound* apSound, cGame* apGame) {
  gpGraphics = apGraphics;
  gpResources = apResources;
  gpSystem = apSystem;
  gpInput = apInput;
  gpScene = apScene;
  gpSound = apSound;
  gpGame = apGame;

  bool bAllAdded = true;
  for (const GenericScript::cScriptFuncEntry& entry : GenericScript::kScriptFuncs) {
    iLowLevelSystem* pLowLevel = gpSystem ? gpSystem->GetLowLevel() : nullptr;
    const tString sDecl = Declaration(entry);
    if (pLowLevel == nullptr) {
      Error("Couldn't add func '%s'\n", sDecl.c_str());
      bAllAdded = false;
    } else if (!pLowLevel->AddScriptFunc(sDecl, reinterpret_cast<void*>(entry.mpFunc), eScriptFuncConv_Generic)) {
      bAllAdded = false;
    }
  }
  return bAllAdded;
}

}  // namespace kes
