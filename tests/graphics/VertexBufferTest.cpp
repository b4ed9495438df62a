// Vertex buffers on a real compatibility context, both kinds: arrays in main memory, shadow
// doubles, tangents, transforms, copies and bounding volumes; buffer objects and client
// arrays drawn and compared pixel by pixel.
#include <doctest/doctest.h>
#include <epoxy/gl.h>

#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "GraphicsRig.h"
#include "impl/SDLBitmap2D.h"
#include "impl/SDLTexture.h"
#include "impl/VertexBufferOGL.h"
#include "impl/VertexBufferVBO.h"

using namespace kes;
using kestest::cGfxRig;

namespace {

// The factory hands back a raw pointer that the caller owns; cKind::Make wraps it at once.
typedef std::function<iVertexBuffer*(tVertexFlag, eVertexBufferDrawType, eVertexBufferUsageType)> tFactory;

// Pairs a label with a factory, so that one test body can run against both buffer classes through
// iVertexBuffer. The tests put the label into CAPTURE, so a failed check says which class it came
// from.
struct cKind {
  const char* msName;
  tFactory mFactory;

  std::unique_ptr<iVertexBuffer> Make(tVertexFlag aFlags, eVertexBufferDrawType aDraw = eVertexBufferDrawType_Tri,
                                      eVertexBufferUsageType aUsage = eVertexBufferUsageType_Static) const {
    return std::unique_ptr<iVertexBuffer>(mFactory(aFlags, aDraw, aUsage));
  }
  /// A static triangle buffer holding one quad (AddQuad below).
  std::unique_ptr<iVertexBuffer> Quad(float x, float y, float w, float h, const cColor& aCol) const;
};

// The lambdas keep only the pointer, so the graphics object must outlive the buffers made from it.
// Tests that pass nullptr fill and read arrays in main memory and call neither Compile nor Bind
// nor Draw.
std::vector<cKind> Kinds(iLowLevelGraphics* apGfx) {
  return {{"VBO",
           [apGfx](tVertexFlag aFlags, eVertexBufferDrawType aDraw, eVertexBufferUsageType aUsage) -> iVertexBuffer* {
             // The trailing 4 and 6 do not cap the contents: the draw test puts 24 vertices and 36
             // indices into a buffer made this way and expects all 36 back.
             return new cVertexBufferVBO(apGfx, aFlags, aDraw, aUsage, 4, 6);
           }},
          {"OGL",
           [apGfx](tVertexFlag aFlags, eVertexBufferDrawType aDraw, eVertexBufferUsageType aUsage) -> iVertexBuffer* {
             return new cVertexBufferOGL(apGfx, aFlags, aDraw, aUsage, 4, 6);
           }}};
}

// These flags match the four arrays that AddQuad fills. Texture 1 is left out on purpose of the
// set, since Compile adds it when tangents are asked for.
const tVertexFlag kQuadFlags = eVertexFlag_Position | eVertexFlag_Normal | eVertexFlag_Texture0 | eVertexFlag_Color0;

// A quad of pixels [x, x + w) × [y, y + h) as two triangles (or one quad with abQuadIndices),
// u running from u0 to u1, one colour.
void AddQuad(iVertexBuffer* apVb, float x, float y, float w, float h, const cColor& aCol, float u0 = 0, float u1 = 1,
             bool abQuadIndices = false) {
  // Read before any vertex is added, so that a second quad refers to its own corners: with 4
  // vertices present its triangles become 4 5 6 and 4 6 7.
  const unsigned lBase = static_cast<unsigned>(apVb->GetVertexNum());
  // The corners go round the quad: (x, y), (x + w, y), (x + w, y + h), (x, y + h). Several pixel
  // checks rely on this order to know which triangle covers which corner.
  const float vX[4] = {x, x + w, x + w, x}, vY[4] = {y, y, y + h, y + h};
  const float vU[4] = {u0, u1, u1, u0}, vV[4] = {0, 0, 1, 1};
  for (int i = 0; i < 4; ++i) {
    // Each pass adds one entry to all four arrays, which keeps them parallel under a shared index.
    apVb->AddVertex(eVertexFlag_Position, cVector3f(vX[i], vY[i], 0));
    apVb->AddVertex(eVertexFlag_Normal, cVector3f(0, 0, 1));
    apVb->AddVertex(eVertexFlag_Texture0, cVector3f(vU[i], vV[i], 0));
    apVb->AddColor(eVertexFlag_Color0, aCol);
  }
  if (abQuadIndices) {
    for (unsigned i : {0u, 1u, 2u, 3u}) apVb->AddIndex(lBase + i);
  } else {
    // Both triangles share the diagonal from corner 0 to corner 2. In a 64 by 64 quad at the
    // origin the first one covers pixel (56, 8) and the second covers (8, 56), which is how later
    // tests tell whether one or both were drawn.
    for (unsigned i : {0u, 1u, 2u, 0u, 2u, 3u}) apVb->AddIndex(lBase + i);
  }
}

// The buffer comes back filled but not compiled. A caller can therefore still add a second quad or
// a shadow double, and must call Compile before drawing.
std::unique_ptr<iVertexBuffer> cKind::Quad(float x, float y, float w, float h, const cColor& aCol) const {
  std::unique_ptr<iVertexBuffer> pVb = Make(kQuadFlags);
  AddQuad(pVb.get(), x, y, w, h, aCol);
  return pVb;
}

// Setup2D comes before every draw because the tests expect black in places that an earlier draw
// had painted. The default type, eVertexBufferDrawType_LastEnum, makes the buffer use the draw
// type it was created with.
void DrawBuffer(cGfxRig& aRig, iVertexBuffer* apVb, eVertexBufferDrawType aType = eVertexBufferDrawType_LastEnum) {
  aRig.Setup2D();
  apVb->Bind();
  apVb->Draw(aType);
  apVb->UnBind();
}

// Reads the screen row by row, so pixel (x, y) ends up at y * mlWidth + x. Two results can be
// compared with ==, which demands equality in every channel.
std::vector<kestest::tRGBA> Screen(cGfxRig& aRig) {
  std::vector<kestest::tRGBA> v;
  for (int y = 0; y < aRig.mlHeight; ++y)
    for (int x = 0; x < aRig.mlWidth; ++x) v.push_back(aRig.Pixel(x, y));
  return v;
}

// Alpha is left out of the comparison, and the colour channels must be exactly zero.
bool IsBlack(const kestest::tRGBA& c) { return c[0] == 0 && c[1] == 0 && c[2] == 0; }

// The tolerance is absolute and applies to each component, which suits the unit-length normals and
// tangents compared here.
bool NearVec(const cVector3f& a, const cVector3f& b) {
  return std::abs(a.x - b.x) < 1e-5f && std::abs(a.y - b.y) < 1e-5f && std::abs(a.z - b.z) < 1e-5f;
}

}  // namespace

