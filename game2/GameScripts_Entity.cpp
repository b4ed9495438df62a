// Script functions for the game entities of the current map: collisions, replacing, moving and
// teleporting, state, variables, descriptions, animation, health, and the set-up of objects,
// security cameras, links and area icons.
#include "GameArea.h"
#include "GameLink.h"
#include "GameObject.h"
#include "GameScriptsCommon.h"
#include "GameSecurityCamera.h"
#include "Init.h"
#include "MapHandler.h"
#include "PlayerTypes.h"
#include "math/Math.h"
#include "physics/PhysicsBody.h"
#include "physics/PhysicsWorld.h"
#include "scene/MeshEntity.h"
#include "scene/World3D.h"

namespace GenericScript {

namespace {

/// The kinds' own warning for every entity-state function.
const char* const kGameEntity = "game entity";

// Tries the entity's bodies in turn and stops at the first one that collides with apBody. An
// entity without bodies touches nothing and gives false.
bool EntityTouchesBody(iGameEntity* apEntity, kes::iPhysicsBody* apBody) {
  for (kes::iPhysicsBody* pBody : apEntity->GetBodies()) {
    if (BodiesCollide(pBody, apBody)) return true;
  }
  return false;
}

/// The teleport steps on one body: to the area's centre, optionally stopped and turned to the
/// rotation (radians, x first, then y, then z), and woken.
void Teleport(kes::iPhysicsBody* apBody, iGameEntity* apArea, bool abStop, bool abSetRotation,
              const kes::cVector3f& avRot) {
  // Read without a check, so apArea must have a first body. The callers get their area from
  // TeleportArea, which returns null for one that has none.
  const kes::cVector3f vPos = apArea->GetBodies()[0]->GetWorldPosition();
  apBody->SetPosition(vPos);
  // Without abStop both velocities are left alone here, so a moving body is not brought to rest by
  // the teleport.
  if (abStop) {
    apBody->SetLinearVelocity(kes::cVector3f(0, 0, 0));
    apBody->SetAngularVelocity(kes::cVector3f(0, 0, 0));
  }
  if (abSetRotation) {
    kes::cMatrixf mtxRot = kes::cMath::MatrixRotate(avRot, kes::eEulerRotationOrder_XYZ);
    // The rotation matrix carries no position of its own, and SetMatrix replaces the whole
    // placement. Without this line the body would end up at the world's origin instead of in the
    // area.
    mtxRot.SetTranslation(vPos);
    apBody->SetMatrix(mtxRot);
  }
  // Done last and whatever the options are: a body at rest may be asleep in the physics, and would
  // then hang where it was put, even in mid-air.
  apBody->SetEnabled(true);
}

/// An area of kind 4 or 11 that has its body.
iGameEntity* TeleportArea(const kes::tString& asName) {
  iGameEntity* pArea = FindArea(asName);
  // The tests run from left to right, so the list is read only for an area that was found and
  // index 0 only when the list is not empty. Callers can use the first body of the result without
  // testing it again.
  return pArea && !pArea->GetBodies().empty() && pArea->GetBodies()[0] ? pArea : nullptr;
}

// Writes the text and the flag together, so a plain description set after a once-only one also
// takes the once-only flag back.
void SetDescription(const kes::tString& asName, const kes::tWString& asText, bool abOnce) {
  if (iGameEntity* pEntity = FindEntity(asName, eGameEntityType_Unknown, kGameEntity)) {
    pEntity->msDescription = asText;
    pEntity->mbShowDescritionOnce = abOnce;
  }
}

// The place of a name in the table is the value of its state, so the table must keep the order of
// the enum. Case does not matter: "Grab" becomes "grab", is found at index 3 and gives the state
// with the value 3.
eCrossHairState ToAreaIcon(const kes::tString& asName) {
  static const char* const kNames[] = {"inactive", "active", "invalid", "grab",    "examine",
                                       "pointer",  "item",   "doorlink", "pickup"};
  const kes::tString sLow = kes::cString::ToLowerCase(asName);
  // The limit is the number of names in the table and has to grow with it.
  for (int i = 0; i < 9; ++i) {
    if (sLow == kNames[i]) return static_cast<eCrossHairState>(i);
  }
  // Both "none" and an unknown name end in eCrossHairState_None, but only the unknown one is worth
  // a warning. It shows the name as the script spelled it.
  if (sLow != "none") kes::Warning("Icon type %s not found!\n", asName.c_str());
  return eCrossHairState_None;
}

/// Writes the link's change: map, start position, sounds and fades.
cGameLink* SetupLinkChange(AngelScript::asIScriptGeneric* apGen) {
  // Arguments 0 to 6 mean the same in SetupLink and SetupLinkLoadText, which is why they are read
  // here; the callers' own arguments start at 7.
  const kes::tString sLink = ArgString(apGen, 0);
  const kes::tString sMap = ArgString(apGen, 1), sPos = ArgString(apGen, 2);
  const kes::tString sStartSound = ArgString(apGen, 3), sStopSound = ArgString(apGen, 4);
  const float fFadeOut = ArgFloat(apGen, 5), fFadeIn = ArgFloat(apGen, 6);
  cGameLink* pLink = FindEntityOf<cGameLink>(sLink, eGameEntityType_Link, "object entity");
  // Null tells the caller that no link was found, and it then leaves out its loading text and
  // image too.
  if (pLink == nullptr) return nullptr;
  pLink->msMapFile = sMap;
  pLink->msMapPos = sPos;
  pLink->msStartSound = sStartSound;
  pLink->msStopSound = sStopSound;
  pLink->mfFadeOutTime = fFadeOut;
  pLink->mfFadeInTime = fFadeIn;
  pLink->KeepScriptValues();
  return pLink;
}

}  // namespace

//-----------------------------------------------------------------------
// Collisions

void CheckBodyCollision_Generic(AngelScript::asIScriptGeneric* apGen) {
  const kes::tString sA = ArgString(apGen, 0), sB = ArgString(apGen, 1);
  // The script's bool goes back as one byte, 1 or 0.
  apGen->SetReturnByte(BodiesCollide(WorldBody(sA), WorldBody(sB)) ? 1 : 0);
}

void CheckEntityBodyCollision_Generic(AngelScript::asIScriptGeneric* apGen) {
  const kes::tString sEntity = ArgString(apGen, 0), sBody = ArgString(apGen, 1);
  iGameEntity* pEntity = FindEntity(sEntity, eGameEntityType_Unknown, nullptr);
  // The body is looked up only once the entity is known; if either is missing, the answer is
  // false.
  kes::iPhysicsBody* pBody = pEntity ? WorldBody(sBody) : nullptr;
  apGen->SetReturnByte(pBody && EntityTouchesBody(pEntity, pBody) ? 1 : 0);
}

void CheckGameEntityCollision_Generic(AngelScript::asIScriptGeneric* apGen) {
  const kes::tString sA = ArgString(apGen, 0), sB = ArgString(apGen, 1);
  iGameEntity* pA = FindEntity(sA, eGameEntityType_Unknown, nullptr);
  iGameEntity* pB = FindEntity(sB, eGameEntityType_Unknown, nullptr);
  bool bCollide = false;
  if (pA && pB) {
    // Pairs the bodies of the second entity with those of the first, so 3 bodies against 2 take up
    // to 6 tests. The first hit settles the answer and ends the search. If one entity is missing
    // or has no bodies, the result stays false.
    for (kes::iPhysicsBody* pBody : pB->GetBodies()) {
      if (EntityTouchesBody(pA, pBody)) {
        bCollide = true;
        break;
      }
    }
  }
  apGen->SetReturnByte(bCollide ? 1 : 0);
}

//-----------------------------------------------------------------------
// Replacing, moving and teleporting

void ReplaceEntity_Generic(AngelScript::asIScriptGeneric* apGen) {
  const kes::tString sName = ArgString(apGen, 0), sBody = ArgString(apGen, 1);
  const kes::tString sNewName = ArgString(apGen, 2), sNewFile = ArgString(apGen, 3);
  iGameEntity* pEntity = FindEntity(sName, eGameEntityType_Unknown, kGameEntity);
  if (pEntity == nullptr) return;
  // This is a reference to the entity's own list, not a copy, so it must not be used once the
  // entity has been removed at the end.
  const std::vector<kes::iPhysicsBody*>& vBodies = pEntity->GetBodies();
  if (vBodies.empty()) {
    kes::Error("Entity '%s' contains no bodies!\n", pEntity->GetName().c_str());
    return;
  }
  kes::iPhysicsBody* pChosen = nullptr;
  // With no body name the first body is taken. An entity with a single body uses that one whatever
  // name the script gives.
  if (sBody.empty() || vBodies.size() == 1) {
    pChosen = vBodies[0];
  } else {
    // Bodies are named after the entity, one separator and their own name.
    for (kes::iPhysicsBody* pBody : vBodies) {
      // For an entity "crate" and a body "crate_Body", the name is cut at 5 + 1 = 6, which leaves
      // "Body" to compare with the script's argument. The match is exact, including case.
      if (pBody && kes::cString::Sub(pBody->GetName(), static_cast<int>(sName.size()) + 1) == sBody) {
        pChosen = pBody;
        break;
      }
    }
  }
  kes::cWorld3D* pWorld = CurrentWorld();
  // Reached with null when no name matched or when the first body itself is null; a missing world
  // ends here with the same message.
  if (pChosen == nullptr || pWorld == nullptr) {
    kes::Error("Body '%s' could not be found in entity '%s'!\n", sBody.c_str(), sName.c_str());
    return;
  }
  // Copied while the old entity still exists, so the new one takes over the place and rotation of
  // the chosen body.
  const kes::cMatrixf mtxTransform = pChosen->GetLocalMatrix();
  // The new entity first: a file that fails to load leaves the old one where it was.
  if (pWorld->CreateEntity(sNewName, mtxTransform, sNewFile, true) == nullptr) return;
  MapHandler()->RemoveGameEntity(pEntity);
}

void MoveEntityToArea_Generic(AngelScript::asIScriptGeneric* apGen) {
  const kes::tString sEntity = ArgString(apGen, 0), sArea = ArgString(apGen, 1);
  const float fSpeed = ArgFloat(apGen, 2), fAcceleration = ArgFloat(apGen, 3), fSlowDown = ArgFloat(apGen, 4);
  const kes::tString sCallback = ArgString(apGen, 5);
  iGameEntity* pEntity = FindEntity(sEntity, eGameEntityType_Unknown, kGameEntity);
  if (pEntity == nullptr) return;
  iGameEntity* pArea = TeleportArea(sArea);
  if (pArea == nullptr) return;
  // The entity is given the position of the area's first body, not the area itself. The callback
  // name goes along unread.
  pEntity->MoveToPosition(pArea->GetBodies()[0]->GetWorldPosition(), fSpeed, fAcceleration, fSlowDown, sCallback);
}

void TeleportBodyToArea_Generic(AngelScript::asIScriptGeneric* apGen) {
  const kes::tString sBody = ArgString(apGen, 0), sArea = ArgString(apGen, 1);
  const bool bStop = ArgBool(apGen, 2), bSetRotation = ArgBool(apGen, 3);
  // The angles are passed on as they come, in radians, so a quarter turn is about 1.571.
  // SetInfectedWeapon differs, as it takes degrees.
  const kes::cVector3f vRot(ArgFloat(apGen, 4), ArgFloat(apGen, 5), ArgFloat(apGen, 6));
  kes::iPhysicsBody* pBody = WorldBody(sBody);
  if (pBody == nullptr) {
    kes::Warning("Couldn't find body '%s'\n", sBody.c_str());
    return;
  }
  // The body has been found by now, so what can still be missing is the area, and then the body
  // stays where it is.
  if (iGameEntity* pArea = TeleportArea(sArea)) Teleport(pBody, pArea, bStop, bSetRotation, vRot);
}

void TeleportEntityToArea_Generic(AngelScript::asIScriptGeneric* apGen) {
  const kes::tString sEntity = ArgString(apGen, 0), sArea = ArgString(apGen, 1);
  const bool bStop = ArgBool(apGen, 2), bSetRotation = ArgBool(apGen, 3);
  const kes::cVector3f vRot(ArgFloat(apGen, 4), ArgFloat(apGen, 5), ArgFloat(apGen, 6));
  iGameEntity* pEntity = FindEntity(sEntity, eGameEntityType_Unknown, kGameEntity);
  if (pEntity == nullptr) return;
  iGameEntity* pArea = TeleportArea(sArea);
  if (pArea == nullptr) return;
  if (pEntity->GetBodies().empty() || pEntity->GetBodies()[0] == nullptr) {
    kes::Warning("Entity %s has no bodies! Could not be teleported!\n", sEntity.c_str());
    return;
  }
  // Only the first body is moved here; any further bodies of the entity are not touched by this
  // call.
  Teleport(pEntity->GetBodies()[0], pArea, bStop, bSetRotation, vRot);
}

//-----------------------------------------------------------------------
// Entity state

void SetGameEntityActive_Generic(AngelScript::asIScriptGeneric* apGen) {
  const kes::tString sName = ArgString(apGen, 0);
  const bool bActive = ArgBool(apGen, 1);
  if (iGameEntity* pEntity = FindEntity(sName, eGameEntityType_Unknown, kGameEntity)) pEntity->SetActive(bActive);
}

void GetGameEntityActive_Generic(AngelScript::asIScriptGeneric* apGen) {
  iGameEntity* pEntity = FindEntity(ArgString(apGen, 0), eGameEntityType_Unknown, kGameEntity);
  // A missing entity counts as inactive, so a script gets 0 for both.
  apGen->SetReturnByte(pEntity && pEntity->IsActive() ? 1 : 0);
}

void SetGameEntityMaxExamineDist_Generic(AngelScript::asIScriptGeneric* apGen) {
  const kes::tString sName = ArgString(apGen, 0);
  const float fDist = ArgFloat(apGen, 1);
  if (iGameEntity* pEntity = FindEntity(sName, eGameEntityType_Unknown, kGameEntity)) {
    // Both fields take the same distance, so they agree after a script call. A change to one here
    // needs the other as well.
    pEntity->mfMaxExamineDist = fDist;
    pEntity->mfScriptMaxExamineDist = fDist;
  }
}

void SetGameEntityMaxInteractDist_Generic(AngelScript::asIScriptGeneric* apGen) {
  const kes::tString sName = ArgString(apGen, 0);
  const float fDist = ArgFloat(apGen, 1);
  if (iGameEntity* pEntity = FindEntity(sName, eGameEntityType_Unknown, kGameEntity)) {
    // As with the examine distance, the pair is written together and stays equal.
    pEntity->mfMaxInteractDist = fDist;
    pEntity->mfScriptMaxInteractDist = fDist;
  }
}

void CreateGameEntityVar_Generic(AngelScript::asIScriptGeneric* apGen) {
  const kes::tString sName = ArgString(apGen, 0), sVar = ArgString(apGen, 1);
  const int lValue = ArgInt(apGen, 2);
  if (iGameEntity* pEntity = FindEntity(sName, eGameEntityType_Unknown, kGameEntity)) pEntity->CreateVar(sVar, lValue);
}

void SetGameEntityVar_Generic(AngelScript::asIScriptGeneric* apGen) {
  const kes::tString sName = ArgString(apGen, 0), sVar = ArgString(apGen, 1);
  const int lValue = ArgInt(apGen, 2);
  if (iGameEntity* pEntity = FindEntity(sName, eGameEntityType_Unknown, kGameEntity)) pEntity->SetVar(sVar, lValue);
}

void AddGameEntityVar_Generic(AngelScript::asIScriptGeneric* apGen) {
  const kes::tString sName = ArgString(apGen, 0), sVar = ArgString(apGen, 1);
  const int lValue = ArgInt(apGen, 2);
  if (iGameEntity* pEntity = FindEntity(sName, eGameEntityType_Unknown, kGameEntity)) pEntity->AddVar(sVar, lValue);
}

void GetGameEntityVar_Generic(AngelScript::asIScriptGeneric* apGen) {
  const kes::tString sName = ArgString(apGen, 0), sVar = ArgString(apGen, 1);
  iGameEntity* pEntity = FindEntity(sName, eGameEntityType_Unknown, kGameEntity);
  // A missing entity reads as 0, the same as a variable that holds 0. The cast keeps the bits of a
  // negative value: -1 travels as 0xFFFFFFFF and is -1 again when the script reads it as an int.
  apGen->SetReturnDWord(static_cast<AngelScript::asDWORD>(pEntity ? pEntity->GetVar(sVar) : 0));
}

void SetGameEntityDescriptionTrans_Generic(AngelScript::asIScriptGeneric* apGen) {
  const kes::tString sName = ArgString(apGen, 0), sCat = ArgString(apGen, 1), sEntry = ArgString(apGen, 2);
  // The text is translated before the entity is looked up, and the entity keeps the finished text
  // rather than the category and entry. A later change of language therefore does not alter what
  // was stored here.
  SetDescription(sName, Translate(sCat, sEntry), false);
}

void SetGameEntityDescriptionOnceTrans_Generic(AngelScript::asIScriptGeneric* apGen) {
  const kes::tString sName = ArgString(apGen, 0), sCat = ArgString(apGen, 1), sEntry = ArgString(apGen, 2);
  SetDescription(sName, Translate(sCat, sEntry), true);
}

void SetGameEntityDescription_Generic(AngelScript::asIScriptGeneric* apGen) {
  const kes::tString sName = ArgString(apGen, 0), sText = ArgString(apGen, 1);
  // The script's own text is used as it stands, only widened to the 16-bit string the description
  // needs, with no lookup by category and entry.
  SetDescription(sName, kes::cString::To16Char(sText), false);
}

void SetGameEntityGameNameTrans_Generic(AngelScript::asIScriptGeneric* apGen) {
  const kes::tString sName = ArgString(apGen, 0), sCat = ArgString(apGen, 1), sEntry = ArgString(apGen, 2);
  if (iGameEntity* pEntity = FindEntity(sName, eGameEntityType_Unknown, kGameEntity)) {
    // Here the translation waits until the entity is found. As with the descriptions, it is the
    // resulting text that is stored.
    pEntity->msGameName = Translate(sCat, sEntry);
  }
}

void ChangeEntityAnimation_Generic(AngelScript::asIScriptGeneric* apGen) {
  const kes::tString sName = ArgString(apGen, 0), sAnim = ArgString(apGen, 1);
  const bool bLoop = ArgBool(apGen, 2);
  iGameEntity* pEntity = FindEntity(sName, eGameEntityType_Unknown, kGameEntity);
  if (pEntity == nullptr) return;
  // Areas and links have no model to animate.
  if (pEntity->GetMeshEntity() == nullptr) {
    kes::Warning("Entity '%s' has no model to animate\n", pEntity->GetName().c_str());
    return;
  }
  pEntity->GetMeshEntity()->PlayName(sAnim, bLoop, true);
}

void SetEntityHealth_Generic(AngelScript::asIScriptGeneric* apGen) {
  const kes::tString sName = ArgString(apGen, 0);
  const float fHealth = ArgFloat(apGen, 1);
  // Hands over a new health value, while DamageEntity hands over an amount and a strength for the
  // entity to work out itself.
  if (iGameEntity* pEntity = FindEntity(sName, eGameEntityType_Unknown, kGameEntity)) pEntity->SetHealth(fHealth);
}

void DamageEntity_Generic(AngelScript::asIScriptGeneric* apGen) {
  const kes::tString sName = ArgString(apGen, 0);
  const float fAmount = ArgFloat(apGen, 1);
  const int lStrength = ArgInt(apGen, 2);
  if (iGameEntity* pEntity = FindEntity(sName, eGameEntityType_Unknown, kGameEntity)) {
    pEntity->Damage(fAmount, lStrength);
  }
}

//-----------------------------------------------------------------------
// Objects, security cameras, links and area icons

void SetDoorState_Generic(AngelScript::asIScriptGeneric* apGen) {
  // Kept for the scripts written against it; a door's state is its own.
  (void)ArgString(apGen, 0);
  (void)ArgString(apGen, 1);
}

void SetObjectInteractMode_Generic(AngelScript::asIScriptGeneric* apGen) {
  const kes::tString sName = ArgString(apGen, 0), sMode = ArgString(apGen, 1);
  cGameObject* pObject = FindEntityOf<cGameObject>(sName, eGameEntityType_Object, "object entity");
  // The mode arrives as text and goes through the converter of the object loader, so scripts use
  // the same words as that loader.
  if (pObject) pObject->SetInteractMode(cEntityLoader_GameObject::ToInteractMode(sMode.c_str()));
}

namespace {

// Both camera functions find their camera here, and an entity that is not a cGameCamera counts as
// missing.
cGameCamera* SecurityCamera(const kes::tString& asName) {
  return FindEntityOf<cGameCamera>(asName, eGameEntityType_Camera, "camera entity");
}

}  // namespace

void SetupSecurityCamera_Generic(AngelScript::asIScriptGeneric* apGen) {
  const kes::tString sName = ArgString(apGen, 0);
  const float fMinAngle = ArgFloat(apGen, 1), fMaxAngle = ArgFloat(apGen, 2);
  const float fMinStopTime = ArgFloat(apGen, 3), fMaxStopTime = ArgFloat(apGen, 4), fSpeed = ArgFloat(apGen, 5);
  const kes::tString sStartCallback = ArgString(apGen, 6), sStopCallback = ArgString(apGen, 7);
  // The camera takes the angles in degrees.
  if (cGameCamera* pCamera = SecurityCamera(sName)) {
    pCamera->Setup(fMinAngle, fMaxAngle, fMinStopTime, fMaxStopTime, fSpeed, sStartCallback, sStopCallback);
  }
}

void SetSecurityCameraAlerted_Generic(AngelScript::asIScriptGeneric* apGen) {
  const kes::tString sName = ArgString(apGen, 0);
  const bool bAlerted = ArgBool(apGen, 1);
  if (cGameCamera* pCamera = SecurityCamera(sName)) pCamera->SetAlerted(bAlerted);
}

void SetupLink_Generic(AngelScript::asIScriptGeneric* apGen) {
  const kes::tString sImage = ArgString(apGen, 7);
  if (cGameLink* pLink = SetupLinkChange(apGen)) {
    // The two text fields are emptied because an earlier SetupLinkLoadText may have filled them;
    // otherwise the old text would stay next to the new image.
    pLink->msLoadTextCat = "";
    pLink->msLoadTextEntry = "";
    pLink->msLoadImage = sImage;
  }
}

void SetupLinkLoadText_Generic(AngelScript::asIScriptGeneric* apGen) {
  // Three arguments of its own follow the seven shared ones: text category, text entry and image,
  // at 7, 8 and 9.
  const kes::tString sCat = ArgString(apGen, 7), sEntry = ArgString(apGen, 8), sImage = ArgString(apGen, 9);
  if (cGameLink* pLink = SetupLinkChange(apGen)) {
    pLink->msLoadTextCat = sCat;
    pLink->msLoadTextEntry = sEntry;
    pLink->msLoadImage = sImage;
  }
}

void SetupLinkLockedProp_Generic(AngelScript::asIScriptGeneric* apGen) {
  const kes::tString sName = ArgString(apGen, 0), sSound = ArgString(apGen, 1);
  const kes::tString sCat = ArgString(apGen, 2), sEntry = ArgString(apGen, 3);
  cGameLink* pLink = FindEntityOf<cGameLink>(sName, eGameEntityType_Link, "object entity");
  if (pLink == nullptr) return;
  pLink->msLockedSound = sSound;
  // An empty category keeps the locked description the link already has, so a script can change
  // the sound alone. The sound has no such exception: an empty one replaces the old.
  if (!sCat.empty()) pLink->msLockedDesc = Translate(sCat, sEntry);
}

void SetLinkLocked_Generic(AngelScript::asIScriptGeneric* apGen) {
  const kes::tString sName = ArgString(apGen, 0);
  const bool bLocked = ArgBool(apGen, 1);
  if (cGameLink* pLink = FindEntityOf<cGameLink>(sName, eGameEntityType_Link, "object entity")) {
    // Only the flag changes; the sound and description for the locked state are set apart from it
    // in SetupLinkLockedProp, in either order.
    pLink->mbLocked = bLocked;
  }
}

void SetAreaCustomIcon_Generic(AngelScript::asIScriptGeneric* apGen) {
  const kes::tString sName = ArgString(apGen, 0), sIcon = ArgString(apGen, 1);
  // Only the script area has an icon of its own; the mess area shares its kind but not its class.
  cGameArea* pArea = FindEntityOf<cGameArea>(sName, eGameEntityType_Area, "area entity");
  // The icon name is read only for an area that was found, so an unknown icon on a missing area
  // brings no icon warning. On an existing area an unknown name sets eCrossHairState_None, just as
  // "none" does.
  if (pArea) pArea->SetCustomIcon(ToAreaIcon(sIcon));
}

}  // namespace GenericScript
