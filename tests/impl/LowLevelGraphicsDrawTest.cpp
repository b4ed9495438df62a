// The graphics back end's vertex batch, immediate drawing and debug shapes, drawn on a real
// OpenGL context and read back as pixels (or, for line counts, through feedback mode).
#include <SDL.h>
#include <doctest/doctest.h>
#include <epoxy/gl.h>

#include <functional>
#include <string>
#include <vector>

#include "../graphics/GraphicsRig.h"
#include "graphics/Texture.h"
#include "impl/LowLevelGraphicsSDL.h"

using namespace kes;
using kestest::cGfxRig;
using kestest::cLogCapture;
using kestest::Near;
using kestest::tRGBA;
using namespace kestest::rgba;

namespace {

// Draws small shapes through the SDL/OpenGL back end and judges them by pixels read back,
// client-array state, primitive counts or log text. Batch tests follow one order: vertices go in,
// then indices that count from the start of the batch, then a flush whose flags name the
// attributes to use and whose second argument says whether the batch is emptied. Shared helpers
// build squares and a red and green texture, so that colour tells which vertex, texel or texture
// unit reached the screen. doctest runs a case again from its top for each subcase, so a subcase
// starts with a new rig.
const tVtxBatchFlag kPosCol = eVtxBatchFlag_Position | eVtxBatchFlag_Color0;

// For names that yield one integer; a state with more values, such as GL_VIEWPORT, would be
// written past the single variable. A name OpenGL rejects leaves the 0 in place.
GLint GetInt(GLenum aName) {
  GLint l = 0;
  glGetIntegerv(aName, &l);
  return l;
}

// Depth and the third texture coordinate stay 0. Tests that need a normal or a texture depth set
// norm or tex.z on the vertex afterwards.
cVertex Vtx(float x, float y, const cColor& aCol, float u = 0, float v = 0) {
  return cVertex(cVector3f(x, y, 0), cVector3f(u, v, 0), aCol);
}

// Four corners of an axis-aligned square, for the batch or for DrawQuad.
tVertexVec Square(float x, float y, float s, const cColor& aCol) {
  // The corners run around the edge; a crossing order would make a bow-tie instead of a square.
  // Texture coordinates go from 0 to 1 whatever the size s, so a square of size 1 also serves as a
  // template for its coordinates.
  return {Vtx(x, y, aCol, 0, 0), Vtx(x + s, y, aCol, 1, 0), Vtx(x + s, y + s, aCol, 1, 1), Vtx(x, y + s, aCol, 0, 1)};
}

// Adds a square's vertices and indices to the batch, indices counted from alFirst.
void BatchSquare(cLowLevelGraphicsSDL* apGfx, int alFirst, float x, float y, float s, const cColor& aCol) {
  for (const cVertex& vtx : Square(x, y, s, aCol)) apGfx->AddVertexToBatch(vtx);
  // alFirst has to equal the number of vertices already in the batch. For a second square it is 4,
  // giving indices 4 to 7; with 0 the first square would be drawn twice and the second not at all.
  for (int i = 0; i < 4; ++i) apGfx->AddIndexToBatch(alFirst + i);
}

// A two-texel texture: red on the left, green on the right.
iTexture* RedGreenTexture(cLowLevelGraphicsSDL* apGfx, eTextureTarget aTarget = eTextureTarget_2D) {
  // The caller deletes the texture. The first argument asks for no mipmaps.
  iTexture* pTex = apGfx->CreateTexture(false, eTextureType_Normal, aTarget);
  unsigned char vTexels[] = {255, 0, 0, 255, 0, 255, 0, 255};
  // The same eight bytes serve both shapes: two RGBA texels side by side, or two slices of one
  // texel each for a 3D target, where the third coordinate then picks the colour.
  REQUIRE(pTex->CreateFromArray(vTexels, 4, aTarget == eTextureTarget_3D ? cVector3l(1, 1, 2) : cVector3l(2, 1, 1)));
  // Nearest texels, so each half is one clean colour.
  const GLenum lTarget = TextureTargetToGL(aTarget);
  // Binds straight through OpenGL on whichever unit is active, and the bind to 0 below leaves that
  // target empty. The tests therefore make their textures before they bind one with SetTexture.
  glBindTexture(lTarget, static_cast<GLuint>(pTex->GetCurrentLowlevelHandle()));
  glTexParameteri(lTarget, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(lTarget, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glBindTexture(lTarget, 0);
  return pTex;
}

// Runs the drawing and answers how many primitives (line segments, triangles) OpenGL made.
int Primitives(const std::function<void()>& aDraw) {
  GLuint lQuery = 0;
  glGenQueries(1, &lQuery);
  // Queries of one target cannot nest, so aDraw must not start its own on GL_PRIMITIVES_GENERATED.
  // Primitives are counted before clipping, so shapes partly outside the view count in full.
  glBeginQuery(GL_PRIMITIVES_GENERATED, lQuery);
  aDraw();
  glEndQuery(GL_PRIMITIVES_GENERATED);
  GLuint lCount = 0;
  // Asking for GL_QUERY_RESULT waits until OpenGL has finished counting, so the number is final.
  glGetQueryObjectuiv(lQuery, GL_QUERY_RESULT, &lCount);
  glDeleteQueries(1, &lQuery);
  return static_cast<int>(lCount);
}

}  // namespace

TEST_CASE("The vertex batch draws everything added in one flush") {
  cGfxRig rig;
  rig.Setup2D();

  BatchSquare(rig.mpGfx, 0, 0, 0, 20, cColor(1, 0, 0, 1));
  // The first square took vertices 0 to 3, so this one counts from 4. The two cover x 0 to 20 and
  // x 40 to 60; the black pixel at x 30 shows that their corners were not joined into one shape.
  BatchSquare(rig.mpGfx, 4, 40, 0, 20, cColor(0, 1, 0, 1));
  rig->FlushQuadBatch(kPosCol, true);
  CHECK(Near(rig.Pixel(10, 10), kRed));
  CHECK(Near(rig.Pixel(50, 10), kGreen));
  CHECK(Near(rig.Pixel(30, 10), kBlack));

  SUBCASE("after a clearing flush the batch is empty") {
    // Wipes the pixels but not the batch, so red could come back at (10, 10) only from vertices
    // that outlived the clearing flush.
    rig->ClearScreen();
    rig->FlushQuadBatch(kPosCol, true);
    CHECK(Near(rig.Pixel(10, 10), kBlack));
  }
  SUBCASE("a flush without clearing keeps the batch for another pass") {
    rig->ClearScreen();
    BatchSquare(rig.mpGfx, 0, 100, 100, 20, cColor(0, 0, 1, 1));
    rig->FlushQuadBatch(kPosCol, false);
    // Removes what the first flush drew. Nothing is added after this, so the blue square can come
    // only from vertices and indices kept by the flush with false.
    rig->ClearScreen();
    rig->FlushQuadBatch(kPosCol, true);
    CHECK(Near(rig.Pixel(110, 110), kBlue));
  }
  SUBCASE("ClearBatch empties it") {
    BatchSquare(rig.mpGfx, 0, 100, 100, 20, cColor(0, 0, 1, 1));
    rig->ClearBatch();
    rig->FlushQuadBatch(kPosCol, true);
    CHECK(Near(rig.Pixel(110, 110), kBlack));
  }
  SUBCASE("triangles") {
    const cColor col(1, 1, 1, 1);
    rig->AddVertexToBatch(Vtx(200, 200, col));
    rig->AddVertexToBatch(Vtx(300, 200, col));
    rig->AddVertexToBatch(Vtx(200, 300, col));
    // The long side runs along x + y = 500. The point (210, 210) sums to 420 and lies inside;
    // (290, 290) sums to 580 and lies outside, though a quad over the same area would cover it.
    for (int i = 0; i < 3; ++i) rig->AddIndexToBatch(i);
    rig->FlushTriBatch(kPosCol, true);
    CHECK(Near(rig.Pixel(210, 210), kWhite));
    CHECK(Near(rig.Pixel(290, 290), kBlack));
  }
}

TEST_CASE("Batch vertices: the offset, the 2D corner and the raw forms") {
  cGfxRig rig;
  rig.Setup2D();

  SUBCASE("a vertex with an offset is moved by it") {
    // The square from 0 to 20 moves by (100, 50) and covers x 100 to 120, y 50 to 70, with (110,
    // 60) at its centre.
    for (const cVertex& vtx : Square(0, 0, 20, cColor(1, 0, 0, 1))) rig->AddVertexToBatch(vtx, cVector3f(100, 50, 0));
    for (int i = 0; i < 4; ++i) rig->AddIndexToBatch(i);
    rig->FlushQuadBatch(kPosCol, true);
    CHECK(Near(rig.Pixel(110, 60), kRed));
    CHECK(Near(rig.Pixel(10, 10), kBlack));
  }
  SUBCASE("a vertex with a matrix adds nothing") {
    // If these four vertices were stored, indices 0 to 3 of the next square would draw them at the
    // corner of the screen, and (110, 110) would stay black.
    for (const cVertex& vtx : Square(0, 0, 20, cColor(1, 0, 0, 1))) rig->AddVertexToBatch(vtx, cMatrixf::Identity);
    BatchSquare(rig.mpGfx, 0, 100, 100, 20, cColor(0, 1, 0, 1));
    rig->FlushQuadBatch(kPosCol, true);
    CHECK(Near(rig.Pixel(110, 110), kGreen));
  }
  SUBCASE("2D corners: position plus width and height, the colour given, the vertex's texture coordinate") {
    iTexture* pTex = RedGreenTexture(rig.mpGfx);
    rig->SetTexture(0, pTex);
    // The template's own black colour and its positions must not matter. Were its colour used in
    // place of the white argument, the texture would come out black.
    const tVertexVec vSquare = Square(0, 0, 1, cColor(0, 0, 0, 1));
    // Width and height for each corner, added to (100, 100): the quad spans x 100 to 140 and y 100
    // to 120, and the texture changes from red to green at x 120.
    const float vOffsets[4][2] = {{0, 0}, {40, 0}, {40, 20}, {0, 20}};
    for (int i = 0; i < 4; ++i) {
      rig->AddVertexToBatch_Size2D(vSquare[i], cVector3f(100, 100, 0), cColor(1, 1, 1, 1), vOffsets[i][0],
                                   vOffsets[i][1]);
      rig->AddIndexToBatch(i);
    }
    rig->FlushQuadBatch(kPosCol | eVtxBatchFlag_Texture0, true);
    rig->SetTexture(0, nullptr);
    CHECK(Near(rig.Pixel(105, 110), kRed));
    CHECK(Near(rig.Pixel(135, 110), kGreen));
    CHECK(Near(rig.Pixel(145, 110), kBlack));
    delete pTex;
  }
  SUBCASE("whole 2D quads draw as their corners added one by one, also beside other adds and normals") {
    iTexture* pTex = RedGreenTexture(rig.mpGfx);
    rig->SetTexture(0, pTex);
    const tVertexVec vSquare = Square(0, 0, 1, cColor(0, 0, 0, 1));
    auto Corners = [](float x, float y) {
      return std::vector<cVector3f>{cVector3f(x, y, 0), cVector3f(x + 40, y, 0), cVector3f(x + 40, y + 20, 0),
                                    cVector3f(x, y + 20, 0)};
    };
    // Quads alone, then beside another form of add, a quad with a texture depth, normals.
    for (int lWiden = 0; lWiden < 4; ++lWiden) {
      CAPTURE(lWiden);
      rig->ClearScreen();
      // The vector made by Corners is destroyed at the end of the statement, so its pointer is
      // good just for the call. The last argument is the number of vertices batched before the
      // quad: 0 here, then 4, then 8. No indices are added by hand for these quads.
      rig->AddQuadToBatch_Size2D(vSquare.data(), Corners(100, 100).data(), cColor(1, 1, 1, 1), 0);
      rig->AddQuadToBatch_Size2D(vSquare.data(), Corners(100, 200).data(), cColor(1, 0, 0, 1), 4);
      tVtxBatchFlag flags = kPosCol | eVtxBatchFlag_Texture0;
      if (lWiden == 1) {
        for (const cVertex& vtx : Square(300, 100, 20, cColor(1, 1, 1, 1))) rig->AddVertexToBatch(vtx);
        // The two quads above hold vertices 0 to 7, so this square's are 8 to 11.
        for (int i = 8; i < 12; ++i) rig->AddIndexToBatch(i);
      } else if (lWiden == 2) {
        tVertexVec vDeep = vSquare;
        // A 2D texture ignores the third coordinate, so the colours must not change; it merely
        // makes this quad differ from the two flat ones batched before it.
        for (cVertex& vtx : vDeep) vtx.tex.z = 0.5f;
        rig->AddQuadToBatch_Size2D(vDeep.data(), Corners(300, 100).data(), cColor(1, 1, 1, 1), 8);
      } else if (lWiden == 3) {
        // Asks for normals although none were given with the quads; the picture must stay as in
        // the other passes.
        flags |= eVtxBatchFlag_Normal;
      }
      rig->FlushQuadBatch(flags, true);
      CHECK(Near(rig.Pixel(105, 110), kRed));
      CHECK(Near(rig.Pixel(135, 110), kGreen));
      CHECK(Near(rig.Pixel(145, 110), kBlack));
      CHECK(Near(rig.Pixel(105, 210), kRed));
      CHECK(Near(rig.Pixel(135, 210), kBlack));  // the green texel tinted red
      CHECK(Near(rig.Pixel(120, 225), kBlack));
      if (lWiden == 1 || lWiden == 2) {
        CHECK(Near(rig.Pixel(305, 110), kRed));
        // The widths differ. In pass 1 the square is 20 wide, its colours change at x 310 and 315
        // is green; in pass 2 the quad is 40 wide, they change at x 320 and 315 is still red.
        CHECK(Near(rig.Pixel(315, 110), lWiden == 1 ? kGreen : kRed));
      }
    }
    rig->SetTexture(0, nullptr);
    delete pTex;
  }
  SUBCASE("raw vertices keep the normals an earlier batch left in their slots") {
    // A light shining along the view axis: a normal facing the viewer is lit, one facing
    // away is dark.
    const GLfloat vLightDir[4] = {0, 0, 1, 0};
    const GLfloat vWhite[4] = {1, 1, 1, 1};
    const GLfloat vNone[4] = {0, 0, 0, 1};
    // The fourth value 0 makes the light a direction instead of a place. OpenGL transforms it by
    // the model-view matrix current at this call, so it has to come after Setup2D.
    glLightfv(GL_LIGHT0, GL_POSITION, vLightDir);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, vWhite);
    glLightfv(GL_LIGHT0, GL_AMBIENT, vNone);
    // With ambient light zeroed in the light, the model and the material, a surface facing away is
    // fully black. OpenGL's default global ambient of 0.2 would otherwise leave it a dark grey.
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, vNone);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, vWhite);
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, vNone);

    // Writes four vertices with the given normal, empties the batch and fills the same slots
    // through the raw form, which takes no normal. The brightness under lighting then tells which
    // normal the flush found there.
    auto drawRaw = [&](float afNormalZ, float x) {
      for (cVertex vtx : Square(x, 0, 20, cColor(1, 1, 1, 1))) {
        vtx.norm = cVector3f(0, 0, afNormalZ);
        rig->AddVertexToBatch(vtx);
      }
      rig->ClearBatch();
      for (const cVertex& vtx : Square(x, 0, 20, cColor(1, 1, 1, 1))) {
        rig->AddVertexToBatch_Raw(vtx.pos, vtx.col, vtx.tex);
      }
      for (int i = 0; i < 4; ++i) rig->AddIndexToBatch(i);
      glEnable(GL_LIGHTING);
      glEnable(GL_LIGHT0);
      rig->FlushQuadBatch(kPosCol | eVtxBatchFlag_Normal, true);
      // Lighting is on just around the flush.
      glDisable(GL_LIGHTING);
    };
    drawRaw(1, 0);
    // The normal (0, 0, 1) points at the light and gives full white; (0, 0, -1) gives a negative
    // product, which OpenGL clamps to 0, so black. The second call reuses the slots of the first,
    // so the normal of the latest batch is the one that counts.
    drawRaw(-1, 40);
    CHECK(Near(rig.Pixel(10, 10), kWhite));
    CHECK(Near(rig.Pixel(50, 10), kBlack));
  }
}

