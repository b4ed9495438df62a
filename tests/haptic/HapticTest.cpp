// The force-feedback module and the back-end base, driven through a fake device back end.
#include <doctest/doctest.h>

#include <string>
#include <vector>

#include "TestSupport.h"
#include "haptic/Haptic.h"
#include "haptic/HapticForce.h"
#include "haptic/HapticShape.h"
#include "haptic/HapticSurface.h"
#include "haptic/LowLevelHaptic.h"
#include "math/Math.h"
#include "system/Log.h"

namespace {

using kes::cMath;
using kes::cMatrixf;
using kes::cVector2f;
using kes::cVector3f;

// Counts deletions; declared before the device so it outlives the device's destructor.
struct Tally {
  int miShapes = 0, miForces = 0, miSurfaces = 0;
};

// Keeps a copy of each transform it is handed, in order, so the list's size tells how often the
// base pushed one and its last entry tells which matrix it took.
struct FakeShape : kes::iHapticShape {
  explicit FakeShape(Tally* apTally) : mpTally(apTally) {}
  ~FakeShape() override { ++mpTally->miShapes; }
  void SetTransform(const cMatrixf& a_mtxTransform) override { mvTransforms.push_back(a_mtxTransform); }
  Tally* mpTally;
  std::vector<cMatrixf> mvTransforms;
};

// Starts active, so that a force found inactive later must have been switched off through
// SetActive.
struct FakeForce : kes::iHapticForce {
  explicit FakeForce(Tally* apTally) : mpTally(apTally) {}
  ~FakeForce() override { ++mpTally->miForces; }
  void SetActive(bool abX) override { mbActive = abX; }
  Tally* mpTally;
  bool mbActive = true;
};

struct FakeSurface : kes::iHapticSurface {
  explicit FakeSurface(Tally* apTally) : mpTally(apTally) {}
  ~FakeSurface() override { ++mpTally->miSurfaces; }
  Tally* mpTally;
};

// Local and world matrices differ in their x translation, 1 against 2, so a test can read from the
// x a shape received which of the two was used. miCount stands for the entity's change counter; a
// test raises it by hand whenever a shape should notice a change.
struct FakeEntity : kes::iHapticEntity {
  int GetTransformUpdateCount() override { return miCount; }
  const cMatrixf& GetLocalMatrix() override { return m_mtxLocal; }
  const cMatrixf& GetWorldMatrix() override { return m_mtxWorld; }
  int miCount = 0;
  cMatrixf m_mtxLocal = cMath::MatrixTranslate(cVector3f(1, 0, 0));
  cMatrixf m_mtxWorld = cMath::MatrixTranslate(cVector3f(2, 0, 0));
};

struct FakeCamera : kes::iHapticCamera {
  const cMatrixf& GetViewMatrix() override { return m_mtxView; }
  const cMatrixf& GetProjectionMatrix() override { return m_mtxProj; }
  cMatrixf m_mtxView, m_mtxProj;
};

// The camera at (0, 0, 5) looking down -z: 90 degree field of view, aspect 1, near 1, far 100.
FakeCamera PerspectiveCamera() {
  // The view matrix moves the world by -5 along z, which puts a camera at z = 5 on the origin. The
  // last row of the projection makes w the negated view-space z, that is the distance in front of
  // the eye. For the point (1, 0, 3), view z is -2 and w is 2, so x / w is 0.5.
  FakeCamera camera;
  camera.m_mtxView = cMath::MatrixTranslate(cVector3f(0, 0, -5));
  const float n = 1, f = 100;
  camera.m_mtxProj = cMatrixf(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -(f + n) / (f - n), -2 * f * n / (f - n), 0, 0, -1, 0);
  return camera;
}

// Plays the hardware: the two positions are whatever the test last wrote, and they reach the base
// class through Init and Update. Start-ups and time steps are recorded, and the helpers open up
// the protected lists and flags of the base.
class FakeDevice : public kes::iLowLevelHaptic {
 public:
  cVector3f GetHardwarePosition() override { return mvHardware; }
  cVector3f GetProxyPosition() override { return mvProxy; }

  // The object goes into the base's list, and the base deletes it; the returned pointer is only
  // borrowed and dangles once the shape or the device is destroyed.
  FakeShape* AddShape(Tally* apTally) {
    mlstShapes.push_back(new FakeShape(apTally));
    return static_cast<FakeShape*>(mlstShapes.back());
  }
  FakeForce* AddForce(Tally* apTally) {
    mlstForces.push_back(new FakeForce(apTally));
    return static_cast<FakeForce*>(mlstForces.back());
  }
  void AddSurface(const std::string& asName, Tally* apTally) { m_mapSurfaces[asName] = new FakeSurface(apTally); }
  void SetShapeTracking(bool abX) { mbUpdateShapes = abX; }
  kes::cResources* GetResources() const { return mpResources; }

