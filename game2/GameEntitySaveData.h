#pragma once
// The save record every game entity writes when its map is left or saved, with the records it
// contains: script callbacks, animation states and the entity's physics bodies. Each entity
// class derives its own record from iGameEntity_SaveData and registers only its own members.

#include <limits>

#include "EngineSaveData.h"
#include "GameTypes.h"
#include "game/ScriptVar.h"
#include "math/MathTypes.h"
#include "resources/EntityFileData.h"
#include "system/Container.h"
#include "system/SerializeClass.h"
#include "system/String.h"

namespace kes {
class iPhysicsBody;
class iPhysicsWorld;
class cParticleSystem3D;
class cSoundEntity;
}  // namespace kes

class iGameEntity;

// clang-format off

/// One script callback of an entity: its kind (eGameEntityScriptType) and the script function.
class cGameEntityScript : public kes::iSerializable {
  kSerializableClassInit(cGameEntityScript)
 public:
  int mlNum = 0;
  kes::tString msScriptFunc;
};

/// One animation state of an entity's mesh entity.
class cGameEntityAnimation_SaveData : public kes::iSerializable {
  kSerializableClassInit(cGameEntityAnimation_SaveData)
 public:
  bool mbActive = false;
  bool mbLoop = false;
  float mfWeight = 0;
  /// Weight per second of a fade in progress, 0 when not fading.
  float mfFadeStep = 0;
  /// Seconds.
  float mfTimePos = 0;
  float mfSpeed = 1;
};

/// One physics body of an entity; records are matched to bodies by position.
class cEngineBody_SaveData : public kes::iSerializable {
  kSerializableClassInit(cEngineBody_SaveData)
 public:
  void FromBody(kes::iPhysicsBody* apBody);
  /// Mass, active flag, character collision, world matrix and velocities, in that order (the
  /// velocities last: placing a body stops it). A number the body can't take (not given, not
  /// finite, a mass no body can have, a matrix that is no rotation and position, a place outside
  /// the physics world's box, a huge velocity) is not applied: the body keeps what it has, as
  /// its entity file made it at its place in the map, and one warning names asSource, the entity
  /// asEntity, the body and the key. A place left so leaves the body at rest.
  void ToBody(kes::iPhysicsBody* apBody, const kes::tString& asSource, const kes::tString& asEntity);

  /// The numbers start as not given: a file whose value is refused leaves them so, and ToBody
  /// tells it (the reader says nothing of them).
  float mfMass = kNotGiven;
  bool mbActive = true;
  bool mbCollideCharacter = true;
  kes::cVector3f mvLinearVelocity{kNotGiven, kNotGiven, kNotGiven};
  kes::cVector3f mvAngularVelocity{kNotGiven, kNotGiven, kNotGiven};
  /// The body's world matrix.
  kes::cMatrixf m_mtxTransform = kes::cMatrixf::Zero;

 private:
  static constexpr float kNotGiven = std::numeric_limits<float>::quiet_NaN();
};

/// A game entity's saved record: enough to create it anew from its entity file (or, for an
/// area, from its loader) and put it back as it was.
/// A record's entity type before it is read, and what a value the file can't give (not a whole
/// number) reads as: no kind, which the map handler tells once.
constexpr int kSavedEntityTypeNotGiven = kes::kSerializeIntNotGiven;

class iGameEntity_SaveData : public kes::iSerializable {
  kSerializableClassInit(iGameEntity_SaveData)
 public:
  /// Null for every entity kind: entities come back from their map's files and areas.
  virtual iGameEntity* CreateEntity() { return nullptr; }

  /// The first particle-system or sound record of that object's name, or null.
  cEnginePS_SaveData* GetParticleSystem(kes::cParticleSystem3D* apPS);
  cEngineSound_SaveData* GetSoundEntity(kes::cSoundEntity* apSound);

  /// Where the record was read from, for the warnings about its values ("Save file '<path>'");
  /// empty for a record made in this run. Not saved.
  kes::tString msReadFrom;

  bool mbActive = true;
  kes::tString msFileName;
  kes::tString msName;
  float mfHealth = 0;
  float mfMaxExamineDist = 6;
  float mfMaxInteractDist = 1.5f;
  /// The reaches the map's script gave; not given (NaN) when it gave none.
  float mfScriptMaxExamineDist = std::numeric_limits<float>::quiet_NaN();
  float mfScriptMaxInteractDist = std::numeric_limits<float>::quiet_NaN();
  kes::tWString msGameName;
  kes::tWString msDescription;
  bool mbHasBeenExamined = false;
  bool mbShowDescritionOnce = false;
  /// An eGameEntityType value; kSavedEntityTypeNotGiven until the file gives a whole number.
  int mType = kSavedEntityTypeNotGiven;
  /// The placement the entity was created with. All zeros until given: a file whose value is
  /// refused leaves it so, and the map handler tells it when it re-creates the entity.
  kes::cMatrixf m_mtxTransform = kes::cMatrixf::Zero;