TEST_CASE("Flushing sets the client arrays from the flags and leaves unit 2 client-active") {
  cGfxRig rig;
  rig.Setup2D();
  // OpenGL answers for the client-active unit where texture coordinates are concerned, so the unit
  // is selected first and stays selected afterwards.
  auto enabled = [](GLenum aArray, int alUnit) {
    glClientActiveTexture(GL_TEXTURE0 + alUnit);
    return glIsEnabled(aArray) == GL_TRUE;
  };

  BatchSquare(rig.mpGfx, 0, 0, 0, 10, cColor(1, 1, 1, 1));
  // Colour and unit 0 are left out of the flags, so the flush has to switch those arrays off as
  // well as the named ones on. The four indices make one triangle and a leftover that OpenGL
  // drops; the array state is what counts here.
  rig->FlushTriBatch(eVtxBatchFlag_Position | eVtxBatchFlag_Normal | eVtxBatchFlag_Texture1, true);
  // Has to be read before the first call of enabled, which changes the client-active unit itself.
  CHECK(GetInt(GL_CLIENT_ACTIVE_TEXTURE) == GL_TEXTURE2);
  CHECK(enabled(GL_VERTEX_ARRAY, 0));
  CHECK_FALSE(enabled(GL_COLOR_ARRAY, 0));
  CHECK(enabled(GL_NORMAL_ARRAY, 0));
  CHECK_FALSE(enabled(GL_TEXTURE_COORD_ARRAY, 0));
  CHECK(enabled(GL_TEXTURE_COORD_ARRAY, 1));
  CHECK_FALSE(enabled(GL_TEXTURE_COORD_ARRAY, 2));
  // Each attribute lies in an array of its own, tightly packed, so the driver sees one layout
  // on every flush.
  CHECK(GetInt(GL_VERTEX_ARRAY_STRIDE) == 0);
  CHECK(GetInt(GL_COLOR_ARRAY_STRIDE) == 0);
  CHECK(GetInt(GL_NORMAL_ARRAY_STRIDE) == 0);
  auto texCoordPointer = []() {
    void* pPointer = nullptr;
    glGetPointerv(GL_TEXTURE_COORD_ARRAY_POINTER, &pPointer);
    return pPointer;
  };

  SUBCASE("a unit's texture coordinates from its own array or from the vertices") {
    // The checks above left unit 2 client-active. Unit 0's pointer is the address of the batched
    // coordinates, against which unit 3 is compared.
    glClientActiveTexture(GL_TEXTURE0);
    void* pBatched = texCoordPointer();
    rig->SetBatchTextureUnitActive(3, true);
    CHECK(GetInt(GL_CLIENT_ACTIVE_TEXTURE) == GL_TEXTURE3);
    CHECK(GetInt(GL_TEXTURE_COORD_ARRAY_STRIDE) == 0);
    CHECK(GetInt(GL_TEXTURE_COORD_ARRAY_SIZE) == 3);
    CHECK(texCoordPointer() != pBatched);
    // With false the unit shares the batched coordinates again, so its pointer must equal unit
    // 0's.
    rig->SetBatchTextureUnitActive(3, false);
    CHECK(GetInt(GL_TEXTURE_COORD_ARRAY_STRIDE) == 0);
    CHECK(texCoordPointer() == pBatched);
  }
  SUBCASE("texture coordinates of unit 0 come from the batched vertices") {
    iTexture* pTex = RedGreenTexture(rig.mpGfx);
    rig->SetTexture(0, pTex);
    BatchSquare(rig.mpGfx, 0, 0, 0, 40, cColor(1, 1, 1, 1));
    // This extra coordinate must have no effect: unit 0 keeps the square's own values, about 0.1
    // at x 5 (red) and 0.9 at x 35 (green).
    rig->AddTexCoordToBatch(0, cVector3f(0.75f, 0, 0));
    rig->FlushQuadBatch(kPosCol | eVtxBatchFlag_Texture0, true);
    rig->SetTexture(0, nullptr);
    CHECK(Near(rig.Pixel(5, 20), kRed));
    CHECK(Near(rig.Pixel(35, 20), kGreen));
    delete pTex;
  }
}

