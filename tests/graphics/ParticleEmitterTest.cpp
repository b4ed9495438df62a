// The particle pool and the quads it turns into: births at the pool limit, swap-removal,
// texture sub-divisions, the quad shapes of the draw kinds, the bounding volume and the
// emitter's life flags.
#include <doctest/doctest.h>

#include "ParticleRig.h"
#include "graphics/ParticleSystem3D.h"
#include "graphics/RenderList.h"
#include "graphics/VertexBuffer.h"
#include "math/Math.h"
#include "scene/Camera3D.h"

using namespace kes;
using namespace particlerig;

// Drives a plain emitter by hand through births, updates and quad building, then reads the result
// from its vertex buffer. Each pool slot owns four vertices and six indices, and the live
// particles fill the first slots. Add places a particle, Update or UpdateLogic advances the
// emitter, and UpdateGraphics with a camera rewrites the vertices if they are stale. The later
// cases cover the bounding volume, the life flags and particles that follow their system.
TEST_CASE("The pool gives out its slots up to max particles and swap-removes") {
  cRig rig("pe_pool");

  SUBCASE("a pool of no slots has an empty buffer and never gives a particle") {
    cPlainEmitter emitter(0, &rig.graphics);
    // The buffer exists even without slots, so code that asks for it gets an empty one rather than
    // null.
    REQUIRE(emitter.GetVertexBuffer() != nullptr);
    CHECK(emitter.GetVertexBuffer()->GetVertexNum() == 0);
    CHECK(emitter.GetVertexBuffer()->GetIndexNum() == 0);
    CHECK(emitter.CreateParticle() == nullptr);
  }

  SUBCASE("a full pool gives nothing and changes nothing") {
    cPlainEmitter emitter(3, &rig.graphics);
    cParticle* pA = emitter.CreateParticle();
    cParticle* pB = emitter.CreateParticle();
    cParticle* pC = emitter.CreateParticle();
    CHECK((pA && pB && pC && pA != pB && pB != pC));
    // At the limit a birth gives null and leaves the count alone, so callers must be ready for
    // null.
    CHECK(emitter.CreateParticle() == nullptr);
    CHECK(emitter.GetParticleNum() == 3);
    CHECK(emitter.GetParticle(2) == pC);
  }

  SUBCASE("removal swaps the last live particle in; removing the last only lowers the count") {
    cPlainEmitter emitter(4, &rig.graphics);
    cParticle* p[4];
    for (cParticle*& pParticle : p) pParticle = emitter.CreateParticle();
    // The slots go from p0 p1 p2 p3 to p0 p3 p2, with p1 parked behind the live ones. The order of
    // particles is not kept, so an index may name another particle after a removal.
    emitter.SwapRemove(1);
    CHECK(emitter.GetParticleNum() == 3);
    CHECK(emitter.GetParticle(1) == p[3]);
    CHECK(emitter.GetParticle(3) == p[1]);  // the record stays in the pool for a later birth
    // Index 2 is now the last live one, so nothing has to be swapped: p0 p3 stay live, with p2 and
    // p1 behind them.
    emitter.SwapRemove(2);
    CHECK(emitter.GetParticleNum() == 2);
    CHECK(emitter.GetParticle(0) == p[0]);
    CHECK(emitter.GetParticle(1) == p[3]);
    emitter.SwapRemove(5);  // not live: nothing happens
    CHECK(emitter.GetParticleNum() == 2);
    // A birth takes the first record behind the live ones, which is the p2 removed last.
    CHECK(emitter.CreateParticle() == p[2]);
  }
}

TEST_CASE("Slot indices and texture coordinates are fixed per slot at construction") {
  cRig rig("pe_layout");
  cPlainEmitter emitter(2, &rig.graphics);
  iVertexBuffer* pVb = emitter.GetVertexBuffer();
  REQUIRE(pVb->GetIndexNum() == 12);
  // Each slot draws the triangles 0 1 2 and 2 3 0, moved up by four vertices per slot.
  const unsigned int vExpected[12] = {0, 1, 2, 2, 3, 0, 4, 5, 6, 6, 7, 4};
  for (int i = 0; i < 12; ++i) CHECK(pVb->GetIndices()[i] == vExpected[i]);
  const float* pTex = pVb->GetArray(eVertexFlag_Texture0);
  // Corner 0 has the high u and v, and the corners then go round the quad. Texture coordinates
  // take three floats per vertex, hence the v * 3 below.
  const float vUV[4][2] = {{1, 1}, {0, 1}, {0, 0}, {1, 0}};
  for (int v = 0; v < 8; ++v) {
    CHECK(pTex[v * 3] == vUV[v % 4][0]);
    CHECK(pTex[v * 3 + 1] == vUV[v % 4][1]);
  }
  CHECK(pVb->GetUsageType() == eVertexBufferUsageType_Stream);
}

