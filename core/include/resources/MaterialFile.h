#pragma once
// What a material file says, read apart from building the material: the material manager's
// load, its physics surface lookup and its texture preparation all read the file through here.

#include "graphics/GraphicsTypes.h"
#include "graphics/Material.h"
#include "graphics/Texture.h"
#include "system/String.h"

class TiXmlElement;

namespace kes {

/// One texture unit element, with the defaults of the attributes it lacks.
struct cMaterialFileUnit {
  bool mbPresent = false;  ///< the file has an element for the slot
  tString msFile;
  eTextureTarget mTarget = eTextureTarget_2D;
  bool mbMipMaps = true;
  bool mbCompress = false;
  eTextureWrap mWrap = eTextureWrap_Repeat;
  eTextureAnimMode mAnimMode = eTextureAnimMode_None;
  float mfFrameTime = 1;
};

/// A material file's content (the format is described at cMaterialManager). The flags tell
/// which required parts are missing, so that each reader reports what it needs.
struct cMaterialFile {
  bool mbHasMain = false;
  bool mbHasType = false;
  tString msType;
  bool mbUseAlpha = false;
  bool mbDepthTest = true;
  float mfValue = 1;
  tString msPhysicsMaterial = "Default";
  bool mbHasUnits = false;
  cMaterialFileUnit mvUnits[eMaterialTexture_LastEnum];  ///< by slot
};

/// Reads the root element of a material file. Numbers that are not finite keep their defaults;
/// with abWarn each gets a warning naming asPath. The readers that come before or after the
/// load (texture preparation, the physics surface lookup) read quietly, so that a modder sees
/// each warning once.
void ReadMaterialFile(const TiXmlElement* apRoot, const tString& asPath, bool abWarn, cMaterialFile& aFile);

/// The unit element name of a slot: "Diffuse", "NMap", "Specular", "Alpha",
/// "Illumination", "CubeMap", "Refraction"; empty outside 0 to 6.
tString MaterialUnitName(eMaterialTexture aSlot);
/// "cube" the cube map, "1D", "2D", "3D" those targets; anything else (or nothing) 2D.
eTextureTarget MaterialUnitTarget(const tString& asType);
/// "repeat", "clamp", "clamptoedge"; anything else repeat.
eTextureWrap MaterialUnitWrap(const tString& asType);
/// "none", "loop", "oscillate"; anything else none.
eTextureAnimMode MaterialUnitAnimMode(const tString& asType);

}  // namespace kes
