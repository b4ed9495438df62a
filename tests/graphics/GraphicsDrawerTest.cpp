// The 2D drawer on a real back end: the queue's order (depth, then texture by age and kind,
// then queueing order), the quads' places, sizes, tints and rotations read back from the window,
// batches, uploads of changed atlas frames, the life of gfx objects, and background layers.
#include <doctest/doctest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "Drawer2DRig.h"
#include "RecordingGraphics.h"
#include "graphics/BackgroundImage.h"
#include "graphics/GfxObject.h"
#include "graphics/Material.h"
#include "graphics/ResourceImage.h"
#include "graphics/Texture.h"

using namespace kes;
using kestest::cDrawerRig;
using kestest::tPx;

namespace {

const tPx kRed{255, 0, 0, 255};
const tPx kGreen{0, 255, 0, 255};
const tPx kBlue{0, 0, 255, 255};
const tPx kWhite{255, 255, 255, 255};
const tPx kBlack{0, 0, 0, 255};

int ImageCount(cImageManager* apManager) {
  int lCount = 0;
  for (cResourceBaseIterator it = apManager->GetResourceBaseIterator(); it.HasNext(); it.Next()) ++lCount;
  return lCount;
}

/// A 2D material that refuses to draw.
class cRefusingMaterial : public iMaterial {
 public:
  explicit cRefusingMaterial(iLowLevelGraphics* apGfx)
      : iMaterial("", apGfx, nullptr, nullptr, nullptr, nullptr, eMaterialPicture_Texture, nullptr) {}
  void Compile() override {}
  bool StartRendering(eMaterialRenderType, iCamera*, iLight*) override {
    ++mlStarts;
    return false;
  }
  void EndRendering(eMaterialRenderType) override {}
  tVtxBatchFlag GetBatchFlags(eMaterialRenderType) override { return eVtxBatchFlag_Position; }
  bool NextPass(eMaterialRenderType) override { return false; }
  bool HasMultiplePasses(eMaterialRenderType) override { return false; }
  int GetType(eMaterialRenderType) override { return 1; }
  void EditVertexes(eMaterialRenderType, iCamera*, iLight*, tVertexVec*, cVector3f*, unsigned int) override {}
  int mlStarts = 0;
};

}  // namespace

TEST_CASE("lower depth is drawn first; at equal depth, texture and kind, entries keep their queueing order") {
  cDrawerRig rig("drawer_order");
  cGfxObject* pRed = rig.SolidObject(4, 4, kRed);
  cGfxObject* pGreen = rig.SolidObject(4, 4, kGreen);
  cGfxObject* pBlue = rig.SolidObject(4, 4, kBlue);
  // All three share one atlas frame, so one texture and one kind.
  REQUIRE(pRed->GetMaterial()->GetTexture(eMaterialTexture_Diffuse) ==
          pBlue->GetMaterial()->GetTexture(eMaterialTexture_Diffuse));

  rig.Clear();
  const cVector2f vSize(20, 20);
  // Left square: blue is queued first but lies deeper-up (higher z), so it ends on top.
  rig.mpDrawer->DrawGfxObject(pBlue, cVector3f(10, 10, 5), vSize, cColor(1, 1));
  rig.mpDrawer->DrawGfxObject(pRed, cVector3f(10, 10, 1), vSize, cColor(1, 1));
  rig.mpDrawer->DrawGfxObject(pGreen, cVector3f(10, 10, -3), vSize, cColor(1, 1));
  // Middle and right squares: equal depth, so the later entry is drawn later, on top.
  rig.mpDrawer->DrawGfxObject(pGreen, cVector3f(50, 10, 2), vSize, cColor(1, 1));
  rig.mpDrawer->DrawGfxObject(pRed, cVector3f(50, 10, 2), vSize, cColor(1, 1));
  rig.mpDrawer->DrawGfxObject(pRed, cVector3f(90, 10, 2), vSize, cColor(1, 1));
  rig.mpDrawer->DrawGfxObject(pGreen, cVector3f(90, 10, 2), vSize, cColor(1, 1));
  CHECK(rig.mpDrawer->GetQueueSize() == 7);
  rig.mpDrawer->DrawAll();
  CHECK(rig.mpDrawer->GetQueueSize() == 0);

  CHECK(rig.Pixel(20, 20) == kBlue);
  CHECK(rig.Pixel(60, 20) == kRed);
  CHECK(rig.Pixel(100, 20) == kGreen);
}

