/*
 * Runs a lamp that can be lit, put out, faded and made to flicker, keeping its lights, billboards,
 * particle systems, sounds and bulb material in step. AfterLoad attaches the parts and reads the
 * GAME element before it calls Init, which records the colours and particle data that later
 * changes are made from. SetLit switches at once or starts the fades, and Update then moves
 * mfAlpha on and scales the billboards by it. The player's hand, a used item and a loaded save all
 * change the lamp through SetLit.
 */
#include "GameLamp.h"

#include "Init.h"
#include "InventoryItem.h"
#include "MapHandler.h"
#include "Player.h"
#include "game/Game.h"
#include "graphics/Billboard.h"
#include "graphics/ParticleSystem3D.h"
#include "physics/PhysicsBody.h"
#include "resources/MaterialManager.h"
#include "resources/Resources.h"
#include "scene/Light3D.h"
#include "scene/MeshEntity.h"
#include "scene/SubMeshEntity.h"
#include "scene/World3D.h"
#include "sound/SoundEntity.h"
#include "system/Log.h"

kBeginSerialize(cGameLamp_SaveData, iGameEntity_SaveData)
kSerializeVar(mbLit, kes::eSerializeType_Bool)
kSerializeVar(mbFlickering, kes::eSerializeType_Bool)
kSerializeVar(msLitChangeCallback, kes::eSerializeType_String)
kEndSerialize()

namespace {
/// Steps a particle system is run ahead when lit without a fade, so that it shows fully
/// developed: three seconds at the game's 60 steps a second.
constexpr int kPSWarmUpSteps = 180;
}  // namespace

cGameLamp::cGameLamp(cInit* apInit, const kes::tString& asName) : iGameEntity(apInit, asName) {
  mType = eGameEntityType_Lamp;
  mbHasInteraction = true;
  // Holds for a lamp without a GAME element; with one, AfterLoad replaces it by the element's
  // InteractDist, or by 1.8 when that is absent.
  mfMaxInteractDist = 2.1f;
  // The lights are put back by SetLit, not by the base record.
  mbSaveLights = false;
}

cGameLamp::~cGameLamp() {
  // Taken off the sub mesh before the materials are destroyed, so the mesh isn't left pointing at
  // one of them.
  if (mpSubMeshEntity) mpSubMeshEntity->SetCustomMaterial(nullptr, false);
  if (mpInit == nullptr || mpInit->mpGame == nullptr) return;
  kes::cMaterialManager* pManager = mpInit->mpGame->GetResources()->GetMaterialManager();
  if (mpOffMaterial) pManager->Destroy(mpOffMaterial);
  // Matches the user count that Init added for this material.
  if (mpOnMaterial) pManager->Destroy(mpOnMaterial);
}

void cGameLamp::SetUpFlicker(kes::iLight3D* apLight) {
  apLight->SetFlicker(mFlickerOffColor, mfFlickerOffRadius, mfFlickerOnMinLength, mfFlickerOnMaxLength,
                      msFlickerOnSound, msFlickerOnPS, mfFlickerOffMinLength, mfFlickerOffMaxLength, msFlickerOffSound,
                      msFlickerOffPS, mbFlickerFade, mfFlickerOnFadeLength, mfFlickerOffFadeLength);
}

// Without an off material there is nothing to swap, and the sub mesh keeps the look it has.
// apMaterial may be null: that is the lit look of a sub mesh that had no custom material when Init
// ran.
void cGameLamp::SetSubMeshMaterial(kes::iMaterial* apMaterial) {
  if (mpSubMeshEntity && mpOffMaterial) mpSubMeshEntity->SetCustomMaterial(apMaterial, false);
}

