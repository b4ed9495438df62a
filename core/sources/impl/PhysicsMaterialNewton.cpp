// Physics materials on kit material groups: pair settings and the contact callbacks.
#include "impl/PhysicsMaterialNewton.h"

#include <algorithm>
#include <cmath>

#include "impl/PhysicsWorldNewton.h"
#include "impl/physkit/PhysicsKit.h"
#include "physics/PhysicsBody.h"
#include "physics/SurfaceData.h"

namespace kes {

// An alMatId of -1 asks the kit for a new material group; any other value adopts an existing
// group, as the world does for its default material. The constructor sets no pair values in the
// kit. Whoever creates a material must first enter it in the world's map and then call
// UpdateMaterials, which walks the world's materials.
cPhysicsMaterialNewton::cPhysicsMaterialNewton(const tString& asName, physkit::iPhysicsKit* apKit,
                                               physkit::cKitWorld* apKitWorld, iPhysicsWorld* apWorld, int alMatId)
    : iPhysicsMaterial(asName, apWorld),
      mpKit(apKit),
      mpKitWorld(apKitWorld),
      mlMaterialID(alMatId == -1 ? apKit->MaterialCreateGroupID(apKitWorld) : alMatId),
      mFrictionCombMode(ePhysicsMaterialCombMode_Average),
      mElasticityCombMode(ePhysicsMaterialCombMode_Average),
      mfElasticity(0.5f),
      mfStaticFriction(0.3f),
      mfKineticFriction(0.3f) {}

cPhysicsMaterialNewton::~cPhysicsMaterialNewton() {}

// Like the other setters, this stores the value and then rewrites every pair this material is part
// of, so the cost of a change grows with the number of materials in the world.
void cPhysicsMaterialNewton::SetElasticity(float afElasticity) {
  mfElasticity = afElasticity;
  UpdateMaterials();
}

void cPhysicsMaterialNewton::SetStaticFriction(float afFriction) {
  mfStaticFriction = afFriction;
  UpdateMaterials();
}

void cPhysicsMaterialNewton::SetKineticFriction(float afFriction) {
  mfKineticFriction = afFriction;
  UpdateMaterials();
}

void cPhysicsMaterialNewton::SetFrictionCombMode(ePhysicsMaterialCombMode aMode) {
  mFrictionCombMode = aMode;
  UpdateMaterials();
}

void cPhysicsMaterialNewton::SetElasticityCombMode(ePhysicsMaterialCombMode aMode) {
  mElasticityCombMode = aMode;
  UpdateMaterials();
}

// For 0.5 and 0.3 the modes give 0.3 for Min, 0.15 for Multiply, 0.5 for Max and 0.4 for the
// average. An unlisted mode also averages. Each mode is symmetric in its two values, which
// UpdateMaterials relies on.
float cPhysicsMaterialNewton::Combine(ePhysicsMaterialCombMode aMode, float afX, float afY) {
  switch (aMode) {
    case ePhysicsMaterialCombMode_Min:
      return std::min(afX, afY);
    case ePhysicsMaterialCombMode_Multiply:
      return afX * afY;
    case ePhysicsMaterialCombMode_Max:
      return std::max(afX, afY);
    default:
      return (afX + afY) * 0.5f;
  }
}

void cPhysicsMaterialNewton::UpdateMaterials() {
  // Both orders of a pair give the same values, so whichever material updates last leaves the
  // pair consistent.
  cPhysicsMaterialIterator it = mpWorld->GetMaterialIterator();
  while (it.HasNext()) {
    cPhysicsMaterialNewton* pMat = static_cast<cPhysicsMaterialNewton*>(it.Next());

    // When the two materials ask for different modes, the one with the larger enum value wins,
    // whichever material is updating. A material paired with itself averages, which returns its
    // own value: 0.5 stays 0.5, where Multiply would turn it into 0.25.
    ePhysicsMaterialCombMode elasticityMode =
        pMat == this ? ePhysicsMaterialCombMode_Average : std::max(mElasticityCombMode, pMat->mElasticityCombMode);
    mpKit->MaterialSetDefaultElasticity(mpKitWorld, mlMaterialID, pMat->mlMaterialID,
                                        Combine(elasticityMode, mfElasticity, pMat->mfElasticity));

    ePhysicsMaterialCombMode frictionMode =
        pMat == this ? ePhysicsMaterialCombMode_Average : std::max(mFrictionCombMode, pMat->mFrictionCombMode);
    mpKit->MaterialSetDefaultFriction(mpKitWorld, mlMaterialID, pMat->mlMaterialID,
                                      Combine(frictionMode, mfStaticFriction, pMat->mfStaticFriction),
                                      Combine(frictionMode, mfKineticFriction, pMat->mfKineticFriction));

    mpKit->MaterialSetContinuousCollisionMode(mpKitWorld, mlMaterialID, pMat->mlMaterialID, true);
    // The world is handed over as the pair data, and the callbacks cast it back from void pointer
    // to cPhysicsWorldNewton. The type passed here must therefore stay exactly that one.
    mpKit->MaterialSetCollisionCallback(mpKitWorld, mlMaterialID, pMat->mlMaterialID,
                                        static_cast<cPhysicsWorldNewton*>(mpWorld), BeginContactCallback,
                                        ProcessContactCallback, EndContactCallback);
  }
}

//---------------------------------------------------------------------------------------
// Contact callbacks

namespace {

// Plays a surface's impact and scrape for one body of the pair.
void PlaySurface(cSurfaceData* apSurface, const cPhysicsContactData& aData, int alContacts, iPhysicsBody* apBody,
                 iPhysicsBody* apOther) {
  if (aData.mfMaxContactNormalSpeed != 0) {
    apSurface->OnImpact(aData.mfMaxContactNormalSpeed, aData.mvContactPosition, alContacts, apBody);
  }
  // The tangent speed keeps its sign, so a slide can be negative; the test is for not zero rather
  // than for greater than zero.
  if (aData.mfMaxContactTangentSpeed != 0) {
    apSurface->OnSlide(aData.mfMaxContactTangentSpeed, aData.mvContactPosition, alContacts, apBody, apOther);
  }
}

}  // namespace

// Decides whether a pair may collide: 0 refuses it, 1 lets it go on. The world holds a single
// contact state, so the begin, process and end calls of one pair must finish before the next pair
// begins. The plain flags are tested before the listeners, which may run arbitrary code.
int cPhysicsMaterialNewton::BeginContactCallback(physkit::cKitWorld* apKitWorld, void* apPairData,
                                                 physkit::cKitBody* apBody0, physkit::cKitBody* apBody1) {
  (void)apKitWorld;
  cPhysicsWorldNewton* pWorldNewton = static_cast<cPhysicsWorldNewton*>(apPairData);
  if (pWorldNewton == nullptr) return 1;
  cPhysicsContactPairState& state = pWorldNewton->GetContactState();
  // Only a pair that gathered contacts and saw no end leaves data behind (the end clears it).
  if (state.mlContactNum != 0) state.mContactData = cPhysicsContactData();
  // The state is reset ahead of every later return, so a refused pair or a foreign body cannot
  // leave the previous pair's bodies behind for the other two callbacks.
  state.mlContactNum = 0;
  state.mbGather = false;
  state.mbGatherPending = false;
  state.mpBody1 = nullptr;
  state.mpBody2 = nullptr;

  physkit::iPhysicsKit* pKit = pWorldNewton->GetKit();
  if (pKit == nullptr) return 1;
  iPhysicsBody* pBody1 = static_cast<iPhysicsBody*>(pKit->BodyGetUserData(apBody0));
  iPhysicsBody* pBody2 = static_cast<iPhysicsBody*>(pKit->BodyGetUserData(apBody1));
  // A kit body that is none of ours collides silently.
  if (pBody1 == nullptr || pBody2 == nullptr) return 1;
  // Both pointers are set together and only when neither is null, so the process callback needs to
  // test just the first.
  state.mpBody1 = pBody1;
  state.mpBody2 = pBody2;

  if (!pBody1->GetCollide() || !pBody2->GetCollide()) return 0;
  if (!pBody1->IsActive() || !pBody2->IsActive()) return 0;

  // The permission is read from the opposite body: a ragdoll is stopped by the other body's flag,
  // not by its own. The character tests below work the same way.
  if (pBody1->IsRagDoll() && !pBody2->GetCollideRagDoll()) return 0;
  if (pBody2->IsRagDoll() && !pBody1->GetCollideRagDoll()) return 0;
  if (pBody1->IsCharacter() && !pBody2->GetCollideCharacter()) return 0;
  if (pBody2->IsCharacter() && !pBody1->GetCollideCharacter()) return 0;

  // A body without listeners agrees to every pair; most bodies have none, and this runs for
  // every pair whose bounds touch.
  if (pBody1->HasBodyCallbacks() && !pBody1->OnBeginCollision(pBody2)) return 0;
  // The second body's listeners are not asked when the first body has already refused.
  if (pBody2->HasBodyCallbacks() && !pBody2->OnBeginCollision(pBody1)) return 0;

  // Most pairs whose bounds touch make no contact: whether anything reads the contacts is
  // settled at the first one.
  state.mbGatherPending = true;
  return 1;
}

namespace {
// Whether anything reads the contact data of the pair: a listener, a surface or saved points.
bool PairIsRead(const cPhysicsContactPairState& aState, const cPhysicsWorldNewton* apWorld) {
  // Both bodies must be set. Either material may be null, which counts as having no surface.
  iPhysicsMaterial* pMat1 = aState.mpBody1->GetMaterial();
  iPhysicsMaterial* pMat2 = aState.mpBody2->GetMaterial();
  return aState.mpBody1->HasBodyCallbacks() || aState.mpBody2->HasBodyCallbacks() ||
         (pMat1 && pMat1->GetSurfaceData()) || (pMat2 && pMat2->GetSurfaceData()) || apWorld->GetSaveContactPoints();
}
}  // namespace

int cPhysicsMaterialNewton::ProcessContactCallback(physkit::cKitWorld* apKitWorld, void* apPairData,
                                                   const physkit::cKitContact* apContact) {
  (void)apKitWorld;
  cPhysicsWorldNewton* pWorldNewton = static_cast<cPhysicsWorldNewton*>(apPairData);
  if (pWorldNewton == nullptr) return 1;
  cPhysicsContactPairState& state = pWorldNewton->GetContactState();
  if (state.mpBody1 == nullptr) return 1;
  // The question is answered once per pair, at its first contact, and the answer in mbGather
  // serves the pair's remaining contacts.
  if (state.mbGatherPending) {
    state.mbGatherPending = false;
    state.mbGather = PairIsRead(state, pWorldNewton);
  }
  if (!state.mbGather) {
    // Unread contacts are still counted, so the end callback still reports the collision to both
    // bodies, with the contact data left at its defaults.
    ++state.mlContactNum;
    return 1;
  }
  physkit::iPhysicsKit* pKit = pWorldNewton->GetKit();
  if (pKit == nullptr) return 1;

  float fNormalSpeed = pKit->ContactGetNormalSpeed(apContact);
  if (fNormalSpeed > state.mContactData.mfMaxContactNormalSpeed)
    state.mContactData.mfMaxContactNormalSpeed = fNormalSpeed;

  for (int i = 0; i < 2; ++i) {
    float fTangentSpeed = pKit->ContactGetTangentSpeed(apContact, i);
    // The two tangent directions are compared by size but stored with their sign: after 2, a speed
    // of -3 replaces it, and a later 2.5 does not.
    if (std::fabs(fTangentSpeed) > std::fabs(state.mContactData.mfMaxContactTangentSpeed)) {
      state.mContactData.mfMaxContactTangentSpeed = fTangentSpeed;
    }
  }

  state.mContactData.mvForce += pKit->ContactGetForce(apContact);

  cVector3f vPos, vNormal;
  pKit->ContactGetPositionAndNormal(apContact, vPos, vNormal);
  // Position and normal are only summed here; the end callback divides them by the contact count.
  // The force is summed as well but stays a total.
  state.mContactData.mvContactPosition += vPos;
  state.mContactData.mvContactNormal += vNormal;

  iPhysicsWorld* pWorld = state.mpBody1->GetWorld();
  if (pWorld && pWorld->GetSaveContactPoints()) {
    cCollidePoint point;
    point.mvPoint = vPos;
    point.mvNormal = vNormal;
    // No depth is measured for saved points; each gets the fixed value 1.
    point.mfDepth = 1;
    pWorld->GetContactPoints()->push_back(point);
  }

  ++state.mlContactNum;
  return 1;
}

void cPhysicsMaterialNewton::EndContactCallback(physkit::cKitWorld* apKitWorld, void* apPairData) {
  (void)apKitWorld;
  cPhysicsWorldNewton* pWorldNewton = static_cast<cPhysicsWorldNewton*>(apPairData);
  if (pWorldNewton == nullptr) return;
  cPhysicsContactPairState& state = pWorldNewton->GetContactState();
  // A pair whose bounds touched without any contact, or one with a foreign body, skips straight to
  // the clearing below. The count is also the divisor, so it must be above zero.
  if (state.mlContactNum > 0 && state.mpBody1 && state.mpBody2) {
    iPhysicsBody* pBody1 = state.mpBody1;
    iPhysicsBody* pBody2 = state.mpBody2;
    iPhysicsMaterial* pMat1 = pBody1->GetMaterial();
    iPhysicsMaterial* pMat2 = pBody2->GetMaterial();
    cSurfaceData* pSurface1 = pMat1 ? pMat1->GetSurfaceData() : nullptr;
    cSurfaceData* pSurface2 = pMat2 ? pMat2->GetSurfaceData() : nullptr;

    // Three contacts at x = 1, 2 and 6 give a position of 3. The averaged normal is not normalised
    // again, so it is shorter than one when the contact normals differ.
    state.mContactData.mvContactNormal /= static_cast<float>(state.mlContactNum);
    state.mContactData.mvContactPosition /= static_cast<float>(state.mlContactNum);

    // A side whose material has no surface makes no effects; the other side then plays alone.
    if (pSurface1) {
      pSurface1->CreateImpactEffect(state.mContactData.mfMaxContactNormalSpeed, state.mContactData.mvContactPosition,
                                    state.mlContactNum, pSurface2);
    } else if (pSurface2) {
      pSurface2->CreateImpactEffect(state.mContactData.mfMaxContactNormalSpeed, state.mContactData.mvContactPosition,
                                    state.mlContactNum, nullptr);
    }

    // The surface with the higher priority plays alone: with 3 against 5 only the second is heard.
    // Equal priorities play both, unless the two bodies share one material, which then plays once,
    // for the first body. The 0 for a missing surface never decides anything, as the null tests
    // come first.
    int lPrio1 = pSurface1 ? pSurface1->GetPriority() : 0;
    int lPrio2 = pSurface2 ? pSurface2->GetPriority() : 0;
    if (pSurface1 && (pSurface2 == nullptr || lPrio1 >= lPrio2)) {
      PlaySurface(pSurface1, state.mContactData, state.mlContactNum, pBody1, pBody2);
    }
    if (pSurface2 && (pSurface1 == nullptr || lPrio2 >= lPrio1) && pMat2 != pMat1) {
      PlaySurface(pSurface2, state.mContactData, state.mlContactNum, pBody2, pBody1);
    }

    // Both bodies get a pointer into the world's shared state, which is cleared right after. A
    // listener that needs the data later has to copy it.
    pBody1->OnCollide(pBody2, &state.mContactData);
    pBody2->OnCollide(pBody1, &state.mContactData);
  }

  state.mpBody1 = nullptr;
  state.mpBody2 = nullptr;
  state.mlContactNum = 0;
  state.mContactData = cPhysicsContactData();
}

}  // namespace kes
