// Billboards: bounding volumes of point and axis billboards, vertex colours written only on
// change, the billboard file, the camera-facing matrix, and halo alpha from the occlusion
// query counts of the frame before.
#include <doctest/doctest.h>

#include <memory>

#include "ParticleRig.h"
#include "graphics/Billboard.h"
#include "graphics/RenderList.h"
#include "graphics/VertexBuffer.h"
#include "math/Math.h"
#include "scene/Camera3D.h"

using namespace kes;
using namespace particlerig;

namespace {

// Unchecked, like the beam's: valid for billboards built on the rig's graphics.
cCountingBuffer* Buffer(cBillboard& aBillboard) { return static_cast<cCountingBuffer*>(aBillboard.GetVertexBuffer()); }

// Sets the sample counts that the billboard's next update will read. The billboard must already be
// a halo, since its two queries are made by SetIsHalo and are dereferenced here without a check.
void SetCounts(cBillboard& aBillboard, int alVisible, int alTotal) {
  static_cast<cScriptedQuery*>(aBillboard.GetVisibleQuery()->mpQuery)->mlSamples = alVisible;
  static_cast<cScriptedQuery*>(aBillboard.GetTotalQuery()->mpQuery)->mlSamples = alTotal;
}

}  // namespace

TEST_CASE("Billboard quad and bounding volumes") {
  cRig rig("bb_volume");
  cBillboard billboard("b", cVector2f(2, 1), &rig.resources, &rig.graphics);
  // Corners sit at half the size: vertex 0 is right and bottom, vertex 2 left and top.
  CheckVec(Pos(billboard.GetVertexBuffer(), 0), cVector3f(1, -0.5f, 0));
  CheckVec(Pos(billboard.GetVertexBuffer(), 2), cVector3f(-1, 0.5f, 0));
  // The quad is flat, but its volume is 2 deep, which leaves room for it to turn towards the
  // camera.
  CheckVec(billboard.GetBoundingVolume()->GetSize(), cVector3f(2, 1, 2));

  billboard.SetType(eBillboardType_Axis);
  CheckVec(billboard.GetBoundingVolume()->GetSize(), cVector3f(2, 1, 2));  // axis (0, 1, 0): unchanged
  billboard.SetAxis(cVector3f(2, 0, 0));
  // The axis was given with length 2 and is stored normalised.
  CheckVec(billboard.GetAxis(), cVector3f(1, 0, 0));
  // With a tilted axis the volume becomes a cube whose side is the larger of width and height
  // times the square root of 2, here about 2.83.
  const float fSide = 2 * 1.4142135f;
  CheckVec(billboard.GetBoundingVolume()->GetSize(), cVector3f(fSide, fSide, fSide));

  billboard.SetSize(cVector2f(1, 3));
  CheckVec(Pos(billboard.GetVertexBuffer(), 3), cVector3f(0.5f, 1.5f, 0));
  // Now the height is the larger one, so the side is 3 * 1.414, about 4.24. SetSize has to refresh
  // the volume as well as the vertices.
  CheckVec(billboard.GetBoundingVolume()->GetSize(), cVector3f(3 * 1.4142135f, 3 * 1.4142135f, 3 * 1.4142135f));
}

TEST_CASE("Billboard colours: written only on change, times the halo alpha; black is invisible") {
  cRig rig("bb_color");
  cBillboard billboard("b", cVector2f(1, 1), &rig.resources, &rig.graphics);
  const int lBefore = Buffer(billboard)->Uploads(eVertexFlag_Color0);
  billboard.SetColor(cColor(1, 1, 1, 1));
  // A new billboard is already white, so setting white writes nothing.
  CHECK(Buffer(billboard)->Uploads(eVertexFlag_Color0) == lBefore);
  billboard.SetColor(cColor(0.5f, 1, 0, 1));
  billboard.SetHaloAlpha(0.5f);
  // One upload for the colour and one for the halo alpha.
  CHECK(Buffer(billboard)->Uploads(eVertexFlag_Color0) == lBefore + 2);
  // The halo alpha of 0.5 scales all four channels, alpha included: (0.5, 1, 0, 1) becomes (0.25,
  // 0.5, 0, 0.5).
  CHECK(billboard.GetVertexBuffer()->GetColor(eVertexFlag_Color0, 2) == cColor(0.25f, 0.5f, 0, 0.5f));

  CHECK(billboard.IsVisible());
  billboard.SetColor(cColor(0, 0, 0, 1));
  CHECK_FALSE(billboard.IsVisible());
  // One channel above 0 is enough to be visible, even with an alpha of 0.
  billboard.SetColor(cColor(0, 0, 0.1f, 0));
  CHECK(billboard.IsVisible());
  // The visible flag wins over a colour that would show.
  billboard.SetVisible(false);
  CHECK_FALSE(billboard.IsVisible());
}

