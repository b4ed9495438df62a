// Animated textures (one texture object per frame, the frame chosen by time, looping or
// running back and forth) and cube maps, with the texture images read back from OpenGL.
#include <doctest/doctest.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "GraphicsRig.h"
#include "impl/SDLBitmap2D.h"
#include "impl/SDLTexture.h"

using namespace kes;
using kestest::cGfxRig;

namespace {

// Each channel is 0 or 1, so it reads back from an 8-bit texture as exactly 0 or 255 and
// FrameShown can compare without a tolerance. The six colours all differ, which lets an index
// stand for a frame; a cFrames can hold at most six bitmaps for the same reason.
const cColor kFrameColors[6] = {cColor(1, 0, 0, 1), cColor(0, 1, 0, 1), cColor(0, 0, 1, 1),
                                cColor(1, 1, 0, 1), cColor(0, 1, 1, 1), cColor(1, 0, 1, 1)};

// Solid bitmaps of the frame colours, owned here and listed for the texture.
struct cFrames {
  std::vector<std::unique_ptr<cSDLBitmap2D>> mvOwned;
  // Raw pointers into mvOwned. They stay valid while that vector grows, because only the
  // unique_ptrs move and not the bitmaps, but they must not be used after this struct is gone.
  tBitmap2DVec mvBitmaps;
  cFrames(cGfxRig& aRig, int alCount, int alSize = 4) {
    for (int i = 0; i < alCount; ++i) {
      mvOwned.push_back(std::make_unique<cSDLBitmap2D>(aRig->GetPixelFormat()));
      REQUIRE(mvOwned.back()->Create(cVector2l(alSize, alSize), 32));
      mvOwned.back()->FillRect(cRect2l(0, 0, 0, 0), kFrameColors[i]);
      mvBitmaps.push_back(mvOwned.back().get());
    }
  }
};

// The colour of the texture object's first texel, as the index of a frame colour (-1: none).
int FrameShown(GLenum alTarget, GLenum alImageTarget, unsigned int alHandle) {
  // A cube map is bound as a whole but read face by face, so the bind target and the image target
  // are separate arguments. For a 2D texture both are GL_TEXTURE_2D.
  glBindTexture(alTarget, alHandle);
  GLint lWidth = 0, lHeight = 0;
  glGetTexLevelParameteriv(alImageTarget, 0, GL_TEXTURE_WIDTH, &lWidth);
  glGetTexLevelParameteriv(alImageTarget, 0, GL_TEXTURE_HEIGHT, &lHeight);
  // The 4 spare bytes keep vData[0] to vData[2] readable when the texture has no image and its
  // size is 0. They stay zero then, and as black is not a frame colour the result is -1.
  std::vector<unsigned char> vData(static_cast<size_t>(lWidth) * lHeight * 4 + 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glGetTexImage(alImageTarget, 0, GL_RGBA, GL_UNSIGNED_BYTE, vData.data());
  glBindTexture(alTarget, 0);
  for (int i = 0; i < 6; ++i) {
    const cColor& c = kFrameColors[i];
    if (vData[0] == c.r * 255 && vData[1] == c.g * 255 && vData[2] == c.b * 255) return i;
  }
  return -1;
}

int FrameShown(cSDLTexture& aTex) { return FrameShown(GL_TEXTURE_2D, GL_TEXTURE_2D, aTex.GetTextureHandle()); }

std::unique_ptr<cSDLTexture> NewTexture(cGfxRig& aRig, eTextureTarget aTarget, bool abMipMaps = false,
                                        eTextureType aType = eTextureType_Normal) {
  return std::make_unique<cSDLTexture>("anim", aRig->GetPixelFormat(), aRig.mpGfx, aType, abMipMaps, aTarget);
}

}  // namespace

TEST_CASE("an animated texture shows its frames by time, looping or running back and forth") {
  struct cCase {
    const char* msName;
    eTextureAnimMode mMode;
    std::vector<int> mvFrames;  // after each half second
  };
  // One entry is one frame step. Looping wraps from 2 to 0. Running back and forth holds frame 2
  // for two steps at the first turn (1, 2, 2, 1, 0) but for one step at the second (1, 2, 1), so
  // the list is not a plain mirror.
  const cCase cases[] = {
      {"loop", eTextureAnimMode_Loop, {1, 2, 0, 1, 2, 0}},
      {"oscillate", eTextureAnimMode_Oscillate, {1, 2, 2, 1, 0, 1, 2, 1}},
      {"none runs back and forth too", eTextureAnimMode_None, {1, 2, 2, 1, 0, 1}},
  };
  cGfxRig rig(64, 64);
  cFrames frames(rig, 3);
  for (const cCase& c : cases) {
    std::string sName = c.msName;
    CAPTURE(sName);
    // A new texture for each case, so that the time count and direction of the case before don't
    // carry over.
    auto pTex = NewTexture(rig, eTextureTarget_2D);
    REQUIRE(pTex->CreateAnimFromBitmapVec(frames.mvBitmaps));
    CHECK(pTex->HasAnimation());
    CHECK(pTex->GetFrameNum() == 3);
    // Two updates of 0.25 make exactly one frame of 0.5. These values are exact in binary, so no
    // rounding builds up and shifts a frame change over the loop.
    pTex->SetFrameTime(0.5f);
    pTex->SetAnimMode(c.mMode);
    CHECK(FrameShown(*pTex) == 0);
    CHECK(pTex->GetHandle() == static_cast<int>(pTex->GetTextureHandle()));
    for (size_t i = 0; i < c.mvFrames.size(); ++i) {
      CAPTURE(i);
      pTex->Update(0.25f);
      pTex->Update(0.25f);
      CHECK(FrameShown(*pTex) == c.mvFrames[i]);
      CHECK(pTex->GetCurrentLowlevelHandle() == static_cast<int>(pTex->GetTextureHandle()));
    }
  }
}

TEST_CASE("the time count, its fraction, and stepping frame by frame") {
  cGfxRig rig(64, 64);
  cFrames frames(rig, 3);
  auto pTex = NewTexture(rig, eTextureTarget_2D);
  REQUIRE(pTex->CreateAnimFromBitmapVec(frames.mvBitmaps));
  pTex->SetFrameTime(0.5f);

  // The count is in frames, not seconds: 0.2 / 0.5 = 0.4. The next update adds 0.4 / 0.5 = 0.8,
  // giving 1.2, which is frame 1 with the fraction 0.2.
  pTex->Update(0.2f);
  CHECK(pTex->GetTimeCount() == doctest::Approx(0.4f));
  CHECK(pTex->GetT() == doctest::Approx(0.4f));
  pTex->Update(0.4f);
  CHECK(pTex->GetT() == doctest::Approx(0.2f));
  CHECK(FrameShown(*pTex) == 1);

  pTex->SetTimeCount(2.0f);
  pTex->NextFrame();  // 3 reaches the end: back to the start in loop mode
  CHECK(pTex->GetTimeCount() == 0.0f);
  pTex->PrevFrame();  // below 0: set to 1 and running forward
  CHECK(pTex->GetTimeCount() == 1.0f);
  pTex->NextFrame();
  CHECK(FrameShown(*pTex) == 2);

  // Goes on from the count of 2 and the forward direction left by the steps above, so the order of
  // these calls matters. The first step finds no frame 3 and only turns, the second goes down to
  // 1.
  pTex->SetAnimMode(eTextureAnimMode_Oscillate);
  pTex->NextFrame();  // turns at the end
  CHECK(pTex->GetTimeCount() == 2.0f);
  pTex->NextFrame();
  CHECK(pTex->GetTimeCount() == 1.0f);
  pTex->PrevFrame();  // against the direction: forward again
  CHECK(pTex->GetTimeCount() == 2.0f);
}

TEST_CASE("a single frame doesn't animate; a zero frame time never picks a frame outside the list") {
  cGfxRig rig(64, 64);
  cFrames frames(rig, 3);
  auto pSingle = NewTexture(rig, eTextureTarget_2D);
  // Bitmap 1 and not 0, so that the colour found below can only come from the bitmap handed over.
  REQUIRE(pSingle->CreateAnimFromBitmapVec({frames.mvBitmaps[1]}));
  CHECK_FALSE(pSingle->HasAnimation());
  pSingle->Update(10);
  CHECK(pSingle->GetTimeCount() == 0.0f);
  CHECK(FrameShown(*pSingle) == 1);

  auto pTex = NewTexture(rig, eTextureTarget_2D);
  REQUIRE(pTex->CreateAnimFromBitmapVec(frames.mvBitmaps));
  pTex->SetFrameTime(0);
  pTex->Update(0);  // 0 / 0
  CHECK(FrameShown(*pTex) >= 0);
  pTex->SetAnimMode(eTextureAnimMode_Oscillate);
  // 1 / 0 gives infinity, where the update above gave NaN. Neither can be converted to a frame
  // index as it is, and FrameShown would return -1 if no frame's texture were bound.
  pTex->Update(1);
  CHECK(FrameShown(*pTex) >= 0);
}

TEST_CASE("animation creation: an empty list is fine, a bad frame stops it") {
  cGfxRig rig(64, 64);
  auto pTex = NewTexture(rig, eTextureTarget_2D);
  CHECK(pTex->CreateAnimFromBitmapVec({}));
  CHECK(pTex->GetTextureHandle() == 0u);

  cFrames frames(rig, 2);
  cSDLBitmap2D empty(rig->GetPixelFormat());
  // The bitmap without an image stands between two good ones, so the creation fails after a frame
  // has already been accepted. The count of 2 further down shows that nothing of this attempt is
  // left over.
  CHECK_FALSE(pTex->CreateAnimFromBitmapVec({frames.mvBitmaps[0], &empty, frames.mvBitmaps[1]}));
  // Repeating the creation replaces the frames.
  REQUIRE(pTex->CreateAnimFromBitmapVec(frames.mvBitmaps));
  CHECK(pTex->GetFrameNum() == 2);
}

TEST_CASE("a cube map takes six faces in the order +x, -x, +y, -y, +z, -z, without mipmaps") {
  cGfxRig rig(64, 64);
  cFrames faces(rig, 6, 8);
  // Mipmaps are asked for here, yet the cube map reports none. Its minifying filter must then be
  // one that needs no mipmaps, since OpenGL's default filter would leave the texture incomplete;
  // hence the GL_LINEAR check below.
  auto pCube = NewTexture(rig, eTextureTarget_CubeMap, true);
  CHECK_FALSE(pCube->UsesMipMaps());
  REQUIRE(pCube->CreateCubeFromBitmapVec(faces.mvBitmaps));
  CHECK(pCube->IsCreated());
  CHECK(pCube->GetWidth() == 8u);
  CHECK(pCube->GetBpp() == 32u);
  for (int i = 0; i < 6; ++i) {
    CAPTURE(i);
    // OpenGL numbers the six face targets consecutively from +x in this same order, so adding i
    // reaches face i.
    CHECK(FrameShown(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_CUBE_MAP_POSITIVE_X + i, pCube->GetTextureHandle()) == i);
  }
  GLint lMin = 0;
  glBindTexture(GL_TEXTURE_CUBE_MAP, pCube->GetTextureHandle());
  glGetTexParameteriv(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, &lMin);
  glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
  CHECK(lMin == GL_LINEAR);

  // Made again: the old texture object is replaced.
  const unsigned lOld = pCube->GetTextureHandle();
  // Reversed, the last colour (index 5) comes first and must show up on +x.
  std::reverse(faces.mvBitmaps.begin(), faces.mvBitmaps.end());
  REQUIRE(pCube->CreateCubeFromBitmapVec(faces.mvBitmaps));
  // OpenGL may give a freed name out again, so the old name may still be a texture if it is the
  // new one's. The inner parentheses make this one bool, as doctest can't take apart an &&
  // expression.
  CHECK_FALSE((glIsTexture(lOld) && lOld != pCube->GetTextureHandle()));
  CHECK(FrameShown(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_CUBE_MAP_POSITIVE_X, pCube->GetTextureHandle()) == 5);
}

TEST_CASE("cube maps refuse too few faces, other targets and render targets") {
  cGfxRig rig(64, 64);
  cFrames faces(rig, 6, 8);
  {
    kestest::cLogCapture log("cube5");
    auto pCube = NewTexture(rig, eTextureTarget_CubeMap);
    tBitmap2DVec vFive(faces.mvBitmaps.begin(), faces.mvBitmaps.begin() + 5);
    CHECK_FALSE(pCube->CreateCubeFromBitmapVec(vFive));
    CHECK(log.Text().find("ERROR: Only 5 bitmaps supplied for creation of cube map, 6 needed.") != std::string::npos);
    CHECK_FALSE(pCube->IsCreated());
  }
  // Six good faces in both calls, so that only the target, or in the second the render target
  // type, can be the reason for the refusal.
  CHECK_FALSE(NewTexture(rig, eTextureTarget_2D)->CreateCubeFromBitmapVec(faces.mvBitmaps));
  CHECK_FALSE(NewTexture(rig, eTextureTarget_CubeMap, false, eTextureType_RenderTarget)
                  ->CreateCubeFromBitmapVec(faces.mvBitmaps));
}