TEST_CASE("at equal depth the newer texture's entries are drawn first, whatever the queueing order or addresses") {
  cDrawerRig rig("drawer_texture_order");
  REQUIRE(kestest::WriteImageFile(rig.msDir + "/older.png", 4, 4, [](int, int) { return kGreen; }));
  REQUIRE(kestest::WriteImageFile(rig.msDir + "/newer.png", 4, 4, [](int, int) { return kRed; }));
  rig.IndexFolder();
  cGfxObject* pOlder = rig.mpDrawer->CreateGfxObjectFromTexture("older.png", "diff2d", false);
  cGfxObject* pNewer = rig.mpDrawer->CreateGfxObjectFromTexture("newer.png", "diff2d", false);
  REQUIRE(pOlder != nullptr);
  REQUIRE(pNewer != nullptr);
  REQUIRE(pOlder->GetMaterial()->GetTexture(eMaterialTexture_Diffuse)->GetSerial() <
          pNewer->GetMaterial()->GetTexture(eMaterialTexture_Diffuse)->GetSerial());

  rig.Clear();
  const cVector2f vSize(20, 20);
  rig.mpDrawer->DrawGfxObject(pOlder, cVector3f(10, 10, 0), vSize, cColor(1, 1));
  rig.mpDrawer->DrawGfxObject(pNewer, cVector3f(10, 10, 0), vSize, cColor(1, 1));
  rig.mpDrawer->DrawGfxObject(pNewer, cVector3f(50, 10, 0), vSize, cColor(1, 1));
  rig.mpDrawer->DrawGfxObject(pOlder, cVector3f(50, 10, 0), vSize, cColor(1, 1));
  rig.mpDrawer->DrawAll();
  CHECK(rig.Pixel(20, 20) == kGreen);
  CHECK(rig.Pixel(60, 20) == kGreen);
  rig.mpDrawer->DestroyGfxObject(pOlder);
  rig.mpDrawer->DestroyGfxObject(pNewer);
}

TEST_CASE("at equal depth and texture the greater material kind is drawn first") {
  cDrawerRig rig("drawer_kinds");
  cGfxObject* pFont = rig.SolidObject(4, 4, kGreen, "fontnormal");
  cGfxObject* pSolid = rig.SolidObject(4, 4, kRed, "diff2d");
  REQUIRE(pFont->GetMaterial()->GetType(eMaterialRenderType_Diffuse) >
          pSolid->GetMaterial()->GetType(eMaterialRenderType_Diffuse));

  rig.Clear();
  rig.mpDrawer->DrawGfxObject(pSolid, cVector3f(10, 10, 0), cVector2f(20, 20), cColor(1, 1));
  rig.mpDrawer->DrawGfxObject(pFont, cVector3f(10, 10, 0), cVector2f(20, 20), cColor(1, 1));
  rig.mpDrawer->DrawAll();
  CHECK(rig.Pixel(20, 20) == kRed);
}

