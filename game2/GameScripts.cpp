// Registration of the game's script functions and the helpers their wrappers share.
#include "GameScripts.h"

#include "GameScriptsCommon.h"
#include "Init.h"
#include "MapHandler.h"
#include "game/Game.h"
#include "math/Math.h"
#include "physics/PhysicsBody.h"
#include "physics/PhysicsWorld.h"
#include "physics/CollideData.h"
#include "resources/Resources.h"
#include "scene/Scene.h"
#include "scene/World3D.h"
#include "system/Log.h"
#include "system/LowLevelSystem.h"
#include "system/System.h"

namespace GenericScript {

// Defines the two strings that the header declares for each row; SetLampLit gets SetLampLit_return
// = "void" and SetLampLit_arg = "string,bool,bool". They may not be built yet while another source
// file's static objects are being initialised, so such objects must not read them.
#define KES_DEFINE_GAME_SCRIPT_DECL(name, ret, args) \
  const kes::tString name##_return = ret;            \
  const kes::tString name##_arg = args;
KES_GAME_SCRIPT_FUNCS(KES_DEFINE_GAME_SCRIPT_DECL)
#undef KES_DEFINE_GAME_SCRIPT_DECL

namespace {

// Expands the same list as the declaration table, so entry i here is the wrapper of declaration i.
// Init relies on that pairing, and a table written by hand could bind a name to the wrong
// function.
const AngelScript::asGENFUNC_t kWrappers[] = {
#define KES_GAME_SCRIPT_WRAPPER(name, ret, args) &name##_Generic,
    KES_GAME_SCRIPT_FUNCS(KES_GAME_SCRIPT_WRAPPER)
#undef KES_GAME_SCRIPT_WRAPPER
};

}  // namespace

cMapHandler* MapHandler() { return gpInit ? gpInit->mpMapHandler : nullptr; }

kes::cWorld3D* CurrentWorld() {
  if (gpInit == nullptr || gpInit->mpGame == nullptr) return nullptr;
  return gpInit->mpGame->GetScene()->GetWorld3D();
}

kes::iPhysicsWorld* CurrentPhysicsWorld() {
  kes::cWorld3D* pWorld = CurrentWorld();
  return pWorld ? pWorld->GetPhysicsWorld() : nullptr;
}

kes::iPhysicsBody* WorldBody(const kes::tString& asName) {
  kes::iPhysicsWorld* pPhysicsWorld = CurrentPhysicsWorld();
  return pPhysicsWorld ? pPhysicsWorld->GetBody(asName) : nullptr;
}

kes::tString InCurrentMap() {
  kes::cWorld3D* pWorld = CurrentWorld();
  return pWorld && !pWorld->GetFileName().empty() ? " in '" + pWorld->GetFileName() + "'" : "";
}

iGameEntity* FindEntity(const kes::tString& asName, eGameEntityType aKind, const char* asWhat) {
  cMapHandler* pMapHandler = MapHandler();
  iGameEntity* pEntity = pMapHandler ? pMapHandler->GetGameEntity(asName, true) : nullptr;
  if (pEntity && aKind != eGameEntityType_Unknown && pEntity->GetType() != aKind) pEntity = nullptr;
  if (pEntity == nullptr && asWhat) {
    kes::Warning("Couldn't find %s '%s'%s\n", asWhat, asName.c_str(), InCurrentMap().c_str());
  }
  return pEntity;
}

iGameEntity* FindArea(const kes::tString& asName) {
  // The lookup runs without a kind or a label, because two kinds are accepted here and the one
  // warning below covers both a missing name and a wrong kind.
  iGameEntity* pEntity = FindEntity(asName, eGameEntityType_Unknown, nullptr);
  if (pEntity && pEntity->GetType() != eGameEntityType_Area && pEntity->GetType() != eGameEntityType_MessArea) {
    pEntity = nullptr;
  }
  if (pEntity == nullptr) kes::Warning("Couldn't find area entity '%s'%s\n", asName.c_str(), InCurrentMap().c_str());
  return pEntity;
}

kes::tWString Translate(const kes::tString& asCat, const kes::tString& asEntry) {
  if (gpInit == nullptr || gpInit->mpGame == nullptr) return kes::tWString();
  return gpInit->mpGame->GetResources()->Translate(asCat, asEntry);
}

// One string, created on the first call and returned by reference, is shared by all callers. Text
// added by one script call is therefore still there for the next until something clears it.
kes::tWString& TempString() {
  static kes::tWString sTemp;
  return sTemp;
}

// The lookup uses the lower-case form, while the warning shows the script's own spelling. Callers
// must check for LastEnum before using the result as a real type.
eGameEntityScriptType GetGameScriptType(const kes::tString& asName) {
  const eGameEntityScriptType type = GetGameEntityScriptType(kes::cString::ToLowerCase(asName));
  if (type == eGameEntityScriptType_LastEnum) kes::Warning("Script type '%s' doesn't exist!\n", asName.c_str());
  return type;
}

eGameCollideScriptType GetGameCollideScriptType(const kes::tString& asName) {
  const kes::tString sLow = kes::cString::ToLowerCase(asName);
  if (sLow == "enter") return eGameCollideScriptType_Enter;
  if (sLow == "leave") return eGameCollideScriptType_Leave;
  if (sLow == "during") return eGameCollideScriptType_During;
  kes::Warning("Collide Type %s doesn't exist!\n", asName.c_str());
  return eGameCollideScriptType_LastEnum;
}

// The cheap bounding volume test comes first and rules out distant pairs before the exact shape
// test. A missing body or physics world counts as not touching.
bool BodiesCollide(kes::iPhysicsBody* apA, kes::iPhysicsBody* apB) {
  kes::iPhysicsWorld* pPhysicsWorld = CurrentPhysicsWorld();
  if (pPhysicsWorld == nullptr || apA == nullptr || apB == nullptr) return false;
  if (!kes::cMath::CheckCollisionBV(*apA->GetBoundingVolume(), *apB->GetBoundingVolume())) return false;
  kes::cCollideData collideData;
  // One contact point is enough, because only yes or no is wanted.
  collideData.SetMaxSize(1);
  return pPhysicsWorld->CheckShapeCollision(apA->GetShape(), apA->GetLocalMatrix(), apB->GetShape(),
                                            apB->GetLocalMatrix(), collideData, 1);
}

}  // namespace GenericScript

