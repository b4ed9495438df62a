// A character shoved hard against the thin, one-sided walls of a room corner (as the maps' rooms
// are built: a quad per wall, facing in) stays in the room and on its floor, however the shove
// comes; a walk along the wall is not held up.
#include <doctest/doctest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "PhysWorldRig.h"
#include "impl/VertexBufferOGL.h"
#include "physics/CharacterBody.h"
#include "physics/CollideShape.h"
#include "physics/PhysicsBody.h"

using namespace kes;

namespace {

constexpr float kStep = 1.0f / 60.0f;
// The room lies at z > kWallZ and x < kWallX, on a floor whose top is at y 0.
constexpr float kWallZ = -2, kWallX = 2;

/// The nearest hit of a ray, of any body.
struct cNearest : public iPhysicsRayCallback {
  iPhysicsBody* mpBody = nullptr;
  float mfT = 2;
  bool OnIntersect(iPhysicsBody* apBody, cPhysicsRayParams* apParams) override {
    if (apParams->mfT < mfT) {
      mfT = apParams->mfT;
      mpBody = apBody;
    }
    return true;
  }
};

/// A Bullet world with a wide floor and two walls of a room's corner, each a quad of two
/// triangles whose front faces the room (clockwise seen from it, as the map meshes' are), and
/// back to back with each the wall of the room next door, facing that room.
struct cCornerRig : physrig::cBulletRig {
  std::vector<std::unique_ptr<cVertexBufferOGL>> mvBuffers;
  iPhysicsBody* mpWallZ = nullptr;
  iPhysicsBody* mpWallX = nullptr;

  cCornerRig() {
    iPhysicsBody* pFloor = world->CreateBody("floor", world->CreateBoxShape(cVector3f(30, 1, 30), nullptr));
    pFloor->SetPosition(cVector3f(0, -0.5f, 0));
    // Corners: bottom left, top left, bottom right, top right as seen from the room.
    mpWallZ = Wall("wall_z", cVector3f(kWallX, 0, kWallZ), cVector3f(kWallX, 3, kWallZ), cVector3f(-8, 0, kWallZ),
                   cVector3f(-8, 3, kWallZ));
    mpWallX = Wall("wall_x", cVector3f(kWallX, 0, 8), cVector3f(kWallX, 3, 8), cVector3f(kWallX, 0, kWallZ),
                   cVector3f(kWallX, 3, kWallZ));
    Wall("next_wall_z", cVector3f(kWallX, 0, kWallZ), cVector3f(kWallX, 3, kWallZ), cVector3f(-8, 0, kWallZ),
         cVector3f(-8, 3, kWallZ), true);
    Wall("next_wall_x", cVector3f(kWallX, 0, 8), cVector3f(kWallX, 3, 8), cVector3f(kWallX, 0, kWallZ),
         cVector3f(kWallX, 3, kWallZ), true);
  }

  iPhysicsBody* Wall(const char* asName, const cVector3f& avBL, const cVector3f& avTL, const cVector3f& avBR,
                     const cVector3f& avTR, bool abFacingAway = false) {
    mvBuffers.push_back(std::make_unique<cVertexBufferOGL>(nullptr, eVertexFlag_Position, eVertexBufferDrawType_Tri,
                                                           eVertexBufferUsageType_Static, 0, 0));
    cVertexBufferOGL& buffer = *mvBuffers.back();
    for (const cVector3f& v : {avBL, avTL, avBR, avTR}) buffer.AddVertex(eVertexFlag_Position, v);
    const std::vector<unsigned> vFront = {0u, 2u, 1u, 2u, 3u, 1u}, vBack = {0u, 1u, 2u, 2u, 1u, 3u};
    for (unsigned lIdx : abFacingAway ? vBack : vFront) buffer.AddIndex(lIdx);
    return world->CreateBody(asName, world->CreateMeshShape(&buffer));
  }

  void Run(iCharacterBody* apChar, float afSeconds, const cVector3f& avPushDir = cVector3f(0, 0, 0)) {
    for (int i = 0; i < static_cast<int>(afSeconds / kStep + 0.5f); ++i) {
      if (avPushDir.SqrLength() > 0) apChar->Move(eCharDir_Forward, 1, kStep);
      world->Update(kStep);
    }
  }
};

}  // namespace

TEST_CASE("a character shoved against the thin walls of a corner stays in the room, on its floor") {
  struct cCase {
    const char* msName;
    cVector3f mvStartFeet;
    cVector3f mvShove;  // metres per second, given in one step
    float mfWalkYaw;    // with no shove: walking that way into the walls for two seconds
  } kCases[] = {
      {"straight at the wall", {0, 0, kWallZ + 0.45f}, {0, 0, -30}, 0},
      {"into the corner", {kWallX - 0.45f, 0, kWallZ + 0.45f}, {21, 0, -21}, 0},
      {"glancing along the wall", {0, 0, kWallZ + 0.4f}, {25, 0, -12}, 0},
      {"shoved again and again", {-3, 0, kWallZ + 1.5f}, {0, 0, -12}, 0},
      {"walking into the wall", {-3, 0, kWallZ + 1}, {0, 0, 0}, 0},
      {"walking into the corner", {kWallX - 1, 0, kWallZ + 1}, {0, 0, 0}, -0.785f},
  };
  for (const cCase& c : kCases) {
    CAPTURE(std::string(c.msName));
    cCornerRig rig;
    // The walls face the room: a ray from inside meets each.
    for (iPhysicsBody* pWall : {rig.mpWallZ, rig.mpWallX}) {
      cNearest hit;
      const cVector3f vTo = pWall == rig.mpWallZ ? cVector3f(0, 1, kWallZ - 1) : cVector3f(kWallX + 1, 1, 0);
      rig.world->CastRay(&hit, cVector3f(0, 1, 0), vTo, true, false, false);
      CHECK(hit.mpBody == pWall);
    }

    iCharacterBody* pChar = rig.world->CreateCharacterBody("infected", cVector3f(0.6f, 1.7f, 0.6f));
    pChar->SetFeetPosition(c.mvStartFeet);
    rig.Run(pChar, 0.5f);
    const bool bWalk = c.mvShove.SqrLength() == 0;
    const int lShoves = std::string(c.msName) == "shoved again and again" ? 20 : bWalk ? 4 : 1;
    pChar->SetYaw(c.mfWalkYaw);
    float fLowestY = 1e9f, fLowestZ = 1e9f, fHighestX = -1e9f;
    for (int lShove = 0; lShove < lShoves; ++lShove) {
      pChar->AddForce(c.mvShove * (pChar->GetMass() / kStep));
      for (int i = 0; i < 30; ++i) {
        if (bWalk) pChar->Move(eCharDir_Forward, 1, kStep);
        rig.world->Update(kStep);
        const cVector3f vPos = pChar->GetPosition();
        fLowestY = std::min(fLowestY, pChar->GetFeetPosition().y);
        fLowestZ = std::min(fLowestZ, vPos.z);
        fHighestX = std::max(fHighestX, vPos.x);
      }
    }
    INFO("ends at " << pChar->GetPosition().ToString());
    CHECK(fLowestZ > kWallZ);
    CHECK(fHighestX < kWallX);
    CHECK(fLowestY > -0.05f);
    // And it is not stuck there: it walks away along the wall.
    pChar->SetYaw(3.14159265f / 2);  // towards -x
    const cVector3f vBefore = pChar->GetPosition();
    rig.Run(pChar, 1, cVector3f(-1, 0, 0));
    CHECK(pChar->GetPosition().x < vBefore.x - 0.5f);
    CHECK(pChar->GetPosition().z > kWallZ);
  }
}
