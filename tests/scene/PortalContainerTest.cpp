// Sectors, portals and the sector visibility search over a map of three rooms whose
// portals form a cycle: A -> B -> C -> A. Rooms (y from 0 to 3):
//   A: x 0..10, z 0..10      B: x 10..20, z 0..10      C: x 0..20, z 10..20
// The portal A->B stands in the wall x = 10, B->C and C->A in the wall z = 10.
#include <doctest/doctest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>
#include <type_traits>
#include <string>
#include <vector>

#include "SceneTestSupport.h"
#include "graphics/RenderList.h"
#include "scene/Camera3D.h"
#include "scene/Light3DPoint.h"
#include "scene/Portal.h"
#include "scene/PortalContainer.h"
#include "scene/PortalVisibilitySet.h"
#include "scene/Sector.h"
#include "scene/SectorVisibility.h"
#include "scene/SectorVisibilityContainer.h"

using namespace kes;
using scenetest::cBoxRenderable;
using scenetest::cLogCapture;
using scenetest::cTestEntity;

namespace {

const float kPi = 3.14159265f;

struct cPortalSpec {
  const char* msSector;
  int mlId;
  const char* msTarget;
  cVector3f mvNormal;
  std::vector<cVector3f> mvPoints;
  std::vector<int> mvIds;
};

/// The three-room map with its floors filed as static geometry. Objects made here are
/// owned here; the container never deletes them.
struct cThreeRooms {
  cPortalContainer container;
  std::vector<std::unique_ptr<iEntity3D>> objects;
  cPortal* pAB = nullptr;
  cPortal* pBC = nullptr;
  cPortal* pCA = nullptr;

  explicit cThreeRooms(const cVector3f& avNormalAB = cVector3f(-1, 0, 0)) {
    for (const char* sName : {"C", "A", "B"}) container.AddSector(sName);
    Floor("A", cVector3f(0, 0, 0), cVector3f(10, 3, 10));
    Floor("B", cVector3f(10, 0, 0), cVector3f(20, 3, 10));
    Floor("C", cVector3f(0, 0, 10), cVector3f(20, 3, 20));
    pAB = AddPortal({"A", 1, "B", avNormalAB, {{10, 0, 2}, {10, 3, 2}, {10, 3, 8}, {10, 0, 8}}, {1}});
    pBC = AddPortal({"B", 1, "C", {0, 0, -1}, {{12, 0, 10}, {18, 0, 10}, {18, 3, 10}, {12, 3, 10}}, {1}});
    pCA = AddPortal({"C", 1, "A", {0, 0, 1}, {{2, 0, 10}, {8, 0, 10}, {8, 3, 10}, {2, 3, 10}}, {1}});
  }

  void Floor(const char* asSector, const cVector3f& avMin, const cVector3f& avMax) {
    cBoxRenderable* pFloor = cBoxRenderable::FromMinMax(std::string("floor") + asSector, avMin, avMax);
    objects.emplace_back(pFloor);
    REQUIRE(container.AddToSector(pFloor, asSector));
  }

  cPortal* AddPortal(const cPortalSpec& aSpec) {
    cPortal* pPortal = new cPortal(aSpec.mlId, &container);
    pPortal->SetTargetSector(aSpec.msTarget);
    for (int lId : aSpec.mvIds) pPortal->AddPortalId(lId);
    pPortal->SetNormal(aSpec.mvNormal);
    for (const cVector3f& vP : aSpec.mvPoints) pPortal->AddPoint(vP);
    pPortal->SetTransform(cMatrixf::Identity);
    pPortal->Compile();
    if (!container.AddPortal(pPortal, aSpec.msSector)) delete pPortal;
    return pPortal;
  }

  cBoxRenderable* Object(const std::string& asName, const cVector3f& avPos, float afSize = 0.2f,
                         bool abStatic = false) {
    cBoxRenderable* pObject = new cBoxRenderable(asName, avPos, cVector3f(afSize, afSize, afSize));
    objects.emplace_back(pObject);
    container.Add(pObject, abStatic);
    return pObject;
  }

