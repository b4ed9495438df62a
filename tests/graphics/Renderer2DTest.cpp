// The 2D renderer over a recording back end: which set a piece goes to and in what order,
// which lights get a pass, how pieces are batched per pass, and the shadow quads of an edge.
#include <doctest/doctest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "RecordingGraphics.h"
#include "Renderer2DRig.h"
#include "graphics/Renderer2D.h"
#include "scene/Camera2D.h"
#include "scene/GridMap2D.h"
#include "scene/Light2DPoint.h"

using namespace kes;
using kestest::cPassMaterial;
using kestest::cQuad;

namespace {

typedef std::vector<std::string> tLines;

/// Textures are only told apart, never read; a higher index is a newer texture.
iTexture* Tex(int alIndex) {
  static kestest::cStubTexture vTextures[3];
  return &vTextures[alIndex];
}

/// The names of the materials of a set, in order.
template <class tSet>
tLines Names(const tSet& aSet) {
  tLines vNames;
  for (const cRenderObject2D& obj : aSet) vNames.push_back(obj.GetMaterial()->GetName());
  return vNames;
}

/// A renderer, a camera over an 800 by 600 world and a light grid.
struct cFrame {
  kestest::cRecordingGraphics mGfx;
  cRenderer2D mRenderer{&mGfx};
  cCamera2D mCamera{800, 600};
  cGridMap2D mLights{cVector2l(800, 600), cVector2l(200, 200), cVector2l(5, 5)};
  tLines mvLog;
  std::vector<std::unique_ptr<cLight2DPoint>> mvLightObjects;

  cFrame() { mCamera.SetPosition(cVector3f(400, 300, 0)); }

  cLight2DPoint* AddLight(const std::string& asName, cVector3f avPos, float afRadius, const cColor& aCol) {
    mvLightObjects.emplace_back(new cLight2DPoint(asName));
    cLight2DPoint* pLight = mvLightObjects.back().get();
    pLight->SetPosition(avPos);
    pLight->SetFarAttenuation(afRadius);
    pLight->SetDiffuseColor(aCol);
    mLights.AddEntity(pLight);
    return pLight;
  }
  void Render() { mRenderer.RenderObjects(&mCamera, &mLights, nullptr); }
};

}  // namespace

TEST_CASE("pieces go to the solid set, the transparent set or nowhere, each in its order") {
  cRenderer2D renderer;
  cPassMaterial solidA("a", nullptr, nullptr, 1, Tex(0)), solidB("b", nullptr, nullptr, 3, Tex(0));
  cPassMaterial solidC("c", nullptr, nullptr, 2, Tex(1));
  cPassMaterial transLow("low", nullptr, nullptr, 1, Tex(0), true),
      transHigh("high", nullptr, nullptr, 1, Tex(1), true);
  cPassMaterial dull("dull", nullptr, nullptr, 1, Tex(2), true);
  dull.SetGlowing(false);
  cQuad quad(0, 0, 1, 1, 0, cColor(1));

  renderer.AddObject(quad.Object(&solidA));
  renderer.AddObject(quad.Object(&solidC));
  renderer.AddObject(quad.Object(&solidB));
  renderer.AddObject(quad.Object(&solidA));
  renderer.AddObject(quad.Object(&transHigh, 2));
  renderer.AddObject(quad.Object(&transLow, 1));
  renderer.AddObject(quad.Object(&dull, 0));

  // One texture's pieces together, the newer texture first, the larger batch kind first; equal
  // ones in arrival order.
  CHECK(Names(renderer.GetObjectSet()) == tLines{"c", "b", "a", "a"});
  // Transparent pieces by z whatever their texture; one that does not glow is dropped.
  CHECK(Names(renderer.GetTransObjectSet()) == tLines{"low", "high"});
}