// Meant to run once, as the colour lists are appended to and a second run would lengthen them. A
// null light or billboard still gets an entry, so that a colour and its part share one index.
void cGameLamp::Init() {
  for (kes::iLight3D* pLight : mvLights) {
    mvLightColors.push_back(pLight ? pLight->GetDiffuseColor() : kes::cColor(0, 0, 0, 0));
    if (pLight == nullptr) continue;
    pLight->SetFlickerActive(mbFlickering);
    if (mbFlickering) SetUpFlicker(pLight);
    pLight->SetOnlyAffectInSector(true);
  }
  for (kes::cBillboard* pBillboard : mvBillboards) {
    mvBillboardColors.push_back(pBillboard ? pBillboard->GetColor() : kes::cColor(0, 0, 0, 0));
  }
  // Putting the lamp out kills its particle systems, so the name, file and local matrix are kept
  // for making them anew. A slot without a system is left with an empty file name, which SetLit
  // skips.
  mvPSData.resize(mvParticleSystems.size());
  kes::cWorld3D* pWorld = GetCurrentWorld();
  for (size_t i = 0; i < mvParticleSystems.size(); ++i) {
    kes::cParticleSystem3D* pPS = mvParticleSystems[i].Get(pWorld);
    if (pPS == nullptr) continue;
    mvPSData[i].msName = pPS->GetName();
    mvPSData[i].msFile = pPS->GetDataName();
    mvPSData[i].m_mtxLocal = pPS->GetLocalMatrix();
  }

  if (mpMeshEntity == nullptr) return;
  // The name is looked up only when there is more than one sub mesh. A single sub mesh is taken
  // whatever msOffSubMesh says, and with several and no name the first one is used.
  if (!msOffSubMesh.empty() && mpMeshEntity->GetSubMeshEntityNum() > 1) {
    mpSubMeshEntity = mpMeshEntity->GetSubMeshEntityName(msOffSubMesh);
  } else if (mpMeshEntity->GetSubMeshEntityNum() > 0) {
    mpSubMeshEntity = mpMeshEntity->GetSubMeshEntity(0);
  }
  if (mpSubMeshEntity == nullptr) {
    kes::Warning("Couldn't find sub mesh '%s' for lamp\n", msOffSubMesh.c_str());
    return;
  }
  if (mpInit == nullptr || mpInit->mpGame == nullptr) return;
  // A lamp without an off material is common: its bulb keeps one look, and nothing is missing.
  if (msOffMaterial.empty()) return;
  mpOffMaterial = mpInit->mpGame->GetResources()->GetMaterialManager()->CreateMaterial(msOffMaterial);
  if (mpOffMaterial == nullptr) {
    kes::Warning("Could not load material '%s'\n", msOffMaterial.c_str());
    return;
  }
  // Whatever the sub mesh wears now is taken as the lit look, so this has to be read before the
  // first swap.
  mpOnMaterial = mpSubMeshEntity->GetCustomMaterial();
  // Held for the swap: the destructor hands it back.
  if (mpOnMaterial) mpOnMaterial->IncUserCount();
}

