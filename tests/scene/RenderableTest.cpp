// The renderable base: the inverse model matrix and scale cached against the matrix update
// count, and the volume tests.
#include <doctest/doctest.h>

#include <cmath>

#include "SceneTestSupport.h"
#include "scene/Renderable.h"

using namespace kes;
using scenetest::CheckMatrix;
using scenetest::CheckVec;

namespace {

// Draws with its world matrix, or without a model matrix at all.
class cTestRenderable : public iRenderable {
 public:
  explicit cTestRenderable(bool abHasModel) : iRenderable("r"), mbHasModel(abHasModel) {}
  tString GetEntityType() override { return "TestRenderable"; }
  iMaterial* GetMaterial() override { return nullptr; }
  iVertexBuffer* GetVertexBuffer() override { return nullptr; }
  bool IsShadowCaster() override { return false; }
  cMatrixf* GetModelMatrix(cCamera3D*) override {
    // Null here stands for an object drawn without a model matrix; the first test expects a null
    // inverse and a scale of one from it.
    if (!mbHasModel) return nullptr;
    mtxModel = GetWorldMatrix();
    return &mtxModel;
  }
  eRenderableType GetRenderType() override { return eRenderableType_Normal; }
  // Follows the transform count, so SetMatrix and SetPosition make the base recompute its cached
  // values while SneakMatrix goes unnoticed.
  int GetMatrixUpdateCount() override { return GetTransformUpdateCount(); }

  // Overwrites the local matrix without raising the update count, to see whether a
  // cached value is recomputed.
  void SneakMatrix(const cMatrixf& m) {
    m_mtxLocalTransform = m;
    mbTransformUpdated = true;
  }

  cMatrixf mtxModel;
  bool mbHasModel;
};

const float kPi = 3.14159265f;

cMatrixf Perspective(float fovY, float aspect, float zNear, float zFar) {
  // For a fovY of half pi the tangent of the half angle is 1, so f is 1 and the side planes lie at
  // |x| = -z.
  const float f = 1.0f / std::tan(fovY / 2);
  // The last row makes w equal to -z, so the view looks down negative z. With near 1 and far 11
  // the depth terms are -1.2 and -2.2: z = -1 maps to -1 and z = -11 to 1.
  return cMatrixf(f / aspect, 0, 0, 0, 0, f, 0, 0, 0, 0, (zFar + zNear) / (zNear - zFar),
                  2 * zFar * zNear / (zNear - zFar), 0, 0, -1, 0);
}

}  // namespace

TEST_CASE("a renderable without a model matrix has no inverse and unit scale") {
  cTestRenderable r(false);
  CHECK(r.GetInvModelMatrix() == nullptr);
  CheckVec(r.GetCalcScale(), cVector3f(1, 1, 1));
  CHECK(r.IsRendered());
  CHECK_FALSE(r.IsStatic());
  CHECK(r.GetRenderCount() == -1);
}

TEST_CASE("the scale is the row lengths and is cached until the matrix changes") {
  cTestRenderable r(true);
  // The 5 is a translation in the fourth column and must stay out of the length: the first row
  // gives 2, not the root of 29.
  r.SetMatrix(cMatrixf(2, 0, 0, 5, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1));
  CheckVec(r.GetCalcScale(), cVector3f(2, 1, 1));

  r.SneakMatrix(cMath::MatrixScale(cVector3f(3, 3, 3)));
  CheckVec(r.GetCalcScale(), cVector3f(2, 1, 1));

  // A row of zeros is legal input and gives a scale of 0 on that axis.
  r.SetMatrix(cMatrixf(0, 0, 0, 0, 0, 4, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1));
  CheckVec(r.GetCalcScale(), cVector3f(0, 4, 1));
}

TEST_CASE("the inverse model matrix is recomputed once per transform change") {
  cTestRenderable r(true);
  r.SetMatrix(scenetest::Pose(0.4f, cVector3f(1, 2, 3)));
  cMatrixf* pInv = r.GetInvModelMatrix();
  REQUIRE(pInv != nullptr);
  CheckMatrix(cMath::MatrixMul(*pInv, scenetest::Pose(0.4f, cVector3f(1, 2, 3))), cMatrixf::Identity);

  r.SneakMatrix(cMath::MatrixTranslate(cVector3f(9, 9, 9)));
  CheckMatrix(*r.GetInvModelMatrix(), cMath::MatrixInverse(scenetest::Pose(0.4f, cVector3f(1, 2, 3))));

  // The sneaked matrix had no rotation, so replacing its translation leaves a pure move to (0, 0,
  // 7). The 0.4 turn of the earlier pose is gone.
  r.SetPosition(cVector3f(0, 0, 7));
  cMatrixf moved = cMath::MatrixTranslate(cVector3f(0, 0, 7));
  CheckMatrix(*r.GetInvModelMatrix(), cMath::MatrixInverse(moved));
}

TEST_CASE("volume tests use the object's own bounding volume") {
  cFrustum frustum;
  frustum.SetViewProjMatrix(Perspective(kPi / 2, 1, 1, 11), cMatrixf::Identity, 11, 1, kPi / 2, 1, cVector3f(0, 0, 0));
  cTestRenderable r(true);
  r.GetBoundingVolume()->SetSize(cVector3f(2, 2, 2));

  struct {
    cVector3f pos;
    bool inFrustum;
  } cases[] = {
      {cVector3f(0, 0, -5), true},     // wholly inside
      {cVector3f(5.5f, 0, -5), true},  // straddles the right plane
      {cVector3f(0, 0, 5), false},     // behind the eye
      {cVector3f(0, 0, -20), false},   // beyond the far plane
  };
  for (const auto& c : cases) {
    INFO(c.pos.ToString());
    // At depth 5 the frustum reaches x = 5, and the box of size 2 at x = 5.5 spans 4.5 to 6.5, so
    // it counts as inside.
    r.SetPosition(c.pos);
    CHECK(r.CollidesWithFrustum(&frustum) == c.inFrustum);
  }

  cBoundingVolume other;
  other.SetSize(cVector3f(1, 1, 1));
  // The loop left the object at z = -20, spanning -21 to -19. This box spans -21 to -20 and
  // overlaps; at -23 it ends at -22.5, clear of it.
  other.SetPosition(cVector3f(0, 0, -20.5f));
  CHECK(r.CollidesWithBV(&other));
  other.SetPosition(cVector3f(0, 0, -23));
  CHECK_FALSE(r.CollidesWithBV(&other));
}