TEST_CASE("a frame: depth pass, a pass per light that lights something, diffuse pass, then transparent pieces") {
  cFrame f;
  cPassMaterial near("near", &f.mvLog, &f.mGfx, 1, Tex(0)), far("far", &f.mvLog, &f.mGfx, 1, Tex(1));
  cPassMaterial glass("glass", &f.mvLog, &f.mGfx, 1, Tex(0), true);
  cQuad nearQuad(100, 100, 20, 20, 0, cColor(1)), farQuad(700, 500, 20, 20, 0, cColor(1));
  cQuad glassQuad(100, 100, 20, 20, 1, cColor(1));

  f.AddLight("lamp", cVector3f(110, 110, 0), 50, cColor(1, 1, 1, 1));
  f.AddLight("black", cVector3f(110, 110, 0), 50, cColor(0, 0, 0, 1));  // alpha alone lights nothing
  f.AddLight("numb", cVector3f(110, 110, 0), 50, cColor(1, 0, 0, 1))->SetAffectMaterial(false);
  f.AddLight("off", cVector3f(110, 110, 0), 50, cColor(0, 1, 0, 1))->SetActive(false);
  f.AddLight("outside", cVector3f(2000, 110, 0), 50, cColor(1, 1, 1, 1));

  f.mRenderer.AddObject(nearQuad.Object(&near));
  f.mRenderer.AddObject(farQuad.Object(&far));
  f.mRenderer.AddObject(glassQuad.Object(&glass, 1));
  f.Render();

  // The far piece misses every light's box: it takes part in the depth and diffuse passes only.
  // Its texture is the newer, so it leads in the solid passes.
  const tLines vExpected = {"far:start0", "far:end0", "near:start0", "near:end0", "near:start1,lamp", "near:end1",
                            "far:start2", "far:end2", "near:start2", "near:end2", "glass:start2",     "glass:end2"};
  CHECK(f.mvLog == vExpected);
  // Everything is forgotten for the next frame.
  CHECK(f.mRenderer.GetObjectSet().empty());
  CHECK(f.mRenderer.GetTransObjectSet().empty());
  f.mvLog.clear();
  f.Render();
  CHECK(f.mvLog.empty());
}

TEST_CASE("the passes set depth, colour and stencil state in order") {
  cFrame f;
  cPassMaterial mat("m", nullptr, &f.mGfx);
  cQuad quad(100, 100, 20, 20, 0, cColor(1));
  f.AddLight("lamp", cVector3f(110, 110, 0), 50, cColor(1, 1, 1, 1));
  f.mRenderer.SetAmbientLight(cColor(0.25f, 0, 0, 0));
  f.mRenderer.AddObject(quad.Object(&mat));
  f.Render();

  // The state calls in the order they must come, with draws between them.
  const tLines vOrder = {
      "SetClearColor", "ClearScreen", "SetIdentityMatrix(0)", "SetOrthoProjection",
      // depth pass
      "SetDepthWriteActive(1)", "SetColorWriteActive(0, 0, 0, 0)", "SetDepthTestFunc(2)", "FlushTriBatch(6, 0)",
      "SetDepthWriteActive(0)", "SetColorWriteActive(1, 1, 1, 1)",
      // the light: only pixels outside its shadows pass
      "SetDepthTestFunc(5)", "SetStencilActive(1)", "SetStencil(6, 1, 1, 0, 0, 0)", "FlushTriBatch(6, 0)",
      // the stencil is reset over the light's box
      "SetStencil(7, 0, 0, 2, 2, 2)", "DrawFilledRect2D", "SetStencilActive(0)",
      // diffuse pass
      "SetBlendActive(0)", "SetDepthTestFunc(5)", "FlushTriBatch(6, 0)",
      // transparent pieces
      "SetDepthWriteActive(0)", "SetDepthTestFunc(2)",
      // the end of the frame
      "SetStencilActive(0)", "SetDepthWriteActive(1)", "SetColorWriteActive(1, 1, 1, 1)", "SetDepthTestFunc(2)"};
  size_t lAt = 0;
  for (const std::string& sCall : f.mGfx.mvCalls) {
    if (lAt < vOrder.size() && sCall.compare(0, vOrder[lAt].size(), vOrder[lAt]) == 0) ++lAt;
  }
  CHECK_MESSAGE(lAt == vOrder.size(), "stopped before " << (lAt < vOrder.size() ? vOrder[lAt] : ""));
  CHECK(f.mGfx.Count("FlushTriBatch") == 3);
  CHECK(f.mGfx.Count("ClearBatch") == 3);
}