TEST_CASE("The vertex batch refuses what would not fit instead of overflowing") {
  cLogCapture log("gfx_batch_full");
  cGfxRig rig;
  rig.Setup2D();
  const int lSize = iLowLevelGraphics::kBatchSize;

  // A red square first, then the batch filled with far-away vertices.
  BatchSquare(rig.mpGfx, 0, 0, 0, 20, cColor(1, 0, 0, 1));
  // Together with the square's four vertices this fills the batch exactly, so no warning may
  // appear yet. The points lie off the screen and no index names them.
  for (int i = 4; i < lSize; ++i) rig->AddVertexToBatch_Raw(cVector3f(-10, -10, 0), cColor(1, 1, 1, 1), cVector3f());
  CHECK(log.Text().find("WARNING") == std::string::npos);

  // Full: one more vertex is left out, once with a warning, and so is an index to it.
  rig->AddVertexToBatch(Vtx(100, 100, cColor(0, 1, 0, 1)));
  rig->AddVertexToBatch(Vtx(100, 100, cColor(0, 1, 0, 1)));
  // lSize names the slot just past the end and -1 the one before the start. Accepting either would
  // make the flush read outside the vertex arrays.
  rig->AddIndexToBatch(lSize);
  rig->AddIndexToBatch(-1);
  std::string sLog = log.Text();
  const size_t lWarning = sLog.find("WARNING: The vertex batch is full (20000 vertices)");
  CHECK(lWarning != std::string::npos);
  // Searching on from behind the first hit shows that two refused vertices gave one warning.
  CHECK(sLog.find("WARNING", lWarning + 1) == std::string::npos);

  // The index array fills up too: 20000 indices, then no more.
  for (int i = 4; i < lSize; ++i) rig->AddIndexToBatch(0);
  // Comes after 4 + 19996 indices and is left out. The added zeros form quads whose corners are
  // one point, which cover no pixels, so the red square is all that shows.
  rig->AddIndexToBatch(1);
  rig->FlushQuadBatch(kPosCol, true);
  CHECK(Near(rig.Pixel(10, 10), kRed));
  CHECK(Near(rig.Pixel(100, 100), kBlack));

  // Emptied: room again.
  BatchSquare(rig.mpGfx, 0, 100, 100, 20, cColor(0, 1, 0, 1));
  // Green appears only if the earlier flush gave back both the vertex and the index slots.
  rig->FlushQuadBatch(kPosCol, true);
  CHECK(Near(rig.Pixel(110, 110), kGreen));

  SUBCASE("a unit's own texture coordinates are bounded as well") {
    for (int i = 0; i < lSize; ++i) rig->AddTexCoordToBatch(1, cVector3f(0, 0, 0));
    // Unit 1 already holds 20000 coordinates, so this one is refused with a log line. The call
    // after it names a unit number that is too high and just has to return.
    rig->AddTexCoordToBatch(1, cVector3f(1, 1, 1));
    rig->AddTexCoordToBatch(9, cVector3f(1, 1, 1));
    CHECK(log.Text().find("texture coordinates of unit 1 are full") != std::string::npos);
    rig->FlushQuadBatch(kPosCol, true);
  }
}