// The table is built on the first call and kept, so the returned reference and the literals in it
// stay valid.
const std::vector<cGameScriptDecl>& cGameScripts::GetDeclarationTable() {
  static const std::vector<cGameScriptDecl> vTable = {
#define KES_GAME_SCRIPT_ENTRY(name, ret, args) {#name, ret, args},
      KES_GAME_SCRIPT_FUNCS(KES_GAME_SCRIPT_ENTRY)
#undef KES_GAME_SCRIPT_ENTRY
  };
  return vTable;
}

std::vector<kes::tString> cGameScripts::GetDeclarations() {
  std::vector<kes::tString> vDecls;
  for (const cGameScriptDecl& decl : GetDeclarationTable()) {
    // A function without arguments still gets its brackets: ResetGame becomes "void ResetGame ()".
    vDecls.push_back(kes::tString(decl.msReturn) + " " + decl.msName + " (" + decl.msArgs + ")");
  }
  return vDecls;
}

// Without a game root or a game it returns silently and registers nothing.
void cGameScripts::Init() {
  if (gpInit == nullptr || gpInit->mpGame == nullptr) return;
  kes::iLowLevelSystem* pLowLevel = gpInit->mpGame->GetSystem()->GetLowLevel();
  const std::vector<kes::tString> vDecls = GetDeclarations();
  // The number is written by hand and must change whenever a row is added to or removed from the
  // list, or the build stops here.
  static_assert(sizeof(GenericScript::kWrappers) / sizeof(GenericScript::kWrappers[0]) == 188,
                "one wrapper per declaration");
  for (size_t i = 0; i < vDecls.size(); ++i) {
    // A refused declaration is logged by the back end; the others go on.
    pLowLevel->AddScriptFunc(vDecls[i], reinterpret_cast<void*>(GenericScript::kWrappers[i]),
                             kes::eScriptFuncConv_Generic);
  }
}
