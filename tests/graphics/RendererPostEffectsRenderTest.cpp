// Drawn tests of the post effects: bloom, the image trail, motion blur and depth of field
// each change the picture; with the master switch off nothing of the GL state changes.
#include <doctest/doctest.h>

#include <array>

#include "RenderSceneRig.h"
#include "resources/GpuProgramManager.h"

using namespace rendertest;
using namespace kes;

namespace {

/// A 2 by 2 lit patch of floor in the middle of a black view.
void Patch(cRenderScene& aScene) {
  aScene.Box("floor", cVector3f(0, -0.1f, 0), cVector3f(2, 0.2f, 2), aScene.Material("diffuse"), false);
  aScene.PointLight(cVector3f(0, 4, 0), 10, false);
}

int Sum(const kestest::tRGBA& c) { return c[0] + c[1] + c[2]; }

/// Every pixel's red channel.
std::vector<unsigned char> Reds(cRenderScene& aScene) {
  std::vector<unsigned char> vPixels(static_cast<size_t>(aScene.rig.mlWidth * aScene.rig.mlHeight) * 4);
  glReadBuffer(GL_BACK);
  glReadPixels(0, 0, aScene.rig.mlWidth, aScene.rig.mlHeight, GL_RGBA, GL_UNSIGNED_BYTE, vPixels.data());
  std::vector<unsigned char> vRed;
  for (size_t i = 0; i < vPixels.size(); i += 4) vRed.push_back(vPixels[i]);
  return vRed;
}

int Differences(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b) {
  int lCount = 0;
  for (size_t i = 0; i < a.size(); ++i) lCount += std::abs(a[i] - b[i]) > 3 ? 1 : 0;
  return lCount;
}

}  // namespace

TEST_CASE("with the master switch off, or no effect on, the post effects change no GL state and make nothing") {
  cRenderScene scene;
  Patch(scene);
  cRendererPostEffects* pPost = scene.PostEffects();
  pPost->SetBloomActive(true);
  pPost->SetImageTrailActive(true);
  pPost->SetActive(false);
  scene.Frame();
  // Their buffers and programs wait for the first need.
  cGpuProgramManager* pPrograms = scene.rig.mpResources->GetGpuProgramManager();
  CHECK(pPrograms->GetByName("PostEffect_Bloom_fp.cg") == nullptr);

  auto State = [] {
    std::array<GLint, 8> v{};
    glGetIntegerv(GL_DEPTH_TEST, &v[0]);
    glGetIntegerv(GL_BLEND, &v[1]);
    glGetIntegerv(GL_DEPTH_WRITEMASK, &v[2]);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &v[3]);
    glGetIntegerv(GL_TEXTURE_BINDING_RECTANGLE, &v[4]);
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &v[5]);
    glGetIntegerv(GL_ACTIVE_TEXTURE, &v[6]);
    glGetIntegerv(GL_DEPTH_FUNC, &v[7]);
    std::array<GLfloat, 32> m{};
    glGetFloatv(GL_MODELVIEW_MATRIX, &m[0]);
    glGetFloatv(GL_PROJECTION_MATRIX, &m[16]);
    return std::make_pair(v, m);
  };
  const auto before = State();
  const std::vector<unsigned char> vBefore = Reds(scene);
  pPost->Render();
  CHECK(State() == before);
  CHECK(Reds(scene) == vBefore);

  pPost->SetActive(true);
  pPost->SetBloomActive(false);
  pPost->SetImageTrailActive(false);
  pPost->Render();
  CHECK(State() == before);
  CHECK(pPrograms->GetByName("PostEffect_Bloom_fp.cg") == nullptr);

  // Asked for a screen buffer (as refraction does), they are made, once.
  iTexture* pBuffer = pPost->GetScreenBuffer(0);
  REQUIRE(pBuffer != nullptr);
  CHECK(pPost->GetScreenBuffer(1) != nullptr);
  CHECK(pPost->GetScreenBuffer(0) == pBuffer);
  iResourceBase* pBloom = pPrograms->GetByName("PostEffect_Bloom_fp.cg");
  REQUIRE(pBloom != nullptr);
  CHECK(pBloom->GetUserCount() == 1);
}

TEST_CASE("bloom makes bright areas glow over their dark surroundings") {
  cRenderScene scene(256);
  Patch(scene);
  scene.Frame();
  const cVector2l vEdge = scene.Project(cVector3f(1, 0, 0));
  const kestest::tRGBA outside = scene.rig.Pixel(vEdge.x + 3, vEdge.y);
  const kestest::tRGBA inside = scene.rig.Pixel(vEdge.x - 6, vEdge.y);
  CHECK(Sum(outside) == 0);

  cRendererPostEffects* pPost = scene.PostEffects();
  pPost->SetActive(true);
  pPost->SetBloomActive(true);
  pPost->SetBloomSpread(6);
  scene.Frame();
  CHECK(Sum(scene.rig.Pixel(vEdge.x + 3, vEdge.y)) > 0);
  CHECK(Sum(scene.rig.Pixel(vEdge.x - 6, vEdge.y)) > Sum(inside));
}