TEST_CASE("Immediate drawing") {
  cLogCapture log("gfx_immediate");
  cGfxRig rig;
  rig.Setup2D();

  SUBCASE("DrawRect: a white quad with texture coordinates 0 to 1") {
    rig->DrawRect(cVector2f(0, 0), cVector2f(40, 20), 0);
    CHECK(Near(rig.Pixel(20, 10), kWhite));
    iTexture* pTex = RedGreenTexture(rig.mpGfx);
    rig->SetTexture(0, pTex);
    // The second argument is a size, not a corner: the rectangle ends at x 140, so 145 stays
    // black.
    rig->DrawRect(cVector2f(100, 0), cVector2f(40, 20), 0);
    rig->SetTexture(0, nullptr);
    CHECK(Near(rig.Pixel(105, 10), kRed));
    CHECK(Near(rig.Pixel(135, 10), kGreen));
    CHECK(Near(rig.Pixel(145, 10), kBlack));
    delete pTex;
  }
  SUBCASE("DrawTri from a list and from a pointer") {
    const tVertexVec vTri = {Vtx(0, 0, cColor(1, 0, 0, 1)), Vtx(40, 0, cColor(1, 0, 0, 1)),
                             Vtx(0, 40, cColor(1, 0, 0, 1))};
    rig->DrawTri(vTri);
    tVertexVec vMoved = vTri;
    // Shift and colour tell the two forms apart. The pointer form is given no length, so three
    // vertices have to lie behind the pointer.
    for (cVertex& vtx : vMoved) {
      vtx.pos.x += 100;
      vtx.col = cColor(0, 0, 1, 1);
    }
    rig->DrawTri(vMoved.data());
    CHECK(Near(rig.Pixel(5, 5), kRed));
    CHECK(Near(rig.Pixel(35, 35), kBlack));
    CHECK(Near(rig.Pixel(105, 5), kBlue));
  }
  SUBCASE("DrawQuad with the vertices' colours or one colour") {
    rig->DrawQuad(Square(0, 0, 20, cColor(1, 0, 0, 1)));
    // The vertices are red and the argument is green. Green on the screen means that the argument
    // replaces their colour; multiplying the two would give black.
    rig->DrawQuad(Square(40, 0, 20, cColor(1, 0, 0, 1)), cColor(0, 1, 0, 1));
    CHECK(Near(rig.Pixel(10, 10), kRed));
    CHECK(Near(rig.Pixel(50, 10), kGreen));
  }
  SUBCASE("DrawQuad with a texture depth replacing the third coordinate") {
    // Two slices along the third coordinate: red at 0.25, green at 0.75.
    iTexture* pTex = RedGreenTexture(rig.mpGfx, eTextureTarget_3D);
    rig->SetTexture(0, pTex);
    rig->DrawQuad(Square(0, 0, 20, cColor(1, 1, 1, 1)), 0.25f);
    // Square leaves the third coordinate at 0, which lies in the red slice. Green shows that the
    // depth argument took its place.
    rig->DrawQuad(Square(40, 0, 20, cColor(1, 1, 1, 1)), 0.75f);
    rig->DrawQuad(Square(80, 0, 20, cColor(1, 1, 1, 1)), 0.75f, cColor(0, 0, 1, 1));
    rig->SetTexture(0, nullptr);
    CHECK(Near(rig.Pixel(10, 10), kRed));
    CHECK(Near(rig.Pixel(50, 10), kGreen));
    CHECK(Near(rig.Pixel(90, 10), kBlack));  // green texel times blue colour
    delete pTex;
  }
  SUBCASE("lists of the wrong length are refused with an error line") {
    tVertexVec vThree = Square(0, 0, 20, cColor(1, 1, 1, 1));
    vThree.pop_back();
    rig->DrawQuad(vThree);
    // Too many vertices are refused just like too few; the list is not cut to three.
    rig->DrawTri(Square(0, 0, 20, cColor(1, 1, 1, 1)));
    rig->DrawQuadMultiTex(vThree, {});
    CHECK(Near(rig.Pixel(5, 5), kBlack));
    const std::string sLog = log.Text();
    CHECK(sLog.find("ERROR: DrawQuad needs 4 vertices, got 3") != std::string::npos);
    CHECK(sLog.find("ERROR: DrawTri needs 3 vertices, got 4") != std::string::npos);
  }
  SUBCASE("DrawQuadMultiTex gives unit 1 the extra coordinates") {
    iTexture* pWhite =
        rig->CreateTexture(cVector2l(1, 1), 32, cColor(1, 1, 1, 1), false, eTextureType_Normal, eTextureTarget_2D);
    iTexture* pRedGreen = RedGreenTexture(rig.mpGfx);
    rig->SetTexture(0, pWhite);
    rig->SetTexture(1, pRedGreen);
    // SetTexture left unit 1 active, so this sets that unit to multiply. Unit 0 is plain white, so
    // the product shows unit 1's texel unchanged.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    // The four corners share one coordinate, so the whole square takes a single texel: 0.75 is
    // green, 0.25 red. With the square's own coordinates both colours would appear.
    const tVector3fVec vRight(4, cVector3f(0.75f, 0.5f, 0));
    rig->DrawQuadMultiTex(Square(0, 0, 20, cColor(1, 1, 1, 1)), vRight);
    const tVector3fVec vLeft(4, cVector3f(0.25f, 0.5f, 0));
    rig->DrawQuadMultiTex(Square(40, 0, 20, cColor(1, 1, 1, 1)), vLeft);
    rig->SetTexture(1, nullptr);
    rig->SetTexture(0, nullptr);
    CHECK(Near(rig.Pixel(10, 10), kGreen));
    CHECK(Near(rig.Pixel(50, 10), kRed));
    delete pWhite;
    delete pRedGreen;
  }
}