  cTestEntity* Entity(const std::string& asName, const cVector3f& avPos, const cVector3f& avSize) {
    cTestEntity* pEntity = new cTestEntity(asName);
    pEntity->GetBoundingVolume()->SetSize(avSize);
    pEntity->SetPosition(avPos);
    objects.emplace_back(pEntity);
    container.AddEntity(pEntity);
    return pEntity;
  }

  /// The names of what a camera at avPos with the yaw sees, sorted.
  std::vector<std::string> Visible(const cVector3f& avPos, float afYaw, cRenderList* apList = nullptr) {
    cCamera3D camera;
    camera.SetPosition(avPos);
    camera.SetYaw(afYaw);
    cRenderList localList;
    cRenderList* pList = apList ? apList : &localList;
    pList->Clear();
    container.GetVisible(camera.GetFrustum(), pList);
    std::vector<std::string> vNames;
    for (iRenderable* pObject : pList->GetObjects()) vNames.push_back(pObject->GetName());
    std::sort(vNames.begin(), vNames.end());
    return vNames;
  }
};

/// The names, space-separated, so that a failed check shows them.
std::string Joined(const std::vector<std::string>& avNames) {
  std::string sOut;
  for (const std::string& sName : avNames) sOut += (sOut.empty() ? "" : " ") + sName;
  return sOut;
}

bool Contains(const std::vector<std::string>& avNames, const std::string& asName) {
  return std::find(avNames.begin(), avNames.end(), asName) != avNames.end();
}

// The viewer in room A looking along +x, through the portal into B.
const cVector3f kEye(5, 1.5f, 5);
const float kLookPlusX = -kPi / 2;

}  // namespace

TEST_CASE("the current sector is the first holding the centre, else the last touched") {
  cThreeRooms map;
  struct {
    const char* msName;
    cVector3f mvPos;
    float mfSize;
    const char* msCurrent;
    std::vector<std::string> mvSectors;
  } cases[] = {
      // Centre in B, box reaching into A: B, filed in both.
      {"centre in B", {11, 1, 5}, 3, "B", {"A", "B"}},
      // Centre above every room, box touching A and C: the last touched in name order.
      {"centre nowhere", {5, 3.5f, 9.5f}, 2, "C", {"A", "C"}},
      {"inside A only", {5, 1, 5}, 1, "A", {"A"}},
      {"outside every room", {50, 1, 50}, 1, nullptr, {}},
  };
  for (const auto& c : cases) {
    CAPTURE(c.msName);
    cBoxRenderable* pObject = map.Object(c.msName, c.mvPos, c.mfSize);
    cSector* pCurrent = pObject->GetCurrentSector();
    CHECK((pCurrent ? pCurrent->GetName() : std::string()) == (c.msCurrent ? c.msCurrent : ""));
    std::vector<std::string> vSectors;
    for (cSector* pSector : *pObject->GetRenderContainerDataList()) vSectors.push_back(pSector->GetName());
    CHECK(vSectors == c.mvSectors);
    bool bOutside = map.container.GetDynamicOutsideSectors()->count(pObject) != 0;
    CHECK(bOutside == c.mvSectors.empty());
  }
}

TEST_CASE("portal box and plane from its corner points") {
  cPortalContainer container;
  cPortal portal(7, &container);
  for (const cVector3f& vP : {cVector3f(0, 0, 0), cVector3f(2, 0, 0), cVector3f(2, 3, 0), cVector3f(0, 3, 0)})
    portal.AddPoint(vP);
  portal.SetNormal(cVector3f(0, 0, 1));
  portal.SetTransform(cMatrixf::Identity);
  portal.Compile();
  scenetest::CheckVec(portal.GetBV()->GetMin(), cVector3f(0, 0, 0));
  scenetest::CheckVec(portal.GetBV()->GetMax(), cVector3f(2, 3, 0));
  CHECK(portal.GetPlane().a == 0);
  CHECK(portal.GetPlane().b == 0);
  CHECK(portal.GetPlane().c == 1);
  CHECK(portal.GetPlane().d == 0);

  // Sector boxes grow around their portals and static geometry only.
  cThreeRooms map;
  scenetest::CheckVec(map.container.GetSector("A")->GetBV()->GetMin(), cVector3f(0, 0, 0));
  scenetest::CheckVec(map.container.GetSector("A")->GetBV()->GetMax(), cVector3f(10, 3, 10));
  CHECK(map.pAB->GetSector() == map.container.GetSector("A"));
  CHECK(map.pAB->GetTargetSector() == map.container.GetSector("B"));
  REQUIRE(map.pAB->GetPortalList()->size() == 1);
  CHECK(map.pAB->GetPortalList()->front() == map.pBC);
}