TEST_CASE("SetSubDivUV builds a grid of frames only from two columns and one row") {
  cRig rig("pe_subdiv");
  // One column gives no frames even with four rows, and neither does a grid with no rows. In both
  // cases the list stays empty.
  struct {
    cVector2l vGrid;
    size_t lFrames;
  } cases[] = {{{1, 4}, 0}, {{3, 0}, 0}, {{2, 2}, 4}, {{4, 1}, 4}};
  for (const auto& c : cases) {
    cPlainEmitter emitter(1, &rig.graphics);
    emitter.SetSubDivUV(c.vGrid);
    CAPTURE(c.vGrid.x);
    CAPTURE(c.vGrid.y);
    CHECK(emitter.GetSubDivisions().size() == c.lFrames);
  }

  cPlainEmitter emitter(2, &rig.graphics);
  emitter.SetSubDivUV(cVector2l(2, 2));
  const cPESubDivision& frame3 = emitter.GetSubDivisions()[3];  // column 1, row 1
  // The corner order matches that of the whole texture: each frame is that layout halved and
  // shifted, here by 0.5 in both u and v.
  CheckVec(frame3.mvUV[0], cVector3f(1, 1, 0));
  CheckVec(frame3.mvUV[1], cVector3f(0.5f, 1, 0));
  CheckVec(frame3.mvUV[2], cVector3f(0.5f, 0.5f, 0));
  CheckVec(frame3.mvUV[3], cVector3f(1, 0.5f, 0));

  // Each live particle's frame is copied into its four vertices when the quads are built.
  emitter.Add(cVector3f(0, 0, 0))->mlSubDivNum = 3;
  // Frames are numbered along a row first, so frame 1 is column 1 of row 0: u from 0.5 to 1 and v
  // from 0 to 0.5.
  emitter.Add(cVector3f(0, 0, 0))->mlSubDivNum = 1;
  cCamera3D camera;
  emitter.Update(0.1f);
  emitter.UpdateGraphics(&camera, 0, nullptr);
  const float* pTex = emitter.GetVertexBuffer()->GetArray(eVertexFlag_Texture0);
  CHECK(pTex[2 * 3] == doctest::Approx(0.5f));      // particle 0, corner 2: u of frame 3
  CHECK(pTex[2 * 3 + 1] == doctest::Approx(0.5f));  // v of frame 3
  CHECK(pTex[(4 + 0) * 3] == doctest::Approx(1));   // particle 1, corner 0: frame 1 is u 0.5-1
  CHECK(pTex[(4 + 0) * 3 + 1] == doctest::Approx(0.5f));
  // Both particles' frames go up in a single upload.
  CHECK(static_cast<cCountingBuffer*>(emitter.GetVertexBuffer())->Uploads(eVertexFlag_Texture0) == 1);
}

