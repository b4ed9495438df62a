// 2D lights and the 2D camera: the light's fan of triangles, its box following its range in
// the light grid, and the camera's zoom, clip rectangle and matrices.
#include <doctest/doctest.h>

#include <memory>
#include <string>
#include <vector>

#include "RecordingGraphics.h"
#include "scene/Camera2D.h"
#include "scene/GridMap2D.h"
#include "scene/Light2DPoint.h"

using namespace kes;

// Checks 2D lights and the 2D camera through what they hand to the graphics layer and the grid.
// The recording graphics keeps batch vertices, indices and call names, so a light's Render can be
// compared number by number without a real device. For the grid, a change of range has to travel
// from the light to its bounding box and on to the cells it covers. The camera cases tie position,
// zoom factor, clip rectangle and matrices together: the clip rectangle is the view size times the
// factor, centred on the position.
TEST_CASE("a point light draws a centre and 32 rim vertices as a fan from any first index") {
  struct cCase {
    int mlFirst;
    float mfRadius;
  };
  // First index 10 stands for a batch already holding vertices. With -1 the rim triangle for k = 0
  // would need index 0 and is left out, so the fan has 32 triangles instead of 33.
  const cCase vCases[] = {{10, 50}, {0, 0}, {-1, 8}};
  for (const cCase& c : vCases) {
    CAPTURE(c.mlFirst);
    kestest::cRecordingGraphics gfx;
    cLight2DPoint light("lamp");
    light.SetPosition(cVector3f(100, 200, 5));
    light.SetFarAttenuation(c.mfRadius);
    light.SetDiffuseColor(cColor(1, 0.5f, 0.25f, 1));
    light.SetIntensity(0.5f);

    // Render returns the first index free for the next light: 10 gives 43.
    CHECK(light.Render(&gfx, c.mlFirst) == c.mlFirst + 33);
    REQUIRE(gfx.mvBatchVertices.size() == 33);
    // The depth is a fixed 100 and not the light's own z of 5, and the loop below expects it of
    // all vertices.
    CHECK(gfx.mvBatchVertices[0].pos == cVector3f(100, 200, 100));
    // The intensity of 0.5 scales all four channels, alpha included.
    CHECK(gfx.mvBatchVertices[0].col == cColor(0.5f, 0.25f, 0.125f, 0.5f));
    CHECK(gfx.mvBatchVertices[1].pos.x == doctest::Approx(100 + c.mfRadius));
    CHECK(gfx.mvBatchVertices[9].pos.y == doctest::Approx(200 + c.mfRadius));  // a quarter turn on
    // The rim is black with no alpha, so the light fades out towards its range.
    CHECK(gfx.mvBatchVertices[32].col == cColor(0, 0, 0, 0));
    for (const cVertex& vtx : gfx.mvBatchVertices) CHECK(vtx.pos.z == 100);

    // Each rim vertex k adds (F, F + k + 1, F + k) once F + k + 1 is above 0, then the
    // closing triangle.
    std::vector<int> vExpected;
    for (int k = 0; k < 32; ++k) {
      if (c.mlFirst + k + 1 > 0) vExpected.insert(vExpected.end(), {c.mlFirst, c.mlFirst + k + 1, c.mlFirst + k});
    }
    // For k = 0 the loop yields (F, F + 1, F), a triangle without area. The gap between the last
    // rim vertex and the first is closed here.
    vExpected.insert(vExpected.end(), {c.mlFirst, c.mlFirst + 1, c.mlFirst + 32});
    CHECK(gfx.mvBatchIndices == vExpected);
  }
}

TEST_CASE("a light's box follows its range and moves it in its grid map") {
  cGridMap2D grid(cVector2l(1000, 1000), cVector2l(200, 200), cVector2l(5, 5));
  cLight2DPoint light("lamp");
  light.SetPosition(cVector3f(500, 500, 0));
  light.SetFarAttenuation(10);
  REQUIRE(grid.AddEntity(&light));
  CHECK(light.GetEntityType() == "iLight2D");
  // Cells are 200 wide. The box from 490 to 510 lies within the cell from 400 to 600.
  CHECK(light.GetGrid2DObject()->GetCellCount() == cVector2l(1, 1));

  // A near attenuation above the range raises the range.
  light.SetNearAttenuation(150);
  CHECK(light.GetFarAttenuation() == 150);
  CHECK(light.GetBoundingBox().w == 300);
  // With a range of 150 the box runs from 350 to 650 and touches cells 1, 2 and 3 on each axis.
  CHECK(light.GetGrid2DObject()->GetFirstCell() == cVector2l(1, 1));
  CHECK(light.GetGrid2DObject()->GetCellCount() == cVector2l(3, 3));
  // A near value below the range does not pull the range back down.
  light.SetNearAttenuation(20);
  CHECK(light.GetFarAttenuation() == 150);

  // A running fade changes the range, and the box, in every update.
  light.FadeTo(cColor(0, 0, 0, 0), 50, 1);
  // Half of a one-second fade from 150 to 50 gives 100, and the box is twice the range. The second
  // half ends at 50, whose box from 450 to 550 is back inside one cell.
  light.UpdateLogic(0.5f);
  CHECK(light.GetFarAttenuation() == doctest::Approx(100));
  CHECK(light.GetBoundingBox().w == doctest::Approx(200));
  light.UpdateLogic(0.5f);
  CHECK(light.GetBoundingBox().w == doctest::Approx(100));
  CHECK(light.GetGrid2DObject()->GetCellCount() == cVector2l(1, 1));
  CHECK(light.GetLightPosition() == cVector3f(500, 500, 0));
}