TEST_CASE("what the viewer in A sees through the portals") {
  struct {
    const char* msName;
    cVector3f mvObject;
    bool mbVisible;
  } cases[] = {
      {"in A ahead", {8, 1.5f, 5}, true},
      {"in B straight through the portal", {15, 1.5f, 5}, true},
      // In the frustum, but beside the region the portal A->B lets the eye see.
      {"in B outside the portal's shadow volume", {12.5f, 1.5f, 9.8f}, false},
      {"in C through A->B then B->C", {15, 1.5f, 10.5f}, true},
      {"in C behind the viewer", {5, 1.5f, 15}, false},
  };
  for (const auto& c : cases) {
    CAPTURE(c.msName);
    cThreeRooms map;
    map.Object("obj", c.mvObject);
    std::vector<std::string> vSeen = map.Visible(kEye, kLookPlusX);
    CHECK(Contains(vSeen, "obj") == c.mbVisible);
  }

  cThreeRooms map;
  map.Visible(kEye, kLookPlusX);
  std::vector<tString> vSectors(map.container.GetVisibleSectorNames().begin(),
                                map.container.GetVisibleSectorNames().end());
  std::sort(vSectors.begin(), vSectors.end());
  CHECK(vSectors == std::vector<tString>{"A", "B", "C"});
  CHECK(gbCallbackActive);
}

TEST_CASE("portals that must not be passed") {
  SUBCASE("seen from behind its plane") {
    cThreeRooms map(cVector3f(1, 0, 0));
    map.Object("obj", cVector3f(15, 1.5f, 5));
    CHECK_FALSE(Contains(map.Visible(kEye, kLookPlusX), "obj"));
    CHECK(map.container.GetVisibleSectorNames() == std::list<tString>{"A"});
  }
  SUBCASE("inactive: its target and everything behind it stay hidden") {
    cThreeRooms map;
    map.Object("inB", cVector3f(15, 1.5f, 5));
    map.Object("inC", cVector3f(15, 1.5f, 10.5f));
    map.pAB->SetActive(false);
    std::vector<std::string> vSeen = map.Visible(kEye, kLookPlusX);
    CHECK_FALSE(Contains(vSeen, "inB"));
    CHECK_FALSE(Contains(vSeen, "inC"));
    cCamera3D camera;
    camera.SetPosition(kEye);
    camera.SetYaw(kLookPlusX);
    std::unique_ptr<cSectorVisibilityContainer> pVis(map.container.CreateVisibiltyFromFrustum(camera.GetFrustum()));
    CHECK(pVis->GetSectorVisibilityNum() == 1);
  }
}

TEST_CASE("a viewer standing in the doorway sees through without a shadow volume") {
  cThreeRooms map;
  map.Object("nearWall", cVector3f(13, 1.5f, 7));
  cCamera3D camera;
  camera.SetPosition(cVector3f(10, 1.5f, 5));
  camera.SetYaw(kLookPlusX);
  std::unique_ptr<cSectorVisibilityContainer> pVis(map.container.CreateVisibiltyFromFrustum(camera.GetFrustum()));
  // The eye is on the wall shared by A and B: both are start sectors, tested against the
  // frustum alone.
  CHECK(pVis->IsStartSector(map.container.GetSector("A")));
  CHECK(pVis->IsStartSector(map.container.GetSector("B")));
  CHECK(pVis->GetSectorVisibilty(map.container.GetSector("B"))->GetSetNum() == 0);
  CHECK(Contains(map.Visible(cVector3f(10, 1.5f, 5), kLookPlusX), "nearWall"));

  cPortalVisibilitySet set(pVis.get(), nullptr);
  set.AddPortalVisibility(map.pAB);
  CHECK(set.GetPortalVisibility(0)->mbNoShadow);
}

