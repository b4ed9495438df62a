// What a camera sees of worlds of 1,000, 10,000 and 100,000 objects in 8, 64 and 512 rooms: through
// the portal container (sectors, portals and their shadow volumes) beside a reference that tests
// every object of the world against the frustum, both filling a render list. All three worlds are
// built first; then each round times every world's query and reference, taking turns, and the
// figures are the medians of the rounds. Before every timed query the caches are flushed, so that a
// small world, which would otherwise stay in the cache, is measured like a large one. The rooms form
// a grid with a doorway in every shared wall, the doorways of successive walls staggered as in a
// real building, so that a view reaches a few rooms deep; the camera stands near a corner looking
// along the long side. The goal: the portal query's time per visible object in the largest world,
// over that in the smallest world of the same round, is at most 3 in the median round (the time
// follows what is seen, not the world's size); the program fails when it is missed.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "graphics/RenderList.h"
#include "math/Frustum.h"
#include "scene/Camera3D.h"
#include "scene/Portal.h"
#include "scene/PortalContainer.h"
#include "scene/Renderable.h"
#include "scene/SectorVisibility.h"
#include "scene/SectorVisibilityContainer.h"

using benchsupport::Median;
using benchsupport::Seconds;

using namespace kes;

namespace {

constexpr double kGoal = 3.0;
constexpr int kRuns = 31;
constexpr float kRoomSize = 10.0f;
constexpr float kRoomHeight = 4.0f;
constexpr float kObjectSize = 0.5f;

class cBenchObject : public iRenderable {
 public:
  cBenchObject(const tString& asName, const cVector3f& avMin, const cVector3f& avMax) : iRenderable(asName) {
    mBoundingVolume.SetLocalMinMax(avMin, avMax);
  }
  tString GetEntityType() override { return "Bench"; }
  iMaterial* GetMaterial() override { return nullptr; }
  iVertexBuffer* GetVertexBuffer() override { return nullptr; }
  bool IsShadowCaster() override { return false; }
  cMatrixf* GetModelMatrix(cCamera3D*) override { return nullptr; }
  eRenderableType GetRenderType() override { return eRenderableType_Normal; }
  int GetMatrixUpdateCount() override { return GetTransformUpdateCount(); }
};

/// Evicts the objects from the processor caches by walking a buffer larger than them.
void FlushCaches() {
  static std::vector<unsigned char> vBuffer(64 * 1024 * 1024);
  static unsigned char lSeed = 0;
  ++lSeed;
  for (size_t i = 0; i < vBuffer.size(); i += 64) vBuffer[i] = static_cast<unsigned char>(vBuffer[i] + lSeed);
}

tString RoomName(int alX, int alZ) {
  char sName[32];
  snprintf(sName, sizeof(sName), "room_%03d_%03d", alX, alZ);
  return sName;
}

/// A grid of alCols by alRows rooms with alObjects objects spread over them.
struct cBenchWorld {
  cPortalContainer container;
  std::vector<std::unique_ptr<cBenchObject>> objects;
  int mlCols, mlRows;

  cBenchWorld(int alCols, int alRows, int alObjects) : mlCols(alCols), mlRows(alRows) {
    for (int x = 0; x < alCols; ++x) {
      for (int z = 0; z < alRows; ++z) {
        tString sName = RoomName(x, z);
        container.AddSector(sName);
        cVector3f vMin(x * kRoomSize, 0, z * kRoomSize);
        objects.emplace_back(new cBenchObject("shell", vMin, vMin + cVector3f(kRoomSize, kRoomHeight, kRoomSize)));
        container.AddToSector(objects.back().get(), sName);
      }
    }
    for (int x = 0; x < alCols; ++x) {
      for (int z = 0; z < alRows; ++z) AddDoorways(x, z);
    }
    srand(1234);
    for (int i = 0; i < alObjects; ++i) {
      cVector3f vPos(Rand(0, alCols * kRoomSize), Rand(0.5f, kRoomHeight - 0.5f), Rand(0, alRows * kRoomSize));
      cVector3f vHalf(kObjectSize / 2, kObjectSize / 2, kObjectSize / 2);
      objects.emplace_back(new cBenchObject("object", vPos - vHalf, vPos + vHalf));
      container.Add(objects.back().get(), false);
    }
  }