TEST_CASE("filling and reading the arrays in main memory") {
  for (const cKind& kind : Kinds(nullptr)) {
    std::string sKind = kind.msName;
    CAPTURE(sKind);
    std::unique_ptr<iVertexBuffer> pVb = kind.Make(eVertexFlag_Position | eVertexFlag_Normal);
    // -1 is the state before any SetElementNum and stands for all indices; the draw test sets it
    // again to undo a limit.
    CHECK(pVb->GetElementNum() == -1);
    CHECK_FALSE(pVb->GetTangents());
    pVb->AddVertex(eVertexFlag_Position, cVector3f(1, 2, 3));
    pVb->AddVertex(eVertexFlag_Normal, cVector3f(0, 1, 0));
    const float* pPos = pVb->GetArray(eVertexFlag_Position);
    CHECK(pPos[0] == 1);
    CHECK(pPos[2] == 3);
    CHECK(pPos[3] == 1.0f);  // w
    pVb->AddVertex(eVertexFlag_Position, cVector3f(4, 5, 6));
    // Only one normal has been added so far, yet the count is 2: it follows the positions.
    CHECK(pVb->GetVertexNum() == 2);
    CHECK(pVb->GetVector3(eVertexFlag_Normal, 0) == cVector3f(0, 1, 0));
    CHECK(pVb->GetVector4(eVertexFlag_Position, 1) == cVector3f(4, 5, 6));

    // Flags the buffer lacks, and vertices past the end, read as zero or opaque black.
    CHECK(pVb->GetVector3(eVertexFlag_Texture0, 0) == cVector3f(0, 0, 0));
    CHECK(pVb->GetVector4(eVertexFlag_Color0, 0) == cVector3f(0, 0, 0));
    CHECK(pVb->GetColor(eVertexFlag_Color0, 0) == cColor(0, 0, 0, 1));
    CHECK(pVb->GetVector3(eVertexFlag_Normal, 5) == cVector3f(0, 0, 0));

    pVb->AddIndex(7);
    pVb->AddIndex(9);
    CHECK(pVb->GetIndexNum() == 2);
    CHECK(pVb->GetIndex(eVertexFlag_Color1, 1) == 9);  // the flag is ignored
    // The list grows from two indices to four, and the new places are filled with 0.
    pVb->ResizeIndices(4);
    CHECK(pVb->GetIndices()[3] == 0);
    // Normals take three floats each, so 9 floats make room for three of them, the added ones
    // zero. Element 4 below is then 1 * 3 + 1, the y of normal 1.
    pVb->ResizeArray(eVertexFlag_Normal, 9);
    CHECK(pVb->GetArray(eVertexFlag_Normal)[8] == 0);
    pVb->GetArray(eVertexFlag_Normal)[4] = 0.5f;
    CHECK(pVb->GetVector3(eVertexFlag_Normal, 1) == cVector3f(0, 0.5f, 0));
  }
}

