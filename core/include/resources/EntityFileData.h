#pragma once
// The engine's part of an entity file ("ent") read into plain records, apart from the world
// and the physics objects the entity loader makes from them: model and graphics settings,
// sub mesh materials, animations with events, physics and joint sections with controllers,
// light overrides and billboard attachments. It stands alone so that damaged files can be
// tried on it.

#include <vector>

#include "system/String.h"

class TiXmlElement;

namespace kes {

/// The values a key of an entity file can take for what it drives to work: a mass a body can
/// have, a distance within a map, a time, a speed or a force the physics can carry.
struct cNumberRange {
  float mfMin;
  float mfMax;
  /// Within the range, which is finite: an infinity is not, nor a NaN (it compares false).
  bool Holds(float afValue) const { return afValue >= mfMin && afValue <= mfMax; }
};

/// A body's mass in kg: 0 is static; beyond this no body of the game can be moved or held.
constexpr cNumberRange kMassRange{0, 10000};
/// A fraction of motion lost per second.
constexpr cNumberRange kDampingRange{0, 1};
/// A speed (m/s, rad/s) or a speed threshold.
constexpr cNumberRange kSpeedRange{0, 10000};
/// A force, torque or impulse.
constexpr cNumberRange kForceRange{0, 1000000};
/// A distance or radius in m, within a map.
constexpr cNumberRange kDistanceRange{0, 1000};
/// A time in seconds.
constexpr cNumberRange kTimeRange{0, 100000};
/// A factor on a mass or a force.
constexpr cNumberRange kFactorRange{0, 100};

/// Which file and which entity (or body) a value is read for, for the warnings about it. An empty
/// file stands for the one being read (cReadingFileScope).
struct cEntityFileWhere {
  tString msFile;
  tString msEntity;
};

/// "Entity file '<file>' entity '<entity>': attribute '<key>' value '<text>' is not <what>; the
/// default is used". Without a file: "Entity '<entity>' in '<file>': ..." with the file of the
/// innermost cReadingFileScope.
void WarnEntityFileValue(const cEntityFileWhere& aWhere, const char* asKey, const char* asText, const char* asWhat);

/// afValue when it is finite and within aRange; otherwise afDefault after the warning above,
/// naming the range. asText is the value as the file gives it.
float CheckEntityFileNumber(const cEntityFileWhere& aWhere, const char* asKey, const char* asText, float afValue,
                            float afDefault, const cNumberRange& aRange);

/// The attribute's number read as atof reads it, checked as CheckEntityFileNumber; the default
/// for a missing attribute. apUsed, when given, tells whether the file's value was taken.
float EntityFileFloat(const TiXmlElement* apElem, const char* asKey, float afDefault, const cNumberRange& aRange,
                      const cEntityFileWhere& aWhere, bool* apUsed = nullptr);

struct cEntityFileSubMesh {
  tString msName;
  tString msMaterialFile;
};

struct cEntityFileAnimEvent {
  float mfTime = 1;
  /// 0 play a sound, 1 none.
  int mlType = 1;
  tString msValue;
};

struct cEntityFileAnimation {
  tString msFile;
  tString msName = "Unknown";
  float mfSpeed = 1;
  float mfSpecialEventTime = 0;
  std::vector<cEntityFileAnimEvent> mvEvents;
};

/// A "PHYSICS" section: which body, how it is made, and the body keys in their order.
struct cEntityFileBody {
  tString msSubName;
  bool mbCollides = false;
  bool mbHasPhysics = false;
  tString msMaterial = "Default";
  bool mbStaticMeshCollider = false;
  tString msColliderMesh;
  bool mbHasMass = false;  // whether the file gives a usable "Mass"
  float mfMass = 1;
  float mfAngularDamping = 0.1f;
  float mfLinearDamping = 0.1f;
  bool mbBlocksSound = false;
  bool mbCollideCharacter = true;
  bool mbCollideNonCharacter = true;
  bool mbHasGravity = true;
  bool mbVolatile = false;
  bool mbCanAttachCharacter = false;
  bool mbContinuousCollision = true;
  float mfAutoDisableLinearThreshold = 0.1f;
  float mfAutoDisableAngularThreshold = 0.1f;
  int mlAutoDisableNumSteps = 10;
  bool mbPushedByCharacterGravity = false;
  float mfMaxAngularSpeed = 0;
  float mfMaxLinearSpeed = 0;
};

/// A "Controller" of a joint; the enumerations' values as the physics controller has them.
struct cEntityFileController {
  tString msName;
  bool mbActive = false;
  int mlType = 2;
  float mfA = 0, mfB = 0, mfC = 0;
  int mlIntegralSize = 1;
  int mlInput = 4;
  int mlInputAxis = 3;
  /// Radians when the input is the joint angle (the file gives degrees).
  float mfDestValue = 0;
  float mfMaxOutput = 0;
  int mlOutput = 2;
  int mlOutputAxis = 3;
  bool mbMulMassWithOutput = false;
  int mlEndType = 0;
  tString msNextController;
  bool mbLogInfo = false;
};

struct cEntityFileLimitEffect {
  tString msSound;
  float mfMinSpeed = 20;
  float mfMaxSpeed = 10;
};

/// A "JOINT" section.
struct cEntityFileJoint {
  tString msName;
  float mfMinValue = -1;
  float mfMaxValue = -1;
  tString msMoveSound;
  float mfMinMoveSpeed = 0.5f;
  float mfMinMoveFreq = 0.9f;
  float mfMinMoveVolume = 0.3f;
  float mfMinMoveFreqSpeed = 0.9f;
  float mfMaxMoveFreq = 1.1f;
  float mfMaxMoveVolume = 1;
  float mfMaxMoveFreqSpeed = 1.1f;
  float mfMiddleMoveSpeed = 1;
  float mfMiddleMoveVolume = 1;
  bool mbAngularMoveSpeed = false;
  float mfStickyMinDistance = 0;
  float mfStickyMaxDistance = 0;
  bool mbBreakable = false;
  tString msBreakSound;
  float mfBreakForce = 1000;
  bool mbLimitAutoSleep = false;
  float mfLimitAutoSleepDist = 0.02f;
  int mlLimitAutoSleepNumSteps = 10;
  cEntityFileLimitEffect mMaxLimit;
  cEntityFileLimitEffect mMinLimit;
  std::vector<cEntityFileController> mvControllers;
};

/// A "LIGHT" override: each value only when the file gives it (the light keeps its own
/// otherwise; a colour needs exactly four numbers).
struct cEntityFileLight {
  tString msName;
  bool mbHasAttenuation = false;
  float mfAttenuation = 0;
  bool mbHasColor = false;
  float mvColor[4] = {0, 0, 0, 1};
  bool mbHasCastShadows = false;
  bool mbCastShadows = false;
  bool mbHasFOV = false;
  float mfFOV = 0;
  bool mbHasAspect = false;
  float mfAspect = 1;
};

struct cEntityFileAttachment {
  tString msLight;
  tString msBillboard;
};

struct cEntityFileData {
  bool mbHasMain = false;
  tString msName;
  tString msSubType;
  bool mbHasGraphics = false;
  tString msModelFile;
  bool mbCastShadows = true;
  bool mbAnimationLoop = true;
  bool mbAnimationRandStart = true;
  std::vector<cEntityFileSubMesh> mvSubMeshes;
  bool mbHasAnimations = false;
  std::vector<cEntityFileAnimation> mvAnimations;
  std::vector<cEntityFileBody> mvBodies;
  std::vector<cEntityFileJoint> mvJoints;
  std::vector<cEntityFileLight> mvLights;
  std::vector<cEntityFileAttachment> mvAttachments;
};

/// Reads the engine's part of the file whose root element is apRoot (null reads nothing).
/// Sections are matched by exact name; missing attributes take their defaults. Unknown
/// animation event types are warned about ("Animation event type '%s' does not exist!\n").
/// A number that drives a body (a mass, a damping, a speed, a force) and that no body can use
/// gets its default, with a warning naming aWhere's file and entity (the body's sub name
/// appended), the key and the text.
void ReadEntityFileData(const TiXmlElement* apRoot, cEntityFileData& aData,
                        const cEntityFileWhere& aWhere = cEntityFileWhere());

/// The body keys and the choice attributes of one "PHYSICS" element.
cEntityFileBody ReadEntityFileBody(const TiXmlElement* apElem, const cEntityFileWhere& aWhere = cEntityFileWhere());
/// The joint keys of one "JOINT" element with its "Controller" children.
cEntityFileJoint ReadEntityFileJoint(const TiXmlElement* apElem, const cEntityFileWhere& aWhere = cEntityFileWhere());
cEntityFileController ReadEntityFileController(const TiXmlElement* apElem,
                                               const cEntityFileWhere& aWhere = cEntityFileWhere());

/// 0 (play a sound) for "playsound" in any letter case; 1 for a missing text, and 1 with the
/// warning for any other.
int GetAnimationEventTypeFromText(const char* apString);
/// "Pid" 0, "Spring" 1, anything else (or none) 2.
int GetControllerType(const char* apString);

}  // namespace kes
