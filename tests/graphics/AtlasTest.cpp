// The image atlas's packing: where images land in the frames, the one-pixel borders, the
// oversized and by-handle cases, lazy uploads, and frames going away with their last image.
#include <doctest/doctest.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <vector>

#include "Drawer2DRig.h"
#include "graphics/FrameTexture.h"
#include "graphics/ResourceImage.h"
#include "graphics/Texture.h"

using namespace kes;
using kestest::cAtlasRig;
using kestest::tPx;

namespace {

const tPx kRed{255, 0, 0, 255};

/// Places a solid image of that size made in memory.
cResourceImage* Place(cAtlasRig& aRig, int alW, int alH, int alHandle = -1) {
  iBitmap2D* pBmp = kestest::MakeSolidBitmap(aRig.mGfx.mpGfx, alW, alH, kRed);
  cResourceImage* pImage = aRig.mpImages->CreateFromBitmap("", pBmp, alHandle);
  delete pBmp;
  return pImage;
}

void CheckAt(cResourceImage* apImage, int alHandle, int alX, int alY) {
  REQUIRE(apImage != nullptr);
  CHECK(apImage->GetFrameHandle() == alHandle);
  CHECK(apImage->GetRect().x == alX);
  CHECK(apImage->GetRect().y == alY);
}

}  // namespace

TEST_CASE("images fill a strip from the left, then go below it") {
  cAtlasRig rig("atlas_strips");
  struct {
    int w, h, handle, x, y;
  } vCases[] = {
      {10, 6, 0, 1, 1},  // the first image of an empty manager, in frame 0
      {8, 6, 0, 13, 1},  // beside it at (W + 3, 1)
      {4, 4, 0, 23, 1},  // a shorter one goes on in the same strip
      {5, 9, 0, 1, 9},   // a taller one does not fit the strip and opens the next one below
      {3, 9, 0, 8, 9},   // which then fills from the left as well
  };
  for (const auto& c : vCases) {
    CAPTURE(c.w);
    CAPTURE(c.h);
    cResourceImage* pImage = Place(rig, c.w, c.h);
    CheckAt(pImage, c.handle, c.x, c.y);
    CHECK(pImage->GetWidth() == c.w);
    CHECK(pImage->GetHeight() == c.h);
    CHECK(pImage->GetUserCount() == 1);
    CHECK(pImage->GetName().empty());
  }
  CHECK(rig.FrameCount() == 1);
  CHECK(rig.Frame(0)->GetPicCount() == 5);
  CHECK(rig.Frame(0)->GetFrameTexture()->GetPicCount() == 5);
}

TEST_CASE("hundreds of images of mixed sizes land where a walk of the free space in order puts them") {
  // The rule written out plainly: the free rectangles in the order of the space's tree (a
  // strip's rest before the space below the strip), the first one the cell fits at its corner
  // taken; given whole when less than 6 pixels larger both ways, else split into the cell, the
  // rest of the strip and the space below.
  struct sFree {
    int x, y, w, h;
  };
  std::vector<std::vector<sFree>> vFrames;
  auto Expect = [&](int alW, int alH, int& alHandle, int& alX, int& alY) {
    const int lCellW = alW + 2, lCellH = alH + 2;
    for (size_t lFrame = 0;; ++lFrame) {
      if (lFrame == vFrames.size()) vFrames.push_back({{0, 0, 512, 512}});
      std::vector<sFree>& vFree = vFrames[lFrame];
      for (size_t i = 0; i < vFree.size(); ++i) {
        const sFree leaf = vFree[i];
        if (lCellW > leaf.w || lCellH > leaf.h) continue;
        alHandle = static_cast<int>(lFrame);
        alX = leaf.x + 1;
        alY = leaf.y + 1;
        vFree.erase(vFree.begin() + static_cast<std::ptrdiff_t>(i));
        if (leaf.w - lCellW >= 6 || leaf.h - lCellH >= 6) {
          vFree.insert(
              vFree.begin() + static_cast<std::ptrdiff_t>(i),
              {{leaf.x + lCellW, leaf.y, leaf.w - lCellW, lCellH}, {leaf.x, leaf.y + lCellH, leaf.w, leaf.h - lCellH}});
        }
        return;
      }
    }
  };

  cAtlasRig rig("atlas_many");
  unsigned int lSeed = 12345;
  auto Next = [&](int alRange) {
    lSeed = lSeed * 1103515245u + 12345u;
    return static_cast<int>((lSeed >> 16) % static_cast<unsigned int>(alRange));
  };
  for (int i = 0; i < 900; ++i) {
    CAPTURE(i);
    // Mostly glyph-sized, now and then a picture the size of a quarter frame or more.
    const bool bLarge = Next(40) == 0;
    const int lW = bLarge ? 120 + Next(200) : 1 + Next(24), lH = bLarge ? 120 + Next(200) : 1 + Next(30);
    int lHandle = -1, lX = -1, lY = -1;
    Expect(lW, lH, lHandle, lX, lY);
    CheckAt(Place(rig, lW, lH), lHandle, lX, lY);
  }
  CHECK(rig.FrameCount() == vFrames.size());
}