TEST_CASE("quads cover exactly their rectangle, tinted; an angle turns them about their centre") {
  cDrawerRig rig("drawer_geometry");
  cGfxObject* pWhite = rig.SolidObject(6, 4, kWhite);
  // Left half red, right half blue: texture coordinates must map the image's own place.
  iBitmap2D* pHalves = kestest::MakeBitmap(rig.mpGfx, 8, 8, [](int x, int) { return x < 4 ? kRed : kBlue; });
  cGfxObject* pHalvesObj = rig.mpDrawer->CreateGfxObject(pHalves, "diff2d");
  delete pHalves;

  REQUIRE(pWhite->GetVertexVec().size() == 4);
  CHECK(pWhite->GetVertexVec()[2].pos.x == 6);
  CHECK(pWhite->GetVertexVec()[2].pos.y == 4);
  CHECK(pWhite->IsImage());
  CHECK(pWhite->GetSourceFile().empty());

  rig.Clear();
  rig.mpDrawer->DrawGfxObject(pWhite, cVector3f(200, 200, 0));  // own size
  rig.mpDrawer->DrawGfxObject(pWhite, cVector3f(300, 100, 0), cVector2f(30, 10), cColor(1, 0, 0, 1));
  rig.mpDrawer->DrawGfxObject(pWhite, cVector3f(100, 300, 0), cVector2f(40, 10), cColor(0, 1, 0, 1), false, false,
                              static_cast<float>(M_PI / 2));
  rig.mpDrawer->DrawGfxObject(pHalvesObj, cVector3f(400, 300, 0), cVector2f(80, 40), cColor(1, 1));
  rig.mpDrawer->DrawAll();

  struct {
    int x, y;
    tPx col;
  } vCases[] = {
      // The short form: the image at its own 6 by 4 pixels.
      {200, 200, kWhite},
      {205, 203, kWhite},
      {206, 200, kBlack},
      {200, 204, kBlack},
      {199, 200, kBlack},
      // Size 30 by 10, tinted red: x 300 to 330, y 100 to 110.
      {300, 100, kRed},
      {329, 109, kRed},
      {330, 105, kBlack},
      {315, 110, kBlack},
      {315, 99, kBlack},
      // 40 by 10 turned a quarter about its centre (120, 305): x 115 to 125, y 285 to 325.
      {120, 286, kGreen},
      {120, 324, kGreen},
      {116, 305, kGreen},
      {124, 305, kGreen},
      {105, 305, kBlack},
      {135, 305, kBlack},
      {120, 283, kBlack},
      {120, 327, kBlack},
      // The two halves, stretched: no bleeding from the atlas neighbours at the edges.
      {400, 300, kRed},
      {425, 339, kRed},
      {455, 300, kBlue},
      {479, 339, kBlue},
      {480, 320, kBlack},
  };
  for (const auto& c : vCases) {
    CAPTURE(c.x);
    CAPTURE(c.y);
    CHECK(rig.Pixel(c.x, c.y) == c.col);
  }
}

TEST_CASE("the long form's first flag moves the fourth corner on by the size; the second changes nothing") {
  cDrawerRig rig("drawer_flags");
  cGfxObject* pWhite = rig.SolidObject(4, 4, kWhite);

  // 40 by 20 each. With the first flag the corners are (x, y), (x + 40, y), (x + 40, y + 20)
  // and (x + 40, y + 40): the quad becomes the triangle under the diagonal of slope 1.
  rig.Clear();
  rig.mpDrawer->DrawGfxObject(pWhite, cVector3f(100, 100, 0), cVector2f(40, 20), cColor(1, 0, 0, 1));
  rig.mpDrawer->DrawGfxObject(pWhite, cVector3f(300, 100, 0), cVector2f(40, 20), cColor(0, 1, 0, 1), true, false);
  rig.mpDrawer->DrawGfxObject(pWhite, cVector3f(500, 100, 0), cVector2f(40, 20), cColor(0, 0, 1, 1), false, true);
  // Turned half a turn the rectangle is the same, and the corner moves on in screen space.
  rig.mpDrawer->DrawGfxObject(pWhite, cVector3f(300, 300, 0), cVector2f(40, 20), cColor(1, 1, 1, 1), true, false,
                              static_cast<float>(M_PI));
  rig.mpDrawer->DrawAll();

  struct {
    int dx, dy;
    bool inPlain, inFlagged;
  } vCases[] = {
      {20, 5, true, true},     // above the diagonal: in both
      {2, 18, true, false},    // bottom left: only in the plain quad
      {38, 30, false, true},   // below the plain quad, left of x + 40: only in the flagged one
      {38, 41, false, false},  // past the moved corner
      {41, 10, false, false},
  };
  for (const auto& c : vCases) {
    CAPTURE(c.dx);
    CAPTURE(c.dy);
    CHECK((rig.Pixel(100 + c.dx, 100 + c.dy) == kRed) == c.inPlain);
    CHECK((rig.Pixel(500 + c.dx, 100 + c.dy) == kBlue) == c.inPlain);
    CHECK((rig.Pixel(300 + c.dx, 100 + c.dy) == kGreen) == c.inFlagged);
  }
  // Half a turn: the fourth corner starts at the top right, (340, 300), and ends at (380, 320);
  // the quad covers the triangle (300, 300), (300, 320), (380, 320).
  CHECK(rig.Pixel(302, 318) == kWhite);
  CHECK(rig.Pixel(338, 302) == kBlack);  // inside the turned rectangle, above the new edge
  CHECK(rig.Pixel(360, 318) == kWhite);  // right of the rectangle
}