  // Init, then one update at the same spot so that later deltas do not depend on test order.
  void Start() {
    REQUIRE(Init(nullptr));
    Update(1.0f / 60);
  }

  // Has to be set before Init, since InitLowLevel hands it back as the result of the start-up.
  bool mbStartOk = true;
  int miInits = 0;
  std::vector<float> mvSteps;
  cVector3f mvHardware, mvProxy;

 protected:
  bool InitLowLevel() override {
    ++miInits;
    return mbStartOk;
  }
  void UpdateLowLevel(float afTimeStep) override { mvSteps.push_back(afTimeStep); }
};

// Compares with a tolerance, because these values come out of float divisions and scaling.
// Movement deltas made of small whole numbers are compared exactly elsewhere.
void CheckVec(const cVector2f& avGot, const cVector2f& avWant) {
  CHECK(avGot.x == doctest::Approx(avWant.x));
  CHECK(avGot.y == doctest::Approx(avWant.y));
}

// Points the engine log at a fresh file and reads it back.
struct LogCapture {
  LogCapture() : msPath(kestest::MakeTempDir("haptic_log") + "/kes.log") {
    kes::SetLogFile(kes::cString::To16Char(msPath));
  }
  // Reads the whole file on each call, so a later text still begins with all that was logged
  // earlier.
  std::string Text() const { return kestest::ReadFile(msPath); }
  std::string msPath;
};

const std::string kSep = "--------------------------------------------------------\n";

}  // namespace

// Must stay the first test to update a back end: the first update is a process-wide event.
TEST_CASE("the first update in the process reports no device movement") {
  // Both devices are initialised at the origin. The first one's jump to x = 5 falls on the first
  // update of the process and gives no delta, but it becomes the base for the next: 7 - 5 = 2 and
  // 1 - 0 = 1. The second device makes the same jump on its own first update, which is no longer
  // the first of the process, and reports the full 5.
  FakeDevice first, second;
  REQUIRE(first.Init(nullptr));
  REQUIRE(second.Init(nullptr));
  CHECK(first.GetHardwarePosDelta() == cVector3f(0, 0, 0));

  first.mvHardware = cVector3f(5, 0, 0);
  first.Update(0.5f);
  CHECK(first.GetHardwarePosDelta() == cVector3f(0, 0, 0));
  first.mvHardware = cVector3f(7, 1, 0);
  first.Update(0.5f);
  CHECK(first.GetHardwarePosDelta() == cVector3f(2, 1, 0));

  second.mvHardware = cVector3f(5, 0, 0);
  second.Update(0.5f);
  CHECK(second.GetHardwarePosDelta() == cVector3f(5, 0, 0));
  CHECK(second.mvSteps == std::vector<float>{0.5f});
}

TEST_CASE("Init answers the back end's start-up and reads the device only on success") {
  for (bool bStartOk : {true, false}) {
    CAPTURE(bStartOk);
    FakeDevice device;
    device.mbStartOk = bStartOk;
    device.mvHardware = cVector3f(50, 50, 0);
    // Only a recognisable non-null address is needed to compare with later. No resources object
    // lives there, so the pointer must not be dereferenced.
    kes::cResources* pResources = reinterpret_cast<kes::cResources*>(&device);
    CHECK(device.Init(pResources) == bStartOk);
    CHECK(device.miInits == 1);
    CHECK(device.GetResources() == pResources);
    // With the default bounds, hardware (50, 50) lies at the right and top edges, hence (800, 0).
    // After a failed start the position is not read and the mouse stays in the middle of the 800
    // by 600 screen.
    CheckVec(device.GetVirtualMousePos(), bStartOk ? cVector2f(800, 0) : cVector2f(400, 300));
    CHECK(device.GetHardwarePosDelta() == cVector3f(0, 0, 0));
  }
}