TEST_CASE("a sector reached along two paths holds a set per path") {
  cThreeRooms map;
  // A second way from A into C, straight through the wall z = 10.
  map.AddPortal({"A", 2, "C", {0, 0, -1}, {{1, 0, 10}, {9, 0, 10}, {9, 3, 10}, {1, 3, 10}}, {}});
  cCamera3D camera;
  camera.SetPosition(cVector3f(8, 1.5f, 4));
  camera.SetYaw(-3 * kPi / 4);  // towards +x and +z
  std::unique_ptr<cSectorVisibilityContainer> pVis(map.container.CreateVisibiltyFromFrustum(camera.GetFrustum()));
  cSectorVisibility* pC = pVis->GetSectorVisibilty(map.container.GetSector("C"));
  CHECK(pC->GetSetNum() == 2);
  CHECK(pC->GetSetConnectingFromSector(map.container.GetSector("A")) != nullptr);
  CHECK(pC->GetSetConnectingFromSector(map.container.GetSector("B")) != nullptr);
}

TEST_CASE("a volume seen along any one of a sector's paths is seen, and each query stands alone") {
  cThreeRooms map;
  map.AddPortal({"A", 2, "C", {0, 0, -1}, {{1, 0, 10}, {9, 0, 10}, {9, 3, 10}, {1, 3, 10}}, {}});
  // Seen through A->B->C only, and through A->C only.
  map.Object("viaB", cVector3f(15, 1.5f, 11));
  map.Object("direct", cVector3f(9, 1.5f, 12));
  const cVector3f vEye(8, 1.5f, 4);
  const float fYaw = -3 * kPi / 4;
  const std::string sAll = "direct floorA floorB floorC viaB";
  // One list, as a frame loop keeps it: a fresh one would take nothing it had taken before.
  cRenderList list;
  CHECK(Joined(map.Visible(vEye, fYaw, &list)) == sAll);
  const std::list<tString> lstSectors = map.container.GetVisibleSectorNames();
  // Looking away from every portal, then back: the container's one query forgets the last.
  CHECK(Joined(map.Visible(vEye, kPi / 4, &list)) == "floorA");
  CHECK(Joined(map.Visible(vEye, fYaw, &list)) == sAll);
  CHECK(map.container.GetVisibleSectorNames() == lstSectors);
}

TEST_CASE("cyclic portal graphs end: back at the start, at a self portal and at the depth bound") {
  SUBCASE("a self portal in C") {
    cThreeRooms map;
    map.AddPortal({"C", 2, "C", {0, 0, -1}, {{12, 0, 15}, {18, 0, 15}, {18, 3, 15}, {12, 3, 15}}, {2}});
    map.pBC->AddPortalId(2);
    map.Object("obj", cVector3f(15, 1.5f, 10.5f));
    CHECK(Contains(map.Visible(kEye, kLookPlusX), "obj"));
  }
  SUBCASE("portals that all let each other by") {
    // Every portal of the cycle R1 -> R2 -> R3 -> R1 is the same window in front of a viewer
    // standing outside the cycle, so each lies in the others' shadow volumes and no start
    // sector ends the walk.
    cPortalContainer container;
    std::vector<std::unique_ptr<cBoxRenderable>> floors;
    auto Room = [&](const char* asName, const cVector3f& avMin, const cVector3f& avMax) {
      container.AddSector(asName);
      floors.emplace_back(cBoxRenderable::FromMinMax(std::string("floor") + asName, avMin, avMax));
      container.AddToSector(floors.back().get(), asName);
    };
    Room("Start", cVector3f(-1, -1, -1), cVector3f(1, 1, 1));
    for (const char* sName : {"R1", "R2", "R3"}) Room(sName, cVector3f(-3, -3, -12), cVector3f(3, 3, -9));
    auto Window = [&](const char* asSector, const char* asTarget) {
      cPortal* pPortal = new cPortal(1, &container);
      pPortal->SetTargetSector(asTarget);
      pPortal->AddPortalId(1);
      pPortal->SetNormal(cVector3f(0, 0, 1));
      for (const cVector3f& vP : {cVector3f(-2, -2, -10), cVector3f(2, 2, -10)}) pPortal->AddPoint(vP);
      pPortal->SetTransform(cMatrixf::Identity);
      pPortal->Compile();
      REQUIRE(container.AddPortal(pPortal, asSector));
    };
    Window("Start", "R1");
    Window("R1", "R2");
    Window("R2", "R3");
    Window("R3", "R1");
    cCamera3D camera;
    std::unique_ptr<cSectorVisibilityContainer> pVis(container.CreateVisibiltyFromFrustum(camera.GetFrustum()));
    CHECK(pVis->GetSectorVisibilityNum() == 4);
    // R1 is entered from Start and once more from R3; the walk does not go round again.
    CHECK(pVis->GetSectorVisibilty(container.GetSector("R1"))->GetSetNum() == 2);
    CHECK(pVis->GetSectorVisibilty(container.GetSector("R3"))->GetSetNum() == 1);
  }
}

