/*
 * Implements a two-state switch that passes its state on to other entities by name. The loader
 * fills in the settings, then Init takes the on pose and prepares the materials, and after that
 * each change goes through SetOn, whether it comes from the player's hand or from a loaded save.
 * SetOn changes the look, plays the effects, runs the script callback and then walks the list of
 * affected entities. The button starts on, so Init and the first SetOn rely on that state.
 */
#include "GameButton.h"

#include "GameLamp.h"
#include "GameLink.h"
#include "GameSwingDoor.h"
#include "Init.h"
#include "MapHandler.h"
#include "Player.h"
#include "game/Game.h"
#include "graphics/Material.h"
#include "resources/MaterialManager.h"
#include "resources/Resources.h"
#include "scene/AnimationState.h"
#include "scene/MeshEntity.h"
#include "scene/SubMeshEntity.h"
#include "scene/World3D.h"
#include "sound/SoundEntity.h"
#include "system/Log.h"

kBeginSerializeBase(cGameButtonAffectedEntry_SaveData)
kSerializeVar(msName, kes::eSerializeType_String)
kEndSerialize()

kBeginSerialize(cGameButton_SaveData, iGameEntity_SaveData)
kSerializeVar(mbOn, kes::eSerializeType_Bool)
kSerializeClassContainer(mvAffectedEntities, cGameButtonAffectedEntry_SaveData, kes::eSerializeType_Class)
kEndSerialize()

cGameButton::cGameButton(cInit* apInit, const kes::tString& asName) : iGameEntity(apInit, asName) {
  mType = eGameEntityType_Button;
  mbHasInteraction = true;
  // Holds for a button whose file has no game element; with one, the loader sets the distance,
  // using 1.8 when the attribute is missing.
  mfMaxInteractDist = 2.1f;
}

cGameButton::~cGameButton() {
  // The sub mesh must let go of the material before the manager destroys it, or it would keep
  // pointing at a destroyed one.
  if (mpSubMeshEntity) mpSubMeshEntity->SetCustomMaterial(nullptr, false);
  if (mpInit == nullptr || mpInit->mpGame == nullptr) return;
  kes::cMaterialManager* pManager = mpInit->mpGame->GetResources()->GetMaterialManager();
  if (mpOffMaterial) pManager->Destroy(mpOffMaterial);
  // Gives up the use that Init added with IncUserCount.
  if (mpOnMaterial) pManager->Destroy(mpOnMaterial);
}

void cGameButton::PlayAnimation(const kes::tString& asName, bool abAtEnd) {
  if (asName.empty() || mpMeshEntity == nullptr) return;
  mpMeshEntity->PlayName(asName, false, true);
  kes::cAnimationState* pState = mpMeshEntity->GetAnimationStateFromName(asName);
  // Putting the time at the animation's length shows the final pose without the movement.
  if (abAtEnd && pState) pState->SetTimePosition(pState->GetLength());
}

void cGameButton::Init() {
  // mbOn is true from the start, so the mesh is put straight into the end of the turn-on animation
  // to match.
  PlayAnimation(msTurnOnAnimation, true);
  if (mpMeshEntity) {
    // A mesh with a single sub mesh uses that one whatever the name says. With several, an empty
    // name picks the first and a given name has to match.
    if (!msOffSubMesh.empty() && mpMeshEntity->GetSubMeshEntityNum() != 1) {
      mpSubMeshEntity = mpMeshEntity->GetSubMeshEntityName(msOffSubMesh);
    } else if (mpMeshEntity->GetSubMeshEntityNum() > 0) {
      mpSubMeshEntity = mpMeshEntity->GetSubMeshEntity(0);
    }
  }
  if (mpSubMeshEntity == nullptr) {
    kes::Warning("Couldn't find sub mesh '%s' for lamp\n", msOffSubMesh.c_str());
    return;
  }
  // A button without an off material keeps one look, as a lamp does: nothing is missing.
  if (msOffMaterial.empty()) return;
  if (mpInit && mpInit->mpGame) {
    mpOffMaterial = mpInit->mpGame->GetResources()->GetMaterialManager()->CreateMaterial(msOffMaterial);
  }
  if (mpOffMaterial == nullptr) {
    kes::Warning("Could not load material '%s'\n", msOffMaterial.c_str());
    return;
  }
  // Read before any swap, so this is the look to return to when the button goes on. It may be
  // null, meaning that no custom material was set; SetOn then hands null back to the sub mesh.
  mpOnMaterial = mpSubMeshEntity->GetCustomMaterial();
  // Held for the swap: the destructor hands it back.
  if (mpOnMaterial) mpOnMaterial->IncUserCount();
}

