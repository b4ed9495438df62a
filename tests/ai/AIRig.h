#pragma once
// Physics worlds (scripted kit or Bullet) under a 3D world for the path-node tests, with box
// bodies, file dates and a stand-in for what the node generator needs of a world.

#include <doctest/doctest.h>
#include <sys/stat.h>

#include <ctime>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "../physics/PhysWorldRig.h"
#include "ai/AINodeGenerator.h"
#include "impl/PhysicsBodyNewton.h"
#include "physics/PhysicsBody.h"

namespace airig {

using physrig::cBulletRig;
using physrig::cFakeRig;
using physrig::cLogCapture;

inline kes::iPhysicsBody* MakeBox(kes::iPhysicsWorld* apWorld, const std::string& asName, const kes::cVector3f& avSize,
                                  const kes::cVector3f& avPos, float afMass = 0) {
  kes::iPhysicsBody* pBody = apWorld->CreateBody(asName, apWorld->CreateBoxShape(avSize, nullptr));
  pBody->SetMass(afMass);
  pBody->SetPosition(avPos);
  return pBody;
}

inline kes::physkit::cKitBody* KitBody(kes::iPhysicsBody* apBody) {
  return static_cast<kes::cPhysicsBodyNewton*>(apBody)->GetNewtonBody();
}

/// One ray the scripted kit was asked to cast.
struct cCastRay {
  kes::cVector3f mvFrom;
  kes::cVector3f mvTo;
  bool mbPrefilter = false;
};

inline std::vector<cCastRay> CastRays(const kes::physkit::cPhysicsKitFake& aKit) {
  std::vector<cCastRay> vRays;
  for (const std::string& sCall : aKit.GetCalls("WorldRayCast")) {
    std::istringstream in(sCall);
    std::string sName, sWorld;
    cCastRay ray;
    int lFlag = 0;
    in >> sName >> sWorld >> ray.mvFrom.x >> ray.mvFrom.y >> ray.mvFrom.z >> ray.mvTo.x >> ray.mvTo.y >> ray.mvTo.z >>
        lFlag;
    ray.mbPrefilter = lFlag != 0;
    vRays.push_back(ray);
  }
  return vRays;
}

using kestest::SetFileTime;

/// A fixed moment well in the past, so that files written by a test are always newer.
constexpr time_t kMapTime = 1500000000;

/// What a 3D world gives the node generator: a physics world, the map's path and node lists.
class cGeneratorWorld : public kes::iAINodeGeneratorWorld {
 public:
  kes::iPhysicsWorld* mpPhysicsWorld = nullptr;
  std::string msMapPath;
  std::map<std::string, kes::tTempAiNodeList> m_mapLists;

  kes::iPhysicsWorld* GetPhysicsWorld() override { return mpPhysicsWorld; }
  kes::tString GetMapPath() override { return msMapPath; }
  kes::tTempAiNodeList* GetAINodeList(const kes::tString& asType) override { return &m_mapLists[asType]; }
};

}  // namespace airig