TEST_CASE("colour arrays: four floats per vertex as written") {
  for (const cKind& kind : Kinds(nullptr)) {
    std::string sKind = kind.msName;
    CAPTURE(sKind);
    std::unique_ptr<iVertexBuffer> pVb = kind.Make(eVertexFlag_Color0 | eVertexFlag_Color1);
    pVb->AddColor(eVertexFlag_Color0, cColor(0.1f, 0.2f, 0.3f, 0.4f));
    // AddVertex gives only three components; the fourth float of a colour entry becomes 1, so the
    // colour reads back as opaque.
    pVb->AddVertex(eVertexFlag_Color1, cVector3f(0.5f, 0.6f, 0.7f));
    CHECK(pVb->GetColor(eVertexFlag_Color0, 0) == cColor(0.1f, 0.2f, 0.3f, 0.4f));
    CHECK(pVb->GetColor(eVertexFlag_Color1, 0) == cColor(0.5f, 0.6f, 0.7f, 1.0f));
  }
}

TEST_CASE("a shadow double appends a w = 0 copy of every vertex and keeps the vertex count") {
  cGfxRig rig(64, 64);
  for (const cKind& kind : Kinds(rig.mpGfx)) {
    std::string sKind = kind.msName;
    CAPTURE(sKind);
    std::unique_ptr<iVertexBuffer> pVb =
        kind.Make(eVertexFlag_Position, eVertexBufferDrawType_Tri, eVertexBufferUsageType_Dynamic);
    // Vertex i is (i, 2i, 3i), which makes each copy recognisable: vertex 2 is (2, 4, 6).
    for (int i = 0; i < 3; ++i) pVb->AddVertex(eVertexFlag_Position, cVector3f(i, 2.0f * i, 3.0f * i));
    CHECK(pVb->GetVertexNum() == 3);
    pVb->CreateShadowDouble(true);
    // The count covers the base vertices only, although the position array now holds six entries
    // of four floats.
    CHECK(pVb->GetVertexNum() == 3);
    const float* pPos = pVb->GetArray(eVertexFlag_Position);
    for (int i = 0; i < 3; ++i) {
      CAPTURE(i);
      // The copies follow the three originals. The copy of vertex 1 starts at float (3 + 1) * 4 =
      // 16 and reads 1, 2, 3, 0, while the original at float 4 keeps w = 1.
      CHECK(pPos[(3 + i) * 4 + 0] == static_cast<float>(i));
      CHECK(pPos[(3 + i) * 4 + 2] == 3.0f * i);
      CHECK(pPos[(3 + i) * 4 + 3] == 0.0f);
      CHECK(pPos[i * 4 + 3] == 1.0f);
    }
    // A second double changes nothing.
    pVb->CreateShadowDouble(false);
    CHECK(pVb->GetVertexNum() == 3);
    // Entry 5 is 3 + 2, the copy of vertex 2. Entry 6 would exist if the second call had appended
    // again; it reads as zero because it lies past the end.
    CHECK(pVb->GetVector4(eVertexFlag_Position, 5) == cVector3f(2, 4, 6));
    CHECK(pVb->GetVector4(eVertexFlag_Position, 6) == cVector3f(0, 0, 0));
  }
}

