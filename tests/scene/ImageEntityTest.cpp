// Image entities over the test world's three-frame sprite data: sizes, animation stepping and
// looping, stopping, flashing, flips, the bounding box, drawing and giving the data back.
#include <doctest/doctest.h>
#include <tinyxml.h>

#include <cmath>
#include <vector>

#include "World2DRig.h"
#include "graphics/Renderer2D.h"
#include "scene/Camera2D.h"
#include "scene/ImageEntity.h"
#include "scene/ImageEntityData.h"

using namespace kes;

namespace {

// Runs image entities against the rig's resources and graphics and checks size, animation frame,
// alpha, vertices and bounding box after each change. A test loads data by name or from an XML
// element, then calls UpdateLogic and Render in turn, since the frame is settled in Render. Render
// also queues an object in the shared 2D renderer, so Flush has to empty the queue before a later
// check on it means anything. The rig is declared before the entity and the camera and so is
// destroyed after them. Entities made by one rig share their data object, which is counted by its
// users.
struct cEntityFixture {
  kestest::cWorld2DRig mRig;
  cImageEntity mEntity{"guy", mRig.mpResources, mRig.mpGraphics, true};
  cCamera2D mCamera{800, 600};

  /// Draws and forgets what was queued.
  void Flush() { mRig.mpGraphics->GetRenderer2D()->RenderObjects(&mCamera, nullptr, nullptr); }

  /// The frame that each of alCount updates leads to, as Render picks it.
  std::vector<int> Frames(int alCount) {
    std::vector<int> vFrames;
    for (int i = 0; i < alCount; ++i) {
      mEntity.UpdateLogic(1);
      mEntity.Render();
      vFrames.push_back(mEntity.GetFrame());
    }
    // Each pass of the loop has called Render, so the queue is emptied before the next check.
    Flush();
    return vFrames;
  }
};

// Compares with a tolerance, because the box comes from float halves and diagonals.
void CheckRect(const cRect2f& aRect, float x, float y, float w, float h) {
  CHECK(aRect.x == doctest::Approx(x));
  CHECK(aRect.y == doctest::Approx(y));
  CHECK(aRect.w == doctest::Approx(w));
  CHECK(aRect.h == doctest::Approx(h));
}

// The document lives only for this call, so LoadData must have read all it needs by the time it
// returns. The root is required first, so unparsable text stops the test instead of passing null
// on.
bool LoadFromElement(cImageEntity& aEntity, const char* asXml) {
  TiXmlDocument doc;
  doc.Parse(asXml);
  REQUIRE(doc.RootElement() != nullptr);
  return aEntity.LoadData(doc.RootElement());
}

}  // namespace

TEST_CASE("an entity is 2 by 2 from a map element without a size, and its data's size when made by name") {
  cEntityFixture f;
  REQUIRE(f.mEntity.LoadEntityData("guy", 0));
  // This size comes from the data, as the entity was loaded by name. The map element below gives
  // none, and there the size stays at 2 by 2.
  CHECK(f.mEntity.GetSize() == cVector2f(26, 26));
  CHECK(f.mEntity.GetCurrentAnimation() == "walk");
  CHECK(f.mEntity.GetEntityData()->GetType() == "Walker");

  cImageEntity fromMap("map", f.mRig.mpResources, f.mRig.mpGraphics, true);
  REQUIRE(LoadFromElement(fromMap, "<Entity DataName=\"guy\" FlipH=\"true\" Angle=\"90\"/>"));
  CHECK(fromMap.GetSize() == cVector2f(2, 2));
  CHECK(fromMap.GetFlipH());
  // Angle is given in degrees and kept in radians, so 90 becomes half of pi.
  CHECK(fromMap.GetRotation().z == doctest::Approx(1.5707964f));
  // Loading the same data twice gives one shared object with two users, not two copies.
  CHECK(f.mEntity.GetEntityData() == fromMap.GetEntityData());
  CHECK(f.mEntity.GetEntityData()->GetUserCount() == 2);

  cImageEntity missing("ghost", f.mRig.mpResources, f.mRig.mpGraphics, true);
  // The log line must name both the data that was asked for and the entity's own name from its
  // constructor.
  CHECK_FALSE(LoadFromElement(missing, "<Entity DataName=\"nobody\"/>"));
  CHECK(f.mRig.Logged("Couldn't load Data 'nobody' for entity 'ghost'!"));
}