  static float Rand(float afMin, float afMax) {
    return afMin + (afMax - afMin) * static_cast<float>(rand()) / static_cast<float>(RAND_MAX);
  }

  // Portal ids by wall: 0 towards +x, 1 towards -x, 2 towards +z, 3 towards -z. Through a
  // doorway one sees every doorway of the next room but the one leading back.
  void AddDoorways(int alX, int alZ) {
    const float x0 = alX * kRoomSize, z0 = alZ * kRoomSize;
    // The doorway in the wall after column c (or row r) lies a quarter or three quarters along.
    auto Offset = [](int alWall) { return alWall % 2 == 0 ? kRoomSize / 4 : kRoomSize * 3 / 4; };
    const float fPlusX = z0 + Offset(alX), fMinusX = z0 + Offset(alX - 1);
    const float fPlusZ = x0 + Offset(alZ), fMinusZ = x0 + Offset(alZ - 1);
    struct {
      int mlId, mlDX, mlDZ, mlBack;
      cVector3f mvNormal, mvA, mvB;
    } walls[] = {
        {0, 1, 0, 1, {-1, 0, 0}, {x0 + kRoomSize, 0, fPlusX - 1}, {x0 + kRoomSize, 3, fPlusX + 1}},
        {1, -1, 0, 0, {1, 0, 0}, {x0, 0, fMinusX - 1}, {x0, 3, fMinusX + 1}},
        {2, 0, 1, 3, {0, 0, -1}, {fPlusZ - 1, 0, z0 + kRoomSize}, {fPlusZ + 1, 3, z0 + kRoomSize}},
        {3, 0, -1, 2, {0, 0, 1}, {fMinusZ - 1, 0, z0}, {fMinusZ + 1, 3, z0}},
    };
    for (const auto& w : walls) {
      int lX = alX + w.mlDX, lZ = alZ + w.mlDZ;
      if (lX < 0 || lZ < 0 || lX >= mlCols || lZ >= mlRows) continue;
      cPortal* pPortal = new cPortal(w.mlId, &container);
      pPortal->SetTargetSector(RoomName(lX, lZ));
      for (int lId = 0; lId < 4; ++lId) {
        if (lId != w.mlBack) pPortal->AddPortalId(lId);
      }
      pPortal->SetNormal(w.mvNormal);
      pPortal->AddPoint(w.mvA);
      pPortal->AddPoint(w.mvB);
      pPortal->SetTransform(cMatrixf::Identity);
      pPortal->Compile();
      container.AddPortal(pPortal, RoomName(alX, alZ));
    }
  }
};

/// A world with its camera and the figures measured in it.
struct cMeasuredWorld {
  std::unique_ptr<cBenchWorld> mpWorld;
  cCamera3D mCamera;
  cRenderList mList;
  double mfBuild = 0;
  int mlVisible = 0, mlFrustumVisible = 0;
  std::vector<double> mvPortal, mvReference;
};

std::unique_ptr<cMeasuredWorld> Build(int alCols, int alRows, int alObjects) {
  auto pMeasured = std::make_unique<cMeasuredWorld>();
  const double fStart = Seconds();
  pMeasured->mpWorld = std::make_unique<cBenchWorld>(alCols, alRows, alObjects);
  pMeasured->mfBuild = Seconds() - fStart;

  // In the second room of the first row, looking along +x and a little towards +z.
  pMeasured->mCamera.SetPosition(cVector3f(kRoomSize + 2, 1.5f, 4));
  pMeasured->mCamera.SetYaw(-1.3f);
  std::unique_ptr<cSectorVisibilityContainer> pVis(
      pMeasured->mpWorld->container.CreateVisibiltyFromFrustum(pMeasured->mCamera.GetFrustum()));
  int lSets = 0, lTested = 0;
  cSectorVisibilityIterator it = pVis->GetSectorIterator();
  while (it.HasNext()) {
    cSectorVisibility* pSV = it.Next();
    lSets += pSV->GetSetNum();
    lTested += static_cast<int>(pSV->GetSector()->GetDynamicSet()->size());
  }
  printf("%7d objects in %3d rooms: reached %d rooms by %d paths, %d objects tested\n", alObjects, alCols * alRows,
         pVis->GetSectorVisibilityNum(), lSets, lTested);
  return pMeasured;
}

/// The portal query of a world as a side of the rounds: with cold caches, into an empty list.
double TimePortals(cMeasuredWorld& aWorld) {
  aWorld.mList.Clear();
  FlushCaches();
  const double fTime =
      benchsupport::TimeOf([&] { aWorld.mpWorld->container.GetVisible(aWorld.mCamera.GetFrustum(), &aWorld.mList); });
  aWorld.mlVisible = aWorld.mList.GetObjectNum();
  return fTime;
}

/// The reference: every object of the world tested against the frustum.
double TimeReference(cMeasuredWorld& aWorld) {
  aWorld.mList.Clear();
  FlushCaches();
  cFrustum* pFrustum = aWorld.mCamera.GetFrustum();
  const double fTime = benchsupport::TimeOf([&] {
    for (auto& pObject : aWorld.mpWorld->objects) {
      if (pObject->CollidesWithFrustum(pFrustum)) aWorld.mList.Add(pObject.get());
    }
  });
  aWorld.mlFrustumVisible = aWorld.mList.GetObjectNum();
  return fTime;
}

}  // namespace

