// Occlusion queries on a real OpenGL context: samples of hidden and visible geometry.
#include <doctest/doctest.h>
#include <epoxy/gl.h>

#include "../graphics/GraphicsRig.h"
#include "graphics/OcclusionQuery.h"
#include "impl/LowLevelGraphicsSDL.h"

using namespace kes;
using kestest::cGfxRig;

namespace {

// Polls without ever waiting on the GPU; a query that never completes fails the test
// instead of hanging it.
bool FetchWithin(iOcclusionQuery* apQuery, int alTries) {
  glFinish();
  for (int i = 0; i < alTries; ++i) {
    if (apQuery->FetchResults()) return true;
    glFlush();
  }
  return false;
}

}  // namespace

TEST_CASE("An occlusion query counts the samples that passed the depth test") {
  cGfxRig rig;
  rig.Setup2D();
  rig->SetDepthTestActive(true);
  rig->SetDepthTestFunc(eDepthTestFunc_LessOrEqual);
  // A near wall over the left half; larger z is nearer in the 2D projection.
  rig->DrawFilledRect2D(cRect2f(0, 0, 400, 600), 500, cColor(1, 1, 1, 1));

  iOcclusionQuery* pQuery = rig->CreateOcclusionQuery();
  REQUIRE(pQuery != nullptr);
  CHECK(pQuery->GetSampleCount() == 0);
  // Never begun: nothing to wait for.
  CHECK(pQuery->FetchResults());
  CHECK(pQuery->GetSampleCount() == 0);

  // Visible: a 20 by 20 square right of the wall.
  pQuery->Begin();
  rig->DrawFilledRect2D(cRect2f(500, 100, 20, 20), 0, cColor(1, 0, 0, 1));
  pQuery->End();
  REQUIRE(FetchWithin(pQuery, 100000));
  CHECK(pQuery->GetSampleCount() == 400);

  // Hidden behind the wall: the same query, begun again, counts none.
  pQuery->Begin();
  rig->DrawFilledRect2D(cRect2f(100, 100, 20, 20), -500, cColor(1, 0, 0, 1));
  pQuery->End();
  REQUIRE(FetchWithin(pQuery, 100000));
  CHECK(pQuery->GetSampleCount() == 0);
  CHECK(kestest::Near(rig.Pixel(110, 110), {255, 255, 255, 255}));

  SUBCASE("a second query is independent of the first") {
    iOcclusionQuery* pOther = rig->CreateOcclusionQuery();
    pOther->Begin();
    rig->DrawFilledRect2D(cRect2f(600, 300, 10, 5), 0, cColor(0, 1, 0, 1));
    pOther->End();
    REQUIRE(FetchWithin(pOther, 100000));
    CHECK(pOther->GetSampleCount() == 50);
    CHECK(pQuery->GetSampleCount() == 0);
    rig->DestroyOcclusionQuery(pOther);
  }
  rig->DestroyOcclusionQuery(pQuery);
}