// Asking for the state the lamp already has does nothing, and the callback isn't run either. With
// abFade, mfAlpha is left where it is, so that Update finds it short of its goal and carries the
// fade out; without abFade everything changes within this call.
void cGameLamp::SetLit(bool abLit, bool abFade, bool abRunCallback) {
  if (abLit == mbLit) return;
  mbLit = abLit;
  kes::cWorld3D* pWorld = GetCurrentWorld();

  if (abLit) {
    for (size_t i = 0; i < mvLights.size(); ++i) {
      kes::iLight3D* pLight = mvLights[i];
      if (pLight == nullptr) continue;
      pLight->SetVisible(true);
      if (abFade) {
        // Stopped so that the flicker and the fade don't both drive the light; Update starts it
        // again later.
        pLight->SetFlickerActive(false);
        // The current far attenuation is passed as the target, so only the colour fades.
        pLight->FadeTo(mvLightColors[i], pLight->GetFarAttenuation(), mfTurnOnTime);
      } else {
        pLight->SetDiffuseColor(mvLightColors[i]);
        pLight->SetFlickerActive(mbFlickering);
      }
    }
    // Sized like mvPSData, so that index j means the same system in both lists.
    mvParticleSystems.resize(mvPSData.size());
    for (size_t j = 0; j < mvPSData.size() && pWorld; ++j) {
      if (mvPSData[j].msFile.empty()) continue;
      kes::cParticleSystem3D* pPS = pWorld->CreateParticleSystem(mvPSData[j].msName, mvPSData[j].msFile,
                                                                 kes::cVector3f(1, 1, 1), mvPSData[j].m_mtxLocal);
      mvParticleSystems[j] = pPS;
      if (pPS == nullptr) {
        kes::Warning("Lamp '%s' couldn't make particle system '%s'\n", msName.c_str(), mvPSData[j].msFile.c_str());
        continue;
      }
      if (mpMeshEntity) mpMeshEntity->AddChild(pPS);
      pPS->SetTransformUpdated(true);
      if (!abFade) {
        for (int k = 0; k < kPSWarmUpSteps; ++k) pPS->UpdateLogic(1.0f / 60.0f);
      }
    }
    // In a fade the billboards are not shown here; Update shows them once mfAlpha has left 0.
    if (!abFade) {
      for (kes::cBillboard* pBillboard : mvBillboards) {
        if (pBillboard) pBillboard->SetVisible(true);
      }
    }
    for (kes::cSoundEntity* pSound : mvSoundEntities) {
      if (pSound == nullptr) continue;
      if (abFade) {
        pSound->FadeIn(1);
      } else {
        pSound->Play();
      }
    }
    // Put on at once even in a fade, whereas putting the lamp out with a fade leaves the swap to
    // Update. A lamp that doesn't flicker therefore has its lit bulb while it fades in and while
    // it fades out.
    SetSubMeshMaterial(mpOnMaterial);
    // Already at the goal, so Update has no fade to run.
    if (!abFade) mfAlpha = 1;
    // The switch sound belongs to the fading change only, so restoring a saved lamp, which doesn't
    // fade, plays none.
    if (abFade && !msTurnOnSound.empty() && pWorld) {
      kes::cSoundEntity* pSound = pWorld->CreateSoundEntity("LampOn", msTurnOnSound, true);
      if (pSound) pSound->SetPosition(GetCentre());
    }
  } else {
    // A black off colour gives no light, so the light can be hidden when there is no fade; with
    // another off colour it stays visible and keeps glowing in that colour. The alpha isn't
    // considered.
    const bool bHide = mOffColor.r == 0 && mOffColor.g == 0 && mOffColor.b == 0;
    for (kes::iLight3D* pLight : mvLights) {
      if (pLight == nullptr) continue;
      pLight->SetFlickerActive(false);
      if (abFade) {
        pLight->FadeTo(mOffColor, pLight->GetFarAttenuation(), mfTurnOffTime);
      } else {
        if (bHide) pLight->SetVisible(false);
        pLight->SetDiffuseColor(mOffColor);
      }
    }
    for (kes::cParticleSystemRef& ps : mvParticleSystems) {
      if (kes::cParticleSystem3D* pPS = ps.Get(pWorld)) {
        if (abFade) {
          pPS->Kill();
        } else {
          pPS->KillInstantly();
        }
      }
      // Cleared after either kind of kill, because lighting the lamp again creates new systems
      // instead of reviving these.
      ps = kes::cParticleSystemRef();
    }
    if (!abFade) {
      for (kes::cBillboard* pBillboard : mvBillboards) {
        if (pBillboard) pBillboard->SetVisible(false);
      }
    }
    for (kes::cSoundEntity* pSound : mvSoundEntities) {
      if (pSound == nullptr) continue;
      if (abFade) {
        pSound->FadeOut(1);
      } else {
        pSound->Stop(false);
      }
    }
    // With a fade, mfAlpha has to stay above 0 here, or Update would have nothing to bring down
    // and the billboards would not fade.
    if (!abFade) {
      SetSubMeshMaterial(mpOffMaterial);
      mfAlpha = 0;
    }
    if (abFade && !msTurnOffSound.empty() && pWorld) {
      kes::cSoundEntity* pSound = pWorld->CreateSoundEntity("LampOff", msTurnOffSound, true);
      if (pSound) pSound->SetPosition(GetCentre());
    }
  }

  // Runs after the parts have been switched, so a script sees the new state. A callback named
  // LampChanged is run as LampChanged(true) when the lamp is lit and LampChanged(false) when it is
  // put out.
  if (abRunCallback && !msLitChangeCallback.empty()) {
    RunScript(msLitChangeCallback + "(" + (abLit ? "true" : "false") + ")");
  }
}