int main() {
  struct {
    int mlCols, mlRows, mlObjects;
  } sizes[] = {{4, 2, 1000}, {8, 8, 10000}, {32, 16, 100000}};
  std::vector<std::unique_ptr<cMeasuredWorld>> vWorlds;
  for (const auto& size : sizes) vWorlds.push_back(Build(size.mlCols, size.mlRows, size.mlObjects));

  // Every world's query and its reference take turns in each round, so that a busy moment of the
  // machine falls on the small and the large world alike.
  std::vector<std::function<double()>> vSides;
  for (auto& pWorld : vWorlds) {
    cMeasuredWorld* pMeasured = pWorld.get();
    vSides.push_back([pMeasured] { return TimePortals(*pMeasured); });
    vSides.push_back([pMeasured] { return TimeReference(*pMeasured); });
  }
  const std::vector<std::vector<double>> vTimes = benchsupport::AlternatingRounds(kRuns, vSides);
  for (size_t i = 0; i < vWorlds.size(); ++i) {
    const cMeasuredWorld& world = *vWorlds[i];
    const double fPortal = Median(vTimes[2 * i]), fReference = Median(vTimes[2 * i + 1]);
    printf(
        "%7d objects in %3d rooms (built in %.2f s): portals %8.3f ms for %5d visible (%.3f us each); "
        "frustum only %8.3f ms for %6d\n",
        sizes[i].mlObjects, sizes[i].mlCols * sizes[i].mlRows, world.mfBuild, fPortal * 1e3, world.mlVisible,
        fPortal * 1e6 / world.mlVisible, fReference * 1e3, world.mlFrustumVisible);
  }

  // Each round's time per visible object in the largest world over that in the smallest.
  const cMeasuredWorld& small = *vWorlds.front();
  const cMeasuredWorld& large = *vWorlds.back();
  std::vector<double> vGrowth = benchsupport::RoundRatios(vTimes[2 * (vWorlds.size() - 1)], vTimes[0]);
  for (double& fGrowth : vGrowth) fGrowth *= static_cast<double>(small.mlVisible) / large.mlVisible;
  const benchsupport::cSpread growth = benchsupport::Spread(vGrowth);
  printf(
      "time per visible object, largest over smallest world, in each round min / median / max: %.2f / %.2f / %.2f "
      "(goal: median at most %.1f); world size grew %dx\n",
      growth.mfMin, growth.mfMedian, growth.mfMax, kGoal, sizes[2].mlObjects / sizes[0].mlObjects);
  if (growth.mfMedian > kGoal) {
    printf("goal missed\n");
    return 1;
  }
  return 0;
}
