// Reading the "MAIN" element of beam and billboard files.
#include "graphics/FlatEffectFiles.h"

#include <tinyxml.h>

#include <cmath>

#include "system/Log.h"

namespace kes {

namespace {

// Sizes and colours that are not finite would spread into every vertex; they keep the default.
bool Finite(const cVector2f& v) { return std::isfinite(v.x) && std::isfinite(v.y); }
bool Finite(const cVector3f& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool Finite(const cColor& c) {
  return std::isfinite(c.r) && std::isfinite(c.g) && std::isfinite(c.b) && std::isfinite(c.a);
}

// Replaces a value as a whole: a colour with one infinite channel becomes the default colour, not
// a mix of both. The overloads of Finite decide which components are tested.
template <class T>
T FiniteOr(const T& aValue, const T& aDefault) {
  return Finite(aValue) ? aValue : aDefault;
}

}  // namespace

void cBeamFileSettings::LoadFromElement(TiXmlElement* apMain) {
  // Without an element the settings keep the values they had.
  if (apMain == nullptr) return;
  msMaterial = cString::ToString(apMain->Attribute("Material"), "");
  // The default appears twice because it covers two cases: the inner one serves text that gives no
  // vector, the outer one numbers that are not finite.
  mvSize = FiniteOr(cString::ToVector2f(apMain->Attribute("Size"), cVector2f(1, 1)), cVector2f(1, 1));
  mbTileHeight = cString::ToBool(apMain->Attribute("TileHeight"), true);
  mbMultiplyAlphaWithColor = cString::ToBool(apMain->Attribute("MultiplyAlphaWithColor"), false);
  mStartColor = FiniteOr(cString::ToColor(apMain->Attribute("StartColor"), cColor(1, 1, 1, 1)), cColor(1, 1, 1, 1));
  mEndColor = FiniteOr(cString::ToColor(apMain->Attribute("EndColor"), cColor(1, 1, 1, 1)), cColor(1, 1, 1, 1));
}

void cBillboardFileSettings::LoadFromElement(TiXmlElement* apMain) {
  if (apMain == nullptr) return;
  mType = ToType(apMain->Attribute("Type"));
  msMaterial = cString::ToString(apMain->Attribute("Material"), "");
  mbUseOffset = cString::ToBool(apMain->Attribute("UseOffset"), false);
  mbIsHalo = cString::ToBool(apMain->Attribute("IsHalo"), false);
  // The source keys matter only to halos, so for other billboards they are not read and their
  // fields stay unchanged.
  if (!mbIsHalo) return;
  mbHaloSourceIsParent = cString::ToBool(apMain->Attribute("HaloSourceIsParent"), false);
  if (mbHaloSourceIsParent) return;
  // Fewer (or more) than three numbers keep the unit box.
  mvHaloSourceSize =
      FiniteOr(cString::ToVector3f(apMain->Attribute("HaloSourceSize"), cVector3f(1, 1, 1)), cVector3f(1, 1, 1));
}

int cBillboardFileSettings::ToType(const char* apString) {
  // A missing attribute quietly means point, whereas an unknown word also falls back to point but
  // is logged.
  if (apString == nullptr) return 0;
  // Lower case on both sides of the comparison makes "Axis" and "AXIS" equal.
  const tString sType = cString::ToLowerCase(apString);
  if (sType == "point") return 0;
  if (sType == "axis") return 1;
  Warning("Invalid billboard type '%s'\n", apString);
  return 0;
}

}  // namespace kes
