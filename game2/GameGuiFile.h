#pragma once
// Reads a game GUI file (the XML that describes a screen GUI: its script and skin, fonts,
// images and widget tree) into plain records, with every keyword resolved and every value
// defaulted, so that the game GUI builds its set from checked data.

#include <map>
#include <vector>

#include "graphics/FontData.h"
#include "gui/GuiTypes.h"
#include "math/MathTypes.h"
#include "system/String.h"

class TiXmlElement;

/// One font: the font file is loaded at size 16 with the characters 32 to 255.
class cGameGuiFileFont {
 public:
  kes::tString msName;
  kes::tString msFile;
  kes::cVector2f mvSize = kes::cVector2f(12, 12);
  kes::cColor mColor = kes::cColor(1, 1);
  kes::eGuiMaterial mMaterial = kes::eGuiMaterial_Alpha;
};

enum eGameGuiImageKind {
  eGameGuiImageKind_FilledRect,
  eGameGuiImageKind_Texture,
  eGameGuiImageKind_Buffer,
  eGameGuiImageKind_Image
};

/// One image: a filled rectangle without a file, else a texture, an animated series or an image.
class cGameGuiFileImage {
 public:
  kes::tString msName;
  kes::tString msFile;
  eGameGuiImageKind mKind = eGameGuiImageKind_FilledRect;
  kes::cVector2f mvOffset = kes::cVector2f(0, 0);
  /// Applied only when its x is 0 or more.
  kes::cVector2f mvActiveSize = kes::cVector2f(-1, -1);
  kes::cColor mColor = kes::cColor(1, 1);
  kes::eGuiMaterial mMaterial = kes::eGuiMaterial_Alpha;
  /// Seconds per frame and play mode of an animated series.
  float mfAnimFrameTime = 1;
  kes::eGuiGfxAnimationType mAnimMode = kes::eGuiGfxAnimationType_Loop;
};

/// One widget with its children. The attributes of its own kind are kept as written.
class cGameGuiFileWidget {
 public:
  kes::eWidgetType mType = kes::eWidgetType_Root;
  kes::tString msName;
  kes::eWidgetSliderOrientation mOrientation = kes::eWidgetSliderOrientation_Horizontal;
  kes::cVector3f mvPosition = kes::cVector3f(0, 0, 0);
  kes::cVector2f mvSize = kes::cVector2f(0, 0);
  bool mbEnabled = true;
  bool mbVisible = true;
  /// The language file's text when both are given, else msText.
  kes::tString msTextCat;
  kes::tString msTextEntry;
  kes::tString msText;
  std::map<kes::tString, kes::tString> m_mapAttributes;
  std::vector<cGameGuiFileWidget> mvChildren;

  /// The attribute as written, or null.
  const char* Attribute(const char* asName) const;
};

class cGameGuiFileData {
 public:
  kes::tString msScriptFile;
  kes::tString msSkinFile;
  bool mbIsFullScreen = false;
  std::vector<cGameGuiFileFont> mvFonts;
  std::vector<cGameGuiFileImage> mvImages;
  std::vector<cGameGuiFileWidget> mvWidgets;
};

class cGameGuiFile {
 public:
  /// Reads the file at asPath; asFile names it in the error lines. False, with an error, when
  /// the XML cannot be read or its main element or a section is missing; unknown widget kinds
  /// are dropped with their children and unknown keywords read as their defaults, each with a
  /// line.
  static bool ReadFile(const kes::tString& asPath, const kes::tString& asFile, cGameGuiFileData& aData);
  /// The same for the file's text.
  static bool ReadText(const kes::tString& asText, const kes::tString& asFile, cGameGuiFileData& aData);

  /// Material keywords in any case; others give alpha with a warning.
  static kes::eGuiMaterial ToMaterial(const char* asType);
  static kes::eGuiGfxAnimationType ToAnimationType(const char* asType);
  /// "horizontal" in any case, or none, is horizontal; any other text vertical.
  static kes::eWidgetSliderOrientation ToSliderOrientation(const char* asOrientation);
  /// The pieces of an "Items" list between bars; empty pieces are skipped.
  static std::vector<kes::tWString> SplitItems(const kes::tString& asItems);
  /// The label alignment keyword; others are left.
  static kes::eFontAlign ToTextAlign(const char* asAlign);

 private:
  static bool ReadDocument(const TiXmlElement* apRoot, const kes::tString& asFile, cGameGuiFileData& aData);
  static void ReadWidgets(const TiXmlElement* apElement, std::vector<cGameGuiFileWidget>& avWidgets);
};
