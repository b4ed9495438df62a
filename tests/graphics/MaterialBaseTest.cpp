// The material base: defaults, the answers of a material that takes part in no 3D render
// type, slots in texture and image mode, and what a material gives back when deleted.
#include <doctest/doctest.h>

#include <string>

#include "MaterialTestRig.h"
#include "graphics/Bitmap2D.h"
#include "graphics/GpuProgram.h"
#include "graphics/Material.h"
#include "graphics/ResourceImage.h"
#include "graphics/Texture.h"
#include "resources/GpuProgramManager.h"
#include "resources/ImageManager.h"
#include "resources/TextureManager.h"

using namespace kes;

namespace {

// The real passes only; the LastEnum marker is left out.
const eMaterialRenderType kRenderTypes[] = {eMaterialRenderType_Z, eMaterialRenderType_Light,
                                            eMaterialRenderType_Diffuse};

// Compares with a tolerance, as the rectangles come from float divisions and may differ in the
// last digits.
bool SameRect(const cRect2f& a, const cRect2f& b) {
  return a.x == doctest::Approx(b.x) && a.y == doctest::Approx(b.y) && a.w == doctest::Approx(b.w) &&
         a.h == doctest::Approx(b.h);
}

}  // namespace

TEST_CASE("a new material has the documented defaults and takes part in no 3D render type") {
  // The quality is static and shared by the whole program. A test that changes it must put it
  // back, or this check would depend on the order in which tests run.
  CHECK(iMaterial::mQuality == 3);

  kestest::cMaterialRig rig;
  // The alpha 2D material keeps every 3D answer of the base.
  iMaterial* pMat = rig.Create("diffalpha2d");
  CHECK(pMat->GetHasAlpha() == false);
  CHECK(pMat->GetDepthTest() == true);
  CHECK(pMat->GetValue() == 1.0f);
  CHECK(pMat->GetPhysicsMaterial().empty());
  CHECK(pMat->UsesLights() == false);
  // Loading data succeeds even with a null argument, so a class without data of its own need not
  // override it.
  CHECK(pMat->LoadData(nullptr));

  for (eMaterialRenderType aType : kRenderTypes) {
    CAPTURE(static_cast<int>(aType));
    CHECK_FALSE(pMat->UsesType(aType));
    // Zero passes means that a loop over the passes of a 3D render type does nothing for this
    // material. The queries below must still give neutral answers when they are asked anyway, here
    // with no light.
    CHECK(pMat->GetNumOfPasses(aType, nullptr) == 0);
    CHECK(pMat->GetVertexProgram(aType, 0, nullptr) == nullptr);
    CHECK(pMat->GetVertexProgramSetup(aType, 0, nullptr) == nullptr);
    CHECK_FALSE(pMat->VertexProgramUsesLight(aType, 0, nullptr));
    CHECK_FALSE(pMat->VertexProgramUsesEye(aType, 0, nullptr));
    CHECK(pMat->GetFragmentProgram(aType, 0, nullptr) == nullptr);
    CHECK(pMat->GetFragmentProgramSetup(aType, 0, nullptr) == nullptr);
    CHECK(pMat->GetAlphaMode(aType, 0, nullptr) == eMaterialAlphaMode_Solid);
    CHECK(pMat->GetBlendMode(aType, 0, nullptr) == eMaterialBlendMode_Replace);
    CHECK(pMat->GetChannelMode(aType, 0, nullptr) == eMaterialChannelMode_RGBA);
    CHECK(pMat->GetTexture(0, aType, 0, nullptr) == nullptr);
    CHECK(pMat->GetTextureBlend(0, aType, 0, nullptr) == eMaterialBlendMode_None);
  }
  CHECK(pMat->GetRefractionVertexProgam() == nullptr);
  CHECK(pMat->GetRefractionFragmentProgam() == nullptr);
  CHECK_FALSE(pMat->GetRefractionUsesDiffuse());
  CHECK(pMat->GetRefractionDiffuseTexture() == eMaterialTexture_Diffuse);
  CHECK_FALSE(pMat->GetRefractionUsesEye());
  CHECK_FALSE(pMat->GetRefractionUsesTime());
  CHECK_FALSE(pMat->GetRefractionSkipsStandardTrans());

  const tTextureTypeList vTypes = pMat->GetTextureTypes();
  REQUIRE(vTypes.size() == 1);
  CHECK(vTypes.front().msSuffix.empty());
  CHECK(vTypes.front().mType == eMaterialTexture_Diffuse);
  delete pMat;
}

