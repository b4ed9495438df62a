// The portal container: filing drawables and entities by sector, the visible set of a
// frustum, the shadow casters offered to lights and the entity iterator.
#include "scene/PortalContainer.h"

#include <algorithm>

#include "graphics/RenderList.h"
#include "math/Frustum.h"
#include "math/Math.h"
#include "scene/Light3D.h"
#include "scene/Renderable.h"
#include "scene/SectorVisibility.h"
#include "scene/SectorVisibilityContainer.h"
#include "system/Log.h"

namespace kes {

// Files drawables and entities in the sectors that accept them, with sets of the container's own
// for what lies in no sector, and answers queries from that filing. Transform callbacks keep
// moving objects filed correctly by taking them out of their old sectors and filing them anew.
// GetVisible computes which sectors a frustum reaches, tests their contents and lets accepted
// lights collect shadow casters. This flag silences both callbacks during that walk, because
// re-filing would change the sets being iterated.
bool gbCallbackActive = true;

//---------------------------------------------------------------------------------------
// Callbacks

void cPortalContainerCallback::OnTransformUpdate(iEntity3D* apEntity) {
  if (!gbCallbackActive) return;
  // The cast relies on this callback being attached to renderables only, as Add does.
  mpContainer->RefileDynamic(static_cast<iRenderable*>(apEntity));
}

void cPortalContainerEntityCallback::OnTransformUpdate(iEntity3D* apEntity) {
  if (!gbCallbackActive) return;
  mpContainer->RefileEntity(apEntity);
}

//---------------------------------------------------------------------------------------
// Entity iterator

cPortalContainerEntityIterator::cPortalContainerEntityIterator(cPortalContainer* apContainer, cBoundingVolume* apBV)
    : mpContainer(apContainer), mpBV(apBV), mpSectorMap(&apContainer->m_mapSectors) {
  // Entities outside the sectors come first and are returned whatever the query volume is, since
  // no sector box can rule them out.
  tEntity3DSet* pOutside = &apContainer->m_setEntities;
  mEntityIt = pOutside->begin();
  mEntityEnd = pOutside->end();
  mbEntitiesLeft = !pOutside->empty();

  mSectorIt = FindSector(mpSectorMap->begin());

  // Each iterator takes a new number and stamps it on the entities it returns. An entity filed in
  // several sectors thus comes out once, without a list of visited ones.
  ++apContainer->mlEntityIterateCount;
  mlIteratorCount = apContainer->mlEntityIterateCount;

  // With nothing outside, the walk starts in the first matching sector; otherwise Advance moves
  // there when the outside set is used up.
  if (!mbEntitiesLeft && mSectorIt != mpSectorMap->end()) {
    mEntityIt = mSectorIt->second->GetEntitySet()->begin();
    mEntityEnd = mSectorIt->second->GetEntitySet()->end();
  }
}

// Returns aIt itself or the first later sector that holds entities and touches the query volume,
// or the end of the map. Since empty sets are skipped, the begin position of a sector found here
// can be read.
tSectorMapIt cPortalContainerEntityIterator::FindSector(tSectorMapIt aIt) {
  for (; aIt != mpSectorMap->end(); ++aIt) {
    cSector* pSector = aIt->second;
    if (!pSector->GetEntitySet()->empty() && cMath::CheckCollisionBV(*pSector->GetBV(), *mpBV)) break;
  }
  return aIt;
}

bool cPortalContainerEntityIterator::HasNext() const { return mbEntitiesLeft || mSectorIt != mpSectorMap->end(); }

// Moves on until the position rests on an entity without this iterator's stamp, or until the
// sectors run out. An entity filed in sectors A and B and returned from A carries the stamp, so it
// is stepped over in B.
void cPortalContainerEntityIterator::Advance() {
  for (;;) {
    if (mEntityIt == mEntityEnd) {
      // The constructor has already found the first matching sector, so leaving the outside set
      // only clears the flag. Stepping mSectorIt here as well would skip that sector.
      if (mbEntitiesLeft) {
        mbEntitiesLeft = false;
      } else if (mSectorIt != mpSectorMap->end()) {
        mSectorIt = FindSector(std::next(mSectorIt));
      }
      if (mSectorIt == mpSectorMap->end()) return;
      mEntityIt = mSectorIt->second->GetEntitySet()->begin();
      mEntityEnd = mSectorIt->second->GetEntitySet()->end();
      continue;
    }
    if ((*mEntityIt)->GetIteratorCount() != mlIteratorCount) return;
    ++mEntityIt;
  }
}

iEntity3D* cPortalContainerEntityIterator::Next() {
  if (!HasNext()) return nullptr;
  // Positions are kept on an entity not yet returned (or at a set's end while more follow).
  Advance();
  if (!HasNext() || mEntityIt == mEntityEnd) return nullptr;
  iEntity3D* pEntity = *mEntityIt;
  // The stamp must be set before the second Advance, which may enter the next sector and meet the
  // same entity there. That Advance also makes HasNext turn false as soon as only stamped entities
  // remain.
  pEntity->SetIteratorCount(mlIteratorCount);
  ++mEntityIt;
  Advance();
  return pEntity;
}

//---------------------------------------------------------------------------------------
// Construction

cPortalContainer::cPortalContainer()
    : mlEntityIterateCount(0),
      mpDynamicCallback(new cPortalContainerCallback(this)),
      mpEntityCallback(new cPortalContainerEntityCallback(this)) {}

// The container owns its two callbacks and the sectors; this destructor deletes no drawable or
// entity itself.
cPortalContainer::~cPortalContainer() {
  delete mpDynamicCallback;
  delete mpEntityCallback;
  STLMapDeleteAll(m_mapSectors);
}

//---------------------------------------------------------------------------------------
// Map building

bool cPortalContainer::AddSector(const tString& asName) {
  // A name already in use is refused and its sector stays as it is.
  if (m_mapSectors.count(asName)) return false;
  m_mapSectors.insert(tSectorMap::value_type(asName, new cSector(asName, this)));
  // GetSectorsAt works on boxes copied from the sector map, so a new sector has to force a
  // rebuild.
  mbSectorBoxesValid = false;
  return true;
}

cSector* cPortalContainer::GetSector(const tString& asName) {
  tSectorMapIt it = m_mapSectors.find(asName);
  return it == m_mapSectors.end() ? nullptr : it->second;
}

// Puts a static object straight into the named sector, without the walk over all sectors that
// FileObject makes.
bool cPortalContainer::AddToSector(iRenderable* apObject, const tString& asSector) {
  if (apObject == nullptr) {
    Warning("Trying to add NULL object to portal container!\n");
    return false;
  }
  cSector* pSector = GetSector(asSector);
  if (pSector == nullptr) {
    Warning("Sector %s not found!\n", asSector.c_str());
    return false;
  }
  pSector->AddStaticObject(apObject);
  return true;
}

bool cPortalContainer::AddPortal(cPortal* apPortal, const tString& asSector) {
  cSector* pSector = GetSector(asSector);
  if (pSector == nullptr) {
    Warning("Sector %s not found!\n", asSector.c_str());
    return false;
  }
  pSector->AddPortal(apPortal);
  return true;
}

//---------------------------------------------------------------------------------------
// Drawables

void cPortalContainer::FileObject(iRenderable* apObject, bool abStatic) {
  // Cleared first, so that an object which now touches no sector does not keep the one from its
  // last filing.
  apObject->SetCurrentSector(nullptr);
  cBoundingVolume* pBV = apObject->GetBoundingVolume();
  cVector3f vCenter = pBV->GetWorldCenter();

  bool bAdded = false;
  bool bCenterChosen = false;
  for (tSectorMapIt it = m_mapSectors.begin(); it != m_mapSectors.end(); ++it) {
    cSector* pSector = it->second;
    if (pSector->IsEmpty()) continue;
    // The walk goes on after a success, so an object reaching through a doorway can be filed on
    // both sides.
    if (pSector->TryToAdd(apObject, abStatic)) bAdded = true;
    if (bCenterChosen) continue;
    // The current sector is the first in map order that contains the object's centre. Until one
    // does, a sector merely touched is taken for the time being: touching A and C with the centre
    // in B ends with B, and with the centre in no sector it ends with C.
    if (cMath::PointBVCollision(vCenter, *pSector->GetBV())) {
      apObject->SetCurrentSector(pSector);
      bCenterChosen = true;
    } else if (cMath::CheckCollisionBV(*pBV, *pSector->GetBV())) {
      apObject->SetCurrentSector(pSector);
    }
  }

  if (!bAdded) {
    if (abStatic) {
      // The list would take the same pointer twice, hence the search before adding.
      if (std::find(mlstStaticObjects.begin(), mlstStaticObjects.end(), apObject) == mlstStaticObjects.end())
        mlstStaticObjects.push_back(apObject);
    } else
      m_setDynamicObjects.insert(apObject);
  }
}

bool cPortalContainer::Add(iRenderable* apObject, bool abStatic) {
  if (apObject == nullptr) {
    Warning("Trying to add NULL object to portal container!\n");
    return false;
  }
  // Without sectors nothing ever needs re-filing: everything lies outside sectors.
  if (!abStatic && !m_mapSectors.empty() && !apObject->HasCallback(mpDynamicCallback))
    apObject->AddCallback(mpDynamicCallback);
  // A dynamic object added again is filed anew rather than twice.
  if (!abStatic) UnfileDynamic(apObject);
  FileObject(apObject, abStatic);
  return true;
}

// The object's own sector list tells where it was filed. If it is empty the object is erased from
// the outside set, which does nothing when it was not there, so new objects may be passed too.
void cPortalContainer::UnfileDynamic(iRenderable* apObject) {
  tSectorList* pSectors = apObject->GetRenderContainerDataList();
  if (pSectors->empty()) {
    m_setDynamicObjects.erase(apObject);
  } else {
    for (cSector* pSector : *pSectors) pSector->RemoveDynamic(apObject);
    // Emptied only after the loop, which iterates this list.
    pSectors->clear();
  }
}

bool cPortalContainer::Remove(iRenderable* apObject) {
  if (apObject == nullptr) return false;
  UnfileDynamic(apObject);
  return true;
}

// Unfiling comes first because it needs the record of the old sectors, which filing changes.
void cPortalContainer::RefileDynamic(iRenderable* apObject) {
  UnfileDynamic(apObject);
  FileObject(apObject, false);
}

//---------------------------------------------------------------------------------------
// Entities

void cPortalContainer::FileEntity(iEntity3D* apEntity) {
  bool bAdded = false;
  for (tSectorMapIt it = m_mapSectors.begin(); it != m_mapSectors.end(); ++it) {
    // Every sector is asked, so the entity can be found from each one that accepts it.
    if (it->second->TryToAddEntity(apEntity)) bAdded = true;
  }
  if (!bAdded) m_setEntities.insert(apEntity);
}

void cPortalContainer::UnfileEntity(iEntity3D* apEntity) {
  tSectorList* pSectors = apEntity->GetRenderContainerDataList();
  if (pSectors->empty()) {
    m_setEntities.erase(apEntity);
  } else {
    for (cSector* pSector : *pSectors) pSector->RemoveEntity(apEntity);
    pSectors->clear();
  }
}

bool cPortalContainer::AddEntity(iEntity3D* apEntity) {
  if (apEntity == nullptr) {
    Warning("Trying to add NULL object to portal container!\n");
    return false;
  }
  if (!m_mapSectors.empty() && !apEntity->HasCallback(mpEntityCallback)) apEntity->AddCallback(mpEntityCallback);
  // An entity added again is filed anew rather than twice; for a new one this step finds nothing
  // to remove.
  UnfileEntity(apEntity);
  FileEntity(apEntity);
  return true;
}

// True means only that the pointer was not null; an entity that was never filed gives true as
// well.
bool cPortalContainer::RemoveEntity(iEntity3D* apEntity) {
  if (apEntity == nullptr) return false;
  UnfileEntity(apEntity);
  return true;
}

void cPortalContainer::RefileEntity(iEntity3D* apEntity) {
  UnfileEntity(apEntity);
  FileEntity(apEntity);
}

// Files all known entities again through the entity callback. Gathering them in one set first
// handles an entity of several sectors once.
void cPortalContainer::Compile() {
  // A copy is needed, because re-filing erases from and inserts into the very sets the entities
  // come from.
  tEntity3DSet setAll = m_setEntities;
  for (tSectorMapIt it = m_mapSectors.begin(); it != m_mapSectors.end(); ++it) {
    tEntity3DSet* pSet = it->second->GetEntitySet();
    setAll.insert(pSet->begin(), pSet->end());
  }
  for (iEntity3D* pEntity : setAll) mpEntityCallback->OnTransformUpdate(pEntity);
}

cPortalContainerEntityIterator cPortalContainer::GetEntityIterator(cBoundingVolume* apBV) {
  return cPortalContainerEntityIterator(this, apBV);
}

// The result is a list of candidates: entities outside the sectors and those of every touched
// sector are included without testing their own volumes against apBV. A caller that needs exact
// overlap must test each one.
std::vector<iEntity3D*> cPortalContainer::GetEntitiesInBV(cBoundingVolume* apBV) {
  std::vector<iEntity3D*> vEntities;
  cPortalContainerEntityIterator it(this, apBV);
  while (it.HasNext()) {
    if (iEntity3D* pEntity = it.Next()) vEntities.push_back(pEntity);
  }
  // The order decides which contact of a character's moves counts first and in which order
  // area callbacks run: it must not change with where the heap put each entity.
  std::sort(vEntities.begin(), vEntities.end(), iEntity::MadeBefore);
  return vEntities;
}

//---------------------------------------------------------------------------------------
// Visible set

void cPortalContainer::AddToRenderList(iRenderable* apObject, cFrustum* apFrustum, cRenderList* apRenderList) {
  // A light gathers its casters only when the render list accepts it, so a refused one costs no
  // caster search.
  if (apRenderList->Add(apObject) && apObject->GetRenderType() == eRenderableType_Light) {
    AddLightShadowCasters(static_cast<iLight3D*>(apObject), apFrustum, apRenderList);
  }
}

// Casters come from the sectors the light is filed in, or from the container's outside sets when
// it is in none.
void cPortalContainer::AddLightShadowCasters(iLight3D* apLight, cFrustum* apFrustum, cRenderList* apRenderList) {
  if (!apLight->GetCastShadows()) return;

  const bool bStaticLight = apLight->IsStatic();
  apLight->ClearCasters(!bStaticLight);
  // A static light is offered the static objects on its first call only, while any other light
  // gets them on every call. Dynamic objects are offered every time to both, since they may have
  // moved.
  const bool bOfferStatic = !(bStaticLight && apLight->GetStaticCastersAdded());

  tSectorList* pSectors = apLight->GetRenderContainerDataList();
  if (pSectors->empty()) {
    if (bOfferStatic) {
      for (iRenderable* pObject : mlstStaticObjects) apLight->AddShadowCaster(pObject, apFrustum, true, apRenderList);
    }
    for (iRenderable* pObject : m_setDynamicObjects) apLight->AddShadowCaster(pObject, apFrustum, false, apRenderList);
  } else {
    for (cSector* pSector : *pSectors) {
      if (bOfferStatic) {
        for (iRenderable* pObject : *pSector->GetStaticSet())
          apLight->AddShadowCaster(pObject, apFrustum, true, apRenderList);
      }
      for (iRenderable* pObject : *pSector->GetDynamicSet())
        apLight->AddShadowCaster(pObject, apFrustum, false, apRenderList);
    }
  }

  if (bStaticLight) apLight->SetStaticCastersAdded(true);
}

namespace {

/// Calls aVisit for each drawable in order while the objects kAhead places further on are
/// fetched: a large world's drawables lie far apart in memory, and each one waited for in turn
/// would make the walk's time follow the world's size rather than the number tested. Only
/// memory is touched ahead, no call is made early.
template <typename Visit>
void WalkPrefetched(const cSectorRenderables& aObjects, Visit&& aVisit) {
  // With 10 objects, 0 to 5 are fetched up front; visiting 0 then fetches 6, and visiting 3
  // fetches 9. From 4 on nothing is left to fetch.
  constexpr size_t kAhead = 6;
  const size_t lCount = aObjects.size();
  for (size_t i = 0; i < lCount && i < kAhead; ++i) __builtin_prefetch(aObjects[i]);
  for (size_t i = 0; i < lCount; ++i) {
    if (i + kAhead < lCount) __builtin_prefetch(aObjects[i + kAhead]);
    aVisit(aObjects[i]);
  }
}

}  // namespace

void cPortalContainer::GetVisible(cFrustum* apFrustum, cRenderList* apRenderList) {
  gbCallbackActive = false;
  mlstVisibleSectors.clear();

  // One query object is kept and reset for each call instead of being allocated anew.
  if (mpVisibleQuery) {
    mpVisibleQuery->Reset(eSectorVisibilityType_Frustum);
  } else {
    mpVisibleQuery.reset(new cSectorVisibilityContainer(eSectorVisibilityType_Frustum));
  }
  cSectorVisibilityContainer* pVisibility = mpVisibleQuery.get();
  pVisibility->SetFrustum(*apFrustum);
  pVisibility->Compute(this);
  // The list is handed a pointer to the container's own query, which the next GetVisible resets
  // and computes again.
  apRenderList->SetSectorVisibility(pVisibility);

  cSectorVisibilityIterator it = pVisibility->GetSectorIterator();
  while (it.HasNext()) {
    cSectorVisibility* pVisSector = it.Next();
    cSector* pSector = pVisSector->GetSector();
    mlstVisibleSectors.push_back(pSector->GetName());
    for (const cSectorRenderables* pObjects : {pSector->GetStaticSet(), pSector->GetDynamicSet()}) {
      WalkPrefetched(*pObjects, [&](iRenderable* apObject) {
        // The test uses what is visible of this sector, not the whole frustum, so objects hidden
        // by the portals on the way can be left out.
        if (pVisSector->IntersectionBV(apObject->GetBoundingVolume()))
          AddToRenderList(apObject, apFrustum, apRenderList);
      });
    }
  }

  // Objects in no sector are not reached through portals, so the frustum alone decides about them.
  for (iRenderable* pObject : m_setDynamicObjects) {
    if (pObject->CollidesWithFrustum(apFrustum)) AddToRenderList(pObject, apFrustum, apRenderList);
  }
  for (iRenderable* pObject : mlstStaticObjects) {
    if (pObject->CollidesWithFrustum(apFrustum)) AddToRenderList(pObject, apFrustum, apRenderList);
  }

  gbCallbackActive = true;
}

// Allocates a query of its own, apart from the one GetVisible reuses. The container keeps no
// pointer to it, so the caller must delete it.
cSectorVisibilityContainer* cPortalContainer::CreateVisibiltyFromFrustum(cFrustum* apFrustum) {
  cSectorVisibilityContainer* pVisibility = new cSectorVisibilityContainer(eSectorVisibilityType_Frustum);
  pVisibility->SetFrustum(*apFrustum);
  pVisibility->Compute(this);
  return pVisibility;
}

// Like the frustum variant, but the search starts from a volume; the caller owns the result.
cSectorVisibilityContainer* cPortalContainer::CreateVisibiltyFromBV(cBoundingVolume* apBV) {
  cSectorVisibilityContainer* pVisibility = new cSectorVisibilityContainer(eSectorVisibilityType_BV);
  pVisibility->SetBV(*apBV);
  pVisibility->Compute(this);
  return pVisibility;
}

// Appends to avSectors without clearing it. The bounds are inclusive, so a point on a shared face
// gives both sectors: with boxes from 0 to 10 and from 10 to 20 along x, x = 10 matches each.
void cPortalContainer::GetSectorsAt(const cVector3f& avPoint, std::vector<cSector*>& avSectors) {
  if (!mbSectorBoxesValid) {
    mvSectorBoxes.clear();
    for (tSectorMapIt it = m_mapSectors.begin(); it != m_mapSectors.end(); ++it) {
      cSector* pSector = it->second;
      // Sectors without content are left out, as their box encloses nothing to be found.
      if (!pSector->IsEmpty()) mvSectorBoxes.push_back({pSector->GetBV()->GetMin(), pSector->GetBV()->GetMax(), pSector});
    }
    mbSectorBoxesValid = true;
  }
  for (const cSectorBox& box : mvSectorBoxes) {
    if (avPoint.x >= box.mvMin.x && avPoint.x <= box.mvMax.x && avPoint.y >= box.mvMin.y &&
        avPoint.y <= box.mvMax.y && avPoint.z >= box.mvMin.z && avPoint.z <= box.mvMax.z) {
      avSectors.push_back(box.mpSector);
    }
  }
}

}  // namespace kes
