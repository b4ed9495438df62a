// The texture manager: names completed by the image-format order, sharing by name with user
// counts, numbered animation frames, cube faces found by format, attenuation volumes computed
// from a falloff image, one log line per failure with the load depth restored, and flat
// textures' levels kept in the cache between loads.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <doctest/doctest.h>
#include <epoxy/gl.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "../graphics/GraphicsRig.h"
#include "../graphics/TextureImageFiles.h"
#include "TestSupport.h"
#include "graphics/Texture.h"
#include "graphics/TextureCache.h"
#include "graphics/TextureLevels.h"
#include "impl/LowLevelGraphicsSDL.h"
#include "impl/LowLevelResourcesSDL.h"
#include "impl/SDLTexture.h"
#include "resources/Resources.h"
#include "resources/TextureManager.h"
#include "system/SafeFileWrite.h"

using namespace kes;

namespace {

// A window's back end, the resources module with its managers, and a fresh resource folder.
struct cTextureRig {
  // Declared first, so SDL's video is up before the other members are built and goes down after
  // them.
  kestest::cSDLVideo mVideo;
  kestest::cLogCapture mLog{"texman"};
  cLowLevelGraphicsSDL mGraphics;
  cLowLevelResourcesSDL mLowLevelResources{&mGraphics};
  // Made in the constructor body, because the module's managers need the window that
  // mGraphics.Init opens.
  cResources* mpResources = nullptr;
  std::string msDir;

  cTextureRig() {
    REQUIRE(mGraphics.Init(64, 64, 32, 0, 0, "kes textures"));
    mpResources = new cResources(&mLowLevelResources, &mGraphics);
    mpResources->Init(nullptr, nullptr, nullptr, nullptr, nullptr);
    msDir = kestest::MakeTempDir("texman");
  }
  // The module goes before mGraphics does, so its textures are deleted while the graphics back end
  // still exists.
  ~cTextureRig() { delete mpResources; }

  cTextureManager* Manager() { return mpResources->GetTextureManager(); }
  std::string Path(const std::string& asName) const { return msDir + "/" + asName; }
  // Writes PNG data whatever the name says, so the name should end in .png.
  void Picture(const std::string& asName) { REQUIRE(kestest::WritePicture("png", Path(asName))); }
  // The folder is indexed when registered, so files are written first.
  void Register() { mpResources->AddResourceDir(msDir, "*.*"); }
  // Searches everything logged since the rig was made, so a match may come from an earlier step of
  // the same test.
  bool Logged(const std::string& asText) const { return mLog.Text().find(asText) != std::string::npos; }
};

// The 16 by 16 by 16 two-channel texels of a 3D texture.
std::vector<unsigned char> ReadVolume(iTexture* apTexture) {
  // 16 * 16 * 16 texels of two bytes make 8192 bytes. The filler is not 0, so a read that fails
  // cannot pass for the black centre the test expects.
  std::vector<unsigned char> vData(16 * 16 * 16 * 2, 0xAB);
  glBindTexture(GL_TEXTURE_3D, static_cast<GLuint>(apTexture->GetHandle()));
  // Rows are packed without padding, as the index in Voxel assumes.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glGetTexImage(GL_TEXTURE_3D, 0, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE, vData.data());
  glBindTexture(GL_TEXTURE_3D, 0);
  return vData;
}

// Gives the first channel of a texel; x runs fastest, then y, then z. For (12, 8, 8) the offset is
// ((8 * 16 + 8) * 16 + 12) * 2 = 4376.
int Voxel(const std::vector<unsigned char>& avData, int x, int y, int z) { return avData[((z * 16 + y) * 16 + x) * 2]; }

// The texture must be a cSDLTexture: for another class the cast gives null and the call has no
// object.
int Frames(iTexture* apTexture) { return dynamic_cast<cSDLTexture*>(apTexture)->GetFrameNum(); }

// The top-left texel of level 0 of a two-dimensional texture of the test picture's size.
kestest::tImageRGBA TopLeft(iTexture* apTexture) {
  // glGetTexImage writes the whole level, not one texel, so the buffer has to hold a full test
  // picture. A larger texture would overrun it.
  unsigned char vTexel[kestest::kImageSize * kestest::kImageSize * 4];
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(apTexture->GetHandle()));
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, vTexel);
  glBindTexture(GL_TEXTURE_2D, 0);
  return kestest::tImageRGBA{vTexel[0], vTexel[1], vTexel[2], vTexel[3]};
}

}  // namespace

