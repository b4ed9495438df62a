#pragma once
// A GUI skin: for each skin gfx kind a graphics element, for each font kind a font, and for
// each attribute kind a vector of numbers, loaded from an XML skin file.

#include <vector>

#include "gui/GuiTypes.h"
#include "math/MathTypes.h"
#include "system/String.h"

namespace kes {

class cGui;
class cGuiGfxElement;
class cGuiSkinFont;

/// Made, loaded and owned by cGui::CreateSkin; sets only point to it. Entries the file does
/// not give are null (attributes (0, 0, 0)). Main thread only.
class cGuiSkin {
 public:
  cGuiSkin(const tString& asName, cGui* apGui);
  /// Releases the elements through the GUI module and deletes the font entries.
  ~cGuiSkin();

  cGuiSkin(const cGuiSkin&) = delete;
  cGuiSkin& operator=(const cGuiSkin&) = delete;

  /// Reads the skin file at asPath. False, with an error line naming the path, when it cannot
  /// be read (missing, empty or not XML); entries with unknown kinds, materials or animation
  /// modes and images that do not load are reported and skipped, and the load still succeeds.
  bool LoadFromFile(const tString& asPath);

  /// Null (or (0, 0, 0)) for a kind the file did not give and for values out of range.
  cGuiGfxElement* GetGfx(eGuiSkinGfx aType) const;
  cGuiSkinFont* GetFont(eGuiSkinFont aType) const;
  const cVector3f& GetAttribute(eGuiSkinAttribute aType) const;

  const tString& GetName() const { return msName; }

 private:
  tString msName;
  cGui* mpGui;
  std::vector<cGuiGfxElement*> mvGfxElements;
  std::vector<cGuiSkinFont*> mvFonts;
  std::vector<cVector3f> mvAttributes;
};

}  // namespace kes
