// Animation tracks: key frame order, sampling around a time, and weighted application.
#include <doctest/doctest.h>

#include "../scene/MeshRig.h"
#include "graphics/Animation.h"
#include "graphics/AnimationTrack.h"
#include "scene/Node3D.h"

using namespace kes;
using meshrig::CheckVec;

// Builds small tracks through cAnimation::CreateTrack and checks the path from stored keys to a
// moved node. Keys are inserted by time, GetKeyFramesAtTime picks the pair around a time with a
// blend factor, GetInterpolatedKeyFrame blends that pair, and ApplyToNode adds a weighted sample
// to a node. The sampling cases set the animation's length first and write the key fields directly
// through the returned pointers.
TEST_CASE("Key frames are kept in time order; equal times keep their creation order") {
  cAnimation anim("a", "a.dae");
  cAnimationTrack* pTrack = anim.CreateTrack("bone", 7);
  // A negative count must do no harm: the track still takes all five keys below.
  pTrack->ResizeKeyFrames(-1);
  cKeyFrame* p0 = pTrack->CreateKeyFrame(0);
  cKeyFrame* p1 = pTrack->CreateKeyFrame(1);
  cKeyFrame* pHalf = pTrack->CreateKeyFrame(0.5f);
  cKeyFrame* pHalf2 = pTrack->CreateKeyFrame(0.5f);
  cKeyFrame* p1b = pTrack->CreateKeyFrame(1);
  REQUIRE(pTrack->GetKeyFrameNum() == 5);
  // Creation order was 0, 1, 0.5, 0.5, 1, so the sorted track reads p0, pHalf, pHalf2, p1, p1b.
  // Comparing pointers also shows that a key keeps its address while later keys are inserted
  // before it.
  CHECK(pTrack->GetKeyFrame(0) == p0);
  CHECK(pTrack->GetKeyFrame(1) == pHalf);
  CHECK(pTrack->GetKeyFrame(2) == pHalf2);
  CHECK(pTrack->GetKeyFrame(3) == p1);
  CHECK(pTrack->GetKeyFrame(4) == p1b);
  CHECK(anim.GetTrackByName("bone") == pTrack);
  CHECK(anim.GetTrackByName("Bone") == nullptr);
  CHECK(anim.GetTrackNum() == 1);
}

TEST_CASE("Sampling a track of keys at 0 and 1 in an animation of length 1") {
  cAnimation anim("a", "a.dae");
  anim.SetLength(1);
  cAnimationTrack* pTrack = anim.CreateTrack("bone", 7);
  cKeyFrame* pA = pTrack->CreateKeyFrame(0);
  cKeyFrame* pB = pTrack->CreateKeyFrame(1);
  pA->mvTrans = cVector3f(0, 0, 0);
  pB->mvTrans = cVector3f(4, 8, 0);
  pB->mvScale = cVector3f(4, 4, 4);
  pB->mRotation = cQuaternion(1.0f, cVector3f(0, 1, 0));

  // At 0.25 the factor is (0.25 - 0) / (1 - 0), which gives 4 * 0.25 = 1 and 8 * 0.25 = 2. From
  // the end on, the pair wraps to the first key, but factor 0 gives that key no weight.
  const struct {
    float mfTime;
    float mfFactor;
    cKeyFrame* mpA;
    cKeyFrame* mpB;
    cVector3f mvTrans;
  } vCases[] = {
      {0.25f, 0.25f, pA, pB, cVector3f(1, 2, 0)}, {0.0f, 0, pA, pA, cVector3f(0, 0, 0)},
      {-3.0f, 0, pA, pA, cVector3f(0, 0, 0)},  // negative: the first key
      {1.0f, 0, pB, pA, cVector3f(4, 8, 0)},   // the end: the last key
      {7.0f, 0, pB, pA, cVector3f(4, 8, 0)},   // past the end: clamped
  };
  for (const auto& c : vCases) {
    CAPTURE(c.mfTime);
    cKeyFrame* pFrameA = nullptr;
    cKeyFrame* pFrameB = nullptr;
    CHECK(pTrack->GetKeyFramesAtTime(c.mfTime, &pFrameA, &pFrameB) == doctest::Approx(c.mfFactor));
    CHECK(pFrameA == c.mpA);
    CHECK(pFrameB == c.mpB);
    cKeyFrame frame = pTrack->GetInterpolatedKeyFrame(c.mfTime);
    // The sample keeps the time asked for, even where the lookup clamps it: -3 and 7 come back
    // unchanged.
    CHECK(frame.mfTime == c.mfTime);
    CheckVec(frame.mvTrans, c.mvTrans);
  }
  cKeyFrame quarter = pTrack->GetInterpolatedKeyFrame(0.25f);
  // Scale takes no part in the blend: it stays 1 although pB holds 4.
  CheckVec(quarter.mvScale, cVector3f(1, 1, 1));
  cMatrixf mtxRot = cMath::MatrixQuaternion(quarter.mRotation);
  // A quarter of pB's turn of 1 radian about y leaves 0.25 radians.
  CHECK(mtxRot.m[0][0] == doctest::Approx(std::cos(0.25f)).epsilon(1e-4));
}

TEST_CASE("ApplyToNode adds the weighted rotation and translation, never the scale") {
  cAnimation anim("a", "a.dae");
  anim.SetLength(1);
  cAnimationTrack* pTrack = anim.CreateTrack("bone", 7);
  cKeyFrame* pKey = pTrack->CreateKeyFrame(0);
  pKey->mvTrans = cVector3f(2, 0, 0);
  pKey->mvScale = cVector3f(3, 3, 3);
  pKey->mRotation = cQuaternion(1.2f, cVector3f(0, 0, 1));

  // Weight 0.5 halves both parts: 1.2 * 0.5 = 0.6 radians and 2 * 0.5 = 1 along x.
  const struct {
    float mfWeight;
    float mfAngle;
    float mfX;
  } vCases[] = {{0, 0, 0}, {1, 1.2f, 2}, {0.5f, 0.6f, 1}};
  for (const auto& c : vCases) {
    CAPTURE(c.mfWeight);
    // ApplyToNode adds to what the node holds, so a node shared by the cases would pile up their
    // weights.
    cNode3D node("n");
    pTrack->ApplyToNode(&node, 0, c.mfWeight);
    node.UpdateMatrix(false);
    cMatrixf m = node.GetLocalMatrix();
    CHECK(m.m[0][0] == doctest::Approx(std::cos(c.mfAngle)).epsilon(1e-4));
    CHECK(m.m[1][0] == doctest::Approx(std::sin(c.mfAngle)).epsilon(1e-4));
    CHECK(m.GetTranslation().x == doctest::Approx(c.mfX));
    // Unit axes: the key's scale of 3 never reaches the node.
    CHECK(m.m[0][0] * m.m[0][0] + m.m[1][0] * m.m[1][0] == doctest::Approx(1.0f));
  }
}

TEST_CASE("An empty track samples to the rest pose without reading past its end") {
  cAnimation anim("a", "a.dae");
  anim.SetLength(1);
  cAnimationTrack* pTrack = anim.CreateTrack("bone", 7);
  cKeyFrame frame = pTrack->GetInterpolatedKeyFrame(0.5f);
  CheckVec(frame.mvTrans, cVector3f(0, 0, 0));
  cNode3D node("n");
  pTrack->ApplyToNode(&node, 0.5f, 1);
  node.UpdateMatrix(false);
  // With no keys, even full weight must leave the node unturned.
  CHECK(node.GetLocalMatrix().m[0][0] == doctest::Approx(1));
}