void cGameLamp::SetFlicker(bool abX) {
  mbFlickering = abX;
  for (kes::iLight3D* pLight : mvLights) {
    if (pLight == nullptr) continue;
    pLight->SetFlickerActive(abX);
    SetUpFlicker(pLight);
  }
}

void cGameLamp::Update(float afTimeStep) {
  if (mbFlickering && mbLit) {
    // Flickering resumes once a fading turn-on is over.
    for (kes::iLight3D* pLight : mvLights) {
      if (pLight == nullptr || pLight->GetFlickerActive() || pLight->IsFading()) continue;
      pLight->SetFlickerActive(true);
      SetUpFlicker(pLight);
    }
    // Makes the bulb follow the flicker. One light with a colour of exactly (0, 0, 0, 0) or
    // without any reach is enough for the off material, even when other lights are bright; a black
    // with an alpha of 1 doesn't count as dark.
    if (mpSubMeshEntity && mpOffMaterial) {
      bool bDark = false;
      for (kes::iLight3D* pLight : mvLights) {
        if (pLight && (pLight->GetDiffuseColor() == kes::cColor(0, 0, 0, 0) || pLight->GetFarAttenuation() <= 0)) {
          bDark = true;
        }
      }
      SetSubMeshMaterial(bDark ? mpOffMaterial : mpOnMaterial);
    }
  }

  const float fOldAlpha = mfAlpha;
  // With a turn-on time of 2 and steps of 0.5, mfAlpha grows by 0.25 a call and reaches 1 after
  // four calls from 0. The cap at 1 absorbs a step that would overshoot.
  if (mbLit && mfAlpha < 1) {
    // A turn time of 0 or less completes the fade in one step.
    mfAlpha = mfTurnOnTime > 0 ? std::min(1.0f, mfAlpha + afTimeStep / mfTurnOnTime) : 1.0f;
  } else if (!mbLit && mfAlpha > 0) {
    mfAlpha = mfTurnOffTime > 0 ? mfAlpha - afTimeStep / mfTurnOffTime : -1.0f;
    if (mfAlpha < 0) {
      mfAlpha = 0;
      SetSubMeshMaterial(mpOffMaterial);
    }
  }
  // The billboards are worked on only in a step that moved mfAlpha, so a settled lamp skips the
  // loop.
  if (mfAlpha == fOldAlpha) return;

  for (size_t i = 0; i < mvBillboards.size() && i < mvBillboardColors.size(); ++i) {
    kes::cBillboard* pBillboard = mvBillboards[i];
    if (pBillboard == nullptr) continue;
    // Scaled from the colour recorded in Init, not from the current one, so the steps don't
    // multiply up. At an mfAlpha of 0.25 the billboard gets a quarter of its recorded colour.
    pBillboard->SetColor(mvBillboardColors[i] * mfAlpha);
    if (mfAlpha == 0) {
      pBillboard->SetVisible(false);
    } else if (!pBillboard->IsVisible()) {
      pBillboard->SetVisible(true);
    }
  }
}

// Naming an item closes only its own direction to the hand. With both directions enabled,
// msOffItem set and msOnItem empty, the lamp can be lit by hand but not put out by hand.
bool cGameLamp::CanSwitchByHand() const {
  return mbLit ? (mbInteractOff && msOffItem.empty()) : (mbInteractOn && msOnItem.empty());
}