TEST_CASE("The draw kinds place the four corners of each particle") {
  cRig rig("pe_quads");
  cCamera3D camera;  // at the origin: view space is world space

  SUBCASE("point quads are the particle size times the draw size, in the particle's colour") {
    cPlainEmitter emitter(2, &rig.graphics, ePEDrawType_Point);
    emitter.SetDrawSize(cVector2f(0.5f, 2));
    emitter.Add(cVector3f(1, 2, -3), cVector2f(2, 1), cColor(0.25f, 0.5f, 0.75f, 1));
    emitter.Update(0.1f);
    emitter.UpdateGraphics(&camera, 0, nullptr);
    iVertexBuffer* pVb = emitter.GetVertexBuffer();
    // The half extents are (2 * 0.5, 1 * 2) = (1, 2), so corner 0 is (1 + 1, 2 - 2) and corner 2
    // is (1 - 1, 2 + 2).
    CheckVec(Pos(pVb, 0), cVector3f(2, 0, -3));
    CheckVec(Pos(pVb, 1), cVector3f(0, 0, -3));
    CheckVec(Pos(pVb, 2), cVector3f(0, 4, -3));
    CheckVec(Pos(pVb, 3), cVector3f(2, 4, -3));
    CHECK(pVb->GetColor(eVertexFlag_Color0, 3) == cColor(0.25f, 0.5f, 0.75f, 1));
    // Only one of the two slots is live, so six indices are drawn rather than the buffer's twelve.
    CHECK(pVb->GetElementNum() == 6);
  }

  SUBCASE("spun point quads turn about the view axis") {
    cPlainEmitter emitter(1, &rig.graphics, ePEDrawType_Point);
    emitter.SetSpin(true);
    emitter.Add(cVector3f(0, 0, 0))->mfSpin = 1.5707964f;
    emitter.Update(0.1f);
    emitter.UpdateGraphics(&camera, 0, nullptr);
    CheckVec(Pos(emitter.GetVertexBuffer(), 0), cVector3f(1, 1, 0));  // (+1, -1) turned by 90 degrees
    CheckVec(Pos(emitter.GetVertexBuffer(), 2), cVector3f(-1, -1, 0));
  }

  SUBCASE("a line particle at rest is an upright quad 2 w sx wide and 2 h sy high") {
    cPlainEmitter emitter(1, &rig.graphics, ePEDrawType_Line);
    emitter.SetDrawSize(cVector2f(0.5f, 1));
    emitter.Add(cVector3f(3, 1, -2), cVector2f(2, 0.5f));
    emitter.Update(0.1f);
    emitter.UpdateGraphics(&camera, 0, nullptr);
    iVertexBuffer* pVb = emitter.GetVertexBuffer();
    // The half extents are 2 * 0.5 = 1 across and 0.5 * 1 = 0.5 up, which puts corner 0 at (3 + 1,
    // 1 - 0.5).
    CheckVec(Pos(pVb, 0), cVector3f(4, 0.5f, -2));
    CheckVec(Pos(pVb, 1), cVector3f(2, 0.5f, -2));
    CheckVec(Pos(pVb, 2), cVector3f(2, 1.5f, -2));
    CheckVec(Pos(pVb, 3), cVector3f(4, 1.5f, -2));
  }

  SUBCASE("a moving line particle stretches from its last position to its position") {
    cPlainEmitter emitter(1, &rig.graphics, ePEDrawType_Line);
    cParticle* pParticle = emitter.Add(cVector3f(2, 0, 0), cVector2f(0.5f, 1));
    // The motion runs from x = 0 to x = 2. The size's y of 1 extends both ends, giving -1 to 3,
    // and its x of 0.5 is the half width across the motion.
    pParticle->mvLastPos = cVector3f(0, 0, 0);
    emitter.Update(0.1f);
    emitter.UpdateGraphics(&camera, 0, nullptr);
    iVertexBuffer* pVb = emitter.GetVertexBuffer();
    CheckVec(Pos(pVb, 0), cVector3f(-1, -0.5f, 0));
    CheckVec(Pos(pVb, 1), cVector3f(-1, 0.5f, 0));
    CheckVec(Pos(pVb, 2), cVector3f(3, 0.5f, 0));
    CheckVec(Pos(pVb, 3), cVector3f(3, -0.5f, 0));
  }

  SUBCASE("axis quads lie in the emitter's X-Z plane, in world space") {
    cPlainEmitter emitter(1, &rig.graphics, ePEDrawType_Axis);
    emitter.Add(cVector3f(0, 1, 0), cVector2f(1, 2));
    emitter.Update(0.1f);
    emitter.UpdateGraphics(&camera, 0, nullptr);
    iVertexBuffer* pVb = emitter.GetVertexBuffer();
    // The size's y goes along z here: corner 0 is (0 + 1, 1, 0 + 2), and the height stays that of
    // the particle.
    CheckVec(Pos(pVb, 0), cVector3f(1, 1, 2));
    CheckVec(Pos(pVb, 2), cVector3f(-1, 1, -2));
    // The vertices are already in world space, so any other model matrix would move them twice.
    const cMatrixf* pModel = emitter.GetModelMatrix(&camera);
    for (int i = 0; i < 16; ++i) CHECK(pModel->m[i / 4][i % 4] == cMatrixf::Identity.m[i / 4][i % 4]);
  }
}

TEST_CASE("Vertices are rebuilt at most once per update, and only with a camera") {
  cRig rig("pe_stale");
  cCamera3D camera;
  cPlainEmitter emitter(1, &rig.graphics);
  emitter.Add(cVector3f(0, 0, 0));
  // The cast relies on the rig's graphics making cCountingBuffer objects.
  cCountingBuffer* pVb = static_cast<cCountingBuffer*>(emitter.GetVertexBuffer());

  // Without a camera nothing is built, and the vertices stay stale, so the next call with a camera
  // still builds them.
  emitter.UpdateGraphics(nullptr, 0, nullptr);
  CHECK(pVb->Uploads(eVertexFlag_Position) == 0);
  emitter.UpdateGraphics(&camera, 0, nullptr);
  emitter.UpdateGraphics(&camera, 0, nullptr);
  // The second call with the camera finds the vertices up to date and uploads nothing.
  CHECK(pVb->Uploads(eVertexFlag_Position) == 1);
  CHECK(pVb->Uploads(eVertexFlag_Texture0) == 0);  // no sub-divisions: texture stays as built
  // A logic step makes the vertices stale again, so the next draw update must rebuild them.
  emitter.UpdateLogic(0.1f);
  emitter.UpdateGraphics(&camera, 0, nullptr);
  CHECK(pVb->Uploads(eVertexFlag_Position) == 2);
}

