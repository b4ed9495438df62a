// The image manager over image files: sharing by name, the choice of format for a bare name,
// failures with their log lines, and dropping the frames' bitmaps.
#include <doctest/doctest.h>

#include <string>

#include "Drawer2DRig.h"
#include "graphics/FrameTexture.h"
#include "graphics/ResourceImage.h"
#include "graphics/Texture.h"

using namespace kes;
using kestest::cAtlasRig;
using kestest::tPx;

namespace {

// The colour is captured by value, so the returned function stays valid after this call ends; it
// ignores the coordinates and gives the same colour everywhere.
kestest::tPixelFunc Solid(tPx aColor) {
  return [aColor](int, int) { return aColor; };
}

// Walks the manager's resource iterator afresh on each call, so it counts distinct images, not
// users: one image with three users counts as 1.
int ImageCount(cImageManager* apManager) {
  int lCount = 0;
  for (cResourceBaseIterator it = apManager->GetResourceBaseIterator(); it.HasNext(); it.Next()) ++lCount;
  return lCount;
}

/// The colour of an image's first pixel in its frame.
tPx FirstPixel(cResourceImage* apImage) {
  // The rectangle's x and y are the image's place within the frame's bitmap, which other images
  // may share. The bitmap must still exist, so this can't be used after DeleteAllBitmapFrames.
  return kestest::FramePixel(apImage->GetFrameBitmap(), apImage->GetRect().x, apImage->GetRect().y);
}

}  // namespace

TEST_CASE("an image file is loaded once and shared by name; the last Destroy frees it and its frame") {
  cAtlasRig rig("images_share");
  REQUIRE(kestest::WriteImageFile(rig.msDir + "/Door.png", 6, 4, Solid(tPx{0, 0, 255, 255})));
  // Indexed only after the files are written, so that the lookups by name can find them.
  rig.IndexFolder();

  cResourceImage* pImage = rig.mpImages->CreateImage("door.png");
  REQUIRE(pImage != nullptr);
  // The image takes the file's own spelling, not the "door.png" it was asked for by.
  CHECK(pImage->GetName() == "Door.png");
  CHECK(pImage->GetUserCount() == 1);
  CHECK(pImage->GetWidth() == 6);
  CHECK(pImage->GetHeight() == 4);
  CHECK(FirstPixel(pImage) == tPx{0, 0, 255, 255});

  // Each successful request for an image already loaded adds a user, whatever the letter case, so
  // every one needs its own Destroy.
  CHECK(rig.mpImages->Create("DOOR.PNG") == pImage);
  CHECK(pImage->GetUserCount() == 2);
  CHECK(rig.mpImages->CreateImage("door") == pImage);  // a bare name finds it as well
  CHECK(pImage->GetUserCount() == 3);

  // Two of the three users go and the image and its frame must stay; the third Destroy takes both
  // away, and pImage must not be used after it.
  rig.mpImages->Destroy(pImage);
  rig.mpImages->Destroy(pImage);
  CHECK(ImageCount(rig.mpImages) == 1);
  CHECK(rig.FrameCount() == 1);
  rig.mpImages->Destroy(pImage);
  CHECK(ImageCount(rig.mpImages) == 0);
  CHECK(rig.FrameCount() == 0);
}

TEST_CASE("a bare name tries the formats in the back end's order: .bmp before .png") {
  cAtlasRig rig("images_formats");
  REQUIRE(kestest::WriteImageFile(rig.msDir + "/both.png", 2, 2, Solid(tPx{0, 255, 0, 255})));
  // The two files differ in colour, so the pixel shows which one was really read, independently of
  // the name.
  REQUIRE(kestest::WriteImageFile(rig.msDir + "/both.bmp", 2, 2, Solid(tPx{255, 0, 0, 255})));
  REQUIRE(kestest::WriteImageFile(rig.msDir + "/only.png", 2, 2, Solid(tPx{0, 255, 0, 255})));
  rig.IndexFolder();

  cResourceImage* pBoth = rig.mpImages->CreateImage("both");
  REQUIRE(pBoth != nullptr);
  CHECK(pBoth->GetName() == "both.bmp");
  CHECK(FirstPixel(pBoth) == tPx{255, 0, 0, 255});

  // With no only.bmp in the folder, the search has to go on to .png.
  cResourceImage* pOnly = rig.mpImages->CreateImage("only");
  REQUIRE(pOnly != nullptr);
  CHECK(pOnly->GetName() == "only.png");

  // The other file of the same base name is a different image.
  cResourceImage* pPng = rig.mpImages->CreateImage("both.png");
  REQUIRE(pPng != nullptr);
  CHECK(pPng != pBoth);
  CHECK(FirstPixel(pPng) == tPx{0, 255, 0, 255});
}

