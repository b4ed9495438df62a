// A skinned model drawn for real: a bar on two bones, bent by 90 degrees at its middle by an
// animation, skinned on the processor into buffer objects and drawn offscreen; the bent shape
// is found in the pixels read back, and the shadow half of the buffer follows the skinning.
#include <doctest/doctest.h>
#include <epoxy/gl.h>

#include <memory>

#include "../scene/MeshRig.h"
#include "GraphicsRig.h"
#include "graphics/VertexBuffer.h"
#include "scene/MeshEntity.h"
#include "scene/SubMeshEntity.h"

using namespace kes;
using kestest::cGfxRig;

namespace {

constexpr int kSize = 200;

// World x in [-2, 2] and y in [-1, 3] fill the window.
void SetupView(cGfxRig& aRig) {
  aRig->SetClearColor(cColor(0, 0, 0, 1));
  aRig->ClearScreen();
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(-2, 2, -1, 3, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_LIGHTING);
  glDisable(GL_TEXTURE_2D);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
}

void Draw(iVertexBuffer* apVb) {
  apVb->Bind();
  apVb->Draw();
  apVb->UnBind();
}

bool Lit(cGfxRig& aRig, float x, float y) {
  const int px = static_cast<int>((x + 2) / 4 * kSize);
  const int py = static_cast<int>((3 - y) / 4 * kSize);
  return aRig.Pixel(px, py)[0] > 128;
}

}  // namespace

TEST_CASE("A bar bent by 90 degrees is drawn bent, and its shadow half follows") {
  cGfxRig rig(kSize, kSize);
  std::unique_ptr<cMesh> pMesh(meshrig::MakeBentBar(rig.mpGfx, 0.1f, 8, meshrig::kHalfPi, false, false));
  iVertexBuffer* pSource = pMesh->GetSubMesh(0)->GetVertexBuffer();

  // The model as loaded: straight up from the origin to y = 2.
  SetupView(rig);
  Draw(pSource);
  CHECK(Lit(rig, 0, 0.5f));
  CHECK(Lit(rig, 0, 1.6f));
  CHECK_FALSE(Lit(rig, -0.6f, 1.0f));

  cMeshEntity entity("arm", pMesh.get(), nullptr, nullptr, nullptr);
  entity.SetCastsShadows(true);
  cSubMeshEntity* pSub = entity.GetSubMeshEntity(0);
  entity.PlayName("Bend", true, true);
  entity.UpdateLogic(1.0f / 60);
  entity.UpdateGraphics(nullptr, 1.0f / 60, nullptr);
  pSub->UpdateGraphics(nullptr, 1.0f / 60, nullptr);

  // Skinned: the lower half stays, the upper half turns about (0, 1) to point along -x.
  SetupView(rig);
  Draw(pSub->GetVertexBuffer());
  CHECK(Lit(rig, 0, 0.5f));
  CHECK(Lit(rig, -0.6f, 1.0f));
  CHECK(Lit(rig, -0.9f, 1.0f));
  CHECK_FALSE(Lit(rig, 0, 1.6f));
  CHECK_FALSE(Lit(rig, 0.6f, 1.0f));

  // The model was loaded without a shadow double; the skinned copy has one all the same, and
  // its far-cap copies (w = 0) sit where the skinned vertices are.
  iVertexBuffer* pSkinned = pSub->GetVertexBuffer();
  const int lNum = pSkinned->GetVertexNum();
  const float* pPos = pSkinned->GetArray(eVertexFlag_Position);
  meshrig::CheckVec(meshrig::Pos(pSkinned, lNum - 1), cVector3f(-1, 1.1f, 0));
  for (int i = 0; i < lNum; ++i) {
    meshrig::CheckVec(meshrig::Pos(pSkinned, lNum + i), meshrig::Pos(pSkinned, i), 0);
    CHECK(pPos[(lNum + i) * 4 + 3] == 0);
  }
}