TEST_CASE("the device maps to a virtual mouse within its bounds") {
  struct Case {
    bool mbCustom;  // bounds (0, 0) to (100, 200) on a 1000 by 500 screen, else the defaults
    cVector3f mvStart, mvEnd;
    cVector2f mvPos, mvRelative;
  };
  // Each axis is scaled by its share of the bounds, y is flipped and z is ignored. With the custom
  // bounds (25, 50) gives x = 25 / 100 * 1000 = 250 and y = (1 - 50 / 200) * 500 = 375. The start
  // (0, 0) maps to (0, 500), so the relative movement is (250, -125). The last row shows that a
  // position outside the bounds is carried on past the screen, not clamped.
  const Case cases[] = {
      {false, {0, 0, 0}, {0, 0, 3}, {400, 300}, {0, 0}},
      {false, {0, 0, 0}, {50, 50, 0}, {800, 0}, {400, -300}},
      {false, {0, 0, 0}, {-50, -50, 0}, {0, 600}, {-400, 300}},
      {false, {10, -10, 0}, {-25, 25, 0}, {200, 150}, {-280, -210}},
      {true, {0, 0, 0}, {25, 50, 0}, {250, 375}, {250, -125}},
      {true, {0, 0, 0}, {150, -100, 0}, {1500, 750}, {1500, 250}},
  };
  for (const Case& c : cases) {
    CAPTURE(c.mvEnd.x);
    CAPTURE(c.mvEnd.y);
    FakeDevice device;
    // Set before Start, so that the start and end positions go through the same mapping.
    if (c.mbCustom) device.SetVirtualMousePosBounds(cVector2f(0, 0), cVector2f(100, 200), cVector2f(1000, 500));
    device.mvHardware = c.mvStart;
    device.Start();
    device.mvHardware = c.mvEnd;
    device.Update(0.1f);
    CheckVec(device.GetVirtualMousePos(), c.mvPos);
    CheckVec(device.GetRelativeVirtualMousePos(), c.mvRelative);
  }

  SUBCASE("bounds without extent are refused") {
    FakeDevice device;
    device.mvHardware = cVector3f(50, 50, 0);
    device.Start();
    // The first call has no width (5 to 5) and the second no height (7 to 7), while the other axis
    // is valid, so each axis is tested by itself. Mapping with such bounds would divide by zero.
    device.SetVirtualMousePosBounds(cVector2f(5, 0), cVector2f(5, 10), cVector2f(1, 1));
    device.SetVirtualMousePosBounds(cVector2f(0, 7), cVector2f(10, 7), cVector2f(1, 1));
    CheckVec(device.GetVirtualMousePos(), cVector2f(800, 0));
  }
}

TEST_CASE("the proxy is projected through the camera to the screen") {
  FakeCamera camera = PerspectiveCamera();

  SUBCASE("single projections") {
    struct Case {
      cVector3f mvProxy;
      cVector2f mvScreen;
    };
    // Screen x is (1 + x / w) / 2 and screen y is (1 - y / w) / 2, as fractions of the screen
    // size. The far plane point has w = 100, so x / w = 0.05 and the result is 0.525.
    const Case cases[] = {
        {{0, 0, 0}, {0.5f, 0.5f}},      // on the view axis
        {{1, 0, 3}, {0.75f, 0.5f}},     // two units in front: x / w = 0.5
        {{0, 1, 3}, {0.5f, 0.25f}},     // up on the screen is towards 0
        {{-2, -2, 3}, {0, 1}},          // bottom left corner
        {{5, 0, -95}, {0.525f, 0.5f}},  // on the far plane
    };
    for (const Case& c : cases) {
      CAPTURE(c.mvProxy.x);
      CAPTURE(c.mvProxy.z);
      FakeDevice device;
      device.SetCamera(&camera);
      device.mvProxy = c.mvProxy;
      device.Start();
      CheckVec(device.GetProxyScreenPos(cVector2f(1, 1)), c.mvScreen);
      CheckVec(device.GetProxyScreenPos(cVector2f(800, 600)), cVector2f(c.mvScreen.x * 800, c.mvScreen.y * 600));
      CheckVec(device.GetProxyScreenDeltaPos(cVector2f(1, 1)), cVector2f(0, 0));
    }
  }

  SUBCASE("movement, the eye plane and no camera") {
    FakeDevice device;
    device.mvProxy = cVector3f(1, 0, 3);
    device.Start();
    // Without a camera nothing is projected, and the position stays at its initial zero.
    CheckVec(device.GetProxyScreenPos(cVector2f(1, 1)), cVector2f(0, 0));

    device.SetCamera(&camera);
    device.Update(0.1f);
    CheckVec(device.GetProxyScreenPos(cVector2f(1, 1)), cVector2f(0.75f, 0.5f));
    // The first projected position has none before it to be measured from, so the jump from (0, 0)
    // to (0.75, 0.5) is not reported as movement.
    CheckVec(device.GetProxyScreenDeltaPos(cVector2f(1, 1)), cVector2f(0, 0));

    device.mvProxy = cVector3f(0, 1, 3);
    device.Update(0.1f);
    // The fractions move by -0.25 on both axes, from (0.75, 0.5) to (0.5, 0.25), which is then
    // scaled by 800 and 600.
    CheckVec(device.GetProxyScreenDeltaPos(cVector2f(800, 600)), cVector2f(-200, -150));

    device.mvProxy = cVector3f(3, 3, 5);  // w is 0: the last position stays
    device.Update(0.1f);
    CheckVec(device.GetProxyScreenPos(cVector2f(1, 1)), cVector2f(0.5f, 0.25f));
    // A skipped projection also clears the movement; otherwise the previous (-0.25, -0.25) would
    // be reported a second time.
    CheckVec(device.GetProxyScreenDeltaPos(cVector2f(1, 1)), cVector2f(0, 0));

    // Taking the camera away freezes the last position too; it does not go back to zero.
    device.SetCamera(nullptr);
    device.mvProxy = cVector3f(1, 0, 3);
    device.Update(0.1f);
    CheckVec(device.GetProxyScreenPos(cVector2f(1, 1)), cVector2f(0.5f, 0.25f));
  }
}

