// The material base: slots, program table and the answers of a material that takes part in
// no 3D render type.
#include "graphics/Material.h"

#include "graphics/GpuProgram.h"
#include "graphics/Renderer3D.h"
#include "graphics/ResourceImage.h"
#include "resources/GpuProgramManager.h"
#include "resources/ImageManager.h"
#include "resources/TextureManager.h"
#include "system/Log.h"

namespace kes {

// Provides the common state of a material and neutral answers to the 3D render queries. The
// constructor sizes one of two slot tables, images or textures, according to the picture mode, and
// the slot methods check that mode before they touch a table. The destructor gives the slots'
// contents and the program table back to their managers, so derived classes can store programs
// there and leave the release to it. Queries that a derived class doesn't override report no
// passes, programs or textures. The quality level below is shared by all materials, and
// ChooseLitMaterialClass reads it.
int iMaterial::mQuality = 3;

namespace {
const int kSlotCount = eMaterialTexture_LastEnum;
}  // namespace

// The render settings are taken from the 3D renderer and stay null when there is none, so users of
// mpRenderSettings must allow for that.
iMaterial::iMaterial(const tString& asName, iLowLevelGraphics* apLowLevelGraphics, cImageManager* apImageManager,
                     cTextureManager* apTextureManager, cRenderer2D* apRenderer, cGpuProgramManager* apProgramManager,
                     eMaterialPicture aPicture, cRenderer3D* apRenderer3D)
    : iResourceBase(asName, 0),
      mpLowLevelGraphics(apLowLevelGraphics),
      mpImageManager(apImageManager),
      mpTextureManager(apTextureManager),
      mpRenderer(apRenderer),
      mpRenderer3D(apRenderer3D),
      mpRenderSettings(apRenderer3D ? apRenderer3D->GetRenderSettings() : nullptr),
      mpProgramManager(apProgramManager),
      mbIsTransperant(false),
      mbIsGlowing(false),
      mbUsesLights(false),
      mbHasAlpha(false),
      mbDepthTest(true),
      mfValue(1.0f),
      mlId(-1),
      mType(0),
      mPicture(aPicture),
      mpProgram{{nullptr, nullptr, nullptr, nullptr, nullptr}, {nullptr, nullptr, nullptr, nullptr, nullptr}} {
  // Just one table gets its slots and the other stays empty. Indexing the wrong one would run past
  // its end, which is why the accessors look at mPicture as well as the slot number.
  if (mPicture == eMaterialPicture_Image) {
    mvImage.assign(kSlotCount, nullptr);
  } else {
    mvTexture.assign(kSlotCount, nullptr);
  }
}

// Runs after the derived destructors, which must not release anything that is still in a slot or
// in mpProgram. Contents are given back only while the matching manager pointer is set.
iMaterial::~iMaterial() {
  for (cResourceImage* pImage : mvImage) {
    if (pImage && mpImageManager) mpImageManager->Destroy(pImage);
  }
  for (iTexture* pTexture : mvTexture) {
    if (pTexture && mpTextureManager) mpTextureManager->Destroy(pTexture);
  }
  for (auto& vRow : mpProgram) {
    for (iGpuProgram* pProgram : vRow) {
      if (pProgram && mpProgramManager) mpProgramManager->Destroy(pProgram);
    }
  }
}

//---------------------------------------------------------------------------------------
// 3D protocol defaults

iGpuProgram* iMaterial::GetVertexProgram(eMaterialRenderType, int, iLight3D*) { return nullptr; }
bool iMaterial::VertexProgramUsesLight(eMaterialRenderType, int, iLight3D*) { return false; }
bool iMaterial::VertexProgramUsesEye(eMaterialRenderType, int, iLight3D*) { return false; }
iMaterialProgramSetup* iMaterial::GetVertexProgramSetup(eMaterialRenderType, int, iLight3D*) { return nullptr; }
iGpuProgram* iMaterial::GetFragmentProgram(eMaterialRenderType, int, iLight3D*) { return nullptr; }
iMaterialProgramSetup* iMaterial::GetFragmentProgramSetup(eMaterialRenderType, int, iLight3D*) { return nullptr; }
eMaterialAlphaMode iMaterial::GetAlphaMode(eMaterialRenderType, int, iLight3D*) { return eMaterialAlphaMode_Solid; }
eMaterialBlendMode iMaterial::GetBlendMode(eMaterialRenderType, int, iLight3D*) { return eMaterialBlendMode_Replace; }
eMaterialChannelMode iMaterial::GetChannelMode(eMaterialRenderType, int, iLight3D*) {
  return eMaterialChannelMode_RGBA;
}
iTexture* iMaterial::GetTexture(int, eMaterialRenderType, int, iLight3D*) { return nullptr; }
eMaterialBlendMode iMaterial::GetTextureBlend(int, eMaterialRenderType, int, iLight3D*) {
  return eMaterialBlendMode_None;
}
// Zero passes together with UsesType returning false keep a plain material out of 3D rendering; a
// class that overrides one needs to override the other to match.
int iMaterial::GetNumOfPasses(eMaterialRenderType, iLight3D*) { return 0; }
bool iMaterial::UsesType(eMaterialRenderType) { return false; }
// Ignores the element and reports success, so a material without data of its own doesn't count as
// failed.
bool iMaterial::LoadData(TiXmlElement*) { return true; }

tTextureTypeList iMaterial::GetTextureTypes() {
  tTextureTypeList vTypes;
  vTypes.push_back(cTextureType("", eMaterialTexture_Diffuse));
  return vTypes;
}

//---------------------------------------------------------------------------------------
// Slots

iTexture* iMaterial::GetTexture(eMaterialTexture aType) {
  if (aType < 0 || aType >= kSlotCount) return nullptr;
  // In image mode the slot holds an image, and the texture behind it is returned; GetTextureOffset
  // tells which part of that texture belongs to the image.
  if (mPicture == eMaterialPicture_Image) {
    cResourceImage* pImage = mvImage[aType];
    if (pImage == nullptr) {
      Log("2: %d\n", static_cast<int>(aType));
      return nullptr;
    }
    return pImage->GetTexture();
  }
  return mvTexture[aType];
}

cRect2f iMaterial::GetTextureOffset(eMaterialTexture aType) {
  // A texture fills its whole coordinate range, so this answer comes before the slot check and
  // holds for a slot number out of range as well.
  if (mPicture == eMaterialPicture_Texture) return cRect2f(0, 0, 1, 1);
  if (aType < 0 || aType >= kSlotCount || mvImage[aType] == nullptr) return cRect2f(0, 0, 0, 0);

  // Vertices 0 and 2 are taken as opposite corners, so the image must have at least three. Corners
  // (0.25, 0.5) and (0.5, 0.75) give the offset (0.25, 0.5) and the size (0.25, 0.25).
  const tVertexVec& vVtx = mvImage[aType]->GetVertexVec();
  const cVector3f& vFirst = vVtx[0].tex;
  const cVector3f& vThird = vVtx[2].tex;
  return cRect2f(vFirst.x, vFirst.y, vThird.x - vFirst.x, vThird.y - vFirst.y);
}

// The destructor destroys whatever the slot holds, so the caller hands its claim on apTex to the
// material. Null empties the slot, and a refused call leaves the table as it was.
void iMaterial::SetTexture(iTexture* apTex, eMaterialTexture aType) {
  if (aType < 0 || aType >= kSlotCount || mPicture != eMaterialPicture_Texture) {
    Warning("Material '%s' can't take a texture in slot %d\n", GetName().c_str(), static_cast<int>(aType));
    return;
  }
  mvTexture[aType] = apTex;
}

// Mirrors SetTexture for image mode: the material gives the image back to the image manager when
// it is destroyed.
void iMaterial::SetImage(cResourceImage* apImg, eMaterialTexture aType) {
  if (aType < 0 || aType >= kSlotCount || mPicture != eMaterialPicture_Image) {
    Warning("Material '%s' can't take an image in slot %d\n", GetName().c_str(), static_cast<int>(aType));
    return;
  }
  mvImage[aType] = apImg;
}

cResourceImage* iMaterial::GetImage(eMaterialTexture aType) {
  // Unlike the setters, a wrong mode or slot is answered with null and no warning, so it can serve
  // as a plain test.
  if (aType < 0 || aType >= kSlotCount || mPicture != eMaterialPicture_Image) return nullptr;
  return mvImage[aType];
}

}  // namespace kes
