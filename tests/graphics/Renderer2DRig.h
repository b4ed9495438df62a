#pragma once
// Pieces for 2D renderer tests: a material that draws plain vertex colours in the passes it
// is asked to take part in and writes each start and end into a shared log, and quads to
// queue as render objects.

#include <string>
#include <vector>

#include "graphics/LowLevelGraphics.h"
#include "graphics/Material.h"
#include "graphics/Renderer2D.h"
#include "graphics/Texture.h"
#include "scene/Light2D.h"

namespace kestest {

/// A texture that is only told apart from others, by its serial; it holds and draws nothing.
class cStubTexture : public kes::iTexture {
 public:
  cStubTexture()
      : iTexture("stub", "stub", nullptr, kes::eTextureType_Normal, false, kes::eTextureTarget_2D) {}
  bool CreateFromBitmap(kes::iBitmap2D*) override { return false; }
  bool CreateCubeFromBitmapVec(const kes::tBitmap2DVec&) override { return false; }
  bool Create(unsigned int, unsigned int, const kes::cColor&) override { return false; }
  bool CreateAnimFromBitmapVec(const kes::tBitmap2DVec&) override { return false; }
  bool CreateFromArray(unsigned char*, int, const kes::cVector3<int>&) override { return false; }
  void Update(float) override {}
  void SetPixels2D(int, const kes::cVector2<int>&, const kes::cVector2<int>&, kes::eColorDataFormat, void*) override {}
  void SetFilter(kes::eTextureFilter) override {}
  void SetAnisotropyDegree(float) override {}
  float GetGamma() override { return 1; }
  void SetGamma(float) override {}
  int GetHandle() override { return 0; }
  void SetWrapS(kes::eTextureWrap) override {}
  void SetWrapT(kes::eTextureWrap) override {}
  void SetWrapR(kes::eTextureWrap) override {}
  bool HasAnimation() override { return false; }
  void NextFrame() override {}
  void PrevFrame() override {}
  float GetT() override { return 0; }
  float GetTimeCount() override { return 0; }
  void SetTimeCount(float) override {}
  int GetCurrentLowlevelHandle() override { return 0; }
};

/// Draws vertex colours without a texture: the depth pass writes depth only, the light pass
/// adds, the diffuse pass replaces (or blends by alpha when transparent).
class cPassMaterial : public kes::iMaterial {
 public:
  /// apTexture only tells materials apart (it is never read); null is a texture of its own.
  cPassMaterial(const std::string& asName, std::vector<std::string>* apLog, kes::iLowLevelGraphics* apLowLevel,
                int alType = 1, kes::iTexture* apTexture = nullptr, bool abTransparent = false)
      : kes::iMaterial(asName, apLowLevel, nullptr, nullptr, nullptr, nullptr, kes::eMaterialPicture_Texture, nullptr),
        mpLog(apLog),
        mlType(alType) {
    mbIsTransperant = abTransparent;
    mbIsGlowing = abTransparent;
    if (apTexture) SetTexture(apTexture, kes::eMaterialTexture_Diffuse);
  }

  void Compile() override {}
  bool StartRendering(kes::eMaterialRenderType aType, kes::iCamera*, kes::iLight* apLight) override {
    std::string sLine = GetName() + ":start" + std::to_string(aType);
    if (apLight) sLine += "," + dynamic_cast<kes::iLight2D*>(apLight)->GetName();
    if (mpLog) mpLog->push_back(sLine);
    if (!mbPasses[aType]) return false;
    mpLowLevelGraphics->SetTexture(0, nullptr);
    if (aType == kes::eMaterialRenderType_Light) {
      mpLowLevelGraphics->SetBlendActive(true);
      mpLowLevelGraphics->SetBlendFunc(kes::eBlendFunc_One, kes::eBlendFunc_One);
    } else if (aType == kes::eMaterialRenderType_Diffuse && mbIsTransperant) {
      mpLowLevelGraphics->SetBlendActive(true);
      mpLowLevelGraphics->SetBlendFunc(kes::eBlendFunc_SrcAlpha, kes::eBlendFunc_OneMinusSrcAlpha);
    } else if (aType == kes::eMaterialRenderType_Diffuse && mbMultiply) {
      // The colour lit so far times the object's colour.
      mpLowLevelGraphics->SetBlendActive(true);
      mpLowLevelGraphics->SetBlendFunc(kes::eBlendFunc_DestColor, kes::eBlendFunc_Zero);
    } else {
      mpLowLevelGraphics->SetBlendActive(false);
    }
    return true;
  }
  void EndRendering(kes::eMaterialRenderType aType) override {
    if (mpLog) mpLog->push_back(GetName() + ":end" + std::to_string(aType));
    mpLowLevelGraphics->SetBlendActive(false);
  }
  kes::tVtxBatchFlag GetBatchFlags(kes::eMaterialRenderType) override {
    return kes::eVtxBatchFlag_Position | kes::eVtxBatchFlag_Color0;
  }
  bool NextPass(kes::eMaterialRenderType) override { return false; }
  bool HasMultiplePasses(kes::eMaterialRenderType) override { return false; }
  int GetType(kes::eMaterialRenderType) override { return mlType; }
  void EditVertexes(kes::eMaterialRenderType, kes::iCamera*, kes::iLight*, kes::tVertexVec*, kes::cVector3f*,
                    unsigned int) override {}

  void SetGlowing(bool abX) { mbIsGlowing = abX; }

  /// Which passes the material takes part in (depth, light, diffuse).
  bool mbPasses[3] = {true, true, true};
  /// The diffuse pass multiplies the colour lit so far instead of replacing it.
  bool mbMultiply = false;

 private:
  std::vector<std::string>* mpLog;
  int mlType;
};

/// A quad (x, y, w, h) in one colour at depth z, with its indices, to queue as render objects.
struct cQuad {
  kes::tVertexVec mvVtx;
  kes::tUIntVec mvIdx{0, 1, 2, 0, 2, 3};
  kes::cRect2f mRect;

  cQuad(float x, float y, float w, float h, float z, const kes::cColor& aCol) : mRect(x, y, w, h) {
    const kes::cVector3f vCorners[4] = {kes::cVector3f(x, y, z), kes::cVector3f(x + w, y, z),
                                        kes::cVector3f(x + w, y + h, z), kes::cVector3f(x, y + h, z)};
    for (const kes::cVector3f& vPos : vCorners) mvVtx.push_back(kes::cVertex(vPos, aCol));
  }
  kes::cRenderObject2D Object(kes::iMaterial* apMat, float afZ = 0) {
    return kes::cRenderObject2D(apMat, &mvVtx, &mvIdx, kes::ePrimitiveType_Quad, afZ, mRect);
  }
};

}  // namespace kestest
