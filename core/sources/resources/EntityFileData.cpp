// The engine's part of an entity file, read into records.
#include "resources/EntityFileData.h"

#include <tinyxml.h>

#include <cstdio>
#include <cstdlib>

#include "system/Log.h"
#include "system/XmlFile.h"

namespace kes {

namespace {

// Degrees to radians, as the math helpers do it, without needing them here.
const float kDegToRad = 3.14159265358979f / 180.0f;

// An absent attribute comes back from TinyXML as null and is passed on with the default, so the
// fallback is chosen in cString::ToBool and not here.
bool Bool(const TiXmlElement* apElem, const char* asKey, bool abDefault) {
  return cString::ToBool(apElem->Attribute(asKey), abDefault);
}

// Takes the same route as Bool. The default is an empty string unless the caller names one, and
// later code tests for empty to see that a name was not given, as BodyWhere does.
tString Text(const TiXmlElement* apElem, const char* asKey, const char* asDefault = "") {
  return cString::ToString(apElem->Attribute(asKey), asDefault);
}

// Turns the axis text into the number that ApplyController casts straight to
// ePhysicsControllerAxis, so these values must stay in step with that enum. The match is exact and
// case sensitive: "Y" gives 1, while "y", an unknown word or a missing attribute gives 3, without
// a warning.
int GetControllerAxis(const char* apString) {
  if (apString == nullptr) return 3;
  const tString sAxis = apString;
  if (sAxis == "X") return 0;
  if (sAxis == "Y") return 1;
  if (sAxis == "Z") return 2;
  return 3;
}

// Follows the same scheme for what a controller measures, with 4 for missing or unknown text. The
// value 0 for "JointAngle" has a second use: ReadEntityFileController tests for it to decide
// whether the target value is converted to radians.
int GetControllerInput(const char* apString) {
  if (apString == nullptr) return 4;
  const tString sInput = apString;
  if (sInput == "JointAngle") return 0;
  if (sInput == "JointDist") return 1;
  if (sInput == "LinearSpeed") return 2;
  if (sInput == "AngularSpeed") return 3;
  return 4;
}

// Here the fallback is 2, one past the two known outputs, and ApplyController casts the result to
// ePhysicsControllerOutput.
int GetControllerOutput(const char* apString) {
  if (apString == nullptr) return 2;
  const tString sOutput = apString;
  if (sOutput == "Force") return 0;
  if (sOutput == "Torque") return 1;
  return 2;
}

// Unlike the other controller texts, the fallback here is 0, below the named ends, so a missing or
// misspelled end type can't be taken for one of them.
int GetControllerEndType(const char* apString) {
  if (apString == nullptr) return 0;
  const tString sEnd = apString;
  if (sEnd == "OnMax") return 3;
  if (sEnd == "OnMin") return 2;
  if (sEnd == "OnDest") return 1;
  return 0;
}

// Reads overrides for a light the model already has. Each optional value carries its own mbHas
// flag, set only when the attribute exists, because a value of 0 or false can't tell "not given"
// from "given as 0". OverrideLights copies just the flagged values and leaves the rest of the
// model's light alone.
cEntityFileLight ReadLight(const TiXmlElement* apElem) {
  cEntityFileLight light;
  light.msName = Text(apElem, "Name");
  if (apElem->Attribute("Attenuation")) {
    light.mfAttenuation = XmlFloat(apElem, "Attenuation", 0);
    light.mbHasAttenuation = true;
  }
  if (const char* sColor = apElem->Attribute("Color")) {
    tFloatVec vValues;
    cString::GetFloatVec(sColor, vValues);
    // A color is taken whole or not at all. "1 0.5 0 1" has four finite numbers and sets the flag;
    // "1 0.5 0" has three, so the flag isn't set and the light keeps the model's color.
    if (vValues.size() == 4 && !cString::HasNonFiniteNumber(sColor)) {
      for (int i = 0; i < 4; ++i) light.mvColor[i] = vValues[static_cast<size_t>(i)];
      light.mbHasColor = true;
    }
  }
  if (apElem->Attribute("CastShadows")) {
    light.mbCastShadows = Bool(apElem, "CastShadows", false);
    light.mbHasCastShadows = true;
  }
  if (apElem->Attribute("FOV")) {
    light.mfFOV = XmlFloat(apElem, "FOV", 0);
    light.mbHasFOV = true;
  }
  if (apElem->Attribute("Aspect")) {
    light.mfAspect = XmlFloat(apElem, "Aspect", 1);
    light.mbHasAspect = true;
  }
  return light;
}

// A body section names its body by the entity and its sub name.
cEntityFileWhere BodyWhere(const cEntityFileWhere& aWhere, const tString& asSubName) {
  // Gives warnings the name the body itself carries: entity "door" with sub name "leaf" is
  // reported as "door_leaf". Without a sub name the entity's own name stands.
  if (asSubName.empty()) return aWhere;
  return {aWhere.msFile, aWhere.msEntity + "_" + asSubName};
}

}  // namespace

// Only reports; picking the default is up to the caller. asWhat completes the sentence "value is
// not ...", so it has to be a phrase such as "a number from 0 to 10".
void WarnEntityFileValue(const cEntityFileWhere& aWhere, const char* asKey, const char* asText, const char* asWhat) {
  if (aWhere.msFile.empty()) {
    // A reader that is not told its file names the one being read.
    Warning("Entity '%s'%s: attribute '%s' value '%s' is not %s; the default is used\n", aWhere.msEntity.c_str(),
            cReadingFileScope::Where().c_str(), asKey, asText, asWhat);
    return;
  }
  Warning("Entity file '%s' entity '%s': attribute '%s' value '%s' is not %s; the default is used\n",
          aWhere.msFile.c_str(), aWhere.msEntity.c_str(), asKey, asText, asWhat);
}

// Returns the value untouched when the range holds it, else warns and returns the default. Values
// are not clamped: with a range of 0 to 10 and a default of 1, a 12 becomes 1 and not 10. The
// default itself is not checked against the range.
float CheckEntityFileNumber(const cEntityFileWhere& aWhere, const char* asKey, const char* asText, float afValue,
                            float afDefault, const cNumberRange& aRange) {
  if (aRange.Holds(afValue)) return afValue;
  char vWhat[80];
  // snprintf cuts the text off at the buffer's size, so an unusually long pair of numbers shortens
  // the warning and can't write past vWhat.
  std::snprintf(vWhat, sizeof(vWhat), "a number from %g to %g", aRange.mfMin, aRange.mfMax);
  WarnEntityFileValue(aWhere, asKey, asText, vWhat);
  return afDefault;
}

// Reads one number and checks its range. A missing element or attribute gives the default
// silently; a value out of range gives it with a warning. Through apUsed, which may be null, the
// caller learns whether the result came from the file, which the returned number alone can't show
// when it equals the default.
float EntityFileFloat(const TiXmlElement* apElem, const char* asKey, float afDefault, const cNumberRange& aRange,
                      const cEntityFileWhere& aWhere, bool* apUsed) {
  // Cleared before the early return below, so that a missing attribute reports "not used" as well.
  if (apUsed) *apUsed = false;
  const char* sText = apElem ? apElem->Attribute(asKey) : nullptr;
  if (sText == nullptr) return afDefault;
  // Read as atof reads it (leading number, "x" is 0); a text beyond float's range is infinite.
  const float fValue = static_cast<float>(std::strtod(sText, nullptr));
  if (apUsed) *apUsed = aRange.Holds(fValue);
  return CheckEntityFileNumber(aWhere, asKey, sText, fValue, afDefault, aRange);
}

// The result is cast to eAnimationEventType by the loader. Case is ignored, so "PlaySound" and
// "playsound" both give 0. A missing type gives 1 quietly, an unknown one gives 1 with a warning.
int GetAnimationEventTypeFromText(const char* apString) {
  if (apString == nullptr) return 1;
  if (cString::ToLowerCase(apString) == "playsound") return 0;
  Warning("Animation event type '%s' does not exist!\n", apString);
  return 1;
}

// Shares the exact matching of the other controller texts; 2 stands for a missing or unknown type,
// and ApplyController casts the result to ePhysicsControllerType.
int GetControllerType(const char* apString) {
  if (apString == nullptr) return 2;
  const tString sType = apString;
  if (sType == "Pid") return 0;
  if (sType == "Spring") return 1;
  return 2;
}

// Fills a complete record: whatever the section leaves out gets its default here, so ApplyBody can
// write each property without asking whether it was given. Changing a default therefore changes
// each body whose file is silent on that key.
cEntityFileBody ReadEntityFileBody(const TiXmlElement* e, const cEntityFileWhere& aWhere) {
  cEntityFileBody body;
  body.msSubName = Text(e, "SubName");
  // Needs the sub name read just before, and must come ahead of the ranged reads, whose warnings
  // use it.
  const cEntityFileWhere where = BodyWhere(aWhere, body.msSubName);
  auto Ranged = [&](const char* asKey, float afDefault, const cNumberRange& aRange) {
    return EntityFileFloat(e, asKey, afDefault, aRange, where);
  };
  body.mbCollides = Bool(e, "Collides", false);
  body.mbHasPhysics = Bool(e, "HasPhysics", false);
  // The name is only stored here; SetBodyMaterial looks it up in the physics world, so "Default"
  // must exist there for sections that name no material.
  body.msMaterial = Text(e, "Material", "Default");
  body.mbStaticMeshCollider = Bool(e, "StaticMeshCollider", false);
  body.msColliderMesh = Text(e, "ColliderMesh");
  // A mass no body can have counts as none given.
  body.mfMass = EntityFileFloat(e, "Mass", 1, kMassRange, where, &body.mbHasMass);
  body.mfAngularDamping = Ranged("AngularDamping", 0.1f, kDampingRange);
  body.mfLinearDamping = Ranged("LinearDamping", 0.1f, kDampingRange);
  body.mbBlocksSound = Bool(e, "BlocksSound", false);
  body.mbCollideCharacter = Bool(e, "CollideCharacter", true);
  body.mbCollideNonCharacter = Bool(e, "CollideNonCharacter", true);
  body.mbHasGravity = Bool(e, "HasGravity", true);
  body.mbVolatile = Bool(e, "Volatile", false);
  body.mbCanAttachCharacter = Bool(e, "CanAttachCharacter", false);
  body.mbContinuousCollision = Bool(e, "ContinuousCollision", true);
  body.mfAutoDisableLinearThreshold = Ranged("AutoDisableLinearThreshold", 0.1f, kSpeedRange);
  body.mfAutoDisableAngularThreshold = Ranged("AutoDisableAngularThreshold", 0.1f, kSpeedRange);
  body.mlAutoDisableNumSteps = XmlInt(e, "AutoDisableNumSteps", 10);
  body.mbPushedByCharacterGravity = Bool(e, "PushedByCharacterGravity", false);
  body.mfMaxAngularSpeed = Ranged("MaxAngluarSpeed", 0, kSpeedRange);
  body.mfMaxLinearSpeed = Ranged("MaxLinearSpeed", 0, kSpeedRange);
  // "InertiaScale" is accepted and has no effect.
  return body;
}

// Reads one controller of a joint. Only MaxOutput goes through the range check; the texts become
// enum numbers through the helpers above, and ApplyController casts them back.
cEntityFileController ReadEntityFileController(const TiXmlElement* e, const cEntityFileWhere& aWhere) {
  cEntityFileController ctrl;
  ctrl.msName = Text(e, "Name");
  ctrl.mbActive = Bool(e, "Active", false);
  ctrl.mlType = GetControllerType(e->Attribute("Type"));
  ctrl.mfA = XmlFloat(e, "A", 0);
  ctrl.mfB = XmlFloat(e, "B", 0);
  ctrl.mfC = XmlFloat(e, "C", 0);
  ctrl.mlIntegralSize = XmlInt(e, "IntegralSize", 1);
  ctrl.mlInput = GetControllerInput(e->Attribute("Input"));
  ctrl.mlInputAxis = GetControllerAxis(e->Attribute("InputAxis"));
  ctrl.mfDestValue = XmlFloat(e, "DestValue", 0);
  ctrl.mfMaxOutput = EntityFileFloat(e, "MaxOutput", 0, kForceRange, aWhere);
  ctrl.mlOutput = GetControllerOutput(e->Attribute("Output"));
  ctrl.mlOutputAxis = GetControllerAxis(e->Attribute("OutputAxis"));
  ctrl.mbMulMassWithOutput = Bool(e, "MulMassWithOutput", false);
  ctrl.mlEndType = GetControllerEndType(e->Attribute("EndType"));
  ctrl.msNextController = Text(e, "NextController");
  ctrl.mbLogInfo = Bool(e, "LogInfo", false);
  // Files give a joint angle in degrees while the controller gets radians, so 90 becomes about
  // 1.571. Targets for the other inputs pass unchanged. The input type has to be read before this
  // test.
  if (ctrl.mlInput == 0) ctrl.mfDestValue *= kDegToRad;
  return ctrl;
}

// Reads a joint section with its nested controllers. Limits stay in the file's units, because
// their conversion depends on the joint's type, which is known only once ApplyJoint has the joint
// itself.
cEntityFileJoint ReadEntityFileJoint(const TiXmlElement* e, const cEntityFileWhere& aWhere) {
  cEntityFileJoint joint;
  joint.msName = Text(e, "Name");
  // The -1 defaults mean "no limits given": ApplyJoint sets limits only when both values are 0 or
  // more.
  joint.mfMinValue = XmlFloat(e, "MinValue", -1);
  joint.mfMaxValue = XmlFloat(e, "MaxValue", -1);
  joint.msMoveSound = Text(e, "MoveSound");
  joint.mfMinMoveSpeed = XmlFloat(e, "MinMoveSpeed", 0.5f);
  joint.mfMinMoveFreq = XmlFloat(e, "MinMoveFreq", 0.9f);
  joint.mfMinMoveVolume = XmlFloat(e, "MinMoveVolume", 0.3f);
  joint.mfMinMoveFreqSpeed = XmlFloat(e, "MinMoveFreqSpeed", 0.9f);
  joint.mfMaxMoveFreq = XmlFloat(e, "MaxMoveFreq", 1.1f);
  joint.mfMaxMoveVolume = XmlFloat(e, "MaxMoveVolume", 1);
  joint.mfMaxMoveFreqSpeed = XmlFloat(e, "MaxMoveFreqSpeed", 1.1f);
  joint.mfMiddleMoveSpeed = XmlFloat(e, "MiddleMoveSpeed", 1);
  joint.mfMiddleMoveVolume = XmlFloat(e, "MiddleMoveVolume", 1);
  // "Angular" in any case selects the angular speed; other text, like a missing attribute, means
  // linear.
  joint.mbAngularMoveSpeed = cString::ToLowerCase(Text(e, "MoveType", "Linear")) == "angular";
  joint.mfStickyMinDistance = EntityFileFloat(e, "StickyMinDistance", 0, kDistanceRange, aWhere);
  joint.mfStickyMaxDistance = EntityFileFloat(e, "StickyMaxDistance", 0, kDistanceRange, aWhere);
  joint.mbBreakable = Bool(e, "Breakable", false);
  joint.msBreakSound = Text(e, "BreakSound");
  joint.mfBreakForce = EntityFileFloat(e, "BreakForce", 1000, kForceRange, aWhere);
  joint.mbLimitAutoSleep = Bool(e, "LimitAutoSleep", false);
  joint.mfLimitAutoSleepDist = EntityFileFloat(e, "LimitAutoSleepDist", 0.02f, kDistanceRange, aWhere);
  joint.mlLimitAutoSleepNumSteps = XmlInt(e, "LimitAutoSleepNumSteps", 10);
  joint.mMaxLimit.msSound = Text(e, "MaxLimit_Sound");
  joint.mMaxLimit.mfMaxSpeed = XmlFloat(e, "MaxLimit_MaxSpeed", 10);
  joint.mMaxLimit.mfMinSpeed = XmlFloat(e, "MaxLimit_MinSpeed", 20);
  joint.mMinLimit.msSound = Text(e, "MinLimit_Sound");
  joint.mMinLimit.mfMaxSpeed = XmlFloat(e, "MinLimit_MaxSpeed", 10);
  joint.mMinLimit.mfMinSpeed = XmlFloat(e, "MinLimit_MinSpeed", 20);
  // Controllers keep their order in the file, which is also the order ApplyJoint adds them to the
  // joint.
  for (const TiXmlElement* pCtrl = e->FirstChildElement("Controller"); pCtrl;
       pCtrl = pCtrl->NextSiblingElement("Controller")) {
    joint.mvControllers.push_back(ReadEntityFileController(pCtrl, aWhere));
  }
  return joint;
}

// Walks the root's sections into aData. MAIN, GRAPHICS, ANIMATIONS and ATTACH_BILLBOARDS are read
// once, from their first occurrence, while SUBMESH, PHYSICS, JOINT and LIGHT may repeat and are
// kept in file order. Lists are appended to and never cleared, so the caller should pass a fresh
// record. A null root leaves it untouched.
void ReadEntityFileData(const TiXmlElement* apRoot, cEntityFileData& aData, const cEntityFileWhere& aWhere) {
  if (apRoot == nullptr) return;
  if (const TiXmlElement* pMain = apRoot->FirstChildElement("MAIN")) {
    aData.mbHasMain = true;
    aData.msName = Text(pMain, "Name");
    aData.msSubType = Text(pMain, "Subtype");
  }
  if (const TiXmlElement* pGfx = apRoot->FirstChildElement("GRAPHICS")) {
    aData.mbHasGraphics = true;
    aData.msModelFile = Text(pGfx, "ModelFile");
    aData.mbCastShadows = Bool(pGfx, "CastShadows", true);
    aData.mbAnimationLoop = Bool(pGfx, "AnimationLoop", true);
    aData.mbAnimationRandStart = Bool(pGfx, "AnimationRandStart", true);
  }
  for (const TiXmlElement* e = apRoot->FirstChildElement("SUBMESH"); e; e = e->NextSiblingElement("SUBMESH")) {
    aData.mvSubMeshes.push_back({Text(e, "Name"), Text(e, "MaterialFile")});
  }
  if (const TiXmlElement* pAnims = apRoot->FirstChildElement("ANIMATIONS")) {
    // Set even when the section holds no animation. The loader then still clears the entity's
    // animations, so an empty ANIMATIONS section differs from a missing one.
    aData.mbHasAnimations = true;
    for (const TiXmlElement* e = pAnims->FirstChildElement("Animation"); e; e = e->NextSiblingElement("Animation")) {
      cEntityFileAnimation anim;
      anim.msFile = Text(e, "File");
      anim.msName = Text(e, "Name", "Unknown");
      anim.mfSpeed = XmlFloat(e, "Speed", 1);
      anim.mfSpecialEventTime = XmlFloat(e, "SpecialEventTime", 0);
      for (const TiXmlElement* pEvent = e->FirstChildElement("Event"); pEvent;
           pEvent = pEvent->NextSiblingElement("Event")) {
        cEntityFileAnimEvent event;
        event.mfTime = XmlFloat(pEvent, "Time", 1);
        event.mlType = GetAnimationEventTypeFromText(pEvent->Attribute("Type"));
        event.msValue = Text(pEvent, "Value");
        anim.mvEvents.push_back(event);
      }
      // anim belongs to this pass of the loop and isn't used again, so its strings and event list
      // can be moved out.
      aData.mvAnimations.push_back(std::move(anim));
    }
  }
  // The order matters to LoadPhysics, which looks at the first body section alone when the model
  // gets a single body.
  for (const TiXmlElement* e = apRoot->FirstChildElement("PHYSICS"); e; e = e->NextSiblingElement("PHYSICS")) {
    aData.mvBodies.push_back(ReadEntityFileBody(e, aWhere));
  }
  for (const TiXmlElement* e = apRoot->FirstChildElement("JOINT"); e; e = e->NextSiblingElement("JOINT")) {
    aData.mvJoints.push_back(ReadEntityFileJoint(e, aWhere));
  }
  for (const TiXmlElement* e = apRoot->FirstChildElement("LIGHT"); e; e = e->NextSiblingElement("LIGHT")) {
    aData.mvLights.push_back(ReadLight(e));
  }
  if (const TiXmlElement* pAttach = apRoot->FirstChildElement("ATTACH_BILLBOARDS")) {
    // Children are taken whatever their tag is called; only their Light and Billboard attributes
    // count.
    for (const TiXmlElement* e = pAttach->FirstChildElement(); e; e = e->NextSiblingElement()) {
      aData.mvAttachments.push_back({Text(e, "Light"), Text(e, "Billboard")});
    }
  }
}

}  // namespace kes
