#pragma once
// Reading a GUI skin file: the XML document's three sections ("Attributes", "Fonts",
// "GfxElements") turned into plain entries with their values parsed and defaults filled in.
// The skin (cGuiSkin) resolves the kind names and makes the fonts and elements.

#include <vector>

#include "gui/GuiTypes.h"
#include "math/MathTypes.h"
#include "system/String.h"

namespace kes {

/// One entry of a skin file's "Attributes" section.
struct cGuiSkinFileAttribute {
  tString msType;
  /// Up to three numbers of "value"; missing ones 0.
  cVector3f mvValue;
};

/// One entry of the "Fonts" section.
struct cGuiSkinFileFont {
  tString msType;
  tString msFile;
  cVector2f mvSize{1, 1};
  cColor mColor{1, 1, 1, 1};
};

/// One entry of the "GfxElements" section.
struct cGuiSkinFileGfx {
  tString msType;
  /// Empty for a filled rectangle.
  tString msFile;
  cVector2f mvOffset{0, 0};
  /// Used only when x is 0 or more.
  cVector2f mvActiveSize{-1, -1};
  cColor mColor{1, 1, 1, 1};
  /// "material" lowered; empty when missing.
  tString msMaterial;
  bool mbAnimated = false;
  float mfAnimFrameTime = 1;
  /// "anim_mode" lowered; empty when missing.
  tString msAnimMode;
};

/// The entries of a skin file in document order, per section.
struct cGuiSkinFileData {
  std::vector<cGuiSkinFileAttribute> mvAttributes;
  std::vector<cGuiSkinFileFont> mvFonts;
  std::vector<cGuiSkinFileGfx> mvGfx;
};

/// Reads skin files; knows nothing of the GUI module, so it runs on any input alone.
class cGuiSkinFile {
 public:
  /// Parses a skin document from text. False when the text is no XML document (aData then
  /// holds nothing); a missing root or section reads as empty.
  static bool ReadText(const tString& asText, cGuiSkinFileData& aData);
  /// ReadText on the file's contents; false when the file cannot be read.
  static bool ReadFile(const tString& asPath, cGuiSkinFileData& aData);

  /// The material of a lowered "material" keyword: empty gives alpha; abKnown is false (and
  /// alpha given) for an unknown keyword.
  static eGuiMaterial MaterialFromName(const tString& asName, bool& abKnown);
  /// The animation mode of a lowered "anim_mode" keyword: empty gives loop; abKnown is false
  /// (and loop given) for an unknown keyword.
  static eGuiGfxAnimationType AnimationTypeFromName(const tString& asName, bool& abKnown);
};

}  // namespace kes