TEST_CASE("the camera's zoom factor and clip rectangle") {
  // The factor is 1 + z / 100, so z = -50 gives 0.5 and a view of 400 by 300. At -100 and below it
  // is held at 0.0001, which leaves 0.08 by 0.06 around the position.
  struct cCase {
    cVector3f mvPos;
    float mfFactor;
    cRect2f mClip;
  };
  const cCase vCases[] = {
      {cVector3f(400, 300, 0), 1, cRect2f(0, 0, 800, 600)},
      {cVector3f(400, 300, -50), 0.5f, cRect2f(200, 150, 400, 300)},
      {cVector3f(400, 300, 100), 2, cRect2f(-400, -300, 1600, 1200)},
      {cVector3f(10, 20, -100), 0.0001f, cRect2f(9.96f, 19.97f, 0.08f, 0.06f)},
      {cVector3f(10, 20, -250), 0.0001f, cRect2f(9.96f, 19.97f, 0.08f, 0.06f)},
  };
  cCamera2D camera(800, 600);
  CHECK(camera.GetType() == eCameraType_2D);
  for (const cCase& c : vCases) {
    CAPTURE(c.mvPos.z);
    camera.SetPosition(c.mvPos);
    CHECK(camera.GetZoomFactor() == doctest::Approx(c.mfFactor));
    cRect2f clip;
    camera.GetClipRect(clip);
    CHECK(clip.x == doctest::Approx(c.mClip.x));
    CHECK(clip.y == doctest::Approx(c.mClip.y));
    CHECK(clip.w == doctest::Approx(c.mClip.w));
    CHECK(clip.h == doctest::Approx(c.mClip.h));
    // The eye keeps a z of 100 however far the camera is zoomed.
    CHECK(camera.GetEyePosition() == cVector3f(c.mvPos.x, c.mvPos.y, 100));
  }
}

TEST_CASE("the camera maps its clip rectangle onto the virtual screen") {
  /// Keeps the vectors the camera multiplies the matrices with.
  class cMatrixGraphics : public kestest::cRecordingGraphics {
   public:
    // The base method runs too, as it writes the list of calls that the test compares. That list
    // shows vectors as "_", so their values are kept here.
    void ScaleMatrix(eMatrix aMtxType, const cVector3f& avScale) override {
      kestest::cRecordingGraphics::ScaleMatrix(aMtxType, avScale);
      mvScale = avScale;
    }
    void TranslateMatrix(eMatrix aMtxType, const cVector3f& avPos) override {
      kestest::cRecordingGraphics::TranslateMatrix(aMtxType, avPos);
      mvTranslate = avPos;
    }
    void SetOrthoProjection(const cVector2f& avSize, float afMin, float afMax) override {
      kestest::cRecordingGraphics::SetOrthoProjection(avSize, afMin, afMax);
      mvOrtho = avSize;
    }
    cVector3f mvScale, mvTranslate;
    cVector2f mvOrtho;
  };
  cMatrixGraphics gfx;
  gfx.mvVirtualSize = cVector2f(800, 600);
  cCamera2D camera(400, 300);
  camera.SetPosition(cVector3f(300, 250, 0));
  camera.SetModelViewMatrix(&gfx);
  camera.SetProjectionMatrix(&gfx);
  // Scaling comes before translating, so the translation is given in world units and not in screen
  // units.
  const std::vector<std::string> vExpected = {"SetIdentityMatrix(0)", "ScaleMatrix(0, _)", "TranslateMatrix(0, _)",
                                              "SetOrthoProjection(_, -1000, 1000)"};
  CHECK(gfx.mvCalls == vExpected);
  // The 400 by 300 view must fill 800 by 600, hence a scale of 2.
  CHECK(gfx.mvScale == cVector3f(2, 2, 1));
  // This is the negated corner of the clip rectangle: 300 - 200 and 250 - 150 are both 100.
  CHECK(gfx.mvTranslate == cVector3f(-100, -100, 0));
  CHECK(gfx.mvOrtho == cVector2f(800, 600));

  // A view of no size maps as a view of one unit, never dividing by zero.
  cCamera2D empty(0, 0);
  cRect2f clip;
  empty.GetClipRect(clip);
  CHECK(clip.w == 1);
}