TEST_CASE("Compile with tangents adds texture 1 with tangent and handedness") {
  cGfxRig rig(64, 64);
  struct cCase {
    const char* msName;
    float mfU0, mfU1;
    cVector3f mvTangent;
    float mfHandedness;
  };
  // The tangent follows rising u. Handedness tells whether normal × tangent agrees with rising v:
  // (0, 0, 1) × (1, 0, 0) is +y, the way v runs, hence 1; with u mirrored it is -y, hence -1.
  const cCase cases[] = {{"u along +x", 0, 1, cVector3f(1, 0, 0), 1}, {"u mirrored", 1, 0, cVector3f(-1, 0, 0), -1}};
  for (const cKind& kind : Kinds(rig.mpGfx)) {
    for (const cCase& c : cases) {
      std::string sKind = kind.msName, sCase = c.msName;
      CAPTURE(sKind);
      CAPTURE(sCase);
      std::unique_ptr<iVertexBuffer> pVb = kind.Make(kQuadFlags);
      AddQuad(pVb.get(), 0, 0, 2, 2, cColor(1, 1, 1, 1), c.mfU0, c.mfU1);
      REQUIRE(pVb->Compile(eVertexCompileFlag_CreateTangents));
      CHECK(pVb->GetTangents());
      CHECK((pVb->GetFlags() & eVertexFlag_Texture1) != 0);
      const float* pTan = pVb->GetArray(eVertexFlag_Texture1);
      for (int i = 0; i < 4; ++i) {
        CAPTURE(i);
        CHECK(NearVec(pVb->GetVector3(eVertexFlag_Texture1, i), c.mvTangent));
        // The handedness sits in the fourth float of the tangent entry, which GetVector3 does not
        // return, so it is read from the raw array.
        CHECK(pTan[i * 4 + 3] == c.mfHandedness);
      }

      // Bind points texture 1 with four floats and leaves unit 4 client-active.
      pVb->Bind();
      GLint lSize = 0, lActive = 0;
      // The array size query answers for the client-active texture unit, so unit 1 has to be
      // selected first.
      glClientActiveTexture(GL_TEXTURE1);
      glGetIntegerv(GL_TEXTURE_COORD_ARRAY_SIZE, &lSize);
      CHECK(lSize == 4);
      glClientActiveTexture(GL_TEXTURE4);
      pVb->UnBind();
      pVb->Bind();
      glGetIntegerv(GL_CLIENT_ACTIVE_TEXTURE, &lActive);
      CHECK(lActive == GL_TEXTURE4);
      pVb->UnBind();
    }
  }
}

TEST_CASE("tangents of a buffer without normals or with stray indices: a warning and zeros") {
  cGfxRig rig(64, 64);
  for (const cKind& kind : Kinds(rig.mpGfx)) {
    std::string sKind = kind.msName;
    CAPTURE(sKind);
    // The capture is created before Compile and lives for one pass of the loop, so each buffer
    // class must produce the warning itself.
    kestest::cLogCapture log("tangents");
    std::unique_ptr<iVertexBuffer> pVb = kind.Make(eVertexFlag_Position);
    for (int i = 0; i < 3; ++i) pVb->AddVertex(eVertexFlag_Position, cVector3f(i, 0, 0));
    // Index 7 points past the three vertices, and the buffer has no normals either. Compile still
    // succeeds; only the tangents stay zero.
    for (unsigned i : {0u, 1u, 7u}) pVb->AddIndex(i);
    CHECK(pVb->Compile(eVertexCompileFlag_CreateTangents));
    CHECK(pVb->GetVector3(eVertexFlag_Texture1, 2) == cVector3f(0, 0, 0));
    CHECK(log.Text().find("WARNING: Can't create tangents") != std::string::npos);
  }
}