TEST_CASE("the entity iterator returns each entity once") {
  cThreeRooms map;
  cTestEntity* pTwoRooms = map.Entity("twoRooms", cVector3f(10, 1, 5), cVector3f(2, 1, 1));
  cTestEntity* pInC = map.Entity("inC", cVector3f(10, 1, 15), cVector3f(1, 1, 1));
  cTestEntity* pOutside = map.Entity("outside", cVector3f(50, 1, 50), cVector3f(1, 1, 1));
  CHECK(pTwoRooms->GetRenderContainerDataList()->size() == 2);

  struct {
    const char* msName;
    cVector3f mvPos;
    std::vector<iEntity3D*> mvExpected;
  } cases[] = {
      {"query over A and B", {10, 1, 5}, {pOutside, pTwoRooms}},
      {"query in C only", {10, 1, 15}, {pOutside, pInC}},
      {"query far away", {-50, 1, -50}, {pOutside}},
  };
  for (const auto& c : cases) {
    CAPTURE(c.msName);
    cBoundingVolume query;
    query.SetSize(cVector3f(4, 4, 4));
    query.SetPosition(c.mvPos);
    std::vector<iEntity3D*> vGot;
    cPortalContainerEntityIterator it = map.container.GetEntityIterator(&query);
    while (it.HasNext()) vGot.push_back(it.Next());
    CHECK(vGot == c.mvExpected);
  }

  // Moving re-files the entity by its new box; removing takes it out of both rooms.
  pInC->SetPosition(cVector3f(5, 1, 5));
  REQUIRE(pInC->GetRenderContainerDataList()->size() == 1);
  CHECK(pInC->GetRenderContainerDataList()->front()->GetName() == "A");
  map.container.RemoveEntity(pTwoRooms);
  CHECK(pTwoRooms->GetRenderContainerDataList()->empty());
  CHECK(map.container.GetSector("A")->GetEntitySet()->count(pTwoRooms) == 0);
  CHECK(map.container.GetSector("B")->GetEntitySet()->count(pTwoRooms) == 0);
}

TEST_CASE("entities found in a volume come in the order they were made, not in the order of their addresses") {
  cThreeRooms map;
  // Each made at a lower address than the one before: storage filled from its end.
  constexpr int kCount = 6;
  std::vector<std::aligned_storage<sizeof(cTestEntity), alignof(cTestEntity)>::type> vStorage(kCount);
  std::vector<iEntity3D*> vMade;
  for (int i = 0; i < kCount; ++i) {
    cTestEntity* pEntity = new (&vStorage[kCount - 1 - i]) cTestEntity("made" + std::to_string(i));
    pEntity->GetBoundingVolume()->SetSize(cVector3f(1, 1, 1));
    pEntity->SetPosition(cVector3f(5, 1, 5 - 0.1f * static_cast<float>(i)));
    REQUIRE(map.container.AddEntity(pEntity));
    vMade.push_back(pEntity);
  }
  cTestEntity* pOutside = map.Entity("outside", cVector3f(50, 1, 50), cVector3f(1, 1, 1));
  vMade.push_back(pOutside);

  cBoundingVolume query;
  query.SetSize(cVector3f(4, 4, 4));
  query.SetPosition(cVector3f(5, 1, 5));
  CHECK(map.container.GetEntitiesInBV(&query) == vMade);

  for (int i = 0; i < kCount; ++i) {
    map.container.RemoveEntity(vMade[i]);
    static_cast<cTestEntity*>(vMade[i])->~cTestEntity();
  }
}