TEST_CASE("DrawAll draws in the virtual screen's units and leaves depth testing on") {
  cDrawerRig rig("drawer_virtual");
  cGfxObject* pWhite = rig.SolidObject(2, 2, kWhite);
  rig.mpGfx->SetVirtualSize(cVector2f(400, 300));  // one unit is two pixels
  rig.Clear();
  rig.mpDrawer->DrawGfxObject(pWhite, cVector3f(10, 10, 0), cVector2f(10, 5), cColor(1, 1));
  rig.mpDrawer->DrawAll();
  CHECK(rig.Pixel(21, 21) == kWhite);
  CHECK(rig.Pixel(39, 29) == kWhite);
  CHECK(rig.Pixel(41, 21) == kBlack);
  CHECK(glIsEnabled(GL_DEPTH_TEST) == GL_TRUE);

  // An empty queue only sets the state.
  rig.mpDrawer->DrawAll();
  CHECK(glIsEnabled(GL_DEPTH_TEST) == GL_TRUE);
  kestest::cRecordingGraphics recorder;
  recorder.mvVirtualSize = cVector2f(640, 480);
  cGraphicsDrawer(&recorder, nullptr, nullptr).DrawAll();
  CHECK(recorder.mvCalls == std::vector<std::string>{"SetDepthTestActive(0)", "SetIdentityMatrix(0)",
                                                     "SetOrthoProjection(_, -1000, 1000)", "SetDepthTestActive(1)"});
}

TEST_CASE("a run of one texture and kind is one batch; a longer run than the back end's batch is split") {
  cDrawerRig rig("drawer_batches");
  kestest::cLogCapture log("drawer_batches_log");
  cGfxObject* pRed = rig.SolidObject(2, 2, kRed);
  cGfxObject* pFont = rig.SolidObject(2, 2, kGreen, "fontnormal");

  struct {
    int lQuads;
    int lFlushes;
  } vCases[] = {{1, 1}, {100, 1}, {5000, 1}, {5001, 2}, {12000, 3}};
  for (const auto& c : vCases) {
    CAPTURE(c.lQuads);
    rig.Clear();
    rig.mpGfx->mlQuadFlushes = 0;
    // One pixel each, row by row; the last one lands at a known place.
    for (int i = 0; i < c.lQuads; ++i) {
      rig.mpDrawer->DrawGfxObject(pRed, cVector3f(static_cast<float>(i % 800), static_cast<float>(i / 800), 0),
                                  cVector2f(1, 1), cColor(1, 1));
    }
    rig.mpDrawer->DrawAll();
    CHECK(rig.mpGfx->mlQuadFlushes == c.lFlushes);
    CHECK(rig.Pixel((c.lQuads - 1) % 800, (c.lQuads - 1) / 800) == kRed);
    CHECK(rig.Pixel(c.lQuads % 800, c.lQuads / 800) == kBlack);
  }
  CHECK(log.Text().find("WARNING") == std::string::npos);

  // Another kind at the same depth and texture, between two entries of the first, makes
  // three batches: the queue groups kinds at one depth, so only two.
  rig.mpGfx->mlQuadFlushes = 0;
  rig.mpDrawer->DrawGfxObject(pRed, cVector3f(0, 0, 0), cVector2f(1, 1), cColor(1, 1));
  rig.mpDrawer->DrawGfxObject(pFont, cVector3f(1, 0, 0), cVector2f(1, 1), cColor(1, 1));
  rig.mpDrawer->DrawGfxObject(pRed, cVector3f(2, 0, 0), cVector2f(1, 1), cColor(1, 1));
  rig.mpDrawer->DrawAll();
  CHECK(rig.mpGfx->mlQuadFlushes == 2);
}

