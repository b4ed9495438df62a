// Script functions for the depth of field and its focus, the game music, light flashes at map
// areas and splash damage.
#include "AttackHandler.h"
#include "EffectHandler.h"
#include "Effect_DepthOfField.h"
#include "GameMusicHandler.h"
#include "GameScriptsCommon.h"
#include "Init.h"
#include "MapHandler.h"
#include "physics/PhysicsBody.h"
#include "scene/AreaEntity.h"
#include "scene/World3D.h"

namespace GenericScript {

namespace {

// Passes script calls on to the engine's effect, music, map and attack handlers. Each script
// function reads its arguments by index, looks up its handler and hands the values over; without
// the handler nothing is changed. The depth of field functions share one piece of state, the focus
// entity name kept in the effect: setting distances or focusing once clears it, and the constant
// focus sets it, so the last call decides. The flash and the splash damage turn an area name into
// a position first and stop when the area is not found.
cEffect_DepthOfField* DepthOfField() {
  return gpInit && gpInit->mpEffectHandler ? gpInit->mpEffectHandler->GetDepthOfField() : nullptr;
}

/// The first body of the entity of that name (any kind), with the lines for a missing entity or
/// one without bodies; null then.
kes::iPhysicsBody* FocusBody(const kes::tString& asName) {
  iGameEntity* pEntity = FindEntity(asName, eGameEntityType_Unknown, "game entity");
  if (pEntity == nullptr) return nullptr;
  // The empty test has to come first, because index 0 may only be read when the list holds
  // something.
  if (pEntity->GetBodies().empty() || pEntity->GetBodies()[0] == nullptr) {
    kes::Error("Entity %s had no bodies and can not be focus on.\n", pEntity->GetName().c_str());
    return nullptr;
  }
  return pEntity->GetBodies()[0];
}

}  // namespace

void SetDepthOfFieldActive_Generic(AngelScript::asIScriptGeneric* apGen) {
  const bool bActive = ArgBool(apGen, 0);
  const float fFadeTime = ArgFloat(apGen, 1);
  if (cEffect_DepthOfField* pDoF = DepthOfField()) pDoF->SetActive(bActive, fFadeTime);
}

void SetupDepthOfField_Generic(AngelScript::asIScriptGeneric* apGen) {
  const float fNear = ArgFloat(apGen, 0), fFocal = ArgFloat(apGen, 1), fFar = ArgFloat(apGen, 2);
  if (cEffect_DepthOfField* pDoF = DepthOfField()) {
    pDoF->SetUp(fNear, fFocal, fFar);
    // An empty name ends a constant focus set earlier, so the distances just given are not left
    // competing with a followed entity.
    pDoF->SetFocusEntity("");
  }
}

void FocusOnEntity_Generic(AngelScript::asIScriptGeneric* apGen) {
  const kes::tString sName = ArgString(apGen, 0);
  cEffect_DepthOfField* pDoF = DepthOfField();
  // Looked up before the effect is tested, so a wrong entity name is still reported when there is
  // no depth of field.
  kes::iPhysicsBody* pBody = FocusBody(sName);
  if (pDoF == nullptr || pBody == nullptr) return;
  pDoF->FocusOnBody(pBody);
  pDoF->SetFocusEntity("");
}

void SetConstantFocusOnEntity_Generic(AngelScript::asIScriptGeneric* apGen) {
  const kes::tString sName = ArgString(apGen, 0);
  cEffect_DepthOfField* pDoF = DepthOfField();
  if (pDoF == nullptr) return;
  // For a script, the empty name is the way to switch the constant focus off; it must not reach
  // FocusBody, which would look for an entity with no name.
  if (sName.empty()) {
    pDoF->SetFocusEntity("");
    return;
  }
  // The body only serves as a check here, since the effect is given the name. A name that fails
  // the check leaves the earlier focus as it was.
  if (FocusBody(sName) != nullptr) pDoF->SetFocusEntity(sName);
}

void PlayGameMusic_Generic(AngelScript::asIScriptGeneric* apGen) {
  const kes::tString sFile = ArgString(apGen, 0);
  const float fVolume = ArgFloat(apGen, 1), fFade = ArgFloat(apGen, 2);
  const bool bLoop = ArgBool(apGen, 3);
  const int lPrio = ArgInt(apGen, 4);
  // The handler keeps the priority within its slots.
  if (gpInit && gpInit->mpMusicHandler) gpInit->mpMusicHandler->Play(sFile, bLoop, fVolume, fFade, lPrio);
}

void StopGameMusic_Generic(AngelScript::asIScriptGeneric* apGen) {
  const float fFade = ArgFloat(apGen, 0);
  const int lPrio = ArgInt(apGen, 1);
  if (gpInit && gpInit->mpMusicHandler) gpInit->mpMusicHandler->Stop(fFade, lPrio);
}

void CreateLightFlashAtArea_Generic(AngelScript::asIScriptGeneric* apGen) {
  const kes::tString sArea = ArgString(apGen, 0);
  const float fRadius = ArgFloat(apGen, 1);
  const kes::cColor color(ArgFloat(apGen, 2), ArgFloat(apGen, 3), ArgFloat(apGen, 4), ArgFloat(apGen, 5));
  const float fAddTime = ArgFloat(apGen, 6), fNegTime = ArgFloat(apGen, 7);
  kes::cWorld3D* pWorld = CurrentWorld();
  kes::cAreaEntity* pArea = pWorld ? pWorld->GetAreaEntity(sArea) : nullptr;
  cMapHandler* pMapHandler = MapHandler();
  if (pArea == nullptr || pMapHandler == nullptr) {
    kes::Error("Could not find area '%s'\n", sArea.c_str());
    return;
  }
  pMapHandler->AddLightFlash(pArea->m_mtxTransform.GetTranslation(), fRadius, color, fAddTime, fNegTime);
}

void CreateSplashDamage_Generic(AngelScript::asIScriptGeneric* apGen) {
  const kes::tString sArea = ArgString(apGen, 0);
  const float fRadius = ArgFloat(apGen, 1), fMinDamage = ArgFloat(apGen, 2), fMaxDamage = ArgFloat(apGen, 3);
  const float fMinForce = ArgFloat(apGen, 4), fMaxForce = ArgFloat(apGen, 5), fMaxImpulse = ArgFloat(apGen, 6);
  const int lStrength = ArgInt(apGen, 7);
  iGameEntity* pArea = FindArea(sArea);
  // The centre of the splash is the area's first body, so an area without one ends the call
  // quietly.
  if (pArea == nullptr || pArea->GetBodies().empty() || pArea->GetBodies()[0] == nullptr) return;
  if (gpInit == nullptr || gpInit->mpAttackHandler == nullptr) return;
  // The player, entities and enemies (mask 7); only bodies above 1 kg are pushed.
  gpInit->mpAttackHandler->CreateSplashDamage(pArea->GetBodies()[0]->GetWorldPosition(), fRadius, fMinDamage,
                                              fMaxDamage, fMinForce, fMaxForce, fMaxImpulse, 7, 1.0f, lStrength);
}

}  // namespace GenericScript