TEST_CASE("dynamic objects follow their transform and leave every sector when removed") {
  cThreeRooms map;
  cBoxRenderable* pObject = map.Object("mover", cVector3f(10, 1, 5), 2);
  CHECK(pObject->GetRenderContainerDataList()->size() == 2);
  pObject->SetPosition(cVector3f(15, 1, 15));
  CHECK(pObject->GetCurrentSector() == map.container.GetSector("C"));
  CHECK(map.container.GetSector("A")->GetDynamicSet()->count(pObject) == 0);

  pObject->SetPosition(cVector3f(10, 1, 5));
  CHECK(map.container.Remove(pObject));
  CHECK(pObject->GetRenderContainerDataList()->empty());
  CHECK(map.container.GetSector("A")->GetDynamicSet()->count(pObject) == 0);
  CHECK(map.container.GetSector("B")->GetDynamicSet()->count(pObject) == 0);

  // Added twice: filed once.
  map.container.Add(pObject, false);
  map.container.Add(pObject, false);
  CHECK(pObject->GetRenderContainerDataList()->size() == 2);
}

TEST_CASE("a container without sectors files everything outside and tests only the frustum") {
  cPortalContainer container;
  cBoxRenderable ahead("ahead", cVector3f(0, 0, -5), cVector3f(1, 1, 1));
  cBoxRenderable behind("behind", cVector3f(0, 0, 5), cVector3f(1, 1, 1));
  container.Add(&ahead, false);
  container.Add(&behind, true);
  CHECK_FALSE(ahead.HasCallback(nullptr));
  cCamera3D camera;
  cRenderList list;
  list.Clear();
  container.GetVisible(camera.GetFrustum(), &list);
  REQUIRE(list.GetObjectNum() == 1);
  CHECK(*list.GetObjects().begin() == &ahead);
  // No callback was attached: moving changes nothing in the container.
  ahead.SetPosition(cVector3f(0, 0, -6));
  CHECK(container.GetDynamicOutsideSectors()->count(&ahead) == 1);
}

TEST_CASE("a shadow-casting light gathers casters from its own sectors; a static one keeps its static casters") {
  cThreeRooms map;
  cBoxRenderable* pMover = map.Object("mover", cVector3f(5, 1, 5));
  cLight3DPoint light("lamp");
  light.SetDiffuseColor(cColor(1, 1, 1, 1));
  light.SetFarAttenuation(1.5f);
  light.SetPosition(cVector3f(6, 1.5f, 6));
  light.SetCastShadows(true);
  light.SetStatic(true);
  map.container.Add(&light, false);

  cRenderList list;
  map.Visible(kEye, kLookPlusX, &list);
  CHECK(light.GetStaticCasters().count(static_cast<iRenderable*>(map.objects[0].get())) == 1);  // floor of A
  CHECK(light.GetDynamicCasters().count(pMover) == 1);
  CHECK(light.GetStaticCastersAdded());

  // Next frame: the static casters are kept and not offered again; dynamic ones are.
  light.ClearCasters(true);
  map.Visible(kEye, kLookPlusX, &list);
  CHECK(light.GetStaticCasters().empty());
  CHECK(light.GetDynamicCasters().count(pMover) == 1);
  map.container.Remove(&light);
}

