#pragma once
// One font of a GUI skin: the bitmap font with the size and colour widgets draw it at.

#include "math/MathTypes.h"

namespace kes {

class cGui;
class iFontData;
class iGuiMaterial;

/// Owned by its skin; the font itself stays with the font manager.
class cGuiSkinFont {
 public:
  explicit cGuiSkinFont(cGui* apGui) : mpGui(apGui) {}

  iFontData* mpFont = nullptr;
  /// The size of one character cell in virtual units.
  cVector2f mvSize;
  cColor mColor;
  /// Not set by the skin loader.
  iGuiMaterial* mpMaterial = nullptr;

 private:
  cGui* mpGui;
};

}  // namespace kes