TEST_CASE("Billboard files") {
  cRig rig("bb_file");
  rig.Write("glow.bnt",
            "<Billboard><MAIN Type='Axis' Material='glow.mat' IsHalo='true' "
            "HaloSourceSize='2 4 6'/></Billboard>");
  rig.Write("offset.bnt", "<Billboard><MAIN Type='point' UseOffset='TRUE'/></Billboard>");
  rig.Write("beam.bnt", "<Billboard><MAIN Type='beam'/></Billboard>");
  // Element names are case-sensitive: Main is not taken for MAIN.
  rig.Write("nomain.bnt", "<Billboard><Main Type='axis'/></Billboard>");
  // The elements are never closed, so the file is found but can't be parsed.
  rig.Write("broken.bnt", "<Billboard><MAIN>");
  rig.Index();
  cBillboard billboard("b", cVector2f(1, 1), &rig.resources, &rig.graphics);

  SUBCASE("type, halo and source size are read; an absent UseOffset clears the offset") {
    // Set beforehand so that the clearing shows as a change from 0.5 to 0.
    billboard.SetForwardOffset(0.5f);
    billboard.LoadXMLProperties("glow");
    CHECK(billboard.GetType() == eBillboardType_Axis);
    CHECK(billboard.IsHalo());
    CHECK(billboard.GetHaloAlpha() == 0);  // a new halo starts unlit
    CHECK(billboard.GetForwardOffset() == 0);
    CHECK(billboard.GetHaloSourceSize() == cVector3f(2, 4, 6));
    // A material that can't be loaded doesn't undo the rest: the type and halo values checked
    // above still hold.
    CHECK(rig.log.Has("Couldn't load material 'glow.mat' in billboard file 'glow.bnt'"));
    CHECK(billboard.GetMaterial() == nullptr);
    // Every corner of the source box sits at half the size, on its own side.
    iVertexBuffer* pBox = billboard.GetHaloSourceBuffer();
    for (int i = 0; i < pBox->GetVertexNum(); ++i) {
      const cVector3f v = Pos(pBox, i);
      CHECK(std::fabs(v.x) == 1);
      CHECK(std::fabs(v.y) == 2);
      CHECK(std::fabs(v.z) == 3);
    }
  }

  SUBCASE("UseOffset keeps the offset; an unknown type is point after a warning") {
    billboard.SetForwardOffset(0.5f);
    // The name may carry its extension; the other loads leave it out.
    billboard.LoadXMLProperties("offset.bnt");
    // The value is written TRUE in the file, so its case doesn't matter.
    CHECK(billboard.GetForwardOffset() == 0.5f);
    // Moved off the default first, or the fall back to point could not be told from no change at
    // all.
    billboard.SetType(eBillboardType_Axis);
    billboard.LoadXMLProperties("beam");
    CHECK(billboard.GetType() == eBillboardType_Point);
    CHECK(rig.log.Has("Invalid billboard type 'beam'"));
    CHECK(cBillboard::ToType(nullptr) == eBillboardType_Point);
  }

  SUBCASE("missing, unreadable and MAIN-less files change nothing") {
    // A marker: none of these files sets UseOffset, so a load that got as far as applying
    // attributes would clear it to 0.
    billboard.SetForwardOffset(0.5f);
    billboard.LoadXMLProperties("nothere");
    billboard.LoadXMLProperties("broken");
    billboard.LoadXMLProperties("nomain");
    CHECK(rig.log.Has("Couldn't find file 'nothere.bnt'"));
    CHECK(rig.log.Has("Couldn't load file 'broken.bnt'"));
    CHECK(rig.log.Has("Cannot find main element in nomain.bnt"));
    CHECK(billboard.GetForwardOffset() == 0.5f);
    // The Main element of nomain.bnt asks for axis, so point shows that it was not read.
    CHECK(billboard.GetType() == eBillboardType_Point);
  }
}

