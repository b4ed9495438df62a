// Beams: the strip between the beam and its end, texture tiling, colours written only on
// change, the bounding volume following the end, and the beam file.
#include <doctest/doctest.h>

#include "ParticleRig.h"
#include "graphics/Beam.h"
#include "graphics/VertexBuffer.h"
#include "scene/Camera3D.h"

using namespace kes;
using namespace particlerig;

namespace {

// The cast is unchecked. It holds because the beams here are built on the rig's graphics, whose
// vertex buffers are counting buffers.
cCountingBuffer* Buffer(cBeam& aBeam) { return static_cast<cCountingBuffer*>(aBeam.GetVertexBuffer()); }

// Texture coordinates lie three floats to a vertex, so v is the second of each triple: vertex 2
// reads element 7.
float TexV(cBeam& aBeam, int alVertex) {
  return aBeam.GetVertexBuffer()->GetArray(eVertexFlag_Texture0)[alVertex * 3 + 1];
}

}  // namespace

TEST_CASE("A beam spans from itself to its end, tiling its texture") {
  cRig rig("beam_geometry");
  cCamera3D camera;
  camera.SetPosition(cVector3f(1, 0, 10));
  cBeam beam("ray", &rig.resources, &rig.graphics);
  CHECK(beam.GetEnd()->GetName() == "ray_end");
  CHECK(beam.GetEnd()->GetEntityType() == "BeamEnd");

  beam.SetPosition(cVector3f(1, 0, 0));
  beam.GetEnd()->SetPosition(cVector3f(1, 3, 0));
  beam.UpdateGraphics(&camera, 0, nullptr);
  // The end lies (0, 3, 0) from the beam, which gives the unit axis (0, 1, 0), a length of 3 and a
  // middle halfway between the two.
  CheckVec(beam.GetAxis(), cVector3f(0, 1, 0));
  CheckVec(beam.GetMidPosition(), cVector3f(1, 1.5f, 0));
  // Vertices are relative to the mid position: half the width of 1 to each side, and half the
  // length of 3 along y.
  CheckVec(Pos(beam.GetVertexBuffer(), 0), cVector3f(0.5f, -1.5f, 0));
  CheckVec(Pos(beam.GetVertexBuffer(), 2), cVector3f(-0.5f, 1.5f, 0));
  CHECK(TexV(beam, 2) == doctest::Approx(-3));  // three repeats of size.y 1
  CHECK(TexV(beam, 0) == 1);

  // The model matrix lies along the axis at the mid position, facing the camera.
  const cMatrixf* pModel = beam.GetModelMatrix(&camera);
  // The basis vectors are columns, so each is read down the rows. The camera sits 1.5 below the
  // middle, yet forward has no y part: it has to stay at right angles to the axis, so (0, -1.5,
  // 10) loses its share along y and becomes (0, 0, 1).
  CheckVec(cVector3f(pModel->m[0][1], pModel->m[1][1], pModel->m[2][1]), cVector3f(0, 1, 0));
  CheckVec(cVector3f(pModel->m[0][2], pModel->m[1][2], pModel->m[2][2]), cVector3f(0, 0, 1));
  CheckVec(pModel->GetTranslation(), cVector3f(1, 1.5f, 0));

  // Nothing moved: nothing is rebuilt. Moving the end rebuilds and moves the volume.
  const int lUploads = Buffer(beam)->Uploads(eVertexFlag_Position);
  beam.UpdateGraphics(&camera, 0, nullptr);
  CHECK(Buffer(beam)->Uploads(eVertexFlag_Position) == lUploads);
  beam.SetTileHeight(false);
  beam.GetEnd()->SetPosition(cVector3f(1, 5, 2));
  beam.UpdateGraphics(&camera, 0, nullptr);
  // The tiling switch and the moved end share one rebuild, so the count rises by one only.
  CHECK(Buffer(beam)->Uploads(eVertexFlag_Position) == lUploads + 1);
  CHECK(TexV(beam, 2) == 0);  // one repeat stretched over the beam
  // These corners are in world coordinates: the beam at (1, 0, 0) and its end at (1, 5, 2), with
  // one unit added on every side.
  CheckVec(beam.GetBoundingVolume()->GetLocalMin(), cVector3f(0, -1, -1));
  CheckVec(beam.GetBoundingVolume()->GetLocalMax(), cVector3f(2, 6, 3));
}