TEST_CASE("buffer objects and client arrays draw the same image") {
  cGfxRig rig(64, 64);
  // A 2 by 2 texture: the quads sample it, so texture coordinates matter too.
  cSDLBitmap2D bmp(rig->GetPixelFormat());
  REQUIRE(bmp.Create(cVector2l(2, 2), 32));
  bmp.FillRect(cRect2l(0, 0, 1, 0), cColor(1, 1, 1, 1));
  bmp.FillRect(cRect2l(1, 0, 1, 0), cColor(0.5f, 1, 1, 1));
  cSDLTexture tex("checker", rig->GetPixelFormat(), rig.mpGfx, eTextureType_Normal, false, eTextureTarget_2D);
  REQUIRE(tex.CreateFromBitmap(&bmp));

  // Holds one full screenshot per buffer class, compared after the loop.
  std::vector<std::vector<kestest::tRGBA>> vImages;
  for (const cKind& kind : Kinds(rig.mpGfx)) {
    std::string sKind = kind.msName;
    CAPTURE(sKind);
    std::unique_ptr<iVertexBuffer> pVb = kind.Quad(4, 4, 40, 20, cColor(1, 0, 0, 1));
    // This quad spans x 20 to 50 and y 30 to 60, clear of the first one at x 4 to 44 and y 4 to
    // 24. Its u runs to 2, past the edge of the texture.
    AddQuad(pVb.get(), 20, 30, 30, 30, cColor(0, 1, 1, 1), 0, 2);
    REQUIRE(pVb->Compile(eVertexCompileFlag_CreateTangents));
    rig.Setup2D();
    rig->SetTexture(0, &tex);
    pVb->Bind();
    pVb->Draw();
    pVb->UnBind();
    // The texture is local to this test, so the unit is emptied after the draw instead of being
    // left with it.
    rig->SetTexture(0, nullptr);
    vImages.push_back(Screen(rig));
    // Vertex colour times the filtered texel: red in the first quad, cyan in the second.
    kestest::tRGBA red = rig.Pixel(10, 10), cyan = rig.Pixel(30, 50);
    // The texels' red lies between 0.5 and 1, so red is about 127 or more wherever the filter
    // lands, and 100 leaves some margin. Green and blue are zero in the vertex colour and stay
    // zero after the multiplication.
    CHECK((red[0] > 100 && red[1] == 0 && red[2] == 0));
    CHECK((cyan[0] == 0 && cyan[1] > 100 && cyan[2] > 100));
    CHECK(IsBlack(rig.Pixel(60, 10)));
  }
  // Guards the two element accesses in the comparison below.
  REQUIRE(vImages.size() == 2);
  CHECK(vImages[0] == vImages[1]);
}

TEST_CASE("Draw honours the element number and the draw type") {
  cGfxRig rig(64, 64);
  for (const cKind& kind : Kinds(rig.mpGfx)) {
    std::string sKind = kind.msName;
    CAPTURE(sKind);
    // Six quads of two triangles: 36 indices.
    std::unique_ptr<iVertexBuffer> pVb = kind.Make(kQuadFlags);
    // Quad i covers x from 10i to 10i + 8, with a gap of two pixels after it. Pixels 4, 14 and 54
    // therefore fall into quads 0, 1 and 5.
    for (int i = 0; i < 6; ++i) AddQuad(pVb.get(), 10.0f * i, 0, 8, 8, cColor(1, 1, 1, 1));
    REQUIRE(pVb->GetIndexNum() == 36);
    REQUIRE(pVb->Compile(0));

    // Six indices are the two triangles of quad 0, so quad 1 must stay black.
    pVb->SetElementNum(6);
    DrawBuffer(rig, pVb.get());
    CHECK_FALSE(IsBlack(rig.Pixel(4, 4)));
    CHECK(IsBlack(rig.Pixel(14, 4)));
    pVb->SetElementNum(-1);
    DrawBuffer(rig, pVb.get());
    CHECK_FALSE(IsBlack(rig.Pixel(54, 4)));
    pVb->SetElementNum(1000);  // more than there are: all
    DrawBuffer(rig, pVb.get());
    CHECK_FALSE(IsBlack(rig.Pixel(54, 4)));

    // A quad buffer: its own type draws the whole quad; 7 draws triangles, so its four
    // indices make one triangle (the upper-right half).
    std::unique_ptr<iVertexBuffer> pQuad = kind.Make(kQuadFlags, eVertexBufferDrawType_Quad);
    AddQuad(pQuad.get(), 0, 0, 64, 64, cColor(1, 1, 1, 1), 0, 1, true);
    REQUIRE(pQuad->Compile(0));
    DrawBuffer(rig, pQuad.get(), eVertexBufferDrawType_LastEnum);
    CHECK_FALSE(IsBlack(rig.Pixel(8, 56)));
    DrawBuffer(rig, pQuad.get(), static_cast<eVertexBufferDrawType>(7));
    CHECK(IsBlack(rig.Pixel(8, 56)));
    CHECK_FALSE(IsBlack(rig.Pixel(56, 8)));
    // The strip runs from corner 0 to 1, 2 and 3, along three edges of the screen, and leaves the
    // centre untouched.
    DrawBuffer(rig, pQuad.get(), eVertexBufferDrawType_LineStrip);
    CHECK(IsBlack(rig.Pixel(32, 32)));

    // Indices from main memory: the second quad only.
    rig.Setup2D();
    pVb->Bind();
    // Skipping six indices leaves 4 5 6 4 6 7 at the front, the quad at x 10 to 18. The count
    // passed here decides how much is drawn, not the 1000 set earlier.
    pVb->DrawIndices(pVb->GetIndices() + 6, 6);
    pVb->UnBind();
    CHECK(IsBlack(rig.Pixel(4, 4)));
    CHECK_FALSE(IsBlack(rig.Pixel(14, 4)));
  }
}