TEST_CASE("an entry whose material refuses to start is skipped; the entries after it are drawn") {
  cDrawerRig rig("drawer_refuse");
  cRefusingMaterial* pMat = new cRefusingMaterial(rig.mpGfx);
  cGfxObject* pRefused = new cGfxObject(pMat, "", false);
  REQUIRE(pRefused->GetVertexVec().size() == 4);
  CHECK(pRefused->GetVertexVec()[2].pos.x == 1);  // the unit quad
  CHECK(pRefused->GetVertexVec()[2].tex.y == 1);
  cGfxObject* pRed = rig.SolidObject(2, 2, kRed);

  rig.Clear();
  rig.mpDrawer->DrawGfxObject(pRefused, cVector3f(0, 0, 0), cVector2f(50, 50), cColor(1, 1));
  rig.mpDrawer->DrawGfxObject(pRefused, cVector3f(0, 0, 0), cVector2f(50, 50), cColor(1, 1));
  rig.mpDrawer->DrawGfxObject(pRed, cVector3f(60, 0, 0), cVector2f(10, 10), cColor(1, 1));
  rig.mpDrawer->DrawAll();
  CHECK(pMat->mlStarts == 2);
  CHECK(rig.Pixel(10, 10) == kBlack);
  CHECK(rig.Pixel(65, 5) == kRed);
  rig.mpDrawer->DestroyGfxObject(pRefused);
}

TEST_CASE("queueing an image uploads its changed atlas frame once") {
  cDrawerRig rig("drawer_upload");
  cGfxObject* pFirst = rig.SolidObject(4, 4, kRed);
  cGfxObject* pSecond = rig.SolidObject(4, 4, kBlue);
  cFrameBitmap* pFrame = pFirst->GetMaterial()->GetImage(eMaterialTexture_Diffuse)->GetFrameBitmap();
  REQUIRE(pFrame == pSecond->GetMaterial()->GetImage(eMaterialTexture_Diffuse)->GetFrameBitmap());
  CHECK(pFrame->IsUpdated());
  rig.mpDrawer->DrawGfxObject(pFirst, cVector3f(0, 0, 0));
  CHECK_FALSE(pFrame->IsUpdated());
  CHECK_FALSE(pFrame->FlushToTexture());  // the second image finds nothing to upload
  rig.mpDrawer->DrawGfxObject(pSecond, cVector3f(10, 0, 0));
  rig.Clear();
  rig.mpDrawer->DrawAll();
  CHECK(rig.Pixel(11, 1) == kBlue);
}

TEST_CASE("a uniformly translucent image draws uniformly in its own colour, at its edges too") {
  // Blending the atlas copies over the frame's white fill would wash such an image towards
  // white, more at its corners (four overlapping border copies) than inside (nine).
  cDrawerRig rig("drawer_translucent");
  cGfxObject* pFaint = rig.SolidObject(5, 4, tPx{255, 0, 0, 51}, "diffalpha2d");
  rig.Clear();
  rig.mpDrawer->DrawGfxObject(pFaint, cVector3f(100, 100, 0));
  rig.mpDrawer->DrawAll();
  for (int y = 100; y < 104; ++y) {
    for (int x = 100; x < 105; ++x) {
      CAPTURE(x);
      CAPTURE(y);
      const tPx px = rig.Pixel(x, y);
      CHECK(std::abs(px[0] - 51) <= 1);  // a fifth of the red over black
      CHECK(px[1] == 0);
      CHECK(px[2] == 0);
    }
  }
}

TEST_CASE("gfx objects from image files, their release, and the owned list") {
  cDrawerRig rig("drawer_files");
  REQUIRE(kestest::WriteImageFile(rig.msDir + "/cross.png", 3, 3, [](int, int) { return kGreen; }));
  rig.IndexFolder();

  cGfxObject* pKept = rig.mpDrawer->CreateGfxObject("cross.png", "diffalpha2d", true);
  cGfxObject* pOwn = rig.mpDrawer->CreateGfxObject("cross.png", "DIFF2D", false);
  REQUIRE(pKept != nullptr);
  REQUIRE(pOwn != nullptr);
  CHECK(pKept->GetSourceFile() == "cross.png");
  cResourceImage* pImage = pKept->GetMaterial()->GetImage(eMaterialTexture_Diffuse);
  REQUIRE(pImage != nullptr);
  CHECK(pImage == pOwn->GetMaterial()->GetImage(eMaterialTexture_Diffuse));
  CHECK(pImage->GetUserCount() == 2);

  rig.Clear();
  rig.mpDrawer->DrawGfxObject(pOwn, cVector3f(5, 5, 0));
  rig.mpDrawer->DrawAll();
  CHECK(rig.Pixel(7, 7) == kGreen);

  // Not in the owned list: deleted all the same, releasing one user of the image.
  rig.mpDrawer->DestroyGfxObject(pOwn);
  CHECK(pImage->GetUserCount() == 1);
  rig.mpDrawer->DestroyGfxObject(pKept);
  CHECK(ImageCount(rig.Images()) == 0);
  rig.mpDrawer->DestroyGfxObject(nullptr);

  // Objects left in the owned list go with the drawer (the leak checker watches).
  rig.mpDrawer->CreateGfxObject("cross.png", "diff2d", true);
}