TEST_CASE("flat textures: names without extension follow the format order, and are shared by name") {
  cTextureRig rig;
  rig.Picture("wall.png");
  REQUIRE(kestest::WriteFile(rig.Path("wall.jpg"), "not an image"));  // chosen only by a wrong order
  rig.Picture("Crate.png");
  REQUIRE(kestest::WriteFile(rig.Path("broken.png"), "not an image"));
  rig.Register();
  cTextureManager* pManager = rig.Manager();

  SUBCASE("PNG comes before JPG, and the bare name finds the texture again") {
    iTexture* pWall = pManager->Create2D("wall", false, false, eTextureType_Normal, 0);
    REQUIRE(pWall != nullptr);
    // The texture keeps the name it was asked for, without the extension found. That is what lets
    // a later create with the bare name find it.
    CHECK(pWall->GetName() == "wall");
    CHECK(pWall->GetTarget() == eTextureTarget_2D);
    // The other flags differ from the first create, yet the loaded texture is returned: for a name
    // already loaded the new settings have no effect.
    CHECK(pManager->Create2D("wall", true, true, eTextureType_Normal, 0) == pWall);
    CHECK(pWall->GetUserCount() == 2);
    pManager->Destroy(pWall);
    pManager->Destroy(pWall);
    CHECK(pManager->GetByName("wall") == nullptr);
  }

  SUBCASE("two spellings of one name give one texture; the last destroy deletes it") {
    iTexture* pA = pManager->Create2D("crate.png", true, false, eTextureType_Normal, 0);
    iTexture* pB = pManager->Create2D("CRATE.PNG", true, false, eTextureType_Normal, 0);
    REQUIRE(pA != nullptr);
    CHECK(pA == pB);
    CHECK(pA->GetUserCount() == 2);
    pManager->Destroy(pA);
    // One of the two users is left, so the texture must still be registered.
    CHECK(pManager->GetByName("crate.png") == pA);
    pManager->Destroy(pA);
    CHECK(pManager->GetByName("crate.png") == nullptr);
  }

  SUBCASE("1D and size-levelled textures") {
    iTexture* p1D = pManager->Create1D("crate.png", false, false, eTextureType_Normal, 0);
    REQUIRE(p1D != nullptr);
    CHECK(p1D->GetTarget() == eTextureTarget_1D);
    // Released here so that the next create of the same name makes a new texture at size level 1
    // instead of sharing this one.
    pManager->Destroy(p1D);

    iTexture* pSmall = pManager->Create2D("crate.png", false, false, eTextureType_Normal, 1);
    REQUIRE(pSmall != nullptr);
    CHECK(pSmall->GetSizeLevel() == 1);
    pManager->Destroy(pSmall);
  }

  SUBCASE("missing and undecodable files: one error each, null, load depth restored") {
    CHECK(pManager->Create2D("nothing.png", false, false, eTextureType_Normal, 0) == nullptr);
    CHECK(rig.Logged("ERROR: Couldn't texture 'nothing.png'\n"));
    CHECK(pManager->Create2D("nothing", false, false, eTextureType_Normal, 0) == nullptr);
    CHECK(rig.Logged("ERROR: Couldn't texture 'nothing'\n"));
    // This file is found but cannot be decoded, so the message names its full path, while the
    // missing files above are reported by the name asked for.
    CHECK(pManager->Create("broken.png") == nullptr);
    CHECK(rig.Logged("ERROR: Texturemanager Couldn't load bitmap '" + rig.Path("broken.png") + "'\n"));
    CHECK(iResourceManager::mlTabCount == 0);
  }
}