TEST_CASE("a buffer-object buffer: one Compile, UpdateData re-sends, nothing drawn before Compile") {
  cGfxRig rig(64, 64);
  cVertexBufferVBO vb(rig.mpGfx, kQuadFlags, eVertexBufferDrawType_Tri, eVertexBufferUsageType_Dynamic, 4, 6);
  AddQuad(&vb, 0, 0, 64, 64, cColor(1, 0, 0, 1));
  // Binding and drawing before Compile is allowed and leaves the screen black.
  DrawBuffer(rig, &vb);
  CHECK(IsBlack(rig.Pixel(32, 32)));

  REQUIRE(vb.Compile(0));
  // With a flag, GetElementNum gives the floats per vertex in that array: 4 for positions, and 3
  // for texture 1 as long as no tangents were made. With tangents the array is bound with 4.
  CHECK(vb.GetElementNum(eVertexFlag_Position) == 4);
  CHECK(vb.GetElementNum(eVertexFlag_Texture1) == 3);
  // The refused second call has no side effect either: the tangents it asked for are not created.
  CHECK_FALSE(vb.Compile(eVertexCompileFlag_CreateTangents));
  CHECK_FALSE(vb.GetTangents());

  // Rewriting in main memory reaches the card only through UpdateData.
  float* pCol = vb.GetArray(eVertexFlag_Color0);
  // Colours take four floats per vertex, so i * 4 is red and i * 4 + 2 is blue. The quad goes from
  // (1, 0, 0, 1) to (0, 0, 1, 1) with green and alpha untouched.
  for (int i = 0; i < 4; ++i) {
    pCol[i * 4 + 0] = 0;
    pCol[i * 4 + 2] = 1;
  }
  // No UpdateData has run yet, so the old red must still appear.
  DrawBuffer(rig, &vb);
  CHECK(kestest::Near(rig.Pixel(32, 32), {255, 0, 0, 255}));
  // The first argument names the vertex arrays to send again, the second says whether the indices
  // go too. Below, 0 with true sends the indices alone.
  vb.UpdateData(eVertexFlag_Color0, false);
  DrawBuffer(rig, &vb);
  CHECK(kestest::Near(rig.Pixel(32, 32), {0, 0, 255, 255}));

  // New indices too: only the first triangle.
  vb.ResizeIndices(3);
  vb.UpdateData(0, true);
  DrawBuffer(rig, &vb);
  CHECK(IsBlack(rig.Pixel(8, 56)));
  CHECK_FALSE(IsBlack(rig.Pixel(56, 8)));
}

TEST_CASE("Transform moves positions and copies, turns normals and tangents and keeps them unit length") {
  cGfxRig rig(64, 64);
  for (const cKind& kind : Kinds(rig.mpGfx)) {
    std::string sKind = kind.msName;
    CAPTURE(sKind);
    std::unique_ptr<iVertexBuffer> pVb = kind.Quad(0, 0, 8, 8, cColor(1, 1, 1, 1));
    // Doubled before Compile, so that the copies are part of what gets compiled. Positions 4 to 7
    // are then the copies of corners 0 to 3.
    pVb->CreateShadowDouble(false);
    REQUIRE(pVb->Compile(eVertexCompileFlag_CreateTangents));

    // Scale by 2, 3, 4, turn 90 degrees about z (x becomes y), move by (10, 20, 30).
    cMatrixf mtx(0, -3, 0, 10, 2, 0, 0, 20, 0, 0, 4, 30, 0, 0, 0, 1);
    // The matrix is given row by row: x' = -3y + 10, y' = 2x + 20, z' = 4z + 30. Corner (8, 8, 0)
    // becomes (-24 + 10, 16 + 20, 30) = (-14, 36, 30).
    pVb->Transform(mtx);
    CHECK(pVb->GetVector4(eVertexFlag_Position, 1) == cVector3f(10, 36, 30));   // (8, 0, 0)
    CHECK(pVb->GetVector4(eVertexFlag_Position, 2) == cVector3f(-14, 36, 30));  // (8, 8, 0)
    // The copy has to move along with its original despite its w of 0. A plain four-component
    // product would lose the translation and give (-24, 16, 0); the stored w must still be 0
    // afterwards.
    CHECK(pVb->GetVector4(eVertexFlag_Position, 4 + 2) == cVector3f(-14, 36, 30));
    CHECK(pVb->GetArray(eVertexFlag_Position)[(4 + 2) * 4 + 3] == 0.0f);
    CHECK(pVb->GetArray(eVertexFlag_Position)[2 * 4 + 3] == 1.0f);
    for (int i = 0; i < 4; ++i) {
      CAPTURE(i);
      // The matrix stretches the normal (0, 0, 1) to length 4 and turns the tangent (1, 0, 0) into
      // (0, 2, 0). Both must come back at length 1, with the handedness unchanged.
      CHECK(NearVec(pVb->GetVector3(eVertexFlag_Normal, i), cVector3f(0, 0, 1)));
      CHECK(NearVec(pVb->GetVector3(eVertexFlag_Texture1, i), cVector3f(0, 1, 0)));
      CHECK(pVb->GetArray(eVertexFlag_Texture1)[i * 4 + 3] == 1.0f);
    }
    // The buffer objects got the new positions: the quad now lies elsewhere on screen.
    cMatrixf mtxMove(1, 0, 0, 40, 0, 1, 0, 40, 0, 0, 1, 0, 0, 0, 0, 1);
    std::unique_ptr<iVertexBuffer> pSmall = kind.Quad(0, 0, 8, 8, cColor(1, 1, 1, 1));
    REQUIRE(pSmall->Compile(0));
    // Transform runs after Compile and no UpdateData follows, so it has to refresh the compiled
    // data itself. The quad moves from 0 to 8 on both axes to 40 to 48.
    pSmall->Transform(mtxMove);
    DrawBuffer(rig, pSmall.get());
    CHECK(IsBlack(rig.Pixel(4, 4)));
    CHECK_FALSE(IsBlack(rig.Pixel(44, 44)));
  }
}

