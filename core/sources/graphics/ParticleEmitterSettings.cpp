// Reading the "ParticleEmitter" element of a particle file into its settings.
#include "graphics/ParticleEmitterSettings.h"

#include <tinyxml.h>

#include <algorithm>
#include <initializer_list>

#include "math/Math.h"
#include "system/XmlFile.h"

namespace kes {

namespace {

// Values that are not finite would turn into out-of-range frame indices and counts later on; the
// number readers refuse them, so such a value keeps the default.
class cAttribReader {
 public:
  // Keeps the element without owning it and reads through it unchecked; LoadFromElement turns null
  // away before it builds a reader.
  explicit cAttribReader(TiXmlElement* apElement) : mpElement(apElement) {}

  // Gives null when the element lacks the attribute.
  const char* Raw(const char* asName) const { return mpElement->Attribute(asName); }

  tString String(const char* asName, const tString& asDefault) const {
    return cString::ToString(Raw(asName), asDefault);
  }
  int Int(const char* asName, int alDefault) const { return XmlInt(mpElement, asName, alDefault); }
  bool Bool(const char* asName, bool abDefault) const { return cString::ToBool(Raw(asName), abDefault); }
  float Float(const char* asName, float afDefault) const { return XmlFloat(mpElement, asName, afDefault); }
  cVector2f Vector2(const char* asName, const cVector2f& avDefault) const {
    return cString::ToVector2f(Raw(asName), avDefault);
  }
  cVector3f Vector3(const char* asName, const cVector3f& avDefault) const {
    return cString::ToVector3f(Raw(asName), avDefault);
  }
  cColor Color(const char* asName, const cColor& aDefault) const { return cString::ToColor(Raw(asName), aDefault); }
  // Files hold degrees while the emitter builds its rotations from radians, so 180 becomes about
  // 3.14159. A missing attribute gives 0 for both angles.
  cVector2f AnglesDeg(const char* asName) const {
    const cVector2f v = Vector2(asName, cVector2f(0, 0));
    return cVector2f(cMath::ToRad(v.x), cMath::ToRad(v.y));
  }
  /// The position of the lower-cased text among the keywords; 0 (the first) when absent or
  /// unknown.
  int Keyword(const char* asName, std::initializer_list<const char*> aKeywords) const {
    const char* pText = Raw(asName);
    if (pText == nullptr) return 0;
    // Only the file's text is lower-cased, so the keywords passed in must be lower case
    // themselves: "Beam" finds "beam" at position 1.
    const tString sText = cString::ToLowerCase(pText);
    int lIdx = 0;
    for (const char* pKeyword : aKeywords) {
      if (sText == pKeyword) return lIdx;
      ++lIdx;
    }
    return 0;
  }