  kes::cVector3f mvMoveGoal{0, 0, 0};
  float mfMoveAcceleration = 0;
  float mfMoveCurrentSpeed = 0;
  float mfMoveGoalSpeed = 0;
  float mfMoveSlowDownRange = 0;
  bool mbMoving = false;
  kes::tString msMoveOverCallback;

  kes::cMatrixf m_mtxMeshTransform = kes::cMatrixf::Identity;
  kes::cContainerList<cSaveGame_cGameCollideScript> mlstCollideCallbacks;
  kes::cContainerList<cGameEntityScript> mlstCallbackScripts;
  kes::cContainerList<kes::cScriptVar> mlstVars;
  kes::cContainerVec<cEngineBody_SaveData> mvBodies;
  kes::cContainerVec<cEnginePS_SaveData> mvPS;
  kes::cContainerVec<cEngineLight_SaveData> mvLights;
  /// The factor by which the lights' reach was shortened (iGameEntity::DimLights); 0 to 1.
  float mfLightDim = 1;
  kes::cContainerVec<cEngineSound_SaveData> mvSounds;
  kes::cContainerVec<cGameEntityAnimation_SaveData> mvAnimations;
};

// clang-format on

// The checks of the numbers a saved record places or weighs something with, where they are
// applied (the record's owner knows the world and the objects), and the one warning that tells a
// value is not used.

/// Why a saved world matrix can't place a body or an entity; empty when it can: not given or not
/// finite, not a rotation and a position, or outside apWorld's box (a world without a box, or no
/// world, holds any place within reach of a map).
kes::tString UnusableSavedPlace(const kes::cMatrixf& a_mtx, kes::iPhysicsWorld* apWorld);
/// Why a saved position can't place anything in apWorld; empty when it can: not given or not
/// finite, beyond reach of any map, or outside apWorld's box (the map geometry's box with a margin;
/// a world without a box, or no world, holds any place within reach of a map).
kes::tString UnusableSavedPosition(const kes::cVector3f& avPos, kes::iPhysicsWorld* apWorld);
/// Why a saved number is not one of aRange; empty when it is. asWhat ends "is ..." for a finite
/// number outside the range ("a mass no body can have").
kes::tString UnusableSavedNumber(float afValue, const kes::cNumberRange& aRange, const char* asWhat);
/// Why a saved colour can't light or tint anything; empty when it can: each channel a finite
/// number within kSavedColorRange.
kes::tString UnusableSavedColor(const kes::cColor& aColor);
/// Why a saved placement relative to a parent (a mesh in its entity, a weapon in a hand) can't be
/// used; empty when it can: every number finite and within reach of any map.
kes::tString UnusableSavedLocalMatrix(const kes::cMatrixf& a_mtx);
/// "<asSource>: entity '<asEntity>'[ body '<asBody>']: saved '<asKey>' <asWhy>; <asKept>", a
/// warning; an empty source (a record made in this run) is "Saved state", an empty body is left out.
/// asPartKind names what asBody is, when it is no body (a joint).
void WarnSavedValue(const kes::tString& asSource, const kes::tString& asEntity, const kes::tString& asBody,
                    const char* asKey, const kes::tString& asWhy, const kes::tString& asKept,
                    const char* asPartKind = "body");

/// What the warnings about the game's own records (its play time, global timers, music) name as
/// their entity.
constexpr const char* kSavedGameName = "Game";
/// What the warnings about the player's saved values name as their entity.
constexpr const char* kSavedPlayerName = "Player";

/// The numbers a save may give beyond those an entity file gives (resources/EntityFileData.h).
/// A character's pitch in radians: up or down, and not past itself.
constexpr kes::cNumberRange kSavedPitchRange{-3.14159265f, 3.14159265f};
/// A heading in radians. Turning adds up without wrapping, but no play turns a thousand times
/// round, and within this a float still turns by a fraction of a degree.
constexpr kes::cNumberRange kSavedYawRange{-6283.1853f, 6283.1853f};
/// A speed in either direction along an axis, in m/s or rad/s.
constexpr kes::cNumberRange kSavedSignedSpeedRange{-kes::kSpeedRange.mfMax, kes::kSpeedRange.mfMax};
/// An acceleration in m/s^2: at most the top speed in a second.
constexpr kes::cNumberRange kSavedAccelerationRange{0, kes::kSpeedRange.mfMax};
/// A liquid's density in kg/m^3: from none to the densest metal's.
constexpr kes::cNumberRange kSavedDensityRange{0, 25000};
/// A distance along an axis either way, in m: a slider's limit.
constexpr kes::cNumberRange kSavedSignedDistanceRange{-kes::kDistanceRange.mfMax, kes::kDistanceRange.mfMax};
/// An angle of a joint in radians, either way: a hinge turns less than a turn each way.
constexpr kes::cNumberRange kSavedJointAngleRange{-6.2831853f, 6.2831853f};
/// A number a script gives a control either way (a slope, a start value).
constexpr kes::cNumberRange kSavedSignedAmountRange{-1000000, 1000000};
/// A multiplier on the player's push of a body, either way.
constexpr kes::cNumberRange kSavedSignedFactorRange{-kes::kFactorRange.mfMax, kes::kFactorRange.mfMax};