void cGameButton::SetOn(bool abOn, bool abEffects) {
  // Init has already set up the on state, so loading a save of an on button into a fresh one stops
  // here: no callback runs and no entity is switched.
  if (abOn == mbOn) return;
  // Stored before the callback runs, so a script that asks for this same state again returns at
  // once instead of recursing.
  mbOn = abOn;
  if (mpSubMeshEntity && mpOffMaterial) mpSubMeshEntity->SetCustomMaterial(abOn ? mpOnMaterial : mpOffMaterial, false);

  const kes::tString& sSound = abOn ? msTurnOnSound : msTurnOffSound;
  kes::cWorld3D* pWorld = GetCurrentWorld();
  if (abEffects && !sSound.empty() && pWorld) {
    kes::cSoundEntity* pSound = pWorld->CreateSoundEntity(abOn ? "ButtonOn" : "ButtonOff", sSound, true);
    if (pSound) pSound->SetPosition(GetCentre());
  }
  PlayAnimation(abOn ? msTurnOnAnimation : msTurnOffAnimation, !abEffects);
  // The name is passed in quotes and the state as a bare word: function OnLever and button lever1
  // going off give OnLever("lever1",false). It runs without abEffects too, so a load that changes
  // the state also calls it.
  if (!msCallbackFunc.empty()) RunScript(msCallbackFunc + "(\"" + msName + "\"," + (abOn ? "true" : "false") + ")");

  if (mpInit == nullptr || mpInit->mpMapHandler == nullptr) return;
  // A copy: a switched entity's script may change the list.
  const std::vector<kes::tString> vNames = mvAffectedEntities;
  for (const kes::tString& sName : vNames) {
    iGameEntity* pEntity = mpInit->mpMapHandler->GetGameEntity(sName, true);
    if (pEntity == nullptr) continue;
    // The loop reads mbOn, not abOn: if a script flips the button meanwhile, the remaining
    // entities get the newer state. A type whose cast fails is skipped and does not fall back to
    // SetActive.
    switch (pEntity->GetType()) {
      case eGameEntityType_SwingDoor:
        if (auto* pDoor = dynamic_cast<cGameSwingDoor*>(pEntity)) pDoor->SetLocked(mbOn);
        break;
      case eGameEntityType_Lamp:
        if (auto* pLamp = dynamic_cast<cGameLamp*>(pEntity)) pLamp->SetLit(mbOn, abEffects, true);
        break;
      case eGameEntityType_Link:
        if (auto* pLink = dynamic_cast<cGameLink*>(pEntity)) pLink->mbLocked = mbOn;
        break;
      default:
        pEntity->SetActive(mbOn);
        break;
    }
  }
}

void cGameButton::OnPlayerPick() {
  cPlayer* pPlayer = GetPlayer();
  if (pPlayer == nullptr) return;
  const float fDist = GetPickedDistance();
  // The limit is exclusive, and OnPlayerInteract makes the same two tests, so the active crosshair
  // appears exactly when a use would switch the button.
  if (fDist < mfMaxInteractDist && CanSwitchByHand()) {
    pPlayer->SetCrossHairState(eCrossHairState_Active);
    return;
  }
  // With a description to examine, the crosshair is left as it was. The longer of the two
  // distances counts: with 1.8 for interaction and 3 for examining, a button at 2.5 still returns
  // here.
  if ((fDist < mfMaxInteractDist || fDist <= mfMaxExamineDist) && !msDescription.empty()) return;
  pPlayer->SetCrossHairState(pPlayer->GetState() == ePlayerState_InteractMode ? eCrossHairState_Inactive
                                                                                : eCrossHairState_None);
}

void cGameButton::OnPlayerInteract() {
  if (GetPickedDistance() >= mfMaxInteractDist || !CanSwitchByHand()) return;
  SetOn(!mbOn, true);
}

void cGameButton::SaveToSaveData(iGameEntity_SaveData* apSaveData) {
  iGameEntity::SaveToSaveData(apSaveData);
  auto* pData = dynamic_cast<cGameButton_SaveData*>(apSaveData);
  if (pData == nullptr) return;
  pData->mbOn = mbOn;
  pData->mvAffectedEntities.Resize(mvAffectedEntities.size());
  for (size_t i = 0; i < mvAffectedEntities.size(); ++i) pData->mvAffectedEntities[i].msName = mvAffectedEntities[i];
}

void cGameButton::LoadFromSaveData(iGameEntity_SaveData* apSaveData) {
  iGameEntity::LoadFromSaveData(apSaveData);
  auto* pData = dynamic_cast<cGameButton_SaveData*>(apSaveData);
  if (pData == nullptr) return;
  // Runs while the list still holds the names from before the load, so a change of state switches
  // those entities and not the saved names restored below.
  SetOn(pData->mbOn, false);
  mvAffectedEntities.clear();
  for (size_t i = 0; i < pData->mvAffectedEntities.Size(); ++i) {
    mvAffectedEntities.push_back(pData->mvAffectedEntities[i].msName);
  }
}

void cEntityLoader_GameButton::AfterLoad(TiXmlElement* apRootElem, const kes::cMatrixf& a_mtxTransform,
                                         kes::cWorld3D* apWorld) {
  cGameButton* pButton = new cGameButton(mpInit, GetEntityName());
  SetupEntity(pButton, a_mtxTransform, apWorld, eEntityPartsLeft_Joints | eEntityPartsLeft_Beams);

  if (TiXmlElement* pGame = GetGameElement(apRootElem, pButton)) {
    cGameElementReader read(pGame, msFileName, pButton->GetName());
    cGameButton& b = *pButton;
    b.mfMaxInteractDist = read.Float("InteractDist", 1.8f, kes::kDistanceRange);
    b.mbInteractOff = read.Bool("InteractOff", true);
    b.mbInteractOn = read.Bool("InteractOn", true);
    b.msTurnOnSound = read.String("TurnOnSound");
    b.msTurnOffSound = read.String("TurnOffSound");
    b.msTurnOnAnimation = read.String("TurnOnAnimation");
    b.msTurnOffAnimation = read.String("TurnOffAnimation");
    b.msOffMaterial = read.String("OffMaterial");
    b.msOffSubMesh = read.String("OffSubMesh");
  }
  // Has to follow the reading above, since it uses the animation, sub mesh and material names.
  pButton->Init();
  // When registration is refused nobody else takes the button, so it is deleted here.
  if (!Register(pButton)) delete pButton;
}
