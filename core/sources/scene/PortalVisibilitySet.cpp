// Portal visibility sets: the shadow volumes of the portals passed at one search step and
// the chain test through a set's ancestors.
#include "scene/PortalVisibilitySet.h"

#include "math/BoundingVolume.h"
#include "scene/Portal.h"
#include "scene/SectorVisibilityContainer.h"

namespace kes {

// The shadow volume of a portal reaches past any map; its far cap closes the volume.
static const float kPortalShadowRange = 9999.0f;

// A set without a parent has depth 1 and each child one more, so the depth equals the number of
// sets in the chain. The parent is pointed to, not owned.
cPortalVisibilitySet::cPortalVisibilitySet(cSectorVisibilityContainer* apContainer, cPortalVisibilitySet* apParent)
    : mpParent(apParent), mpContainer(apContainer), mlDepth(apParent ? apParent->GetDepth() + 1 : 1) {}

cPortalVisibilitySet::~cPortalVisibilitySet() { STLDeleteAll(mvVisibility); }

int cPortalVisibilitySet::AddPortalVisibility(cPortal* apPortal) {
  cPortalVisibility* pVis = new cPortalVisibility();
  pVis->mpPortal = apPortal;
  cShadowVolumeBV* pShadow = apPortal->GetBV()->GetShadowVolume(mpContainer->GetOrigin(), kPortalShadowRange, true);
  if (pShadow == nullptr) {
    // Without a shadow volume there is nothing to cull against, so PassesSet lets everything
    // through this portal.
    pVis->mbNoShadow = true;
  } else {
    pVis->mShadow = *pShadow;
    pVis->mbNoShadow = false;
  }
  mvVisibility.push_back(pVis);
  return static_cast<int>(mvVisibility.size()) - 1;
}

bool cPortalVisibilitySet::PortalExists(cPortal* apPortal) const {
  for (const cPortalVisibility* pVis : mvVisibility) {
    if (pVis->mpPortal == apPortal) return true;
  }
  return false;
}

// The portals of one set are alternatives: passing one is enough, and an empty set passes nothing.
bool cPortalVisibilitySet::PassesSet(cBoundingVolume* apBV) {
  for (cPortalVisibility* pVis : mvVisibility) {
    if (pVis->mbNoShadow) return true;
    if (pVis->mShadow.CollideBoundingVolume(apBV)) return true;
  }
  return false;
}

// The sets of a chain add up: the volume must pass some portal in each set from here to the root.
bool cPortalVisibilitySet::PassesChain(cBoundingVolume* apBV) {
  for (cPortalVisibilitySet* pSet = this; pSet; pSet = pSet->mpParent) {
    if (!pSet->PassesSet(apBV)) return false;
  }
  return true;
}

// Gives the answer of PassesChain but remembers it per set, so siblings share their parent's
// result. A test number must therefore stand for one volume only; reusing it for another would
// return the old answer.
bool cPortalVisibilitySet::PassesChainFor(cBoundingVolume* apBV, unsigned alTest) {
  if (mlChainTest == alTest) return mbChainPasses;
  const bool bPasses = PassesSet(apBV) && (mpParent == nullptr || mpParent->PassesChainFor(apBV, alTest));
  mlChainTest = alTest;
  mbChainPasses = bPasses;
  return bPasses;
}

bool cPortalVisibilitySet::PortalInChain(cPortal* apPortal) const {
  for (const cPortalVisibilitySet* pSet = this; pSet; pSet = pSet->mpParent) {
    if (pSet->PortalExists(apPortal)) return true;
  }
  return false;
}

}  // namespace kes