TEST_CASE("animated textures take the numbered frames up to the first gap") {
  cTextureRig rig;
  // Frame numbers have two digits: 9 gives fire09.png and 10 gives fire10.png.
  for (int i = 1; i <= 12; ++i) rig.Picture((i < 10 ? "fire0" : "fire") + std::to_string(i) + ".png");
  // The gap at 03 ends the smoke animation after two frames, so smoke04.png is left out. The
  // single digit in steam1.png does not match the numbering, so steam has no frames at all.
  for (const char* sFrame : {"smoke01.png", "smoke02.png", "smoke04.png", "steam1.png"}) rig.Picture(sFrame);
  rig.Register();
  cTextureManager* pManager = rig.Manager();

  iTexture* pFire = pManager->CreateAnim2D("fire.png", false, false, eTextureType_Normal, 0);
  REQUIRE(pFire != nullptr);
  CHECK(Frames(pFire) == 12);
  CHECK(pManager->CreateAnim2D("FIRE.png", false, false, eTextureType_Normal, 0) == pFire);

  // The manager's step advances the animation: one frame per frame time.
  pFire->SetFrameTime(0.5f);
  pManager->Update(0.5f);
  // The count is in frames, not seconds: 0.5 seconds at 0.5 seconds a frame advance it by 1.
  CHECK(pFire->GetTimeCount() == doctest::Approx(1.0f));

  iTexture* pSmoke = pManager->CreateAnim2D("smoke.png", false, false, eTextureType_Normal, 0);
  REQUIRE(pSmoke != nullptr);
  CHECK(Frames(pSmoke) == 2);

  CHECK(pManager->CreateAnim2D("steam.png", false, false, eTextureType_Normal, 0) == nullptr);
  // Two lines in a row are expected: the first gives the reason, the second the texture that
  // failed.
  CHECK(rig.Logged("ERROR: No textures found for animation steam.png\nERROR: Couldn't texture 'steam.png'\n"));
  CHECK(iResourceManager::mlTabCount == 0);

  pManager->Destroy(pSmoke);
  pManager->Destroy(pFire);
  // The fire texture was created twice under two spellings, so it takes two calls to delete it.
  pManager->Destroy(pFire);
  CHECK(pManager->GetByName("fire.png") == nullptr);
}

TEST_CASE("cube maps find their six faces by the format order, whatever extension is asked for") {
  cTextureRig rig;
  for (const char* sFace : {"_pos_x", "_neg_x", "_pos_y", "_neg_y", "_pos_z", "_neg_z"}) {
    rig.Picture(std::string("sky") + sFace + ".png");
    // The hole set lacks only its last face, so the search passes five faces before it fails.
    if (std::string(sFace) != "_neg_z") rig.Picture(std::string("hole") + sFace + ".png");
  }
  rig.Register();
  cTextureManager* pManager = rig.Manager();

  // No sky file is a JPG. The extension asked for is dropped and each face is looked up by the
  // base name, its suffix and the format order.
  iTexture* pSky = pManager->CreateCubeMap("sky.jpg", false, false, eTextureType_Normal, 0);
  REQUIRE(pSky != nullptr);
  CHECK(pSky->GetName() == "sky");
  CHECK(pSky->GetTarget() == eTextureTarget_CubeMap);
  // A different extension and letter case still lead to the same base name, so the loaded cube map
  // is shared.
  CHECK(pManager->CreateCubeMap("Sky.dds", false, false, eTextureType_Normal, 0) == pSky);
  CHECK(pSky->GetUserCount() == 2);

  CHECK(pManager->CreateCubeMap("hole.jpg", false, false, eTextureType_Normal, 0) == nullptr);
  // Faces are numbered from 0, so the sixth one is reported as 5.
  CHECK(rig.Logged("ERROR: Couldn't find 5-face 'hole_neg_z', for cubemap 'hole'\n"));
  CHECK(iResourceManager::mlTabCount == 0);

  pManager->Destroy(pSky);
  pManager->Destroy(pSky);
}

