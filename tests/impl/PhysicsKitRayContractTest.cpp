// The ray cast contract, one table of cases run against both kits: the Bullet kit casting
// through real bodies, and the fake kit playing back the hits those bodies give.
#include <doctest/doctest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "PhysicsKitFake.h"
#include "impl/physkit/PhysicsKitBullet.h"

using namespace kes;
using namespace kes::physkit;

namespace {

// The ray runs straight down from (0, 4, 0) to (0, -4, 0), 8 m. On it: box A (1 m) centred at
// y = 2, a one-face-up triangle floor C at y = 0, and box B (1 m) centred at y = -1.
const cVector3f kFrom(0, 4, 0), kTo(0, -4, 0);
constexpr float kTA = 1.5f / 8, kTC = 4.0f / 8, kTB = 4.5f / 8;

cKitMatrix At(const cVector3f& avPos) {
  cKitMatrix mtx = cKitMatrix::Identity();
  mtx.SetPosition(avPos);
  return mtx;
}

/// The three bodies on the ray in a world of the given kit.
struct cRayScene {
  std::unique_ptr<iPhysicsKit> mpKit;
  cKitWorld* mpWorld = nullptr;
  cKitBody* mpA = nullptr;
  cKitBody* mpB = nullptr;
  cKitBody* mpC = nullptr;

  explicit cRayScene(bool abBullet) {
    if (abBullet) {
      mpKit.reset(new cPhysicsKitBullet());
    } else {
      mpKit.reset(new cPhysicsKitFake());
    }
    iPhysicsKit& kit = *mpKit;
    mpWorld = kit.CreateWorld();
    mpA = Body(kit.CreateBox(cVector3f(1, 1, 1), nullptr), cVector3f(0, 2, 0));
    mpB = Body(kit.CreateBox(cVector3f(1, 1, 1), nullptr), cVector3f(0, -1, 0));

    cKitCollision* pTree = kit.CreateTree();
    kit.TreeBeginBuild(pTree);
    // Counter-clockwise seen from above: the front faces up.
    const float vFace0[] = {-10, 0, -10, 10, 0, 10, 10, 0, -10};
    const float vFace1[] = {-10, 0, -10, -10, 0, 10, 10, 0, 10};
    kit.TreeAddFace(pTree, 3, vFace0, 3, 1);
    kit.TreeAddFace(pTree, 3, vFace1, 3, 1);
    kit.TreeEndBuild(pTree, true);
    // The ray crosses the tree off its diagonal, so exactly one face is hit.
    mpC = Body(pTree, cVector3f(0.5f, 0, 0.25f));

    if (!abBullet) {
      // What the real cast reports, scripted out of order: the fake must sort it.
      cPhysicsKitFake& fake = static_cast<cPhysicsKitFake&>(kit);
      fake.AddRayHit({mpB, kTB, cVector3f(0, 1, 0), 0});
      fake.AddRayHit({mpA, kTA, cVector3f(0, 1, 0), 0});
      fake.AddRayHit({mpC, kTC, cVector3f(0, 1, 0), 1});
    }
  }
  ~cRayScene() { mpKit->DestroyWorld(mpWorld); }

  cKitBody* Body(cKitCollision* apColl, const cVector3f& avPos) {
    cKitBody* pBody = mpKit->CreateBody(mpWorld, apColl);
    mpKit->ReleaseCollision(apColl);
    mpKit->BodySetMatrix(pBody, At(avPos));
    return pBody;
  }
};

struct cHit {
  cKitBody* mpBody;
  float mfT;
  cVector3f mvNormal;
  int mlAttribute;
};

struct cRayLog {
  std::vector<cHit> mvHits;
  std::vector<cKitBody*> mvAsked;
  cKitBody* mpSkip = nullptr;
  float mfReturn = 1;
};

float LogHit(cKitBody* apBody, const cVector3f& avNormal, int alAttribute, void* apUserData, float afT) {
  cRayLog* pLog = static_cast<cRayLog*>(apUserData);
  pLog->mvHits.push_back({apBody, afT, avNormal, alAttribute});
  return pLog->mfReturn;
}

bool LogAsk(cKitBody* apBody, cKitCollision*, void* apUserData) {
  cRayLog* pLog = static_cast<cRayLog*>(apUserData);
  pLog->mvAsked.push_back(apBody);
  return apBody != pLog->mpSkip;
}

// Bodies by letter, so that a case names what it expects.
enum eWho { kA, kB, kC, kNone };

struct cRayCase {
  const char* msName;
  float mfFilterReturn;
  eWho mSkip;       // the body the prefilter refuses (kNone: no prefilter)
  eWho mDestroyed;  // destroyed before the cast
  std::vector<eWho> mvExpected;
};

}  // namespace

TEST_CASE("Both kits keep the ray contract: nearest first, one hit per surface, prefilter, bound and stop") {
  const std::vector<cRayCase> vCases = {
      {"the whole ray", 1, kNone, kNone, {kA, kC, kB}},
      {"a filter returning 0 ends the cast", 0, kNone, kNone, {kA}},
      {"a filter returning a fraction bounds the rest", 0.55f, kNone, kNone, {kA, kC}},
      {"a bound before the next hit behaves as a stop", kTA, kNone, kNone, {kA}},
      {"the prefilter skips a body", 1, kC, kNone, {kA, kB}},
      {"the prefilter skips the nearest body", 1, kA, kNone, {kC, kB}},
      {"a destroyed body's hits go with it", 1, kNone, kA, {kC, kB}},
  };
  for (bool bBullet : {true, false}) {
    for (const cRayCase& c : vCases) {
      CAPTURE(bBullet);
      CAPTURE(std::string(c.msName));
      cRayScene scene(bBullet);
      iPhysicsKit& kit = *scene.mpKit;
      cKitBody* vBodies[] = {scene.mpA, scene.mpB, scene.mpC, nullptr};
      const float vT[] = {kTA, kTB, kTC};

      if (c.mDestroyed != kNone) kit.DestroyBody(scene.mpWorld, vBodies[c.mDestroyed]);
      cRayLog log;
      log.mfReturn = c.mfFilterReturn;
      log.mpSkip = vBodies[c.mSkip];
      kit.WorldRayCast(scene.mpWorld, kFrom, kTo, LogHit, &log, c.mSkip != kNone ? LogAsk : nullptr);

      REQUIRE(log.mvHits.size() == c.mvExpected.size());
      for (size_t i = 0; i < c.mvExpected.size(); ++i) {
        CAPTURE(i);
        const cHit& hit = log.mvHits[i];
        CHECK(hit.mpBody == vBodies[c.mvExpected[i]]);
        CHECK(hit.mfT == doctest::Approx(vT[c.mvExpected[i]]).epsilon(0.01));
        CHECK(hit.mvNormal.y == doctest::Approx(1).epsilon(0.01));
        CHECK(hit.mlAttribute == (c.mvExpected[i] == kC ? 1 : 0));
      }
      if (c.mSkip != kNone) {
        // Asked once for each body on the ray, in whatever order the kit reaches them.
        std::vector<cKitBody*> vAsked = log.mvAsked;
        std::vector<cKitBody*> vAll = {scene.mpA, scene.mpB, scene.mpC};
        std::sort(vAsked.begin(), vAsked.end());
        std::sort(vAll.begin(), vAll.end());
        CHECK(vAsked == vAll);
      }
    }
  }
}