// Changes the crosshair only where it has an answer. With an interact distance of 1.8 and an
// examine distance of 3, a lamp with a description leaves the crosshair as it was at 2.5 and
// clears it at 3.5. Within 1.8 it becomes active when the hand or a script can do something;
// otherwise it is cleared only if there is no description.
void cGameLamp::OnPlayerPick() {
  cPlayer* pPlayer = GetPlayer();
  if (pPlayer == nullptr) return;
  const float fDist = GetPickedDistance();
  const eCrossHairState nothing =
      pPlayer->GetState() == ePlayerState_InteractMode ? eCrossHairState_Inactive : eCrossHairState_None;
  if (fDist < mfMaxInteractDist) {
    if (CanSwitchByHand() || HasScript(eGameEntityScriptType_PlayerInteract)) {
      pPlayer->SetCrossHairState(eCrossHairState_Active);
    } else if (msDescription.empty()) {
      pPlayer->SetCrossHairState(nothing);
    }
  } else if (fDist > mfMaxExamineDist || msDescription.empty()) {
    pPlayer->SetCrossHairState(nothing);
  }
}

void cGameLamp::OnPlayerInteract() {
  // The same bound as in OnPlayerPick: at exactly the interact distance neither method treats the
  // lamp as usable.
  if (GetPickedDistance() >= mfMaxInteractDist) return;
  if (CanSwitchByHand()) {
    SetLit(!mbLit, true, true);
    return;
  }
  cPlayer* pPlayer = GetPlayer();
  kes::iPhysicsBody* pBody = pPlayer ? pPlayer->GetPickedBody() : nullptr;
  // Reached only when the hand can't switch the lamp. The last test asks that the direction itself
  // is enabled, which leaves a named item as the reason. A body with a mass of 0 is not grabbed.
  if (pBody == nullptr || pBody->GetMass() == 0 || !(mbLit ? mbInteractOff : mbInteractOn)) return;
  // A movable lamp that waits for an item is carried instead.
  pPlayer->mbPickAtPoint = false;
  pPlayer->mbRotateWithPlayer = true;
  pPlayer->mbUseNormalMass = false;
  pPlayer->mfGrabMassMul = GetHoldNumbers().mfGrabMassMul;
  // Comes last, so the grab settings are in place when the player takes the body.
  HandBodyToPlayer(pBody, ePlayerState_Grab);
}

cHoldNumbers cGameLamp::GetHoldNumbers() {
  // A lamp of several bodies is pulled as hard as each of them alone.
  cHoldNumbers hold;
  hold.mfGrabMassMul = static_cast<float>(mvBodies.size());
  return hold;
}

bool cGameLamp::OnUseItem(cInventoryItem* apItem) { return apItem && UseItemNamed(apItem->GetName()); }

// The current state decides which item counts, so an item named for both directions lights a dark
// lamp and puts out a lit one. Returning after the first match keeps it to one change per call. An
// item that doesn't fit gives false and leaves the lamp alone.
bool cGameLamp::UseItemNamed(const kes::tString& asItem) {
  if (mbLit && mbInteractOff && asItem == msOffItem) {
    SetLit(false, true, true);
    return true;
  }
  if (!mbLit && mbInteractOn && asItem == msOnItem) {
    SetLit(true, true, true);
    return true;
  }
  return false;
}

void cGameLamp::SaveToSaveData(iGameEntity_SaveData* apSaveData) {
  iGameEntity::SaveToSaveData(apSaveData);
  auto* pData = dynamic_cast<cGameLamp_SaveData*>(apSaveData);
  // A record of another type keeps just the data the base class has written.
  if (pData == nullptr) return;
  pData->mbLit = mbLit;
  pData->mbFlickering = mbFlickering;
  pData->msLitChangeCallback = msLitChangeCallback;
}

