// The physics module: the impact limiter, the worlds it makes and destroys, and its teardown.
#include <doctest/doctest.h>

#include <string>

#include "PhysWorldRig.h"
#include "physics/PhysicsMaterial.h"
#include "physics/SurfaceData.h"

using namespace kes;
using physrig::cLogCapture;

TEST_CASE("the impact limiter allows six impacts within 0.4 s") {
  physkit::cPhysicsKitFake kit;
  cLowLevelPhysicsNewton lowLevel(&kit);
  cPhysics physics(&lowLevel);

  SUBCASE("the seventh is refused until the oldest ages past 0.4 s") {
    physics.AddImpact();
    // The times in this case are sums of powers of two, which floats hold exactly, so the ages
    // compared with the limit carry no rounding error.
    physics.Update(0.25f);
    // Together with the impact already 0.25 s old these five make six. Each must still be allowed
    // before it is added.
    for (int i = 0; i < 5; ++i) {
      REQUIRE(physics.CanPlayImpact());
      physics.AddImpact();
    }
    CHECK_FALSE(physics.CanPlayImpact());
    physics.Update(0.125f);  // the oldest is 0.375 s old
    CHECK_FALSE(physics.CanPlayImpact());
    physics.Update(0.0625f);  // 0.4375 s: gone
    CHECK(physics.CanPlayImpact());
    // Only the oldest had expired, so five remained and this one fills the limit again.
    physics.AddImpact();
    CHECK_FALSE(physics.CanPlayImpact());
  }
  SUBCASE("an impact aged exactly 0.4 s still counts") {
    // All six share one age, so they expire together. The limit is inclusive: at 0.4 s they still
    // count, and the smallest step beyond frees them.
    for (int i = 0; i < 6; ++i) physics.AddImpact();
    physics.Update(0.4f);
    CHECK_FALSE(physics.CanPlayImpact());
    physics.Update(0.0001f);
    CHECK(physics.CanPlayImpact());
  }
}

TEST_CASE("worlds get the surfaces as materials only when asked") {
  cLogCapture log("physworlds");
  physkit::cPhysicsKitFake kit;
  cLowLevelPhysicsNewton lowLevel(&kit);
  cPhysics physics(&lowLevel);
  REQUIRE(physics.LoadSurfaceData(kestest::DataPath("physics/materials.cfg")));

  // Without the surfaces the world holds just the Default material it makes for itself, although
  // the module has surface data loaded.
  iPhysicsWorld* pBare = physics.CreateWorld(false);
  int lBareCount = 0;
  cPhysicsMaterialIterator itBare = pBare->GetMaterialIterator();
  while (itBare.HasNext()) {
    CHECK(itBare.Next()->GetName() == "Default");
    ++lBareCount;
  }
  CHECK(lBareCount == 1);
  CHECK(pBare->GetMaterialFromName("Default")->GetSurfaceData() == nullptr);

  iPhysicsWorld* pFull = physics.CreateWorld(true);
  for (const char* sName : {"Metal", "Wood"}) {
    INFO(sName);
    iPhysicsMaterial* pMat = pFull->GetMaterialFromName(sName);
    REQUIRE(pMat != nullptr);
    // The material points to the module's own surface object and not to a copy.
    CHECK(pMat->GetSurfaceData() == physics.GetSurfaceData(sName));
  }
  CHECK(pFull->GetMaterialFromName("Metal")->GetElasticity() == doctest::Approx(0.2f));
  CHECK(pFull->GetMaterialFromName("Metal")->GetFrictionCombMode() == ePhysicsMaterialCombMode_Max);

  // Only the bare world is destroyed here, so the count is one; the full world is left for the
  // module's teardown.
  physics.DestroyWorld(pBare);
  CHECK(kit.CountCalls("DestroyWorld") == 1);
}

TEST_CASE("a world the module did not make is still deleted by DestroyWorld") {
  physkit::cPhysicsKitFake kit;
  cLowLevelPhysicsNewton lowLevel(&kit);
  cPhysics physics(&lowLevel);
  // A null world is ignored and reaches the kit with no call, so the count below comes from the
  // second call alone.
  physics.DestroyWorld(nullptr);
  // This world comes straight from the low-level layer, so the module doesn't have it among its
  // own worlds.
  physics.DestroyWorld(lowLevel.CreateWorld());
  CHECK(kit.CountCalls("DestroyWorld") == 1);
}

TEST_CASE("the module's teardown deletes its worlds between its banners") {
  cLogCapture log("physexit");
  physkit::cPhysicsKitFake kit;
  cLowLevelPhysicsNewton lowLevel(&kit);
  {
    // The inner scope makes the module's destructor run before the checks, while the kit and the
    // low-level layer it uses are still alive.
    cPhysics physics(&lowLevel);
    physics.CreateWorld(false);
    physics.CreateWorld(false);
  }
  CHECK(kit.CountCalls("DestroyWorld") == 2);
  const std::string sDashes(56, '-');
  // The line that closes the first banner is followed at once by the second banner's line, so
  // deleting the worlds must log nothing in between.
  CHECK(log.Has("Exiting Physics Module\n" + sDashes + "\n" + sDashes + "\n\n"));
}