// Run in a child process by the case below: makes a gfx object that cannot be made.
TEST_CASE("drawer fatal child" * doctest::skip()) {
  const char* sLog = getenv("KES_FATAL_LOG");
  const char* sFile = getenv("KES_FATAL_FILE");
  const char* sMaterial = getenv("KES_FATAL_MATERIAL");
  REQUIRE(sLog != nullptr);
  REQUIRE(sFile != nullptr);
  REQUIRE(sMaterial != nullptr);
  SetLogFile(cString::To16Char(sLog));
  cDrawerRig rig("drawer_fatal_child");
  REQUIRE(kestest::WriteImageFile(rig.msDir + "/there.png", 2, 2, [](int, int) { return kGreen; }));
  rig.IndexFolder();
  const std::string sName = sFile;
  if (sName.rfind("texture:", 0) == 0) {
    rig.mpDrawer->CreateGfxObjectFromTexture(sName.substr(8), sMaterial, true);
  } else if (sName.rfind("bitmap:", 0) == 0) {
    rig.SolidObject(2, 2, kGreen, sMaterial);
  } else {
    rig.mpDrawer->CreateGfxObject(sName, sMaterial, true);
  }
}

TEST_CASE("a gfx object of a whole texture is the unit quad until drawn with a size") {
  cDrawerRig rig("drawer_texture");
  REQUIRE(kestest::WriteImageFile(rig.msDir + "/sky.png", 4, 4, [](int, int) { return kBlue; }));
  rig.IndexFolder();

  cGfxObject* pSky = rig.mpDrawer->CreateGfxObjectFromTexture("sky.png", "diff2d", false);
  REQUIRE(pSky != nullptr);
  CHECK_FALSE(pSky->IsImage());
  CHECK(pSky->GetSourceFile() == "sky.png");
  CHECK(pSky->GetMaterial()->GetPicture() == eMaterialPicture_Texture);
  REQUIRE(pSky->GetVertexVec().size() == 4);
  CHECK(pSky->GetVertexVec()[2].pos.x == 1);
  CHECK(pSky->GetVertexVec()[2].pos.y == 1);
  CHECK(ImageCount(rig.Images()) == 0);

  rig.Clear();
  rig.mpDrawer->DrawGfxObject(pSky, cVector3f(10, 10, 0));
  rig.mpDrawer->DrawGfxObject(pSky, cVector3f(100, 100, 0), cVector2f(50, 20), cColor(1, 1));
  rig.mpDrawer->DrawAll();
  CHECK(rig.Pixel(10, 10) == kBlue);
  CHECK(rig.Pixel(11, 10) == kBlack);
  CHECK(rig.Pixel(10, 11) == kBlack);
  CHECK(rig.Pixel(100, 100) == kBlue);
  CHECK(rig.Pixel(149, 119) == kBlue);
  CHECK(rig.Pixel(150, 119) == kBlack);
  rig.mpDrawer->DestroyGfxObject(pSky);
}

TEST_CASE("a missing image or material ends the process with the message naming it") {
  char sSelf[4096];
  const ssize_t lLen = readlink("/proc/self/exe", sSelf, sizeof(sSelf) - 1);
  REQUIRE(lLen > 0);
  sSelf[lLen] = '\0';

  struct {
    const char* sFile;
    const char* sMaterial;
    const char* sMessage;
  } vCases[] = {
      {"nothere.png", "diff2d", "FATAL ERROR: Couldn't load image 'nothere.png'!\n"},
      {"there.png", "nosuchmaterial", "FATAL ERROR: Couldn't create material 'nosuchmaterial'!\n"},
      {"texture:nothere.png", "diff2d", "FATAL ERROR: Couldn't create texture 'nothere.png'!\n"},
      {"bitmap:", "nosuchmaterial", "FATAL ERROR: Couldn't create material 'nosuchmaterial'!\n"},
  };
  for (const auto& c : vCases) {
    CAPTURE(c.sFile);
    const std::string sLog = kestest::MakeTempDir("drawer_fatal") + "/kes.log";
    const std::string sCommand = "KES_FATAL_LOG='" + sLog + "' KES_FATAL_FILE='" + c.sFile + "' KES_FATAL_MATERIAL='" +
                                 c.sMaterial + "' '" + sSelf +
                                 "' --no-skip=true --test-case='drawer fatal child' > /dev/null 2>&1";
    const int lStatus = system(sCommand.c_str());
    REQUIRE(WIFEXITED(lStatus));
    CHECK(WEXITSTATUS(lStatus) == 1);
    CHECK(kestest::ReadFile(sLog).find(c.sMessage) != std::string::npos);
  }
}