/// A channel of a colour: lights go past 1 to brighten, and below 0 to darken.
constexpr kes::cNumberRange kSavedColorRange{-100, 100};
/// A health, of the player or of an entity that can be broken, either way of nothing.
constexpr kes::cNumberRange kSavedHealthRange{-1000000, 1000000};
/// A damage or a power in the game's own units.
constexpr kes::cNumberRange kSavedAmountRange{0, 1000000};
/// A fraction: a volume, a weight of a blend, an alpha.
constexpr kes::cNumberRange kSavedFractionRange{0, 1};
/// A time counted down to 0 (a stop, a timer, a flare's burn): the step that runs it out may carry
/// it below 0, which is run out; a save taken then holds that.
constexpr kes::cNumberRange kSavedCountdownRange{-kes::kTimeRange.mfMax, kes::kTimeRange.mfMax};
/// A length along a route or a time in a play, in s: play goes on for long.
constexpr kes::cNumberRange kSavedPlayTimeRange{0, 1e9f};
/// An angle in degrees either way: a camera or a wheel turns less than a turn each way, but a
/// wheel spun on adds turns up.
constexpr kes::cNumberRange kSavedDegreesRange{-360000, 360000};

/// One saved number and where it goes once it is found usable.
struct cSavedNumber {
  const char* msKey;
  float mfSaved;
  const kes::cNumberRange& mRange;
  /// Why a finite number outside the range is refused, after "is" ("a mass no body can have").
  const char* msWhat;
  float& mfTo;
};
/// Each number within its range is given to its place; each other one is left out with one
/// warning (WarnSavedValue, entity asEntity and its part asPart, asKept). True when all were taken.
template <size_t N>
bool LoadSavedNumbers(const cSavedNumber (&avNumbers)[N], const kes::tString& asSource, const kes::tString& asEntity,
                      const char* asKept, const kes::tString& asPart = "", const char* asPartKind = "body") {
  bool bAll = true;
  for (const cSavedNumber& number : avNumbers) {
    const kes::tString sWhy = UnusableSavedNumber(number.mfSaved, number.mRange, number.msWhat);
    if (sWhy.empty()) {
      number.mfTo = number.mfSaved;
    } else {
      WarnSavedValue(asSource, asEntity, asPart, number.msKey, sWhy, asKept, asPartKind);
      bAll = false;
    }
  }
  return bAll;
}

/// Gives aSaved to aTo when asWhy (why the saved value can't be used) is empty; else one warning
/// (WarnSavedValue) and aTo keeps its own. True when given.
template <class T>
bool LoadSavedValue(const char* asKey, const T& aSaved, const kes::tString& asWhy, T& aTo, const kes::tString& asSource,
                    const kes::tString& asEntity, const char* asKept, const kes::tString& asPart = "",
                    const char* asPartKind = "body") {
  if (asWhy.empty()) {
    aTo = aSaved;
    return true;
  }
  WarnSavedValue(asSource, asEntity, asPart, asKey, asWhy, asKept, asPartKind);
  return false;
}

/// Why a saved whole number (a state, an index, a kind) is not one of alMin to alMax; empty when it
/// is. Not given (kSerializeIntNotGiven: the file held no whole number) is told as such; asWhat
/// ends "is ..." for another number ("no state of a lever").
kes::tString UnusableSavedInt(int alValue, int alMin, int alMax, const char* asWhat);

/// Gives a saved whole number to aTo (an int or an enumeration) when it is one of alMin to alMax;
/// else one warning (WarnSavedValue) and aTo keeps its own. True when given.
template <class T>
bool LoadSavedInt(const char* asKey, int alSaved, int alMin, int alMax, const char* asWhat, T& aTo,
                  const kes::tString& asSource, const kes::tString& asEntity, const char* asKept,
                  const kes::tString& asPart = "", const char* asPartKind = "body") {
  const kes::tString sWhy = UnusableSavedInt(alSaved, alMin, alMax, asWhat);
  if (sWhy.empty()) {
    aTo = static_cast<T>(alSaved);
    return true;
  }
  WarnSavedValue(asSource, asEntity, asPart, asKey, sWhy, asKept, asPartKind);
  return false;
}