TEST_CASE("A beam whose end sits on its start has length 0 and warns about its matrix") {
  cRig rig("beam_zero");
  cCamera3D camera;
  cBeam beam("ray", &rig.resources, &rig.graphics);
  // Neither beam nor end was moved, so their difference is the zero vector. The axis has to stay
  // zero instead of being divided by a length of 0.
  beam.UpdateGraphics(&camera, 0, nullptr);
  CheckVec(beam.GetAxis(), cVector3f(0, 0, 0));
  // The half length is 0, but the half width of 0.5 remains.
  CheckVec(Pos(beam.GetVertexBuffer(), 2), cVector3f(-0.5f, 0, 0));
  // Called for its warning alone: a cross product with a zero axis gives no right vector.
  beam.GetModelMatrix(&camera);
  CHECK(rig.log.Has("Beam Right vector is not correct! Contact programmer!"));
}

TEST_CASE("Beam colours are written once per change; black beams are invisible") {
  cRig rig("beam_color");
  cBeam beam("ray", &rig.resources, &rig.graphics);
  // Counted from here because building the beam may already have uploaded colours.
  const int lBefore = Buffer(beam)->Uploads(eVertexFlag_Color0);
  beam.SetColor(cColor(0.5f, 0.5f, 0.5f, 0.5f));
  beam.SetColor(cColor(0.5f, 0.5f, 0.5f, 0.5f));
  CHECK(Buffer(beam)->Uploads(eVertexFlag_Color0) == lBefore + 1);
  beam.SetMultiplyAlphaWithColor(true);  // no effect until the next change
  CHECK(beam.GetVertexBuffer()->GetColor(eVertexFlag_Color0, 1) == cColor(0.5f, 0.5f, 0.5f, 0.5f));
  beam.GetEnd()->SetColor(cColor(1, 0, 0, 0.5f));
  // The end's change is the first after the switch, so its red is multiplied: 1 * 0.5 = 0.5. Alpha
  // itself is kept.
  CHECK(beam.GetVertexBuffer()->GetColor(eVertexFlag_Color0, 2) == cColor(0.5f, 0, 0, 0.5f));
  // The start's vertices are not rewritten with the end's. Had they been, this would read 0.25.
  CHECK(beam.GetVertexBuffer()->GetColor(eVertexFlag_Color0, 0) == cColor(0.5f, 0.5f, 0.5f, 0.5f));

  CHECK(beam.IsVisible());
  beam.SetColor(cColor(0, 0, 0, 1));
  // The end is still red here, so the beam's own colour alone decides, and its alpha of 1 doesn't
  // count.
  CHECK_FALSE(beam.IsVisible());
}

TEST_CASE("Beam files") {
  cRig rig("beam_file");
  // No laser.mat is written, so the load fails at the material.
  rig.Write("laser.beam",
            "<Beam><MAIN Material='laser.mat' Size='0.25 2' TileHeight='false' "
            "MultiplyAlphaWithColor='true' StartColor='1 0 0 0.5' EndColor='0 1 0 1'/></Beam>");
  rig.Write("nomain.beam", "<Beam><Other/></Beam>");
  rig.Index();
  cBeam beam("ray", &rig.resources, &rig.graphics);

  SUBCASE("a missing material keeps what the file set and reports false") {
    CHECK_FALSE(beam.LoadXMLProperties("laser"));
    CHECK(rig.log.Has("Couldn't load material 'laser.mat' in Beam file 'laser.beam'"));
    CHECK(beam.GetSize() == cVector2f(0.25f, 2));
    CHECK_FALSE(beam.GetTileHeight());
    CHECK(beam.GetColor() == cColor(1, 0, 0, 0.5f));
    // The multiply switch has to be in force when the start colour is written: 1 * 0.5 = 0.5,
    // where the plain colour would leave 1.
    CHECK(beam.GetVertexBuffer()->GetColor(eVertexFlag_Color0, 0) == cColor(0.5f, 0, 0, 0.5f));
    CHECK(beam.GetEnd()->GetColor() == cColor(0, 1, 0, 1));
  }

  SUBCASE("a file without MAIN or no file at all leaves the beam as it was") {
    CHECK_FALSE(beam.LoadXMLProperties("nomain"));
    CHECK(rig.log.Has("Cannot find main element in nomain.beam"));
    // The name is kept even though the load failed.
    CHECK(beam.GetFileName() == "nomain");
    CHECK(beam.GetSize() == cVector2f(1, 1));
    CHECK_FALSE(beam.LoadXMLProperties("nothere"));
    CHECK(rig.log.Has("Couldn't find file 'nothere.beam'"));
  }
}