TEST_CASE("The bounding volume encloses the live particles with the max draw size as margin") {
  cRig rig("pe_bv");
  cPlainEmitter emitter(3, &rig.graphics);
  emitter.SetMaxDrawSize(cVector2f(1, 2));

  cBoundingVolume* pBV = emitter.GetBoundingVolume();
  // With no particles the bounds keep their inverted start values, min at 100000 and max at
  // -100000, with the margin applied. The tolerance is wide because floats of this size are about
  // 0.008 apart.
  CheckVec(pBV->GetLocalMin(), cVector3f(100000 - 1, 100000 - 2, 100000 - 1), 0.01f);
  CheckVec(pBV->GetLocalMax(), cVector3f(-100000 + 1, -100000 + 2, -100000 + 1), 0.01f);

  emitter.Add(cVector3f(1, -2, 3));
  emitter.Add(cVector3f(-1, 4, 0));
  // The volume was already read while the emitter was empty, so this update must cause it to be
  // worked out again.
  emitter.Update(0.1f);
  pBV = emitter.GetBoundingVolume();
  // The positions span (-1, -2, 0) to (1, 4, 3). The margin is (1, 2, 1), as the draw size's x
  // also serves for z, so the minimum becomes (-2, -4, -1) and the maximum (2, 6, 4).
  CheckVec(pBV->GetLocalMin(), cVector3f(-2, -4, -1));
  CheckVec(pBV->GetLocalMax(), cVector3f(2, 6, 4));
}

TEST_CASE("Life flags: dying, dead, killed at once, and inactive emitters") {
  cRig rig("pe_life");
  cPlainEmitter emitter(2, &rig.graphics);
  emitter.Add(cVector3f(0, 0, 0));
  CHECK_FALSE(emitter.IsDying());
  emitter.Kill();
  CHECK(emitter.IsDying());
  // Dying turns into dead only once no live particle is left.
  CHECK_FALSE(emitter.IsDead());  // a particle is still live

  cPlainEmitter other(2, &rig.graphics);
  other.Add(cVector3f(0, 0, 0));
  other.KillInstantly();
  CHECK(other.IsDead());
  // An instant kill also takes the pool away, so the limit drops to 0 and no birth can follow.
  CHECK(other.GetMaxParticleNum() == 0);
  CHECK(other.CreateParticle() == nullptr);

  // An inactive emitter is neither moved nor drawn.
  emitter.SetActive(false);
  emitter.UpdateLogic(0.1f);
  CHECK(emitter.mlMotionSteps == 0);
  CHECK_FALSE(emitter.IsVisible());
  emitter.SetActive(true);
  emitter.UpdateLogic(0.1f);
  // The earlier Kill does not stop the motion: a dying emitter with a live particle is still moved
  // and visible once active.
  CHECK(emitter.mlMotionSteps == 1);
  CHECK(emitter.IsVisible());
  CHECK(emitter.GetEntityType() == "ParticleEmitter3D");
  CHECK(emitter.GetMaterial() == nullptr);
}

TEST_CASE("Particles in local coordinates follow their system when drawn and in the volume") {
  cRig rig("pe_local");
  cCamera3D camera;
  cParticleSystem3D system("ps", nullptr, nullptr, &rig.graphics);
  cPlainEmitter* pEmitter = new cPlainEmitter(1, &rig.graphics);
  system.AddEmitter(pEmitter);
  pEmitter->SetParentSystem(&system);
  pEmitter->SetCoordSystem(ePECoordSystem_Local);
  system.SetMatrix(cMath::MatrixTranslate(cVector3f(10, 0, 0)));

  pEmitter->Add(cVector3f(0, 1, 0));
  pEmitter->Update(0.1f);
  pEmitter->UpdateGraphics(&camera, 0, nullptr);
  // The system's offset is added when the quads are built: (0 + 10, 1, 0) plus the corner offset
  // (1, -1) gives (11, 0, 0).
  CheckVec(Pos(pEmitter->GetVertexBuffer(), 0), cVector3f(11, 0, 0));

  cBoundingVolume* pBV = pEmitter->GetBoundingVolume();
  // The local bounds stay in the system's space and only the world bounds carry its offset of 10.
  // No max draw size was set, so there is no margin around the particle's point.
  CheckVec(pBV->GetLocalMin(), cVector3f(0, 1, 0));
  CheckVec(pBV->GetMin(), cVector3f(10, 1, 0));
}