TEST_CASE("animations step by speed times the entity's factor, loop at the marker, and stop") {
  cEntityFixture f;
  REQUIRE(f.mEntity.LoadEntityData("guy", 0));
  // "walk" is 0 1 2 -1 0 at speed 1, the entity's factor 0.5: a frame every two updates.
  CHECK(f.Frames(8) == std::vector<int>{0, 1, 1, 2, 2, 0, 0, 1});
  CHECK(f.mEntity.AnimationIsPlaying());
  CHECK(f.mEntity.GetMaxFrameNum() == 2);

  SUBCASE("asking for the current animation keeps its place and changes only the loop flag") {
    // After eight updates of 0.5 the walk has passed its marker once and stands at 1.0.
    const float fAt = f.mEntity.GetFrameNum();
    CHECK(f.mEntity.SetAnimation("walk", false));
    CHECK(f.mEntity.GetFrameNum() == fAt);
    // From 1.0 the updates reach 1.5, 2.0 and 2.5, shown as 1, 2 and 2. At 3.0 the marker is met,
    // and without looping the entity holds frame 2 and no longer counts as playing.
    CHECK(f.Frames(6) == std::vector<int>{1, 2, 2, 2, 2, 2});
    CHECK_FALSE(f.mEntity.AnimationIsPlaying());
  }
  SUBCASE("stopping shows the last frame and stays there") {
    f.mEntity.StopAnimation();
    CHECK_FALSE(f.mEntity.AnimationIsPlaying());
    // The walk stood on frame 1, so the 2 comes from the stop itself, which jumps to the end of
    // the sequence.
    CHECK(f.Frames(3) == std::vector<int>{2, 2, 2});
  }
  SUBCASE("a fast animation steps over the marker and loops all the same") {
    // With steps this large the position need not land on the marker, so the loop test has to
    // catch positions beyond it too.
    f.mEntity.SetAnimationSpeed(2.5f);
    CHECK(f.mEntity.SetAnimation("stop"));
    CHECK(f.Frames(4) == std::vector<int>{2, 2, 2, 2});
    CHECK(f.mEntity.AnimationIsPlaying());
  }
  SUBCASE("an unknown animation is refused and the current one goes on") {
    CHECK_FALSE(f.mEntity.SetAnimation("run"));
    CHECK(f.mEntity.GetCurrentAnimation() == "walk");
  }
}

TEST_CASE("an animation the data lacks leaves the entity still on frame 0") {
  cEntityFixture f;
  // The missing animation does not fail the load. The entity is usable, only without a current
  // animation.
  REQUIRE(f.mEntity.LoadEntityData("guy", 7));
  CHECK(f.mRig.Logged("Image entity 'guy' has no animation 7 in 'guy.ked'"));
  CHECK(f.mEntity.GetCurrentAnimation() == "Default");
  CHECK_FALSE(f.mEntity.AnimationIsPlaying());
  CHECK(f.mEntity.GetMaxFrameNum() == 0);
  // Stopping normally jumps to the last frame. With no animation there is none, and the entity
  // must stay on frame 0.
  f.mEntity.StopAnimation();
  CHECK(f.Frames(3) == std::vector<int>{0, 0, 0});
  // One that exists can still be started.
  CHECK(f.mEntity.SetAnimation("walk"));
  // The started animation begins at its first frame: 0.5 shows 0 and 1.0 shows 1.
  CHECK(f.Frames(2) == std::vector<int>{0, 1});
}

TEST_CASE("a flash fades out seven times faster than back in and ends opaque") {
  cEntityFixture f;
  REQUIRE(f.mEntity.LoadEntityData("guy", 0));
  // Fading out takes seven times the step: 1 becomes 0.3, and the next step would give -0.4, which
  // is held at 0. From there alpha rises by 0.1 an update.
  f.mEntity.Flash(-0.1f);
  std::vector<float> vAlphas;
  // The limit of 20 keeps a flash that never ends from hanging the test.
  for (int i = 0; i < 20 && f.mEntity.IsFlashing(); ++i) {
    // A time step of 0 still moves the flash, so it advances by update and not by elapsed time.
    f.mEntity.UpdateLogic(0);
    vAlphas.push_back(f.mEntity.GetAlpha());
  }
  // Up to 1 in steps of 0.1; the step past 1 (the twelfth or, with rounding, the thirteenth)
  // ends it.
  const std::vector<float> vExpected = {0.3f, 0, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f};
  REQUIRE(vAlphas.size() >= 12);
  CHECK(vAlphas.size() <= 13);
  for (size_t i = 0; i < vExpected.size(); ++i) CHECK(vAlphas[i] == doctest::Approx(vExpected[i]).epsilon(1e-4));
  // Compared exactly: the end value is set to 1, not left at whatever the summed steps give.
  CHECK(vAlphas.back() == 1);
  CHECK_FALSE(f.mEntity.IsFlashing());
  // The alpha must reach the vertices as well, since they are what is drawn.
  for (const cVertex& vtx : f.mEntity.GetVertexVec()) CHECK(vtx.col.a == 1);
}