TEST_CASE("shapes take an entity's transform only when it changed") {
  Tally tally;
  FakeDevice device;
  FakeEntity local, world, both;
  both.m_mtxLocal = cMath::MatrixTranslate(cVector3f(3, 0, 0));
  FakeShape* pLocal = device.AddShape(&tally);
  FakeShape* pWorld = device.AddShape(&tally);
  FakeShape* pBoth = device.AddShape(&tally);
  FakeShape* pNone = device.AddShape(&tally);
  pLocal->SetLocalMatrixEntity(&local);
  pWorld->SetWorldMatrixEntity(&world);
  pBoth->SetWorldMatrixEntity(&both);
  pBoth->SetLocalMatrixEntity(&both);
  device.Start();

  auto lastX = [](FakeShape* apShape) { return apShape->mvTransforms.back().GetTranslation().x; };
  // One transform has arrived although the entities' counters are still 0, so a fresh shape does
  // not take 0 for a count it has already seen.
  REQUIRE(pLocal->mvTransforms.size() == 1);
  REQUIRE(pWorld->mvTransforms.size() == 1);
  REQUIRE(pBoth->mvTransforms.size() == 1);
  CHECK(pNone->mvTransforms.empty());
  CHECK(lastX(pLocal) == 1);
  CHECK(lastX(pWorld) == 2);
  // With both entities set, the local matrix is the one used: 3, where the world matrix would give
  // 2.
  CHECK(lastX(pBoth) == 3);

  device.Update(0.1f);
  CHECK(pLocal->mvTransforms.size() == 1);
  CHECK(pWorld->mvTransforms.size() == 1);

  world.miCount = 7;
  world.m_mtxWorld = cMath::MatrixTranslate(cVector3f(9, 0, 0));
  device.Update(0.1f);
  CHECK(pLocal->mvTransforms.size() == 1);
  REQUIRE(pWorld->mvTransforms.size() == 2);
  CHECK(lastX(pWorld) == 9);
  // The shape remembers the counter it last acted on, here 7, and stays quiet until the entity
  // shows another.
  CHECK(pWorld->GetTransformCount() == 7);

  device.SetShapeTracking(false);
  // This change comes while tracking is off. It is not lost: the shape's remembered count is left
  // alone, so the first update after tracking returns still sees the difference.
  local.miCount = 1;
  device.Update(0.1f);
  CHECK(pLocal->mvTransforms.size() == 1);
  device.SetShapeTracking(true);
  device.Update(0.1f);
  CHECK(pLocal->mvTransforms.size() == 2);
}