TEST_CASE("a free rectangle less than 6 pixels larger than the cell both ways is given whole") {
  struct {
    int lSide;                // a square image placed first in an empty manager
    int lNextHandle, lNextX;  // where a 1 by 1 image goes next
  } vCases[] = {
      {510, 1, 1},    // fills the frame exactly
      {505, 1, 1},    // 5 pixels spare each way: the leftover sliver is never used
      {504, 0, 507},  // 6 pixels spare: the frame is split and the rest of the strip is free
  };
  for (const auto& c : vCases) {
    CAPTURE(c.lSide);
    cAtlasRig rig("atlas_minfit");
    CheckAt(Place(rig, c.lSide, c.lSide), 0, 1, 1);
    CheckAt(Place(rig, 1, 1), c.lNextHandle, c.lNextX, 1);
  }
}

TEST_CASE("an image too large for any frame is refused and leaves no frame behind") {
  cAtlasRig rig("atlas_toolarge");
  kestest::cLogCapture log("atlas_toolarge_log");

  CHECK(Place(rig, 511, 10) == nullptr);
  CHECK(log.Text().find("No fit in new frame!\n") != std::string::npos);
  CHECK(rig.FrameCount() == 0);
  CHECK(rig.mpImages->GetFrameTextureMap().empty());

  // Handles are not reused. With a frame in use, a failed request adds nothing either.
  CheckAt(Place(rig, 20, 20), 2, 1, 1);
  CHECK(Place(rig, 10, 600) == nullptr);
  CHECK(rig.FrameCount() == 1);
  CHECK(rig.mpImages->GetFrameTextureMap().size() == 1);
  cResourceImage* pBig = Place(rig, 500, 500);
  REQUIRE(pBig != nullptr);
  CHECK(pBig->GetFrameHandle() > 2);
  CHECK(rig.FrameCount() == 2);

  CHECK(rig.mpImages->CreateFromBitmap("", nullptr, -1) == nullptr);
}

TEST_CASE("the image's one-pixel border repeats its edge pixels; colour and alpha are copied exactly") {
  cAtlasRig rig("atlas_border");
  // Every pixel different, with alpha varying too.
  auto Src = [](int x, int y) -> tPx {
    return tPx{static_cast<uint8_t>(40 + 50 * x), static_cast<uint8_t>(30 + 90 * y), 7,
               static_cast<uint8_t>(60 + 40 * x + 70 * y)};
  };
  iBitmap2D* pFirst = kestest::MakeSolidBitmap(rig.mGfx.mpGfx, 4, 3, tPx{0, 0, 0, 0});
  iBitmap2D* pBmp = kestest::MakeBitmap(rig.mGfx.mpGfx, 3, 2, Src);
  // A first image makes the second one sit away from the frame's corner.
  REQUIRE(rig.mpImages->CreateFromBitmap("", pFirst, -1) != nullptr);
  cResourceImage* pImage = rig.mpImages->CreateFromBitmap("", pBmp, -1);
  delete pFirst;
  delete pBmp;
  REQUIRE(pImage != nullptr);
  const int lX = pImage->GetRect().x, lY = pImage->GetRect().y;
  CHECK(lX == 7);
  CHECK(lY == 1);

  cFrameBitmap* pFrame = rig.Frame(0);
  for (int y = lY - 1; y <= lY + 2; ++y) {
    for (int x = lX - 1; x <= lX + 3; ++x) {
      CAPTURE(x);
      CAPTURE(y);
      const int sx = std::clamp(x - lX, 0, 2), sy = std::clamp(y - lY, 0, 1);
      CHECK(kestest::FramePixel(pFrame, x, y) == Src(sx, sy));
    }
  }
  // Beyond the border the frame keeps its opaque white, and the first image its own pixels.
  CHECK(kestest::FramePixel(pFrame, lX + 4, lY) == tPx{255, 255, 255, 255});
  CHECK(kestest::FramePixel(pFrame, lX - 1, lY + 3) == tPx{255, 255, 255, 255});
  CHECK(kestest::FramePixel(pFrame, lX - 2, lY) == tPx{0, 0, 0, 0});
}

