// The five GUI blend materials.
#include "gui/GuiMaterialBasicTypes.h"

#include "graphics/LowLevelGraphics.h"

namespace kes {

namespace {
// Sets the blend state for five materials, which differ only in their name and their pair of blend
// factors. Each BeforeRender hands its pair to SetBlend, which also switches blending on, so no
// material depends on what the one before it left.
void SetBlend(iLowLevelGraphics* apLowLevel, eBlendFunc aSrc, eBlendFunc aDest) {
  apLowLevel->SetBlendActive(true);
  apLowLevel->SetBlendFunc(aSrc, aDest);
}
}  // namespace

cGuiMaterial_Diffuse::cGuiMaterial_Diffuse(iLowLevelGraphics* apLowLevelGraphics)
    : iGuiMaterial("Diffuse", apLowLevelGraphics) {}
// One and Zero replace the target with the source, although blending is on.
void cGuiMaterial_Diffuse::BeforeRender() { SetBlend(mpLowLevelGraphics, eBlendFunc_One, eBlendFunc_Zero); }

cGuiMaterial_Alpha::cGuiMaterial_Alpha(iLowLevelGraphics* apLowLevelGraphics)
    : iGuiMaterial("Alpha", apLowLevelGraphics) {}
void cGuiMaterial_Alpha::BeforeRender() {
  // A source alpha of 0.25 gives a quarter source and three quarters target.
  SetBlend(mpLowLevelGraphics, eBlendFunc_SrcAlpha, eBlendFunc_OneMinusSrcAlpha);
}

cGuiMaterial_FontNormal::cGuiMaterial_FontNormal(iLowLevelGraphics* apLowLevelGraphics)
    : iGuiMaterial("FontNormal", apLowLevelGraphics) {}
void cGuiMaterial_FontNormal::BeforeRender() {
  SetBlend(mpLowLevelGraphics, eBlendFunc_SrcAlpha, eBlendFunc_OneMinusSrcAlpha);
}

cGuiMaterial_Additive::cGuiMaterial_Additive(iLowLevelGraphics* apLowLevelGraphics)
    : iGuiMaterial("Additive", apLowLevelGraphics) {}
void cGuiMaterial_Additive::BeforeRender() { SetBlend(mpLowLevelGraphics, eBlendFunc_One, eBlendFunc_One); }

cGuiMaterial_Modulative::cGuiMaterial_Modulative(iLowLevelGraphics* apLowLevelGraphics)
    : iGuiMaterial("Modulative", apLowLevelGraphics) {}
// Multiplies target by source: white keeps the target, black turns it black.
void cGuiMaterial_Modulative::BeforeRender() { SetBlend(mpLowLevelGraphics, eBlendFunc_DestColor, eBlendFunc_Zero); }

}  // namespace kes