TEST_CASE("background layers: movement, tiling columns and the one untiled copy") {
  cDrawerRig rig("drawer_backgrounds");
  // 100 by 100 units: left half red, right half blue.
  REQUIRE(kestest::WriteImageFile(rig.msDir + "/layer.png", 8, 8, [](int x, int) { return x < 4 ? kRed : kBlue; }));
  rig.IndexFolder();

  cBackgroundImage* pMoving = rig.mpDrawer->AddBackgroundImage("layer.png", "diff2d", cVector3f(0, 0, 3), true,
                                                               cVector2f(100, 100), cVector2f(1, 1), cVector2f(30, -5));
  const float vX[] = {30, 60, 90, 20, 50};
  for (float fX : vX) {
    rig.mpDrawer->UpdateBackgrounds();
    CHECK(pMoving->GetPosition().x == fX);
  }
  CHECK(pMoving->GetPosition().y == -25);  // only a size reached or passed steps back
  rig.mpDrawer->ClearBackgrounds();

  // The start position is the visible rectangle's corner times the factor minus the layer's
  // position; the layer's position is set so that the start x is 10 or -10. Each copy is red
  // on its left half and blue on its right half (filtered across the middle).
  struct {
    float fPosX;
    int vRed[3];
    int vBlue[3];
  } vCases[] = {
      {-10, {2, 110, 790}, {70, 170, 750}},  // first column at -10, the last one at 790
      {10, {30, 130, 730}, {2, 90, 790}},    // first column at -90, the last one at 710
  };
  for (const auto& c : vCases) {
    CAPTURE(c.fPosX);
    rig.mpDrawer->AddBackgroundImage("layer.png", "diff2d", cVector3f(c.fPosX, 0, 0), true, cVector2f(100, 100),
                                     cVector2f(1, 1), cVector2f(0, 0));
    rig.Clear();
    rig.mpGfx->SetOrthoProjection(cVector2f(800, 600), -1000, 1000);
    rig.Images()->FlushAll();  // the 2D world uploads changed frames itself before drawing
    rig.mpDrawer->DrawBackgrounds(cRect2f(0, 0, 800, 600));
    for (int x : c.vRed) CHECK(rig.Pixel(x, 300) == kRed);
    for (int x : c.vBlue) CHECK(rig.Pixel(x, 300) == kBlue);
    CHECK(rig.Pixel(400, 599) != kBlack);  // rows cover the height as well
    rig.mpDrawer->ClearBackgrounds();
  }

  // Untiled: one copy where it overlaps the visible rectangle, none elsewhere.
  rig.mpDrawer->AddBackgroundImage("layer.png", "diff2d", cVector3f(-200, -100, 0), false, cVector2f(100, 100),
                                   cVector2f(1, 1), cVector2f(0, 0));
  rig.Clear();
  rig.mpGfx->SetOrthoProjection(cVector2f(800, 600), -1000, 1000);
  rig.Images()->FlushAll();
  rig.mpDrawer->DrawBackgrounds(cRect2f(0, 0, 800, 600));
  CHECK(rig.Pixel(210, 150) == kRed);
  CHECK(rig.Pixel(290, 150) == kBlue);
  CHECK(rig.Pixel(310, 150) == kBlack);
  CHECK(rig.Pixel(110, 150) == kBlack);
  rig.Clear();
  rig.mpDrawer->DrawBackgrounds(cRect2f(1000, 0, 800, 600));
  CHECK(rig.Pixel(210, 150) == kBlack);
  CHECK(glIsEnabled(GL_DEPTH_TEST) == GL_TRUE);
  GLboolean bDepthWrite = GL_FALSE;
  glGetBooleanv(GL_DEPTH_WRITEMASK, &bDepthWrite);
  CHECK(bDepthWrite == GL_TRUE);
}