TEST_CASE("a frame is uploaded once per change; its texture then holds the frame's pixels, clamped") {
  cAtlasRig rig("atlas_flush");
  cResourceImage* pImage = Place(rig, 4, 4);
  REQUIRE(pImage != nullptr);
  cFrameBitmap* pFrame = rig.Frame(0);
  CHECK(pFrame->IsUpdated());
  CHECK(pFrame->FlushToTexture());
  CHECK_FALSE(pFrame->IsUpdated());
  CHECK_FALSE(pFrame->FlushToTexture());
  CHECK(rig.mpImages->FlushAll() == 0);

  iTexture* pTex = pImage->GetTexture();
  REQUIRE(pTex != nullptr);
  CHECK(pTex == pFrame->GetFrameTexture()->GetTexture());
  CHECK(pTex->GetWidth() == 512u);
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(pTex->GetHandle()));
  std::vector<uint8_t> vTexels(512 * 512 * 4);
  glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, vTexels.data());
  auto Texel = [&](int x, int y) {
    size_t i = (static_cast<size_t>(y) * 512 + static_cast<size_t>(x)) * 4;
    return tPx{vTexels[i], vTexels[i + 1], vTexels[i + 2], vTexels[i + 3]};
  };
  CHECK(Texel(0, 0) == kRed);  // the border
  CHECK(Texel(2, 2) == kRed);
  CHECK(Texel(100, 100) == tPx{255, 255, 255, 255});
  GLint lWrapS = 0, lWrapT = 0;
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &lWrapS);
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &lWrapT);
  CHECK(lWrapS == GL_CLAMP_TO_EDGE);
  CHECK(lWrapT == GL_CLAMP_TO_EDGE);

  // Two changed frames: FlushAll uploads both.
  cResourceImage* pOther = Place(rig, 505, 505);
  REQUIRE(pOther != nullptr);
  CHECK(pOther->GetFrameHandle() == 1);
  REQUIRE(Place(rig, 2, 2) != nullptr);
  CHECK(rig.mpImages->FlushAll() == 2);
  CHECK(rig.mpImages->FlushAll() == 0);
}

TEST_CASE("a frame goes away with its last image; the space of a destroyed image is not reused") {
  cAtlasRig rig("atlas_free");
  cResourceImage* pA = Place(rig, 10, 10);
  cResourceImage* pB = Place(rig, 10, 10);
  cResourceImage* pBig = Place(rig, 505, 505);
  REQUIRE(pBig != nullptr);
  CHECK(pBig->GetFrameHandle() == 1);
  CHECK(rig.FrameCount() == 2);

  rig.mpImages->Destroy(pBig);
  CHECK(rig.FrameCount() == 1);
  CHECK(rig.mpImages->GetFrameTextureMap().count(1) == 0);

  rig.mpImages->Destroy(pA);
  REQUIRE(rig.FrameCount() == 1);
  CHECK(rig.Frame(0)->GetPicCount() == 1);
  CheckAt(Place(rig, 10, 10), 0, 25, 1);  // not at (1, 1), where A was

  rig.mpImages->Destroy(pB);
  CHECK(rig.FrameCount() == 1);  // the image placed last still holds it
  rig.mpImages->DestroyAll();
  CHECK(rig.FrameCount() == 0);
  CHECK(rig.mpImages->GetFrameTextureMap().empty());

  // Handles are never reused.
  CheckAt(Place(rig, 3, 3), 2, 1, 1);
  rig.mpImages->Destroy(nullptr);
}

