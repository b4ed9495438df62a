// The light file reader.
#include "scene/LightFile.h"

#include <tinyxml.h>

#include "system/Log.h"
#include "system/XmlFile.h"

namespace kes {

// Parses the text and reads the attributes of the MAIN element below the root. A parse error or an
// absent MAIN is logged and returns false; a file without the optional attributes still succeeds.
bool ParseLightFile(const tString& asText, const tString& asName, cLightFileProperties& aProps) {
  cReadingFileScope reading(asName);
  TiXmlDocument doc;
  tString sReason;
  if (!ParseXmlText(doc, asText, sReason)) {
    Error("Couldn't load file '%s'\n", asName.c_str());
    return false;
  }
  TiXmlElement* pRoot = doc.RootElement();
  TiXmlElement* pMain = pRoot ? pRoot->FirstChildElement("MAIN") : nullptr;
  if (pMain == nullptr) {
    Error("Cannot find main element in %s\n", asName.c_str());
    return false;
  }

  // Filled locally and copied out at the end, so a failed read leaves the caller's aProps
  // untouched.
  cLightFileProperties props;
  if (const char* sValue = pMain->Attribute("CastsShadows")) {
    props.mbHasCastsShadows = true;
    props.mbCastsShadows = cString::ToBool(sValue, false);
  }
  // The mbHas flags let the reader of the result tell an absent attribute from one written as 0.
  if (pMain->Attribute("Specular")) {
    props.mbHasSpecular = true;
    props.mfSpecular = XmlFloat(pMain, "Specular", 0);
  }
  props.msFalloffImage = cString::ToString(pMain->Attribute("FalloffImage"), "");

  props.msProjectionImage = cString::ToString(pMain->Attribute("ProjectionImage"), "");
  const tString sMode = cString::ToLowerCase(cString::ToString(pMain->Attribute("ProjectionAnimMode"), "None"));
  // Case is ignored, so "Loop" gives 1 and "Oscillate" gives 2; any other word gives 0.
  props.mlProjectionAnimMode = sMode == "loop" ? 1 : sMode == "oscillate" ? 2 : 0;
  props.mfProjectionFrameTime = XmlFloat(pMain, "ProjectionFrameTime", 1.0f);
  if (pMain->Attribute("Aspect")) {
    props.mbHasAspect = true;
    props.mfAspect = XmlFloat(pMain, "Aspect", 0);
  }
  if (pMain->Attribute("NearClipPlane")) {
    props.mbHasNearClipPlane = true;
    props.mfNearClipPlane = XmlFloat(pMain, "NearClipPlane", 0);
  }
  aProps = props;
  return true;
}

}  // namespace kes