void cGameLamp::LoadFromSaveData(iGameEntity_SaveData* apSaveData) {
  iGameEntity::LoadFromSaveData(apSaveData);
  auto* pData = dynamic_cast<cGameLamp_SaveData*>(apSaveData);
  if (pData == nullptr) return;
  msLitChangeCallback = pData->msLitChangeCallback;
  // Neither fades nor runs the callback, so restoring a save sets off no script.
  SetLit(pData->mbLit, false, false);
  // Follows SetLit, which may have applied the flicker flag from before the load; this brings the
  // saved one to the lights.
  SetFlicker(pData->mbFlickering);
}

void cEntityLoader_GameLamp::AfterLoad(TiXmlElement* apRootElem, const kes::cMatrixf& a_mtxTransform,
                                       kes::cWorld3D* apWorld) {
  cGameLamp* pLamp = new cGameLamp(mpInit, GetEntityName());
  SetupEntity(pLamp, a_mtxTransform, apWorld, eEntityPartsLeft_Joints | eEntityPartsLeft_Beams);

  // Without the element the lamp keeps its constructor's values and still goes on to be
  // registered.
  if (TiXmlElement* pGame = GetGameElement(apRootElem, pLamp)) {
    cGameElementReader read(pGame, msFileName, pLamp->GetName());
    cGameLamp& l = *pLamp;
    l.mfTurnOnTime = read.Float("TurnOnTime", 0, kes::kTimeRange);
    l.mfTurnOffTime = read.Float("TurnOffTime", 0, kes::kTimeRange);
    l.mfMaxInteractDist = read.Float("InteractDist", 1.8f, kes::kDistanceRange);
    // Both directions are open by default, so a lamp that names no items can be switched by hand.
    l.mbInteractOff = read.Bool("InteractOff", true);
    l.mbInteractOn = read.Bool("InteractOn", true);
    l.msTurnOnSound = read.String("TurnOnSound");
    l.msTurnOffSound = read.String("TurnOffSound");
    l.mOffColor = read.Color("OffColor", kes::cColor(0, 0, 0, 0));
    l.msOnItem = read.String("OnItem");
    l.msOffItem = read.String("OffItem");
    l.msOffMaterial = read.String("OffMaterial");
    l.msOffSubMesh = read.String("OffSubMesh");
    l.mbFlickering = read.Bool("Flickering", false);
    l.msFlickerOffSound = read.String("FlickerOffSound");
    l.msFlickerOnSound = read.String("FlickerOnSound");
    l.msFlickerOffPS = read.String("FlickerOffPS");
    l.msFlickerOnPS = read.String("FlickerOnPS");
    l.mfFlickerOnMinLength = read.Float("FlickerOnMinLength", 0, kes::kTimeRange);
    l.mfFlickerOffMinLength = read.Float("FlickerOffMinLength", 0, kes::kTimeRange);
    l.mfFlickerOnMaxLength = read.Float("FlickerOnMaxLength", 0, kes::kTimeRange);
    l.mfFlickerOffMaxLength = read.Float("FlickerOffMaxLength", 0, kes::kTimeRange);
    l.mFlickerOffColor = read.Color("FlickerOffColor", kes::cColor(0, 0, 0, 0));
    l.mfFlickerOffRadius = read.Float("FlickerOffRadius", 0, kes::kDistanceRange);
    l.mbFlickerFade = read.Bool("FlickerFade", false);
    l.mfFlickerOnFadeLength = read.Float("FlickerOnFadeLength", 0, kes::kTimeRange);
    l.mfFlickerOffFadeLength = read.Float("FlickerOffFadeLength", 0, kes::kTimeRange);
  }
  // Only a warning, since SetLit also handles a lamp made of just billboards, particles or sounds.
  if (pLamp->mvLights.empty()) {
    kes::Warning("Lamp '%s' of entity file '%s' has no light\n", pLamp->GetName().c_str(), msFileName.c_str());
  }
  // A lamp that is turned down still belongs to this method, so it is deleted here and Init is not
  // run.
  if (!Register(pLamp)) {
    delete pLamp;
    return;
  }
  pLamp->Init();
}