TEST_CASE("bad input is logged and refused") {
  cLogCapture log("portal_bad_input");
  cThreeRooms map;

  CHECK_FALSE(map.container.Add(nullptr, false));
  CHECK_FALSE(map.container.AddEntity(nullptr));
  CHECK(log.Count("Trying to add NULL object to portal container!\n") == 2);

  cBoxRenderable box("box", cVector3f(0, 0, 0), cVector3f(1, 1, 1));
  CHECK_FALSE(map.container.AddToSector(&box, "Nowhere"));
  cPortal* pLost = new cPortal(3, &map.container);
  CHECK_FALSE(map.container.AddPortal(pLost, "Nowhere"));
  delete pLost;
  CHECK(log.Count("Sector Nowhere not found!\n") == 2);

  CHECK_FALSE(map.container.AddSector("A"));
  CHECK(map.container.GetSectorNum() == 3);
  CHECK(map.container.GetSector("a") == nullptr);
  CHECK(map.container.GetSector("A")->GetPortal(99) == nullptr);

  // A target no sector has: an error on every ask, and the portal leads nowhere.
  map.AddPortal({"A", 2, "Nowhere", {-1, 0, 0}, {{10, 0, 2}, {10, 3, 2}, {10, 3, 8}, {10, 0, 8}}, {}});
  map.Visible(kEye, kLookPlusX);
  map.Visible(kEye, kLookPlusX);
  CHECK(log.Count("Portal 2 in sector A target sector Nowhere is NOT valid!\n") == 2);

  // A portal into its own sector from the start sector is never passed.
  map.AddPortal({"A", 3, "A", {-1, 0, 0}, {{9, 0, 2}, {9, 3, 2}, {9, 3, 8}, {9, 0, 8}}, {3}});
  map.Object("obj", cVector3f(15, 1.5f, 5));
  CHECK(Contains(map.Visible(kEye, kLookPlusX), "obj"));
}

TEST_CASE("an empty sector takes nothing") {
  cPortalContainer container;
  container.AddSector("Empty");
  cBoxRenderable box("box", cVector3f(0, 0, 0), cVector3f(1, 1, 1));
  container.Add(&box, false);
  CHECK(box.GetRenderContainerDataList()->empty());
  CHECK(container.GetDynamicOutsideSectors()->count(&box) == 1);
  container.Remove(&box);
}

TEST_CASE("a query from a volume and the direct walk through the sectors") {
  cThreeRooms map;
  // A point light's volume in A: A is its start sector; B is reached through A->B.
  cBoundingVolume lightBV;
  lightBV.SetSize(cVector3f(12, 2, 2));
  lightBV.SetPosition(cVector3f(8, 1.5f, 5));
  std::unique_ptr<cSectorVisibilityContainer> pVis(map.container.CreateVisibiltyFromBV(&lightBV));
  CHECK(pVis->GetType() == eSectorVisibilityType_BV);
  CHECK(pVis->IsStartSector(map.container.GetSector("A")));
  cSectorVisibility* pB = pVis->GetSectorVisibilty(map.container.GetSector("B"));
  REQUIRE(pB->GetSetNum() == 1);
  cBoundingVolume inLight, outOfLight;
  inLight.SetSize(cVector3f(0.5f, 0.5f, 0.5f));
  inLight.SetPosition(cVector3f(12, 1.5f, 5));
  outOfLight.SetSize(cVector3f(0.5f, 0.5f, 0.5f));
  outOfLight.SetPosition(cVector3f(19, 1.5f, 9));
  CHECK(pB->IntersectionBV(&inLight));
  CHECK_FALSE(pB->IntersectionBV(&outOfLight));
  // A sector the search never reached answers the viewpoint test alone.
  CHECK(pVis->GetSectorVisibilty(map.container.GetSector("C"))->GetSetNum() == 0);

  // The direct walk visits each sector once, following the portal lists.
  map.Object("inB", cVector3f(15, 1.5f, 5));
  cCamera3D camera;
  camera.SetPosition(kEye);
  camera.SetYaw(kLookPlusX);
  cRenderList list;
  list.Clear();
  map.container.GetSector("A")->GetVisible(camera.GetFrustum(), &list, nullptr);
  CHECK(map.container.GetVisibleSectorNames() == std::list<tString>{"A", "B", "C"});
  bool bSeen = false;
  for (iRenderable* pObject : list.GetObjects()) bSeen = bSeen || pObject->GetName() == "inB";
  CHECK(bSeen);
}