TEST_CASE("Debug shapes") {
  cGfxRig rig;
  rig.Setup2D();
  const cColor red(1, 0, 0, 1);

  SUBCASE("segment counts") {
    CHECK(Primitives([&] { rig->DrawSphere(cVector3f(400, 300, 0), 100, red); }) == 96);
    // The larger corner comes first. Twelve is the number of edges of a box.
    CHECK(Primitives([&] { rig->DrawBoxMaxMin(cVector3f(200, 200, 50), cVector3f(100, 100, -50), red); }) == 12);
    CHECK(Primitives([&] { rig->DrawLineRect2D(cRect2f(10, 10, 50, 30), 0, red); }) == 4);
    CHECK(Primitives([&] { rig->DrawLine2D(cVector2f(10, 10), cVector2f(50, 30), 0, red); }) == 1);
    CHECK(Primitives([&] { rig->DrawLine(cVector3f(10, 10, 0), cVector3f(50, 30, 0), red); }) == 1);
    CHECK(Primitives([&] { rig->DrawLineCircle2D(cVector2f(100, 100), 50, 0, red); }) == 0);
    // OpenGL may count a filled quad as one primitive or as two triangles, so the check sets a
    // lower bound.
    CHECK(Primitives([&] { rig->DrawFilledRect2D(cRect2f(10, 10, 50, 30), 0, red); }) >= 1);
  }
  SUBCASE("lines and rectangles land where asked") {
    // The half puts the line through the middle of pixel row 50; at y 50 it would run on the
    // border between two rows and could light either.
    rig->DrawLine2D(cVector2f(10, 50.5f), cVector2f(100, 50.5f), 0, red);
    rig->DrawFilledRect2D(cRect2f(200, 200, 10, 10), 0, cColor(0, 1, 0, 1));
    rig->DrawLineRect2D(cRect2f(300.5f, 300.5f, 20, 20), 0, cColor(0, 0, 1, 1));
    CHECK(Near(rig.Pixel(50, 50), kRed));
    CHECK(Near(rig.Pixel(205, 205), kGreen));
    CHECK(Near(rig.Pixel(310, 300), kBlue));
    CHECK(Near(rig.Pixel(310, 310), kBlack));
  }
  SUBCASE("texture unit 0 is cleared; blending is turned off except by lines and filled rectangles") {
    iTexture* pTex = RedGreenTexture(rig.mpGfx);
    struct cCase {
      const char* msName;
      std::function<void()> mDraw;
      // True where the call must switch blending off, false where blending must still be on
      // afterwards.
      bool mbBlendOff;
    };
    const cCase vCases[] = {
        {"DrawLine", [&] { rig->DrawLine(cVector3f(), cVector3f(1, 1, 0), red); }, false},
        {"DrawFilledRect2D", [&] { rig->DrawFilledRect2D(cRect2f(0, 0, 1, 1), 0, red); }, false},
        {"DrawBoxMaxMin", [&] { rig->DrawBoxMaxMin(cVector3f(1, 1, 1), cVector3f(), red); }, true},
        {"DrawSphere", [&] { rig->DrawSphere(cVector3f(), 1, red); }, true},
        {"DrawLine2D", [&] { rig->DrawLine2D(cVector2f(), cVector2f(1, 1), 0, red); }, true},
        {"DrawLineRect2D", [&] { rig->DrawLineRect2D(cRect2f(0, 0, 1, 1), 0, red); }, true},
    };
    for (const cCase& c : vCases) {
      CAPTURE(c.msName);
      // Binds the texture and turns blending on again in each round, as the draw before may have
      // undone both.
      rig->SetTexture(0, pTex);
      rig->SetBlendActive(true);
      c.mDraw();
      // GL_TEXTURE_2D is a switch of the active unit, so unit 0 is selected before asking.
      glActiveTexture(GL_TEXTURE0);
      CHECK(glIsEnabled(GL_TEXTURE_2D) == GL_FALSE);
      // Comparing the two booleans checks both directions: a draw marked false fails here if it
      // turns blending off.
      CHECK((glIsEnabled(GL_BLEND) == GL_FALSE) == c.mbBlendOff);
    }
    rig->SetBlendActive(false);
    delete pTex;
  }
}