TEST_CASE("frames made by handle, locked frames, and placement by handle") {
  cAtlasRig rig("atlas_handles");
  kestest::cLogCapture log("atlas_handles_log");

  CHECK(rig.mpImages->CreateFrame(cVector2l(512, 512)) == 0);
  CHECK(rig.mpImages->CreateFrame(cVector2l(64, 32)) == 1);
  rig.mpImages->SetFrameLocked(0, true);
  rig.mpImages->SetFrameLocked(42, true);  // no such frame: nothing happens

  // Frame 0 is locked, frame 1 is too small: a new frame is made.
  CheckAt(Place(rig, 100, 5), 2, 1, 1);
  // Asked for by handle, a locked frame takes the image.
  CheckAt(Place(rig, 100, 5, 0), 0, 1, 1);
  CheckAt(Place(rig, 20, 20, 1), 1, 1, 1);
  CHECK(rig.Frame(1)->GetBitmap()->GetWidth() == 64u);

  CHECK(Place(rig, 70, 10, 1) == nullptr);  // too wide for frame 1
  CHECK(log.Text().find("Image didn't fit frame 1!\n") != std::string::npos);
  CHECK(Place(rig, 5, 5, 9) == nullptr);
  CHECK(log.Text().find("Image didn't fit frame 9!\n") != std::string::npos);
  CHECK(rig.FrameCount() == 3);

  rig.mpImages->SetFrameLocked(0, false);
  CheckAt(Place(rig, 4, 4), 0, 103, 1);
}

TEST_CASE("an image's quad: corners in pixels, texture coordinates at the edges of its place") {
  cAtlasRig rig("atlas_quad");
  REQUIRE(Place(rig, 30, 20) != nullptr);
  cResourceImage* pImage = Place(rig, 16, 8);
  REQUIRE(pImage != nullptr);
  CheckAt(pImage, 0, 33, 1);

  const tVertexVec& vVtx = pImage->GetVertexVec();
  REQUIRE(vVtx.size() == 4);
  // Not inset: the border repeats the edge pixels, and an inset of a share of the frame would
  // cut into the image's first and last rows.
  const float fU0 = 33.0f / 512, fU1 = 49.0f / 512;
  const float fV0 = 1.0f / 512, fV1 = 9.0f / 512;
  const float vTex[4][2] = {{fU0, fV0}, {fU1, fV0}, {fU1, fV1}, {fU0, fV1}};
  for (int i = 0; i < 4; ++i) {
    CAPTURE(i);
    CHECK(vVtx[i].tex.x == doctest::Approx(vTex[i][0]).epsilon(1e-6));
    CHECK(vVtx[i].tex.y == doctest::Approx(vTex[i][1]).epsilon(1e-6));
    CHECK(vVtx[i].col.r == 1.0f);
    CHECK(vVtx[i].col.a == 1.0f);
  }

  struct {
    cVector2f vOffset, vSize;
    float vCorners[4][2];
  } vCases[] = {
      {cVector2f(0, 0), cVector2f(-1, -1), {{0, 0}, {16, 0}, {16, 8}, {0, 8}}},
      {cVector2f(10, 20), cVector2f(-1, -1), {{10, 20}, {26, 20}, {26, 28}, {10, 28}}},
      {cVector2f(10, 20), cVector2f(100, 50), {{10, 20}, {110, 20}, {110, 70}, {10, 70}}},
      {cVector2f(0, 0), cVector2f(-1, 5), {{0, 0}, {-1, 0}, {-1, 5}, {0, 5}}},
  };
  for (const auto& c : vCases) {
    tVertexVec vCopy = pImage->GetVertexVecCopy(c.vOffset, c.vSize);
    REQUIRE(vCopy.size() == 4);
    for (int i = 0; i < 4; ++i) {
      CAPTURE(i);
      CHECK(vCopy[i].pos.x == c.vCorners[i][0]);
      CHECK(vCopy[i].pos.y == c.vCorners[i][1]);
      CHECK(vCopy[i].pos.z == 0);
      CHECK(vCopy[i].tex.x == vVtx[i].tex.x);
      CHECK(vCopy[i].tex.y == vVtx[i].tex.y);
    }
  }
}