TEST_CASE("the back end owns its surfaces, forces and shapes") {
  // Stands outside the inner block because the device's destructor still counts into it. doctest
  // runs the whole case anew for each subcase, so the shared checks and the final totals hold for
  // every way of destroying.
  Tally tally;
  {
    FakeDevice device;
    FakeShape* pA = device.AddShape(&tally);
    FakeShape* pB = device.AddShape(&tally);
    FakeShape* pC = device.AddShape(&tally);
    FakeForce* pF1 = device.AddForce(&tally);
    FakeForce* pF2 = device.AddForce(&tally);
    device.AddSurface("metal", &tally);

    CHECK(device.GetSurfaceFromName("metal") != nullptr);
    CHECK(device.GetSurfaceFromName("Metal") == nullptr);
    CHECK(device.GetSurfaceFromName("wood") == nullptr);

    // Forces are only switched off here; they stay in the list and are deleted later.
    device.StopAllForces();
    CHECK_FALSE(pF1->mbActive);
    CHECK_FALSE(pF2->mbActive);

    SUBCASE("one at a time") {
      device.DestroyShape(pB);
      // Null is accepted and deletes nothing, so the count stays at 1.
      device.DestroyShape(nullptr);
      CHECK(tally.miShapes == 1);
      // The object behind pB is already gone; the question can only be answered by comparing
      // addresses.
      CHECK_FALSE(device.ShapeExists(pB));
      CHECK(device.ShapeExists(pA));
      // NextPtr gives the address of the list's slot, not the shape itself, hence the cast to a
      // pointer to pointer. The remaining shapes come in the order they were added.
      kes::cHapticShapeIterator it = device.GetShapeIterator();
      std::vector<kes::iHapticShape*> vLeft;
      while (it.HasNext()) vLeft.push_back(*static_cast<kes::iHapticShape**>(it.NextPtr()));
      CHECK(vLeft == std::vector<kes::iHapticShape*>{pA, pC});

      device.DestroyForce(pF1);
      CHECK(tally.miForces == 1);
    }
    SUBCASE("all shapes") {
      device.DestroyAllShapes();
      CHECK(tally.miShapes == 3);
      CHECK_FALSE(device.ShapeExists(pA));
      CHECK_FALSE(device.GetShapeIterator().HasNext());
      CHECK(tally.miForces == 0);
    }
    SUBCASE("everything") {
      device.DestroyAll();
      CHECK(tally.miShapes == 3);
      CHECK(tally.miForces == 2);
      CHECK(tally.miSurfaces == 1);
      // The name must go along with the surface, or a lookup would return a deleted object and the
      // destructor would delete it again.
      CHECK(device.GetSurfaceFromName("metal") == nullptr);
    }
  }
  // Whatever the device still held went with it, each object once.
  CHECK(tally.miShapes == 3);
  CHECK(tally.miForces == 2);
  CHECK(tally.miSurfaces == 1);
}

TEST_CASE("the module drives its back end only while it is used") {
  // The flag is static and shared by the whole process, so this also relies on no earlier test
  // having left it on.
  CHECK_FALSE(kes::cHaptic::mbIsUsed);
  const std::string sInitLog = "Initializing Haptic Module\n" + kSep + kSep + "\n";

  struct Case {
    bool mbUsed, mbBackEnd, mbStartOk;
    std::string msLog;
    bool mbUsedAfter;
  };
  // Three conditions must hold for the module to stay in use: the flag is set, there is a back
  // end, and it starts. If either of the last two fails, Init clears the flag, though its banner
  // is still logged. With the flag off from the start, Init writes nothing and leaves the device
  // alone.
  const Case cases[] = {
      {false, true, true, "", false},
      {true, true, false, sInitLog, false},
      {true, false, true, sInitLog, false},
      {true, true, true, sInitLog, true},
  };
  for (const Case& c : cases) {
    CAPTURE(c.mbUsed);
    CAPTURE(c.mbBackEnd);
    CAPTURE(c.mbStartOk);
    FakeDevice device;
    device.mbStartOk = c.mbStartOk;
    kes::cHaptic::mbIsUsed = c.mbUsed;
    // Opened before the module is built and kept until after it is destroyed, so that the exit
    // banner can be read below. That banner is written even when the module was never used.
    LogCapture log;
    {
      kes::cHaptic haptic(c.mbBackEnd ? &device : nullptr);
      CHECK(haptic.GetName() == "KES_Haptic");
      haptic.Init(nullptr);
      CHECK(log.Text() == c.msLog);
      CHECK(kes::cHaptic::mbIsUsed == c.mbUsedAfter);
      // A start that fails still counts as one attempt; only an unused module or a missing back
      // end gives none.
      CHECK(device.miInits == (c.mbUsed && c.mbBackEnd ? 1 : 0));

      haptic.Update(0.25f);
      CHECK(device.mvSteps == (c.mbUsedAfter ? std::vector<float>{0.25f} : std::vector<float>{}));
    }
    // The exit banner, and the back end outlives the module.
    CHECK(log.Text() == c.msLog + "Exiting Haptic Module\n" + kSep + kSep + "\n");
    CHECK(device.miInits <= 1);
    // Put back for the tests that follow, since the last row leaves it on.
    kes::cHaptic::mbIsUsed = false;
  }
}