TEST_CASE("Billboard matrices face the camera") {
  cRig rig("bb_matrix");
  cCamera3D camera;
  camera.SetPosition(cVector3f(0, 0, 5));
  cBillboard billboard("b", cVector2f(1, 1), &rig.resources, &rig.graphics);
  // A turn of one radian, which a point billboard has to ignore in its facing.
  cMatrixf mtx = cMath::MatrixRotateY(1.0f);
  mtx.SetTranslation(cVector3f(0, 1, 0));
  billboard.SetMatrix(mtx);

  // Point: the quad's normal (forward) points at the camera whatever the entity's rotation.
  const cMatrixf* pModel = billboard.GetModelMatrix(&camera);
  cVector3f vForward(pModel->m[0][2], pModel->m[1][2], pModel->m[2][2]);
  vForward.Normalise();
  // The quad stands at (0, 1, 0), so the direction to the camera is (0, -1, 5) before normalising.
  cVector3f vToCam = cVector3f(0, 0, 5) - cVector3f(0, 1, 0);
  vToCam.Normalise();
  CheckVec(vForward, vToCam);
  CheckVec(pModel->GetTranslation(), cVector3f(0, 1, 0));

  // Axis: up stays the turned axis; the forward offset moves the quad towards the camera.
  billboard.SetType(eBillboardType_Axis);
  billboard.SetAxis(cVector3f(0, 1, 0));
  billboard.SetForwardOffset(2);
  pModel = billboard.GetModelMatrix(&camera);
  // The entity's turn is about y, so it leaves this axis as it is.
  CheckVec(cVector3f(pModel->m[0][1], pModel->m[1][1], pModel->m[2][1]), cVector3f(0, 1, 0));
  // The offset runs along the line to the camera, not along the quad's own forward. The unit
  // direction is about (0, -0.196, 0.981), so an offset of 2 puts the quad near (0, 0.61, 1.96);
  // along forward, y would have stayed 1.
  CheckVec(pModel->GetTranslation(), cVector3f(0, 1, 0) + vToCam * 2);

  billboard.SetAxis(cVector3f(0, 0, 0));
  // Called for the warning: a zero axis gives no right vector.
  billboard.GetModelMatrix(&camera);
  CHECK(rig.log.Has("Billboard Right vector is not correct! Contact programmer!"));
  // Without a camera there is nothing to move towards, so the offset of 2, still set, is not
  // applied.
  CHECK(billboard.GetModelMatrix(nullptr)->GetTranslation() == cVector3f(0, 1, 0));
}