TEST_CASE("attenuation volumes follow the falloff image's first row by distance from the centre") {
  cTextureRig rig;
  std::vector<int> vRamp;
  // Column i holds the grey value i * 16, from 0 to 240, so a value read back tells which column
  // it came from.
  for (int i = 0; i < 16; ++i) vRamp.push_back(i * 16);
  REQUIRE(kestest::WriteGreyRow(rig.Path("ramp.png"), vRamp));
  // An image one pixel wide: every distance has to land on its only column.
  REQUIRE(kestest::WriteGreyRow(rig.Path("dot.png"), {77}));
  rig.Register();
  cTextureManager* pManager = rig.Manager();

  iTexture* pRamp = pManager->CreateAttenuation("ramp");
  REQUIRE(pRamp != nullptr);
  CHECK(pRamp->GetName() == "Attenuation");
  CHECK(pRamp->GetTarget() == eTextureTarget_3D);
  CHECK(pManager->CreateAttenuation("RAMP") == pRamp);
  // Unlike the other creates, this one adds no user, even when called twice. The test therefore
  // never destroys the volume and leaves it to the manager.
  CHECK(pRamp->GetUserCount() == 0);

  // The centre is texel 8 and the range 8 texels, so a distance d picks column d / 8 * 16, held at
  // 15. A distance of 4 gives column 8 and the value 128; a distance of 8 would give column 16 and
  // is held at 15, which is 240.
  const std::vector<unsigned char> vRampData = ReadVolume(pRamp);
  CHECK(Voxel(vRampData, 8, 8, 8) == 0);     // the centre: the leftmost pixel
  CHECK(Voxel(vRampData, 12, 8, 8) == 128);  // half the range: the middle column
  CHECK(Voxel(vRampData, 8, 8, 15) == 224);  // 7 texels out: column 14
  CHECK(Voxel(vRampData, 0, 8, 8) == 240);   // at the range: the rightmost pixel
  CHECK(Voxel(vRampData, 0, 0, 0) == 240);   // beyond it
  CHECK(vRampData[1] == vRampData[0]);       // both channels hold the value

  // Another falloff image gives a volume of its own, although the one made from ramp is still
  // loaded.
  const std::vector<unsigned char> vDot = ReadVolume(pManager->CreateAttenuation("dot.png"));
  // Gathered into one flag so that the 8192 bytes make a single check.
  bool bAllDot = true;
  for (unsigned char v : vDot) bAllDot = bAllDot && v == 77;
  CHECK(bAllDot);

  CHECK(pManager->CreateAttenuation("nofalloff") == nullptr);
  CHECK(rig.Logged("Couldn't find falloff map file 'nofalloff'\n"));
  // The missing falloff image is logged, but not as an error.
  CHECK_FALSE(rig.Logged("ERROR: Couldn't find falloff"));
}

TEST_CASE("flat textures come from the cache on a later load, and are made again when the image or entry changes") {
  cTextureRig rig;
  rig.Picture("wall.png");
  rig.Register();
  cTextureManager* pManager = rig.Manager();
  // Each load uses these same settings, and the cache key below must name them too: with others it
  // would lead to a different entry.
  auto Load = [&]() { return pManager->Create2D("wall.png", true, false, eTextureType_Normal, 0); };

  iTexture* pFirst = Load();
  REQUIRE(pFirst != nullptr);
  // Deleting the texture forces the next load to go to the cache or the file; while it lived, the
  // manager would simply share it.
  pManager->Destroy(pFirst);
  cTextureCacheKey key;
  REQUIRE(cTextureCache::MakeKey(rig.Path("wall.png"), eTextureTarget_2D, true, 0, 16, key));
  const std::string sEntry = cTextureCache(cTextureCache::UserFolder()).GetEntryPath(key);
  const std::string sImage = kestest::ReadFile(rig.Path("wall.png"));
  // The entry is written on the background writer.
  WaitForBackgroundSave(sEntry);
  REQUIRE(kestest::ReadFile(sEntry).size() > sImage.size());

  SUBCASE("an image replaced by bytes that don't decode, of the same size and time, still loads: from the cache") {
    struct stat image;
    // The times are read before the file is overwritten, so they can be put back afterwards.
    REQUIRE(stat(rig.Path("wall.png").c_str(), &image) == 0);
    // The new content has the old length but cannot be decoded, so a texture that still loads can
    // only come from the cache.
    REQUIRE(kestest::WriteFile(rig.Path("wall.png"), std::string(sImage.size(), 'x')));
    const struct timespec vTimes[2] = {image.st_atim, image.st_mtim};
    // Writing the file changed its modification time. Without this the entry would count as out of
    // date and the load would fail on the bad image.
    REQUIRE(utimensat(AT_FDCWD, rig.Path("wall.png").c_str(), vTimes, 0) == 0);
    iTexture* pCached = Load();
    REQUIRE(pCached != nullptr);
    CHECK(pCached->GetWidth() == kestest::kImageSize);
    CHECK(TopLeft(pCached) == kestest::tImageRGBA{255, 0, 0, 255});
    pManager->Destroy(pCached);
  }

  SUBCASE("a changed image is logged as out of date and loaded from the file") {
    REQUIRE(kestest::WritePicture("pngrgb", rig.Path("wall.png")));
    iTexture* pChanged = Load();
    REQUIRE(pChanged != nullptr);
    CHECK(rig.Logged("is out of date for '"));
    pManager->Destroy(pChanged);
  }

  SUBCASE("a damaged entry is logged, and made again from the image") {
    // Cuts the entry down to a short text that holds no levels. The load must notice this and fall
    // back to the image, which is unchanged.
    REQUIRE(kestest::WriteFile(sEntry, "KESTEXL1 but nothing more"));
    iTexture* pRemade = Load();
    REQUIRE(pRemade != nullptr);
    CHECK(rig.Logged("Texture cache entry '" + sEntry + "' for '"));
    CHECK(TopLeft(pRemade) == kestest::tImageRGBA{255, 0, 0, 255});
    pManager->Destroy(pRemade);
    cTextureLevels levels;
    CHECK(cTextureCache(cTextureCache::UserFolder()).Load(key, levels));
  }
}

