#pragma once
// The graphics and resources modules over a real back end, as the engine starts them, for
// the material tests; the fixture programs' folder is a resource folder.

#include <doctest/doctest.h>

#include <map>
#include <string>

#include "GraphicsRig.h"
#include "graphics/Graphics.h"
#include "graphics/Material.h"
#include "graphics/MaterialHandler.h"
#include "graphics/Renderer3D.h"
#include "impl/LowLevelGraphicsSDL.h"
#include "impl/LowLevelResourcesSDL.h"
#include "resources/Resources.h"
#include "resources/TextureManager.h"

namespace kestest {

/// The SDL back end with chosen capabilities answered in place of the card's.
class cCapsGfxSDL : public kes::cLowLevelGraphicsSDL {
 public:
  int GetCaps(kes::eGraphicCaps aType) override {
    auto it = m_mapCaps.find(aType);
    return it != m_mapCaps.end() ? it->second : kes::cLowLevelGraphicsSDL::GetCaps(aType);
  }
  std::map<kes::eGraphicCaps, int> m_mapCaps;
  /// Keeps the scissor test off, to draw what a frame gives without clip rectangles.
  void SetScissorActive(bool abX) override { kes::cLowLevelGraphicsSDL::SetScissorActive(abX && !mbNoScissor); }
  bool mbNoScissor = false;
  /// Counts the work handed to the driver.
  void FlushRendering() override {
    ++mlFlushes;
    kes::cLowLevelGraphicsSDL::FlushRendering();
  }
  int mlFlushes = 0;
};

/// Back end, resources module (with its program manager) and graphics module, initialised
/// in the engine's order. With abFragmentPrograms false the card reports no fragment
/// programs. With abPrograms false no folder holds the materials' programs (nor the slot
/// textures).
struct cMaterialRig {
  /// The window's width and height in pixels.
  static constexpr int kSize = 64;

  cSDLVideo mVideo;
  cLogCapture mLog{"materials"};
  cCapsGfxSDL* mpLowLevel = nullptr;
  kes::cLowLevelResourcesSDL* mpLowLevelResources = nullptr;
  kes::cResources* mpResources = nullptr;
  kes::cGraphics* mpGraphics = nullptr;

  explicit cMaterialRig(bool abFragmentPrograms = true, bool abPrograms = true) {
    mpLowLevel = new cCapsGfxSDL();
    if (!abFragmentPrograms) mpLowLevel->m_mapCaps[kes::eGraphicCaps_FragmentProgram] = 0;
    mpLowLevelResources = new kes::cLowLevelResourcesSDL(mpLowLevel);
    mpResources = new kes::cResources(mpLowLevelResources, mpLowLevel);
    mpGraphics = new kes::cGraphics(mpLowLevel, mpLowLevelResources);
    REQUIRE(mpGraphics->Init(kSize, kSize, 32, 0, 0, "kes materials", mpResources));
    REQUIRE(mpResources->Init(mpGraphics, nullptr, nullptr, nullptr, nullptr));
    if (abPrograms) mpResources->AddResourceDir(DataPath("graphics/materials"), "*.*");
  }
  ~cMaterialRig() {
    delete mpGraphics;
    delete mpResources;
    delete mpLowLevelResources;
    delete mpLowLevel;
  }

  cMaterialRig(const cMaterialRig&) = delete;
  cMaterialRig& operator=(const cMaterialRig&) = delete;

  kes::cMaterialHandler* Handler() { return mpGraphics->GetMaterialHandler(); }
  kes::cRenderSettings* Settings() { return mpGraphics->GetRenderer3D()->GetRenderSettings(); }

  /// A texture-mode material of the keyword; the test deletes it.
  kes::iMaterial* Create(const std::string& asKeyword) {
    kes::iMaterial* pMat = Handler()->Create(asKeyword, kes::eMaterialPicture_Texture);
    REQUIRE(pMat != nullptr);
    return pMat;
  }

  /// The texture manager's texture of the fixture "slot_<asSlot>.bmp" (2 by 2 pixels) with one
  /// more user: hand it to one material, which gives that user back.
  kes::iTexture* SlotTexture(const std::string& asSlot) {
    kes::iTexture* pTex = mpResources->GetTextureManager()->Create2D("slot_" + asSlot + ".bmp", false, false,
                                                                     kes::eTextureType_Normal, 0);
    REQUIRE(pTex != nullptr);
    return pTex;
  }

  /// The back buffer's pixel at (x, y) counted from the top-left corner.
  tRGBA Pixel(int x, int y) const {
    unsigned char v[4] = {0, 0, 0, 0};
    glReadBuffer(GL_BACK);
    glReadPixels(x, kSize - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, v);
    return {v[0], v[1], v[2], v[3]};
  }

  bool Logged(const std::string& asText) const { return mLog.Text().find(asText) != std::string::npos; }
};

}  // namespace kestest