TEST_CASE("texture-mode slots hold textures, cover the whole texture and go back to the manager") {
  kestest::cMaterialRig rig;
  iMaterial* pMat = rig.Create("diff2d");
  iTexture* pTex = rig.SlotTexture("illumination");

  // In texture mode the rectangle is the full 0 to 1 range even while the slot is empty, so
  // callers can ask for the offset before a texture is set.
  for (int i = 0; i < eMaterialTexture_LastEnum; ++i) {
    CAPTURE(i);
    CHECK(pMat->GetTexture(static_cast<eMaterialTexture>(i)) == nullptr);
    CHECK(SameRect(pMat->GetTextureOffset(static_cast<eMaterialTexture>(i)), cRect2f(0, 0, 1, 1)));
  }
  pMat->SetTexture(pTex, eMaterialTexture_Illumination);
  CHECK(pMat->GetTexture(eMaterialTexture_Illumination) == pTex);
  CHECK(pMat->GetTexture(eMaterialTexture_Diffuse) == nullptr);
  // LastEnum is one past the last slot: reading it must give null and not reach outside the slot
  // table.
  CHECK(pMat->GetTexture(eMaterialTexture_LastEnum) == nullptr);

  // Out of range, or an image in texture mode: refused with a warning naming the material.
  pMat->SetTexture(pTex, eMaterialTexture_LastEnum);
  // Null would be harmless as a value, but the call is refused because of the mode. The log line
  // names slot 0, the diffuse slot, and the empty quotes are the material's empty name.
  pMat->SetImage(nullptr, eMaterialTexture_Diffuse);
  CHECK(pMat->GetImage(eMaterialTexture_Diffuse) == nullptr);
  CHECK(rig.Logged("Material '' can't take a texture in slot 7\n"));
  CHECK(rig.Logged("Material '' can't take an image in slot 0\n"));

  // The material held the texture's only user.
  cTextureManager* pTextures = rig.mpResources->GetTextureManager();
  // Still present after the refused call, so the refusal did not release the texture. After the
  // delete the lookup goes by name, because pTex may no longer be used then.
  CHECK(pTextures->GetByName("slot_illumination.bmp") == pTex);
  delete pMat;
  CHECK(pTextures->GetByName("slot_illumination.bmp") == nullptr);
}

TEST_CASE("image-mode slots read the atlas image and give it back to the image manager") {
  kestest::cMaterialRig rig;
  cImageManager* pImages = rig.mpResources->GetImageManager();
  REQUIRE(pImages != nullptr);
  iBitmap2D* pBmp = rig.mpLowLevel->CreateBitmap2D(cVector2l(16, 8), 32);
  REQUIRE(pBmp != nullptr);
  cResourceImage* pImage = pImages->CreateFromBitmap("", pBmp, -1);
  // The bitmap belongs to the test, which frees it as soon as the image has been made from it.
  delete pBmp;
  REQUIRE(pImage != nullptr);
  REQUIRE(pImages->GetFrameBitmapList().size() == 1);

  iMaterial* pMat = rig.Handler()->Create("diffalpha2d", eMaterialPicture_Image);
  REQUIRE(pMat != nullptr);
  // No user is added first, so the test's own user passes to the material. That is why deleting
  // the material at the end is enough to remove the image.
  pMat->SetImage(pImage, eMaterialTexture_Diffuse);
  CHECK(pMat->GetImage(eMaterialTexture_Diffuse) == pImage);
  // The texture of an image slot is that of the atlas frame the image lies in, so it has to be
  // used together with the offset rectangle.
  CHECK(pMat->GetTexture(eMaterialTexture_Diffuse) == pImage->GetTexture());
  CHECK(pMat->GetTexture(eMaterialTexture_Diffuse) != nullptr);

  // The rectangle of the image's place in its 512-pixel frame.
  const cRect2l& r = pImage->GetRect();
  const float fX = r.x / 512.0f;
  const float fY = r.y / 512.0f;
  // The width is the difference of the two scaled edges. A rectangle at x 16 with a width of 16
  // gives 32/512 - 16/512 = 0.03125.
  const cRect2f expected(fX, fY, (r.x + r.w) / 512.0f - fX, (r.y + r.h) / 512.0f - fY);
  CHECK(SameRect(pMat->GetTextureOffset(eMaterialTexture_Diffuse), expected));

  // An empty image slot: no texture (logged with the slot) and an empty rectangle.
  CHECK(pMat->GetTexture(eMaterialTexture_NMap) == nullptr);
  CHECK(rig.Logged("2: 1\n"));
  // This differs from texture mode, where an empty slot still covers the whole texture.
  CHECK(SameRect(pMat->GetTextureOffset(eMaterialTexture_NMap), cRect2f(0, 0, 0, 0)));

  // Made directly by the low-level object, so no manager knows it. As the material refuses it, the
  // test remains the owner and deletes it below.
  iTexture* pTex = rig.mpLowLevel->CreateTexture("slot", false, eTextureType_Normal, eTextureTarget_2D);
  pMat->SetTexture(pTex, eMaterialTexture_Diffuse);
  CHECK(rig.Logged("Material '' can't take a texture in slot 0\n"));
  delete pTex;

  // The material held the image's only user: image and frame go with it.
  CHECK(pImage->GetUserCount() == 1);
  delete pMat;
  // pImage is dangling after the delete, so the release is confirmed through the frame list: with
  // its single image gone, the frame is gone too.
  CHECK(pImages->GetFrameBitmapList().empty());
}

TEST_CASE("a material gives its programs back to the program manager") {
  kestest::cMaterialRig rig;
  cGpuProgramManager* pPrograms = rig.mpResources->GetGpuProgramManager();
  // The flat material keeps the colour vertex program in its program table.
  iMaterial* pFirst = rig.Create("flat");
  // A second material from the same keyword in capitals. Both must share one loaded program, which
  // makes the user count below 2.
  iMaterial* pSecond = rig.Create("FLAT");
  iResourceBase* pProgram = pPrograms->GetByName("Diffuse_Color_vp.cg");
  REQUIRE(pProgram != nullptr);
  CHECK(pProgram->GetUserCount() == 2);
  delete pFirst;
  CHECK(pProgram->GetUserCount() == 1);
  delete pSecond;
  // The program stays while one material still uses it and leaves the manager with the last one,
  // so deleting one material cannot break another.
  CHECK(pPrograms->GetByName("Diffuse_Color_vp.cg") == nullptr);
}