TEST_CASE(
    "flat textures from the cache wait for their objects until used, or until CreateWaiting makes them in order") {
  cTextureRig rig;
  for (const char* sName : {"a.png", "b.png", "c.png", "d.png", "e.png"}) rig.Picture(sName);
  rig.Register();
  cTextureManager* pManager = rig.Manager();
  CHECK(pManager->GetCreateWhenUsed());
  auto Load = [&](const char* asName) { return pManager->Create2D(asName, true, false, eTextureType_Normal, 0); };

  // Made from the image, which fills the cache: at once.
  for (const char* sName : {"a.png", "b.png", "c.png", "d.png", "e.png"}) {
    iTexture* pFirst = Load(sName);
    REQUIRE(pFirst != nullptr);
    CHECK_FALSE(pFirst->IsWaiting());
    // Deleted so that the loads below cannot share it and have to read the cache.
    pManager->Destroy(pFirst);
  }
  CHECK(pManager->GetWaitingNum() == 0);

  // From the cache: waiting.
  iTexture* pA = Load("a.png");
  iTexture* pB = Load("b.png");
  iTexture* pC = Load("c.png");
  iTexture* pD = Load("d.png");
  // The extra parentheses turn the condition into one bool, as doctest cannot take apart an
  // expression joined with &&.
  REQUIRE((pA && pB && pC && pD));
  for (iTexture* pTex : {pA, pB, pC, pD}) {
    CHECK(pTex->IsWaiting());
    // The size is already known from the levels that were read, before any GL object exists.
    CHECK(pTex->GetWidth() == kestest::kImageSize);
  }
  CHECK(pManager->GetWaitingNum() == 4);

  // One deleted while waiting and one made by use: the queue passes both by.
  pManager->Destroy(pB);
  // Asking for the handle counts as use and makes the object on the spot, so afterwards the
  // texture is no longer waiting.
  CHECK(pA->GetHandle() != 0);
  CHECK_FALSE(pA->IsWaiting());
  // Four were waiting; one was deleted and one made by use, which leaves c and d.
  CHECK(pManager->GetWaitingNum() == 2);

  // No time at all still makes one, the oldest first.
  CHECK(pManager->CreateWaiting(0) == 1);
  // c was loaded before d, so it is the one made.
  CHECK_FALSE(pC->IsWaiting());
  CHECK(pD->IsWaiting());
  // There is time for more, but only d is left, so the result is 1 and the next call gives 0.
  CHECK(pManager->CreateWaiting(60) == 1);
  CHECK(pManager->GetWaitingNum() == 0);
  CHECK(pManager->CreateWaiting(60) == 0);
  // GetHandle would itself make a waiting object, so the count of waiting textures is checked
  // before this line.
  CHECK(glIsTexture(static_cast<GLuint>(pD->GetHandle())));

  pManager->SetCreateWhenUsed(false);
  iTexture* pE = Load("e.png");
  REQUIRE(pE != nullptr);
  // With the setting off, a texture from the cache gets its object during the create and never
  // joins the queue.
  CHECK_FALSE(pE->IsWaiting());
  CHECK(pManager->GetWaitingNum() == 0);
  for (iTexture* pTex : {pA, pC, pD, pE}) pManager->Destroy(pTex);
}

