// Reading material files.
#include "resources/MaterialFile.h"

#include <tinyxml.h>

#include "system/XmlFile.h"

namespace kes {

namespace {

tString Attribute(const TiXmlElement* apElem, const char* asName, const tString& asDefault) {
  return cString::ToString(apElem->Attribute(asName), asDefault);
}

}  // namespace

void ReadMaterialFile(const TiXmlElement* apRoot, const tString& asPath, bool abWarn, cMaterialFile& aFile) {
  // Start from defaults so that a reused aFile keeps nothing from an earlier file. With a null
  // root these defaults are the whole result.
  aFile = cMaterialFile();
  if (apRoot == nullptr) return;
  // The scope object lasts until the function returns, so it covers every attribute read below.
  cReadingFileScope reading(asPath, !abWarn);

  const TiXmlElement* pMain = apRoot->FirstChildElement("Main");
  if (pMain != nullptr) {
    aFile.mbHasMain = true;
    const char* sType = pMain->Attribute("Type");
    // Kept apart from msType because a missing Type and an empty one both leave msType empty;
    // LoadFromFile turns away the missing one by this flag.
    aFile.mbHasType = sType != nullptr;
    aFile.msType = sType ? sType : "";
    aFile.mbUseAlpha = cString::ToBool(pMain->Attribute("UseAlpha"), false);
    aFile.mbDepthTest = cString::ToBool(pMain->Attribute("DepthTest"), true);
    aFile.mfValue = XmlFloat(pMain, "Value", 1);
    aFile.msPhysicsMaterial = Attribute(pMain, "PhysicsMaterial", "Default");
  }

  const TiXmlElement* pUnits = apRoot->FirstChildElement("TextureUnits");
  // What was read from Main stays valid here; mbHasUnits is left unset for the caller to check.
  if (pUnits == nullptr) return;
  aFile.mbHasUnits = true;
  for (int i = 0; i < eMaterialTexture_LastEnum; ++i) {
    // The slot number picks both the element name and the place in mvUnits, so each unit lands
    // under its own slot whatever the order in the file.
    const TiXmlElement* pUnit = pUnits->FirstChildElement(MaterialUnitName(static_cast<eMaterialTexture>(i)).c_str());
    if (pUnit == nullptr) continue;
    cMaterialFileUnit& unit = aFile.mvUnits[i];
    unit.mbPresent = true;
    unit.msFile = Attribute(pUnit, "File", "");
    unit.mTarget = MaterialUnitTarget(Attribute(pUnit, "Type", ""));
    unit.mbMipMaps = cString::ToBool(pUnit->Attribute("Mipmaps"), true);
    unit.mbCompress = cString::ToBool(pUnit->Attribute("Compress"), false);
    unit.mWrap = MaterialUnitWrap(Attribute(pUnit, "Wrap", ""));
    unit.mAnimMode = MaterialUnitAnimMode(Attribute(pUnit, "AnimMode", "None"));
    unit.mfFrameTime = XmlFloat(pUnit, "AnimFrameTime", 1);
  }
}

// These names are the element names looked up under TextureUnits, so changing one changes which
// files can be read.
tString MaterialUnitName(eMaterialTexture aSlot) {
  switch (aSlot) {
    case eMaterialTexture_Diffuse:
      return "Diffuse";
    case eMaterialTexture_NMap:
      return "NMap";
    case eMaterialTexture_Specular:
      return "Specular";
    case eMaterialTexture_Alpha:
      return "Alpha";
    case eMaterialTexture_Illumination:
      return "Illumination";
    case eMaterialTexture_CubeMap:
      return "CubeMap";
    case eMaterialTexture_Refraction:
      return "Refraction";
    default:
      return "";
  }
}

// Case does not matter: "Cube" and "CUBE" both match. An empty or unknown type falls back to 2D.
eTextureTarget MaterialUnitTarget(const tString& asType) {
  const tString sType = cString::ToLowerCase(asType);
  if (sType == "cube") return eTextureTarget_CubeMap;
  if (sType == "1d") return eTextureTarget_1D;
  if (sType == "3d") return eTextureTarget_3D;
  return eTextureTarget_2D;
}

// Matched without regard to case; an empty or unknown word means repeat.
eTextureWrap MaterialUnitWrap(const tString& asType) {
  const tString sType = cString::ToLowerCase(asType);
  if (sType == "clamp") return eTextureWrap_Clamp;
  if (sType == "clamptoedge") return eTextureWrap_ClampToEdge;
  return eTextureWrap_Repeat;
}

// Anything but "loop" or "oscillate", in whatever case, counts as not animated. The material
// manager relies on this to choose between its animated and plain texture calls.
eTextureAnimMode MaterialUnitAnimMode(const tString& asType) {
  const tString sType = cString::ToLowerCase(asType);
  if (sType == "loop") return eTextureAnimMode_Loop;
  if (sType == "oscillate") return eTextureAnimMode_Oscillate;
  return eTextureAnimMode_None;
}

}  // namespace kes