TEST_CASE("CreateCopy: same class, flags, draw type and arrays, the given usage, compiled") {
  cGfxRig rig(64, 64);
  for (const cKind& kind : Kinds(rig.mpGfx)) {
    std::string sKind = kind.msName;
    CAPTURE(sKind);
    std::unique_ptr<iVertexBuffer> pVb = kind.Quad(8, 8, 16, 16, cColor(0, 1, 0, 1));
    pVb->CreateShadowDouble(false);
    REQUIRE(pVb->Compile(eVertexCompileFlag_CreateTangents));

    // CreateCopy returns a new buffer that the caller owns.
    std::unique_ptr<iVertexBuffer> pCopy(pVb->CreateCopy(eVertexBufferUsageType_Stream));
    // typeid on the dereferenced pointers gives the dynamic class, so a VBO must copy to a VBO and
    // an OGL buffer to an OGL buffer.
    CHECK(std::string(typeid(*pCopy).name()) == typeid(*pVb).name());
    CHECK(pCopy->GetFlags() == pVb->GetFlags());
    CHECK(pCopy->GetDrawType() == eVertexBufferDrawType_Tri);
    CHECK(pCopy->GetUsageType() == eVertexBufferUsageType_Stream);
    CHECK(pCopy->GetTangents());
    CHECK(pCopy->GetVertexNum() == 4);
    CHECK(pCopy->GetIndexNum() == 6);
    // Entry 4 + 1 is the shadow copy of corner 1, at (8 + 16, 8, 0). The doubled positions are
    // thus copied too, while the vertex count stays 4.
    CHECK(pCopy->GetVector4(eVertexFlag_Position, 4 + 1) == cVector3f(24, 8, 0));
    CHECK(pCopy->GetVector3(eVertexFlag_Texture1, 3) == pVb->GetVector3(eVertexFlag_Texture1, 3));
    // The copy owns its arrays.
    pVb->GetArray(eVertexFlag_Position)[0] = 99;
    CHECK(pCopy->GetArray(eVertexFlag_Position)[0] == 8);
    // A copy arrives already compiled, and a buffer-object buffer accepts only one Compile, so
    // another call must return false.
    if (sKind == "VBO") CHECK_FALSE(pCopy->Compile(0));

    // Drawn without a Compile call of its own, which shows that the copy is ready for use.
    DrawBuffer(rig, pCopy.get());
    CHECK(kestest::Near(rig.Pixel(16, 16), {0, 255, 0, 255}));
  }
}