TEST_CASE("prepared textures are decoded ahead and taken by the create with the same file and settings") {
  cTextureRig rig;
  for (const char* sName : {"wall.png", "floor.png", "roof.png"}) rig.Picture(sName);
  REQUIRE(kestest::WriteFile(rig.Path("broken.png"), "not an image"));
  rig.Register();
  cTextureManager* pManager = rig.Manager();
  // The target and size level match those of Load below, and only the mipmap setting varies. A
  // create takes prepared work only if all of its settings agree.
  auto Prepare = [&](const char* asName, bool abMipMaps) {
    pManager->Prepare(asName, abMipMaps, eTextureType_Normal, eTextureTarget_2D, 0);
  };
  auto Load = [&](const char* asName) { return pManager->Create2D(asName, true, false, eTextureType_Normal, 0); };

  // A name is prepared once; names no folder holds are not.
  Prepare("wall.png", true);
  Prepare("wall.png", true);
  Prepare("nothing.png", true);
  // Three calls leave one entry: the second repeats wall.png and the third names a file no folder
  // holds.
  CHECK(pManager->GetPreparedNum() == 1);

  SUBCASE("the create takes the levels made, uploads them and keeps them in the cache") {
    iTexture* pWall = Load("wall.png");
    REQUIRE(pWall != nullptr);
    // The create removes the entry from the prepared ones, so the work is used once.
    CHECK(pManager->GetPreparedNum() == 0);
    // Levels made from the image are uploaded at once; only those read from the cache wait for
    // use.
    CHECK_FALSE(pWall->IsWaiting());
    CHECK(pWall->GetWidth() == kestest::kImageSize);
    CHECK(TopLeft(pWall) == kestest::tImageRGBA{255, 0, 0, 255});
    pManager->Destroy(pWall);

    // Now the cache holds the levels: the worker reads them, and the texture waits with them
    // as one loaded from the cache does.
    cTextureCacheKey key;
    REQUIRE(cTextureCache::MakeKey(rig.Path("wall.png"), eTextureTarget_2D, true, 0, 16, key));
    // The entry must be complete before the next Prepare, or the worker would find no levels to
    // read and decode the image again, and the texture would not be waiting below.
    WaitForBackgroundSave(cTextureCache(cTextureCache::UserFolder()).GetEntryPath(key));
    Prepare("wall.png", true);
    CHECK(pManager->GetPreparedNum() == 1);
    iTexture* pCached = Load("wall.png");
    REQUIRE(pCached != nullptr);
    CHECK(pManager->GetPreparedNum() == 0);
    // Must be checked before TopLeft, which asks for the handle and so makes the object.
    CHECK(pCached->IsWaiting());
    CHECK(TopLeft(pCached) == kestest::tImageRGBA{255, 0, 0, 255});
    pManager->Destroy(pCached);

    // An image changed after it was prepared is not taken from the work done before.
    Prepare("wall.png", true);
    // The image changes between Prepare and the create, so the levels already read no longer
    // belong to it.
    REQUIRE(kestest::WritePicture("pngrgb", rig.Path("wall.png")));
    iTexture* pChanged = Load("wall.png");
    REQUIRE(pChanged != nullptr);
    CHECK(rig.Logged("is out of date for '"));
    pManager->Destroy(pChanged);
  }

  SUBCASE("one prepared with other settings is dropped, and the create makes its own") {
    // Prepared without mipmaps, while Load asks for them, so the result does not fit.
    Prepare("floor.png", false);
    iTexture* pFloor = Load("floor.png");
    REQUIRE(pFloor != nullptr);
    // The entry for floor.png is dropped rather than kept for a later create with matching
    // settings.
    CHECK(pManager->GetPreparedNum() == 1);  // wall.png still waits to be asked for
    CHECK(TopLeft(pFloor) == kestest::tImageRGBA{255, 0, 0, 255});
    pManager->Destroy(pFloor);
  }

  SUBCASE("an image that does not decode fails the create as before") {
    Prepare("broken.png", true);
    // The failed decoding shows up only here, with the same message as for a file that was never
    // prepared.
    CHECK(pManager->Create("broken.png") == nullptr);
    CHECK(rig.Logged("ERROR: Texturemanager Couldn't load bitmap '" + rig.Path("broken.png") + "'\n"));
    CHECK(iResourceManager::mlTabCount == 0);
  }

  // What is never asked for goes with the manager.
  Prepare("roof.png", true);
}