 private:
  TiXmlElement* mpElement;
};

}  // namespace

void cParticleEmitterSettings::LoadFromElement(TiXmlElement* apElement) {
  // A null element leaves the settings as they were.
  if (apElement == nullptr) return;
  const cAttribReader r(apElement);

  msName = r.String("Name", "");
  // Keyword positions are mostly stored directly and later compared with enum constants, so the
  // order in each list must match the order of its constants.
  mPEType = r.Keyword("PEType", {"normal", "beam"});
  // The lower bound matters because the emitter's constructor casts the count to unsigned: -5
  // becomes 0 here, not a huge capacity.
  mlMaxParticleNum = std::clamp(r.Int("MaxParticleNum", 1), 0, kMaxParticleNum);
  mbRespawn = r.Bool("Respawn", false);
  mfParticlesPerSecond = r.Float("ParticlesPerSecond", 1);
  mfStartTimeOffset = r.Float("StartTimeOffset", 0);
  mfWarmUpTime = r.Float("WarmUpTime", 0);
  mfWarmUpStepsPerSec = r.Float("WarmUpStepsPerSec", 60);

  // UpdateMotion pauses only if both minimum values are above 0, so with these defaults births are
  // never interrupted.
  mfMinPauseLength = r.Float("MinPauseLength", 0);
  mfMaxPauseLength = r.Float("MaxPauseLength", 0);
  mfMinPauseInterval = r.Float("MinPauseInterval", 0);
  mfMaxPauseInterval = r.Float("MaxPauseInterval", 0);

  mvPosOffset = r.Vector3("PosOffset", cVector3f(0, 0, 0));
  const cVector3f vAngles = r.Vector3("AngleOffset", cVector3f(0, 0, 0));
  // Converted to radians here because Create passes the angles straight to MatrixRotate.
  mvAngleOffset = cVector3f(cMath::ToRad(vAngles.x), cMath::ToRad(vAngles.y), cMath::ToRad(vAngles.z));

  // A count of 0 still yields one file name, as GetMaterialFileNames treats anything below 2 as a
  // single material.
  mlMaterialNum = std::clamp(r.Int("MaterialNum", 1), 0, kMaxMaterialNum);
  mfAnimationLength = r.Float("AnimationLength", 1);
  msMaterial = r.String("Material", "");

  const cVector2l vSubDiv = cString::ToVector2l(r.Raw("SubDiv"), cVector2l(1, 1));
  mvSubDiv = cVector2l(std::clamp(vSubDiv.x, 0, kMaxSubDiv), std::clamp(vSubDiv.y, 0, kMaxSubDiv));
  // "random" gives each particle one image for life; "animation" walks through the images as the
  // particle ages.
  mSubDivType = r.Keyword("SubDivType", {"random", "animation"});

  mStartPosType = r.Keyword("StartPosType", {"box", "sphere"});
  mvMinStartPos = r.Vector3("MinStartPos", cVector3f(0, 0, 0));
  mvMaxStartPos = r.Vector3("MaxStartPos", cVector3f(0, 0, 0));
  mvMinStartAngles = r.AnglesDeg("MinStartAngles");
  mvMaxStartAngles = r.AnglesDeg("MaxStartAngles");
  mfMinStartRadius = r.Float("MinStartRadius", 0);
  mfMaxStartRadius = r.Float("MaxStartRadius", 0);

  // Must list the same keywords in the same order as StartPosType, since SetParticleDefaults tests
  // both against the position constants.
  mStartVelType = r.Keyword("StartVelType", {"box", "sphere"});
  mvMinStartVel = r.Vector3("MinStartVel", cVector3f(0, 0, 0));
  mvMaxStartVel = r.Vector3("MaxStartVel", cVector3f(0, 0, 0));
  mvMinStartVelAngles = r.AnglesDeg("MinStartVelAngles");
  mvMaxStartVelAngles = r.AnglesDeg("MaxStartVelAngles");
  mfMinStartVelSpeed = r.Float("MinStartVelSpeed", 0);
  mfMaxStartVelSpeed = r.Float("MaxStartVelSpeed", 0);

  // Speed multipliers are per second. The default of 0 means no change of speed, and so does 1.
  mfMinSpeedMultiply = r.Float("MinSpeedMultiply", 0);
  mfMaxSpeedMultiply = r.Float("MaxSpeedMultiply", 0);
  mvMinStartAcc = r.Vector3("MinStartAcc", cVector3f(0, 0, 0));
  mvMaxStartAcc = r.Vector3("MaxStartAcc", cVector3f(0, 0, 0));
  // The default of 0 leaves the speed without a limit.
  mfMinVelMaximum = r.Float("MinVelMaximum", 0);
  mfMaxVelMaximum = r.Float("MaxVelMaximum", 0);
  mbUsesDirection = r.Bool("UsesDirection", false);

  mGravityType = r.Keyword("GravityType", {"none", "vector", "center"});
  // Used as a full vector for "vector" gravity. For "center" only y counts, and a negative y draws
  // particles towards the centre.
  mvGravityAcc = r.Vector3("GravityAcc", cVector3f(0, 0, 0));
  mCoordSystem = r.Keyword("CoordSystem", {"world", "local"});

  mbUsePartSpin = r.Bool("UsePartSpin", false);
  mPartSpinType = r.Keyword("PartSpinType", {"constant", "movement"});
  // With constant spin this range is a turning speed in radians per second; with movement spin it
  // is a factor on the particle's speed.
  mfMinSpinRange = r.Float("MinSpinRange", 0);
  mfMaxSpinRange = r.Float("MaxSpinRange", 0);

  mbUseRevolution = r.Bool("UseRevolution", false);
  mvMinRevVel = r.Vector3("MinRevVel", cVector3f(0, 0, 0));
  mvMaxRevVel = r.Vector3("MaxRevVel", cVector3f(0, 0, 0));

  // With the default of 0 a particle runs out of life at its first motion step.
  mfMinLifeSpan = r.Float("MinLifeSpan", 0);
  mfMaxLifeSpan = r.Float("MaxLifeSpan", 0);
  // With one keyword in the list, any text gives 0.
  mDeathType = r.Keyword("DeathType", {"age"});
  msDeathPS = r.String("DeathPS", "");

  // "point" is listed first: it is what an unknown keyword gives.
  static const int kDrawTypes[3] = {ePEDrawType_Point, ePEDrawType_Line, ePEDrawType_Axis};
  // This goes through a table, so the draw type constants need not follow the keyword order. The
  // table and the list must stay in step with each other.
  mDrawType = kDrawTypes[r.Keyword("DrawType", {"point", "line", "axis"})];

  mvMinStartSize = r.Vector2("MinStartSize", cVector2f(1, 1));
  mvMaxStartSize = r.Vector2("MaxStartSize", cVector2f(1, 1));
  // The three relative sizes multiply the start size and default to 0, so a file that sets none of
  // them gets particles of no size.
  mfStartRelSize = r.Float("StartRelSize", 0);
  mfMiddleRelSize = r.Float("MiddleRelSize", 0);
  // Time and length are fractions of the particle's life, not seconds: 0.25 and 0.5 hold the
  // middle size from a quarter to three quarters of it.
  mfMiddleRelSizeTime = r.Float("MiddleRelSizeTime", 0);
  mfMiddleRelSizeLength = r.Float("MiddleRelSizeLength", 0);
  mfEndRelSize = r.Float("EndRelSize", 0);

  mbMultiplyRGBWithAlpha = r.Bool("MultiplyRGBWithAlpha", false);
  mMinStartColor = r.Color("MinStartColor", cColor(1, 1, 1, 1));
  mMaxStartColor = r.Color("MaxStartColor", cColor(1, 1, 1, 1));
  mStartRelColor = r.Color("StartRelColor", cColor(1, 1, 1, 1));
  mMiddleRelColor = r.Color("MiddleRelColor", cColor(1, 1, 1, 1));
  // Same fractions of life as for the size, but kept apart, so colour and size can change at
  // different moments.
  mfMiddleRelColorTime = r.Float("MiddleRelColorTime", 0);
  mfMiddleRelColorLength = r.Float("MiddleRelColorLength", 0);
  mEndRelColor = r.Color("EndRelColor", cColor(1, 1, 1, 1));

  mbCollides = r.Bool("Collides", false);
  // Share of the speed kept after a bounce: 1 keeps all of it, 0.5 half.
  mfMinBounceAmount = r.Float("MinBounceAmount", 0);
  mfMaxBounceAmount = r.Float("MaxBounceAmount", 0);
  // Drawn once per life as the hit at which the particle ends. 0 and 1 both end it at the first
  // hit.
  mlMinCollisionMax = r.Int("MinCollisionMax", 0);
  mlMaxCollisionMax = r.Int("MaxCollisionMax", 0);
  // Tests per second, and the default of 0 means none, so Collides has no effect without a rate
  // above 0.
  mlCollisionUpdateRate = r.Int("CollisionUpdateRate", 0);

  mbUseBeamNoise = r.Bool("UseBeamNoise", false);
  mlLowFreqPoints = r.Int("LowFreqPoints", 4);
  mvMinLowFreqNoise = r.Vector3("MinLowFreqNoise", cVector3f(0, 0, 0));
  mvMaxLowFreqNoise = r.Vector3("MaxLowFreqNoise", cVector3f(0, 0, 0));
  mlHighFreqPoints = r.Int("HighFreqPoints", 5);
  mvMinHighFreqNoise = r.Vector3("MinHighFreqNoise", cVector3f(0, 0, 0));
  mvMaxHighFreqNoise = r.Vector3("MaxHighFreqNoise", cVector3f(0, 0, 0));
}

tStringVec cParticleEmitterSettings::GetMaterialFileNames() const {
  tStringVec vNames;
  // A single material uses the name as it stands, without a number.
  if (mlMaterialNum < 2) {
    vNames.push_back(cString::SetFileExt(msMaterial, "mat"));
    return vNames;
  }
  for (int i = 1; i <= mlMaterialNum; ++i) {
    // Numbers start at 1 and are padded to two digits: "fire" with a count of 12 gives fire01.mat
    // to fire12.mat. The order of the list is the order of the animation frames.
    const tString sNum = i < 10 ? "0" + cString::ToString(i) : cString::ToString(i);
    vNames.push_back(cString::SetFileExt(msMaterial + sNum, "mat"));
  }
  return vNames;
}

}  // namespace kes
