// Sectors: filing by box, portals, and the direct recursive walk.
#include "scene/Sector.h"

#include <algorithm>

#include "graphics/RenderList.h"
#include "math/Frustum.h"
#include "math/Math.h"
#include "scene/PortalContainer.h"
#include "scene/Renderable.h"

namespace kes {

// The inverted box of an empty sector: any real box grows it to its own extent.
static const float kEmptyBoxExtent = 100000.0f;

// The sector starts with no extent, so IsEmpty holds and TryToAdd refuses objects until GrowBox
// has run. The position is zero, so the local corners that GrowBox writes are world corners as
// well.
cSector::cSector(const tString& asName, cPortalContainer* apContainer)
    : mpContainer(apContainer), msName(asName), mlVisitStamp(-1), mAmbientColor(1, 1, 1, 1) {
  mBV.SetPosition(cVector3f(0, 0, 0));
  mBV.SetLocalMinMax(cVector3f(kEmptyBoxExtent, kEmptyBoxExtent, kEmptyBoxExtent),
                     cVector3f(-kEmptyBoxExtent, -kEmptyBoxExtent, -kEmptyBoxExtent));
}

// Portals belong to the sector; the objects and entities in its sets do not and are left alone.
cSector::~cSector() { STLDeleteAll(mlstPortals); }

// One inverted axis is enough. A flat box, with min equal to max, is not empty.
bool cSector::IsEmpty() const {
  const cVector3f& vMin = mBV.GetLocalMin();
  const cVector3f& vMax = mBV.GetLocalMax();
  return vMin.x > vMax.x || vMin.y > vMax.y || vMin.z > vMax.z;
}

// The box only grows. From the empty box, an object spanning -2 to 3 on x gives exactly -2 to 3,
// as both limits start beyond it. The container is told even when nothing changed.
void cSector::GrowBox(const cVector3f& avMin, const cVector3f& avMax) {
  cVector3f vMin = mBV.GetLocalMin();
  cVector3f vMax = mBV.GetLocalMax();
  if (avMin.x < vMin.x) vMin.x = avMin.x;
  if (avMin.y < vMin.y) vMin.y = avMin.y;
  if (avMin.z < vMin.z) vMin.z = avMin.z;
  if (avMax.x > vMax.x) vMax.x = avMax.x;
  if (avMax.y > vMax.y) vMax.y = avMax.y;
  if (avMax.z > vMax.z) vMax.z = avMax.z;
  mBV.SetLocalMinMax(vMin, vMax);
  if (mpContainer) mpContainer->SectorBoxesChanged();
}

void cSector::AddPortal(cPortal* apPortal) {
  apPortal->SetSectorName(msName);
  apPortal->SetSector(this);
  mlstPortals.push_back(apPortal);
  GrowBox(apPortal->GetBV()->GetMin(), apPortal->GetBV()->GetMax());
}

cPortal* cSector::GetPortal(int alId) {
  for (cPortal* pPortal : mlstPortals) {
    if (pPortal->GetId() == alId) return pPortal;
  }
  return nullptr;
}

void cSector::RecordIn(iEntity3D* apEntity) {
  tSectorList* pList = apEntity->GetRenderContainerDataList();
  if (std::find(pList->begin(), pList->end(), this) == pList->end()) pList->push_back(this);
}

bool cSector::TryToAdd(iRenderable* apObject, bool abStatic) {
  // An inverted box has no volume to test against, so emptiness is checked first. Unlike
  // AddStaticObject, success neither grows the box nor sets the object's current sector.
  if (IsEmpty() || !apObject->CollidesWithBV(&mBV)) return false;
  RecordIn(apObject);
  (abStatic ? m_setStaticObjects : m_setDynamicObjects).insert(apObject);
  return true;
}

bool cSector::TryToAddEntity(iEntity3D* apEntity) {
  if (IsEmpty() || !cMath::CheckCollisionBV(*apEntity->GetBoundingVolume(), mBV)) return false;
  RecordIn(apEntity);
  m_setEntities.insert(apEntity);
  return true;
}

void cSector::AddStaticObject(iRenderable* apObject) {
  m_setStaticObjects.insert(apObject);
  RecordIn(apObject);
  apObject->SetCurrentSector(this);
  cBoundingVolume* pBV = apObject->GetBoundingVolume();
  GrowBox(pBV->GetMin(), pBV->GetMax());
}

void cSector::GetVisible(cFrustum* apFrustum, cRenderList* apRenderList, cPortal* apPortal) {
  // Stamped before the portals are followed, so a chain leading back here, as in A to B to A,
  // stops at the check below.
  mlVisitStamp = mpContainer->GetIteratorCount();
  mpContainer->AddVisibleSectorName(msName);

  for (iRenderable* pObject : m_setStaticObjects) {
    if (pObject->CollidesWithFrustum(apFrustum)) mpContainer->AddToRenderList(pObject, apFrustum, apRenderList);
  }
  for (iRenderable* pObject : m_setDynamicObjects) {
    if (pObject->CollidesWithFrustum(apFrustum)) mpContainer->AddToRenderList(pObject, apFrustum, apRenderList);
  }

  // A walk that came in through a portal goes on through that portal's own list; a start sector
  // uses all its portals.
  tPortalList* pPortals = apPortal ? apPortal->GetPortalList() : &mlstPortals;
  for (cPortal* pPortal : *pPortals) {
    cSector* pTarget = pPortal->GetTargetSector();
    if (pTarget == nullptr || pTarget->mlVisitStamp == mpContainer->GetIteratorCount()) continue;
    if (!pPortal->IsVisible(apFrustum)) continue;
    pTarget->GetVisible(apFrustum, apRenderList, pPortal);
  }
}

}  // namespace kes