TEST_CASE("Halo alpha comes from the queries of the frame before") {
  cRig rig("bb_halo");
  cCamera3D camera;
  cRenderList list;
  cBillboard billboard("halo", cVector2f(1, 1), &rig.resources, &rig.graphics);
  billboard.SetIsHalo(true);
  billboard.SetIsHalo(true);  // no second pair of queries
  CHECK(rig.gfx.mlQueriesMade == 2);

  // Frame 1: no queries issued before, so unlit; two queries are queued.
  list.Clear();
  // Results that would give 0.5 are ready, but must not be used yet.
  SetCounts(billboard, 50, 100);
  // An update first turns the earlier queries' results into the alpha, then queues both queries
  // again for the next frame.
  billboard.UpdateGraphics(&camera, 0, &list);
  CHECK(billboard.GetHaloAlpha() == 0);
  REQUIRE(list.GetQueries().size() == 2);
  CHECK(list.GetQueries().count(billboard.GetVisibleQuery()) == 1);
  CHECK(list.GetQueries().count(billboard.GetTotalQuery()) == 1);
  // Both queries draw the same source. With the depth test only the unhidden samples count,
  // without it all of them do, so visible over total is the share of the source in sight.
  CHECK(billboard.GetVisibleQuery()->mbDepthTest);
  CHECK_FALSE(billboard.GetTotalQuery()->mbDepthTest);
  CHECK(billboard.GetVisibleQuery()->mpVtxBuffer == billboard.GetHaloSourceBuffer());

  struct {
    int lVisible, lTotal;
    float fAlpha;
  } frames[] = {{50, 100, 0.5f}, {100, 100, 1}, {0, 100, 0}, {30, 0, 0}};
  // The alpha is visible over total, so 50 of 100 gives 0.5. A total of 0, as in the last row, has
  // to give 0 and not a division by zero.
  for (const auto& f : frames) {
    // Exactly one Clear goes with each update: it marks the start of a frame, which is how the
    // halo's queries count as the frame before's.
    list.Clear();
    SetCounts(billboard, f.lVisible, f.lTotal);
    billboard.UpdateGraphics(&camera, 0, &list);
    CAPTURE(f.lVisible);
    CHECK(billboard.GetHaloAlpha() == doctest::Approx(f.fAlpha));
  }

  // A frame in which the halo was not drawn: the next one starts unlit.
  list.Clear();
  // The second Clear passes a frame with no update between. The counts of 100 and 100 set next
  // would give 1 if the stale queries were still believed.
  list.Clear();
  SetCounts(billboard, 100, 100);
  billboard.UpdateGraphics(&camera, 0, &list);
  CHECK(billboard.GetHaloAlpha() == 0);

  billboard.SetIsHalo(false);
  // Both queries are given back when the halo is switched off, not only when the billboard is
  // destroyed.
  CHECK(rig.gfx.mlQueriesDestroyed == 2);
}

TEST_CASE("A halo measuring its parent needs a parent with geometry") {
  cRig rig("bb_parent");
  cCamera3D camera;
  cRenderList list;
  cBillboard billboard("halo", cVector2f(1, 1), &rig.resources, &rig.graphics);
  billboard.SetIsHalo(true);
  billboard.SetHaloSourceIsParent(true);

  list.Clear();
  billboard.UpdateGraphics(&camera, 0, &list);
  CHECK(rig.log.Has("Billboard halo has no parent!"));
  // With nothing to measure, no query may be queued.
  CHECK(list.GetQueries().empty());

  cBillboard parent("lamp", cVector2f(1, 1), &rig.resources, &rig.graphics);
  parent.AddChild(&billboard);
  list.Clear();
  billboard.UpdateGraphics(&camera, 0, &list);
  REQUIRE(list.GetQueries().size() == 2);
  // The parent's own geometry is measured in place of the source box.
  CHECK(billboard.GetTotalQuery()->mpVtxBuffer == parent.GetVertexBuffer());
  // The parent is declared last and so destroyed first; the link is cut while both still exist.
  parent.RemoveChild(&billboard);
}

TEST_CASE("Billboard save records round-trip the look; a loaded halo starts unlit") {
  cRig rig("bb_save");
  cBillboard billboard("b", cVector2f(2, 3), &rig.resources, &rig.graphics);
  billboard.SetType(eBillboardType_Axis);
  billboard.SetColor(cColor(1, 0.5f, 0, 1));
  billboard.SetIsHalo(true);
  billboard.SetHaloSourceSize(cVector3f(1, 2, 3));
  // The caller owns the new record, which is filled by the separate call below.
  std::unique_ptr<iSaveData> pData(billboard.CreateSaveData());
  billboard.SaveToSaveData(pData.get());

  // Built with another size and left at the default type and colour, so the values checked below
  // can only come from the record.
  cBillboard loaded("b", cVector2f(1, 1), &rig.resources, &rig.graphics);
  loaded.LoadFromSaveData(pData.get());
  CHECK(loaded.GetType() == eBillboardType_Axis);
  CHECK(loaded.GetSize() == cVector2f(2, 3));
  CHECK(loaded.GetColor() == cColor(1, 0.5f, 0, 1));
  CHECK(loaded.IsHalo());
  CHECK(loaded.GetHaloAlpha() == 0);
  CHECK(loaded.GetHaloSourceSize() == cVector3f(1, 2, 3));
}