TEST_CASE("the image trail shows the plain frame first, then blends the new frame with the old") {
  cRenderScene scene;
  Patch(scene);
  cRendererPostEffects* pPost = scene.PostEffects();
  pPost->SetActive(true);
  pPost->SetImageTrailAmount(0.5f);
  pPost->SetImageTrailActive(true);
  const cVector3f vPoint(0.3f, 0, 0.3f);

  scene.Frame();
  const int lLit = scene.Red(vPoint);
  CHECK(lLit >= 40);

  // The light goes out: half of the old image stays, and half of that the frame after.
  iLight3D* pLight = scene.world->GetLight("lamp");
  pLight->SetVisible(false);
  scene.Frame();
  CHECK(std::abs(scene.Red(vPoint) - lLit / 2) <= 3);
  scene.Frame();
  CHECK(std::abs(scene.Red(vPoint) - lLit / 4) <= 3);

  // Amount 1 keeps the accumulated image whatever is drawn; 0 shows only the new frame.
  pPost->SetImageTrailAmount(1);
  const int lKept = scene.Red(vPoint);
  pLight->SetVisible(true);
  scene.Frame();
  CHECK(std::abs(scene.Red(vPoint) - lKept) <= 3);
  pPost->SetImageTrailAmount(0);
  scene.Frame();
  CHECK(std::abs(scene.Red(vPoint) - lLit) <= 3);
}

TEST_CASE("motion blur smears what moves across the screen, not on the first frame") {
  cRenderScene scene;
  Patch(scene);
  scene.Frame();
  const std::vector<unsigned char> vStill = Reds(scene);

  cRendererPostEffects* pPost = scene.PostEffects();
  pPost->SetActive(true);
  pPost->SetMotionBlurAmount(1);
  pPost->SetMotionBlurActive(true);
  scene.Frame();
  CHECK(Differences(Reds(scene), vStill) <= 4);

  // The camera moves sideways: the patch's edges smear.
  scene.LookDownFrom(cVector3f(0.6f, 10, 0));
  scene.Frame();
  const std::vector<unsigned char> vBlurred = Reds(scene);
  pPost->SetMotionBlurActive(false);
  scene.Frame();
  CHECK(Differences(vBlurred, Reds(scene)) > 20);
}

TEST_CASE("depth of field blurs the solid objects away from the focal plane") {
  cRenderScene scene;
  Patch(scene);
  scene.Frame();
  const std::vector<unsigned char> vSharp = Reds(scene);

  cRendererPostEffects* pPost = scene.PostEffects();
  pPost->SetActive(true);
  pPost->SetDepthOfFieldActive(true);
  pPost->SetDepthOfFieldMaxBlur(1);
  pPost->SetDepthOfFieldNearPlane(1);
  pPost->SetDepthOfFieldFocalPlane(2);
  pPost->SetDepthOfFieldFarPlane(3);
  scene.Frame();
  // The patch lies 10 away, far behind the far plane: its pixels take the blurred copy.
  CHECK(Differences(Reds(scene), vSharp) > 20);
}

TEST_CASE("the motion-blur set: filled only for fog, depth of field or motion blur; previous matrices set on entry") {
  cRenderScene scene;
  cMeshEntity* pBox = scene.Box("box", cVector3f(1, 0, 0), cVector3f(1, 1, 1), scene.Material("diffuse"), false);
  cRenderer3D* pRenderer = scene.Renderer();
  cRenderList* pList = pRenderer->GetRenderList();
  pRenderer->UpdateRenderList(scene.world.get(), &scene.camera, 0.01f);
  CHECK(pList->GetMotionBlurObjects().empty());

  scene.PostEffects()->SetDepthOfFieldActive(true);
  pRenderer->UpdateRenderList(scene.world.get(), &scene.camera, 0.01f);
  REQUIRE(pList->GetMotionBlurObjects().size() == 1);
  iRenderable* pPart = *pList->GetMotionBlurObjects().begin();
  CHECK(pPart->GetPrevMatrix()->GetTranslation().x == doctest::Approx(1));

  // Staying in the set, the object keeps the matrix the post pass last wrote (none ran here).
  pBox->SetPosition(cVector3f(2, 0, 0));
  pRenderer->UpdateRenderList(scene.world.get(), &scene.camera, 0.01f);
  CHECK(pPart->GetPrevMatrix()->GetTranslation().x == doctest::Approx(1));
  // Out of the set for a frame, it enters again with its current matrix.
  scene.PostEffects()->SetDepthOfFieldActive(false);
  pRenderer->UpdateRenderList(scene.world.get(), &scene.camera, 0.01f);
  scene.PostEffects()->SetDepthOfFieldActive(true);
  pRenderer->UpdateRenderList(scene.world.get(), &scene.camera, 0.01f);
  CHECK(pPart->GetPrevMatrix()->GetTranslation().x == doctest::Approx(2));
  scene.PostEffects()->SetDepthOfFieldActive(false);
}