TEST_CASE("pieces of one batch kind and texture share a batch; the vertex count runs on within it") {
  cFrame f;
  cPassMaterial a("a", &f.mvLog, &f.mGfx, 1, Tex(0)), b("b", &f.mvLog, &f.mGfx, 1, Tex(0));
  cPassMaterial other("other", &f.mvLog, &f.mGfx, 2, Tex(0)), refusing("refusing", &f.mvLog, &f.mGfx, 1, Tex(1));
  refusing.mbPasses[0] = false;
  cQuad q1(0, 0, 1, 1, 0, cColor(1)), q2(2, 0, 1, 1, 0, cColor(1)), q3(4, 0, 1, 1, 0, cColor(1));
  f.mRenderer.AddObject(q1.Object(&a));
  f.mRenderer.AddObject(q2.Object(&b));
  f.mRenderer.AddObject(q3.Object(&other));
  f.mRenderer.AddObject(q3.Object(&refusing));

  f.Render();
  // "other" (kind 2) sorts before "a" and "b" (kind 1) of the same texture; "a" and "b" share one
  // start and one flush; "refusing" declines the depth pass and is passed over.
  tLines vDepth;
  for (const std::string& sLine : f.mvLog)
    if (sLine.find("0") != std::string::npos) vDepth.push_back(sLine);
  const bool bTex0First = std::less<iTexture*>()(Tex(1), Tex(0));
  const tLines vTex0 = {"other:start0", "other:end0", "a:start0", "b:end0"};
  tLines vExpected = bTex0First ? vTex0 : tLines{"refusing:start0"};
  if (bTex0First)
    vExpected.push_back("refusing:start0");
  else
    vExpected.insert(vExpected.end(), vTex0.begin(), vTex0.end());
  CHECK(vDepth == vExpected);
}

TEST_CASE("shadow quads: projected far ends, a corner only between adjacent sides, clipped edges") {
  struct cCase {
    const char* msWhat;
    cVector2f mvA, mvE;
    bool mbClip;
    int mlVertices;
    cVector2f mvFarA, mvFarE;
  };
  // A light at (0, 0) with radius 10; the edge's ends relative to a tile at (0, 0).
  const cCase vCases[] = {
      {"both ends onto the right side", cVector2f(2, -1), cVector2f(2, 1), false, 4, cVector2f(10, -5),
       cVector2f(10, 5)},
      {"right and bottom sides: a corner", cVector2f(2, 1), cVector2f(1, 2), false, 5, cVector2f(10, 5),
       cVector2f(5, 10)},
      {"opposite sides: no corner", cVector2f(2, 1), cVector2f(-2, 1), false, 4, cVector2f(10, 5), cVector2f(-10, 5)},
      {"clipped, both ends outside the box", cVector2f(20, -1), cVector2f(20, 1), true, 0, cVector2f(), cVector2f()},
  };
  for (const cCase& c : vCases) {
    CAPTURE(c.msWhat);
    kestest::cRecordingGraphics gfx;
    cRenderer2D renderer(&gfx);
    renderer.SetShadowZ(4);
    tVertexVec vVtx(2);
    vVtx[0].pos = cVector3f(c.mvA.x, c.mvA.y, 0);
    vVtx[1].pos = cVector3f(c.mvE.x, c.mvE.y, 0);
    renderer.ClearShadowEdges();
    REQUIRE(renderer.AddShadowEdge(0, 1));
    const int lNext = renderer.CreateVertexes(cVector2f(0, 0), cRect2f(-10, -10, 20, 20), 10, c.mbClip, cVector2f(0, 0),
                                              &vVtx, cColor(0, 0, 0, 0), 7, 0);
    CHECK(lNext == 7 + c.mlVertices);
    REQUIRE(gfx.mvBatchVertices.size() == static_cast<size_t>(c.mlVertices));
    if (c.mlVertices == 0) continue;
    CHECK(gfx.mvBatchVertices[2].pos.x == doctest::Approx(c.mvFarA.x));
    CHECK(gfx.mvBatchVertices[2].pos.y == doctest::Approx(c.mvFarA.y));
    CHECK(gfx.mvBatchVertices[3].pos.x == doctest::Approx(c.mvFarE.x));
    CHECK(gfx.mvBatchVertices[3].pos.y == doctest::Approx(c.mvFarE.y));
    CHECK(gfx.mvBatchVertices[0].pos.z == 4);
    std::vector<int> vIdx = {7, 8, 9, 8, 9, 10};
    if (c.mlVertices == 5) {
      CHECK(gfx.mvBatchVertices[4].pos == cVector3f(10, 10, 4));
      vIdx.insert(vIdx.end(), {10, 9, 11});
    }
    CHECK(gfx.mvBatchIndices == vIdx);
  }
}

TEST_CASE("the shadow edge list refuses more edges than it holds") {
  cRenderer2D renderer;
  for (int i = 0; i < cRenderer2D::kMaxShadowEdges; ++i) REQUIRE(renderer.AddShadowEdge(0, 1));
  CHECK_FALSE(renderer.AddShadowEdge(0, 1));
  CHECK(renderer.GetShadowEdgeNum() == cRenderer2D::kMaxShadowEdges);
  renderer.ClearShadowEdges();
  CHECK(renderer.GetShadowEdgeNum() == 0);
}