TEST_CASE("size, flips and rotation shape the quad and the box the renderer is given") {
  cEntityFixture f;
  REQUIRE(f.mEntity.LoadEntityData("guy", 0));
  f.mEntity.SetSize(cVector2f(0, 10));
  // A width of 0 is raised to 0.001, so the quad never becomes completely flat.
  CHECK(f.mEntity.GetSize() == cVector2f(0.001f, 10));
  f.mEntity.SetSize(cVector2f(30, 40));
  f.mEntity.SetPosition(cVector3f(100, 50, 3));
  f.mEntity.SetFlipH(true);
  f.mEntity.Render();

  cRenderer2D* pRenderer = f.mRig.mpGraphics->GetRenderer2D();
  // The sprite's material is transparent and glowing: it is drawn after the solid pieces.
  REQUIRE(pRenderer->GetTransObjectSet().size() == 1);
  // This refers into the renderer's set, so it must not be used after the Flush below.
  const cRenderObject2D& object = *pRenderer->GetTransObjectSet().begin();
  CHECK(object.GetZ() == 3);
  CHECK(*object.GetTransform() == cVector3f(100, 50, 3));
  const tVertexVec& vVtx = f.mEntity.GetVertexVec();
  REQUIRE(vVtx.size() == 4);
  // The quad is centred on its origin: 30 by 40 gives corners at 15 and 20 either side, and the
  // position travels separately in the transform.
  for (const cVertex& vtx : vVtx) {
    CHECK(std::fabs(vtx.pos.x) == doctest::Approx(15));
    CHECK(std::fabs(vtx.pos.y) == doctest::Approx(20));
    CHECK(vtx.norm == cVector3f(1, 0, -3));
  }
  // Mirrored left to right: the corner with the lowest texture u is now on the right.
  const cVertex* pLeftTex = &vVtx[0];
  for (const cVertex& vtx : vVtx)
    if (vtx.tex.x < pLeftTex->tex.x) pLeftTex = &vtx;
  CHECK(pLeftTex->pos.x > 0);
  // Empties the set, so that the check at the end of the test sees only what the inactive entity
  // adds.
  f.Flush();

  // Unrotated the box is the size; rotated it is a square of the size's diagonal.
  f.mEntity.UpdateBoundingBox();
  // The box starts half a size from the position: 100 - 15 = 85 and 50 - 20 = 30.
  CheckRect(f.mEntity.GetBoundingBox(), 85, 30, 30, 40);
  f.mEntity.SetRotation(cVector3f(0, 0, 0.3f));
  f.mEntity.UpdateBoundingBox();
  // The diagonal of 30 by 40 is 50, so the square starts at 100 - 25 and 50 - 25. The angle itself
  // does not enter into it.
  CheckRect(f.mEntity.GetBoundingBox(), 75, 25, 50, 50);

  // Inactive entities are not drawn.
  f.mEntity.SetActive(false);
  f.mEntity.Render();
  CHECK(pRenderer->GetTransObjectSet().empty());
}

TEST_CASE("entities give their data back to the manager, which deletes it with the last one") {
  // The rig stands outside the inner block, so the manager is still there to be asked once both
  // entities are gone.
  kestest::cWorld2DRig rig;
  cImageEntityManager* pManager = rig.mpResources->GetImageEntityManager();
  {
    cImageEntity first("a", rig.mpResources, rig.mpGraphics, true);
    cImageEntity second("b", rig.mpResources, rig.mpGraphics, true);
    REQUIRE(first.LoadEntityData("guy", 0));
    REQUIRE(second.LoadEntityData("guy", 1));
    CHECK(second.GetCurrentAnimation() == "stop");
    // The manager knows the data by its file name, although the entities asked for "guy".
    CHECK(pManager->GetByName("guy.ked") != nullptr);
  }
  CHECK(pManager->GetByName("guy.ked") == nullptr);
}