TEST_CASE("images that can't be made give null, a log line naming them, and leave the manager as it was") {
  cAtlasRig rig("images_fail");
  kestest::cLogCapture log("images_fail_log");
  REQUIRE(kestest::WriteFile(rig.msDir + "/broken.png", "not an image at all"));
  REQUIRE(kestest::WriteImageFile(rig.msDir + "/wide.png", 600, 4, Solid(tPx{1, 2, 3, 255})));
  REQUIRE(kestest::WriteImageFile(rig.msDir + "/small.png", 4, 4, Solid(tPx{1, 2, 3, 255})));
  rig.IndexFolder();

  struct {
    const char* sName;
    // The frame asked for; -1 leaves the choice to the manager. No frame exists in this test, so 3
    // names one that isn't there.
    int lHandle;
    // A std::string because the entry for broken.png is put together at run time from the rig's
    // folder.
    std::string sLog;
  } vCases[] = {
      {"missing.png", -1, "ERROR: Couldn't load image 'missing.png'\n"},
      {"missing", -1, "ERROR: Couldn't load image 'missing'\n"},
      {"broken.png", -1, "ERROR: Imagemanager Couldn't load bitmap '" + rig.msDir + "/broken.png'\n"},
      {"wide.png", -1,
       "No fit in new frame!\nERROR: Imagemanager couldn't create image 'wide.png'\n"
       "ERROR: Couldn't load image 'wide.png'\n"},
      {"small.png", 3,
       "ERROR: Image didn't fit frame 3!\nERROR: Imagemanager couldn't create image 'small.png'\n"
       "ERROR: Couldn't load image 'small.png'\n"},
  };
  for (const auto& c : vCases) {
    CAPTURE(c.sName);
    // Remembers where the log ends, so that the search below sees only this case's lines and an
    // earlier case can't satisfy it.
    const size_t lBefore = log.Text().size();
    CHECK(rig.mpImages->CreateImage(c.sName, c.lHandle) == nullptr);
    CHECK(log.Text().substr(lBefore).find(c.sLog) != std::string::npos);
    CHECK(ImageCount(rig.mpImages) == 0);
    // Checked after every case: for wide.png the log speaks of a new frame, and that frame must
    // not be left behind.
    CHECK(rig.FrameCount() == 0);
  }
}

TEST_CASE("after the frames' bitmaps are dropped, their images keep their textures and can be destroyed") {
  cAtlasRig rig("images_dropframes");
  // One source bitmap serves all three images; the test keeps ownership and deletes it at the end.
  iBitmap2D* pBmp = kestest::MakeSolidBitmap(rig.mGfx.mpGfx, 8, 8, tPx{9, 9, 9, 255});
  cResourceImage* pA = rig.mpImages->CreateFromBitmap("", pBmp, -1);
  cResourceImage* pB = rig.mpImages->CreateFromBitmap("", pBmp, -1);
  REQUIRE(pA != nullptr);
  REQUIRE(pB != nullptr);
  // Kept from before the drop, to show that the image still has the very same texture afterwards.
  iTexture* pTex = pA->GetTexture();

  rig.mpImages->DeleteAllBitmapFrames();
  CHECK(rig.FrameCount() == 0);
  CHECK(pA->GetFrameBitmap() == nullptr);
  CHECK(pA->GetTexture() == pTex);
  CHECK(pTex->GetWidth() == 512u);  // uploaded before the bitmap went

  rig.mpImages->Destroy(pA);
  // Both images sit on one frame texture, so its entry outlives pA and goes only with pB, the last
  // image using it.
  CHECK(rig.mpImages->GetFrameTextureMap().size() == 1);
  rig.mpImages->Destroy(pB);
  CHECK(rig.mpImages->GetFrameTextureMap().empty());

  // New images get a new frame.
  cResourceImage* pC = rig.mpImages->CreateFromBitmap("", pBmp, -1);
  REQUIRE(pC != nullptr);
  CHECK(pC->GetFrameBitmap() != nullptr);
  CHECK(rig.FrameCount() == 1);
  delete pBmp;
}

TEST_CASE("the manager destroys what is left at its end") {
  // Declared outside the inner block so that it outlives the rig and still captures what the
  // manager logs while being torn down.
  kestest::cLogCapture log("images_end_log");
  {
    cAtlasRig rig("images_end");
    iBitmap2D* pBmp = kestest::MakeSolidBitmap(rig.mGfx.mpGfx, 8, 8, tPx{9, 9, 9, 255});
    REQUIRE(rig.mpImages->CreateFromBitmap("", pBmp, -1) != nullptr);
    REQUIRE(rig.mpImages->CreateFrame(cVector2l(32, 32)) >= 0);  // a frame that never gets an image
    delete pBmp;
  }
  // Read after the block has closed, since the line is expected from the rig's destruction.
  CHECK(log.Text().find(" Done with images\n") != std::string::npos);
}
