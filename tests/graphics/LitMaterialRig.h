#pragma once
// The engine's graphics and resources modules over a real back end whose capabilities a test
// may replace, with the shipped programs and textures, the material-file fixtures and a
// folder of textures made at test time as resource folders.

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <doctest/doctest.h>

#include <map>
#include <string>
#include <vector>

#include "GraphicsRig.h"
#include "MaterialTestRig.h"
#include "TextureImageFiles.h"
#include "graphics/Graphics.h"
#include "graphics/Material.h"
#include "graphics/MaterialHandler.h"
#include "graphics/Material_Bump.h"
#include "graphics/Material_BumpColorSpec.h"
#include "graphics/Material_BumpSpec.h"
#include "graphics/Material_BumpSpec2D.h"
#include "graphics/Material_Diffuse.h"
#include "graphics/Material_DiffuseSpec.h"
#include "graphics/Renderer3D.h"
#include "impl/LowLevelGraphicsSDL.h"
#include "impl/LowLevelResourcesSDL.h"
#include "resources/MaterialManager.h"
#include "resources/Resources.h"
#include "resources/TextureManager.h"

namespace kestest {

/// Sets the shared shader quality for one scope.
struct cQualityScope {
  int mlOld;
  explicit cQualityScope(int alQuality) : mlOld(kes::iMaterial::mQuality) { kes::iMaterial::mQuality = alQuality; }
  ~cQualityScope() { kes::iMaterial::mQuality = mlOld; }
};

/// Back end, resources module and graphics module, started in the engine's order, with the
/// lit types in the registry. The textures the fixtures name are made in a fresh folder:
/// "wall.png", "glow.png" and "spot.png" (the four-colour picture), the faces of the cube map "sky",
/// the frames "fire01.png" to "fire03.png" and the grey ramp "ramp.png". Quality is 3 unless
/// the test sets it.
struct cLitMaterialRig {
  cSDLVideo mVideo;
  cLogCapture mLog{"litmat"};
  cCapsGfxSDL* mpLowLevel = nullptr;
  kes::cLowLevelResourcesSDL* mpLowLevelResources = nullptr;
  kes::cResources* mpResources = nullptr;
  kes::cGraphics* mpGraphics = nullptr;
  std::string msTextureDir;
  int mlWidth;
  int mlHeight;

  /// alImageUnits above 0 replaces the card's count of texture image units.
  explicit cLitMaterialRig(int alImageUnits = 0, int alWidth = 64, int alHeight = 64)
      : mlWidth(alWidth), mlHeight(alHeight) {
    mpLowLevel = new cCapsGfxSDL();
    if (alImageUnits > 0) mpLowLevel->m_mapCaps[kes::eGraphicCaps_MaxTextureImageUnits] = alImageUnits;
    mpLowLevelResources = new kes::cLowLevelResourcesSDL(mpLowLevel);
    mpResources = new kes::cResources(mpLowLevelResources, mpLowLevel);
    mpGraphics = new kes::cGraphics(mpLowLevel, mpLowLevelResources);
    // The engine's order: the resources first, so that the renderer finds its programs.
    REQUIRE(mpResources->Init(mpGraphics, nullptr, nullptr, nullptr, nullptr));
    mpResources->AddResourceDir(SourcePath("data/core/programs"), "*.*");
    mpResources->AddResourceDir(SourcePath("data/core/textures"), "*.*");
    REQUIRE(mpGraphics->Init(alWidth, alHeight, 32, 0, 0, "kes lit materials", mpResources));

    msTextureDir = MakeTempDir("litmat_textures");
    REQUIRE(WritePicture("png", msTextureDir + "/wall.png"));
    REQUIRE(WritePicture("png", msTextureDir + "/glow.png"));
    REQUIRE(WritePicture("png", msTextureDir + "/spot.png"));
    for (const char* sFace : {"_pos_x", "_neg_x", "_pos_y", "_neg_y", "_pos_z", "_neg_z"}) {
      REQUIRE(WritePicture("png", msTextureDir + "/sky" + sFace + ".png"));
    }
    for (const char* sFrame : {"fire01.png", "fire02.png", "fire03.png"}) {
      REQUIRE(WritePicture("png", msTextureDir + "/" + sFrame));
    }
    std::vector<int> vRamp;
    for (int i = 0; i < 16; ++i) vRamp.push_back(255 - i * 17);
    REQUIRE(WriteGreyRow(msTextureDir + "/ramp.png", vRamp));

    mpResources->AddResourceDir(DataPath("graphics/mat"), "*.*");
    mpResources->AddResourceDir(msTextureDir, "*.*");

    // The graphics module may not list the lit types yet; they are added once.
    kes::iMaterial* pProbe = Handler()->Create("bumpspecular", kes::eMaterialPicture_Texture);
    if (pProbe == nullptr) {
      Handler()->Add(new kes::cMaterialType_BumpSpec2D());
      Handler()->Add(new kes::cMaterialType_Diffuse());
      Handler()->Add(new kes::cMaterialType_Bump());
      Handler()->Add(new kes::cMaterialType_DiffuseSpec());
      Handler()->Add(new kes::cMaterialType_BumpSpec());
      Handler()->Add(new kes::cMaterialType_BumpColorSpec());
    }
    delete pProbe;
  }
  ~cLitMaterialRig() {
    delete mpGraphics;
    delete mpResources;
    delete mpLowLevelResources;
    delete mpLowLevel;
  }

  cLitMaterialRig(const cLitMaterialRig&) = delete;
  cLitMaterialRig& operator=(const cLitMaterialRig&) = delete;

  kes::cMaterialHandler* Handler() { return mpGraphics->GetMaterialHandler(); }
  kes::cMaterialManager* Materials() { return mpResources->GetMaterialManager(); }
  kes::cTextureManager* Textures() { return mpResources->GetTextureManager(); }
  kes::cRenderSettings* Settings() { return mpGraphics->GetRenderer3D()->GetRenderSettings(); }

  /// A texture-mode material of the keyword made now; the test deletes it.
  kes::iMaterial* Create(const std::string& asKeyword) {
    kes::iMaterial* pMat = Handler()->Create(asKeyword, kes::eMaterialPicture_Texture);
    REQUIRE(pMat != nullptr);
    return pMat;
  }

  std::string LogText() const { return mLog.Text(); }
  bool Logged(const std::string& asText) const { return LogText().find(asText) != std::string::npos; }

  /// The back buffer's pixel at (x, y) counted from the top-left corner.
  tRGBA Pixel(int x, int y) const {
    unsigned char v[4] = {0, 0, 0, 0};
    glReadBuffer(GL_BACK);
    glReadPixels(x, mlHeight - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, v);
    return {v[0], v[1], v[2], v[3]};
  }
};

}  // namespace kestest