/// Gives a saved script variable's value to aTo; one not given (kSerializeIntNotGiven) is told
/// (variable asVar of entity asEntity) and aTo keeps its own. Any other whole number is a value.
inline bool LoadSavedVar(const kes::cScriptVar& aSaved, int& aTo, const kes::tString& asSource,
                         const kes::tString& asEntity) {
  return LoadSavedInt("mlVal", aSaved.mlVal, kes::kSerializeIntNotGiven + 1, std::numeric_limits<int>::max(),
                      "no value", aTo, asSource, asEntity, "the variable keeps its own", aSaved.msName, "variable");
}

/// What an area keeps when a saved value of its is refused: its own, as its loader makes it, or
/// the value its map's script gave it when it set the area up (the script runs at the map's first
/// visit only, so the area keeps that value and its record saves it).
constexpr const char* kAreaKeepsOwn = "the area keeps its own";
constexpr const char* kAreaKeepsScripts = "the area keeps the value its map's script gave";
/// A value an area's map script gave, as its record holds it before the script gives one: not
/// given, as in a save made before areas kept them.
constexpr float kAreaScriptNotGiven = std::numeric_limits<float>::quiet_NaN();

/// Gives a saved value aSaved to aTo when asWhy is empty; else one warning, and aTo takes aScript
/// (the value the map's script gave, from the record; asKeptScript) when asScriptWhy is empty (it
/// is usable), or keeps its own (asKeptOwn). True when aSaved was given.
template <class T>
bool LoadSavedScriptValue(const char* asKey, const T& aSaved, const kes::tString& asWhy, const T& aScript,
                          const kes::tString& asScriptWhy, T& aTo, const kes::tString& asSource,
                          const kes::tString& asEntity, const char* asKeptScript, const char* asKeptOwn,
                          const kes::tString& asPart = "", const char* asPartKind = "body") {
  const bool bScript = asScriptWhy.empty();
  if (LoadSavedValue(asKey, aSaved, asWhy, aTo, asSource, asEntity, bScript ? asKeptScript : asKeptOwn, asPart,
                     asPartKind))
    return true;
  if (bScript) aTo = aScript;
  return false;
}

/// LoadSavedScriptValue for an area.
template <class T>
bool LoadSavedAreaValue(const char* asKey, const T& aSaved, const kes::tString& asWhy, const T& aScript,
                        const kes::tString& asScriptWhy, T& aTo, const kes::tString& asSource,
                        const kes::tString& asEntity) {
  return LoadSavedScriptValue(asKey, aSaved, asWhy, aScript, asScriptWhy, aTo, asSource, asEntity, kAreaKeepsScripts,
                              kAreaKeepsOwn);
}

/// One saved number of an area and the value its map's script gave it.
struct cSavedAreaNumber {
  cSavedNumber mNumber;
  float mfScript;
};
/// Each number within its range is given to its place; each other one is left out with one
/// warning (entity asEntity, its part asPart), and its place takes the value the map's script gave
/// (asKeptScript) when that is within the range, or keeps its own (asKeptOwn). True when all saved
/// numbers were taken.
template <size_t N>
bool LoadSavedScriptNumbers(const cSavedAreaNumber (&avNumbers)[N], const kes::tString& asSource,
                            const kes::tString& asEntity, const char* asKeptScript, const char* asKeptOwn,
                            const kes::tString& asPart = "", const char* asPartKind = "body") {
  bool bAll = true;
  for (const cSavedAreaNumber& number : avNumbers) {
    const cSavedNumber& saved = number.mNumber;
    bAll &= LoadSavedScriptValue(saved.msKey, saved.mfSaved,
                                 UnusableSavedNumber(saved.mfSaved, saved.mRange, saved.msWhat), number.mfScript,
                                 UnusableSavedNumber(number.mfScript, saved.mRange, saved.msWhat), saved.mfTo,
                                 asSource, asEntity, asKeptScript, asKeptOwn, asPart, asPartKind);
  }
  return bAll;
}

/// LoadSavedAreaValue for each number, with its range. True when all saved numbers were taken.
template <size_t N>
bool LoadSavedAreaNumbers(const cSavedAreaNumber (&avNumbers)[N], const kes::tString& asSource,
                          const kes::tString& asEntity) {
  return LoadSavedScriptNumbers(avNumbers, asSource, asEntity, kAreaKeepsScripts, kAreaKeepsOwn);
}

/// An area record's box size before it is read: not given, so that a value the file can't give
/// (not a number) leaves it so (kSerializeVarLeftToOwner) and the map handler tells it once, when
/// it makes the area again.
constexpr float kAreaSizeNotGiven = std::numeric_limits<float>::quiet_NaN();

/// The box size an area's record keeps in its member "mvSize", which every area record has;
/// false for a record without one (an entity made from a file).
bool GetAreaSaveDataSize(iGameEntity_SaveData* apData, kes::cVector3f* apSize);
