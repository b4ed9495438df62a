#pragma once
// The five GUI blend materials. Each leaves blending on after its batch; the set that draws
// decides what comes next.

#include "gui/GuiMaterial.h"

namespace kes {

/// Overwrites the target with the textured colour (One, Zero).
class cGuiMaterial_Diffuse : public iGuiMaterial {
 public:
  explicit cGuiMaterial_Diffuse(iLowLevelGraphics* apLowLevelGraphics);
  void BeforeRender() override;
  void AfterRender() override {}
};

/// Blends by the source alpha (SrcAlpha, OneMinusSrcAlpha).
class cGuiMaterial_Alpha : public iGuiMaterial {
 public:
  explicit cGuiMaterial_Alpha(iLowLevelGraphics* apLowLevelGraphics);
  void BeforeRender() override;
  void AfterRender() override {}
};

/// The fonts' glyph material; blends by the source alpha.
class cGuiMaterial_FontNormal : public iGuiMaterial {
 public:
  explicit cGuiMaterial_FontNormal(iLowLevelGraphics* apLowLevelGraphics);
  void BeforeRender() override;
  void AfterRender() override {}
};

/// Adds the source to the target (One, One).
class cGuiMaterial_Additive : public iGuiMaterial {
 public:
  explicit cGuiMaterial_Additive(iLowLevelGraphics* apLowLevelGraphics);
  void BeforeRender() override;
  void AfterRender() override {}
};

/// Multiplies the target by the source colour (DestColor, Zero).
class cGuiMaterial_Modulative : public iGuiMaterial {
 public:
  explicit cGuiMaterial_Modulative(iLowLevelGraphics* apLowLevelGraphics);
  void BeforeRender() override;
  void AfterRender() override {}
};

}  // namespace kes