TEST_CASE("the bounding volume encloses the base vertices") {
  for (const cKind& kind : Kinds(nullptr)) {
    std::string sKind = kind.msName;
    CAPTURE(sKind);
    std::unique_ptr<iVertexBuffer> pVb = kind.Make(eVertexFlag_Position);
    pVb->AddVertex(eVertexFlag_Position, cVector3f(-1, 2, 3));
    pVb->AddVertex(eVertexFlag_Position, cVector3f(4, -5, 6));
    pVb->AddVertex(eVertexFlag_Position, cVector3f(0, 0, -7));
    pVb->CreateShadowDouble(false);
    // Float 12 is the x of the first shadow copy. If the copies counted, the maximum x would come
    // out as 100 instead of 4.
    pVb->GetArray(eVertexFlag_Position)[3 * 4] = 100;  // a copy: not a base vertex
    cBoundingVolume bv = pVb->CreateBoundingVolume();
    // Each component is taken on its own: -1, -5 and -7 come from three different vertices.
    CHECK(bv.GetLocalMin() == cVector3f(-1, -5, -7));
    CHECK(bv.GetLocalMax() == cVector3f(4, 2, 6));
  }
}

TEST_CASE("a buffer-object buffer leaves normals and tangents off for fixed-function drawing, on for a program") {
  cGfxRig rig(64, 64);
  cVertexBufferVBO vb(rig.mpGfx, kQuadFlags, eVertexBufferDrawType_Tri, eVertexBufferUsageType_Static, 4, 6);
  AddQuad(&vb, 0, 0, 64, 64, cColor(1, 0, 0, 1));
  REQUIRE(vb.Compile(eVertexCompileFlag_CreateTangents));
  REQUIRE(vb.GetTangents());
  // Texture coordinate arrays are switched per client unit, so the unit is selected before the
  // query. This changes the client-active unit as a side effect; the unit has no bearing on the
  // vertex, normal and colour arrays.
  auto enabled = [](GLenum aArray, int alUnit) {
    glClientActiveTexture(GL_TEXTURE0 + alUnit);
    return glIsEnabled(aArray) == GL_TRUE;
  };

  // A pipeline whose vertex stage runs a program that passes the position through.
  const char* sSource =
      "#version 120\n"
      "void main() { gl_Position = ftransform(); gl_FrontColor = gl_Color; }\n";
  // Builds a separable program in one call, the kind that glUseProgramStages can attach to a
  // pipeline.
  const GLuint lProgram = glCreateShaderProgramv(GL_VERTEX_SHADER, 1, &sSource);
  REQUIRE(lProgram != 0);
  GLuint lPipeline = 0;
  glGenProgramPipelines(1, &lPipeline);
  // The pipeline is bound with no stage set, so the first Bind below still meets fixed-function
  // vertex processing.
  glBindProgramPipeline(lPipeline);

  vb.Bind();
  CHECK(enabled(GL_VERTEX_ARRAY, 0));
  CHECK(enabled(GL_COLOR_ARRAY, 0));
  CHECK(enabled(GL_TEXTURE_COORD_ARRAY, 0));
  CHECK_FALSE(enabled(GL_NORMAL_ARRAY, 0));
  // The tangents exist in the buffer, as required above, but their array stays off while no
  // program could read them.
  CHECK_FALSE(enabled(GL_TEXTURE_COORD_ARRAY, 1));

  // The program stage set after the bind: the draw enables what a program may read.
  glUseProgramStages(lPipeline, GL_VERTEX_SHADER_BIT, lProgram);
  // There is no new Bind after the stage changed, so Draw itself has to look at the pipeline and
  // switch the arrays on.
  vb.Draw();
  CHECK(enabled(GL_NORMAL_ARRAY, 0));
  CHECK(enabled(GL_TEXTURE_COORD_ARRAY, 1));
  // With the program already in place, Bind alone must enable the normals, before any draw.
  vb.Bind();
  CHECK(enabled(GL_NORMAL_ARRAY, 0));

  // Back to fixed function (the stage emptied, or no pipeline at all): without them again.
  glUseProgramStages(lPipeline, GL_VERTEX_SHADER_BIT, 0);
  // Switching off works the same way: Draw notices the emptied stage without another Bind.
  vb.Draw();
  CHECK_FALSE(enabled(GL_NORMAL_ARRAY, 0));
  CHECK_FALSE(enabled(GL_TEXTURE_COORD_ARRAY, 1));
  glBindProgramPipeline(0);
  DrawBuffer(rig, &vb);
  CHECK_FALSE(enabled(GL_NORMAL_ARRAY, 0));
  CHECK(kestest::Near(rig.Pixel(32, 32), {255, 0, 0, 255}));

  // The pipeline and the program are plain GL names that no object here owns, so they are deleted
  // by hand.
  glDeleteProgramPipelines(1, &lPipeline);
  glDeleteProgram(lProgram);
}
