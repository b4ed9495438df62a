#pragma once
// The settings of one emitter definition of a particle file ("ParticleEmitter" element), and
// the reader that fills them. Kept apart from the emitter data so the file reading can be
// exercised without graphics.

#include "math/MathTypes.h"
#include "system/String.h"

class TiXmlElement;

namespace kes {

enum eParticleEmitterType : int { ePEType_Normal = 0, ePEType_Beam = 1 };
enum ePEStartPosType : int { ePEStartPosType_Box = 0, ePEStartPosType_Sphere = 1 };
enum ePESubDivType : int { ePESubDivType_Random = 0, ePESubDivType_Animation = 1 };
enum ePEGravityType : int { ePEGravityType_None = 0, ePEGravityType_Vector = 1, ePEGravityType_Center = 2 };
enum ePECoordSystem : int { ePECoordSystem_World = 0, ePECoordSystem_Local = 1 };
enum ePEPartSpinType : int { ePEPartSpinType_Constant = 0, ePEPartSpinType_Movement = 1 };
enum ePEDeathType : int { ePEDeathType_Age = 0 };
enum ePEDrawType : int { ePEDrawType_Fixed = 0, ePEDrawType_Point = 1, ePEDrawType_Line = 2, ePEDrawType_Axis = 3 };

/// Pool slots one emitter may have: a file asking for more (or for a negative count) is
/// clamped, so a damaged file cannot make the pool exhaust memory. At the limit a pool holds
/// about 18 MB of vertices.
constexpr int kMaxParticleNum = 100000;
/// Columns and rows of a texture grid; a frame of a 64 by 64 grid is already a 2 pixel
/// square of a 128 pixel texture.
constexpr int kMaxSubDiv = 64;
/// Material frames one emitter may load.
constexpr int kMaxMaterialNum = 999;

/// Every attribute of a "ParticleEmitter" element, in file-table order. Angles are stored in
/// radians (the file gives degrees), keywords as their enumeration values. Times in seconds.
class cParticleEmitterSettings {
 public:
  tString msName;
  int mPEType = ePEType_Normal;
  int mlMaxParticleNum = 1;  // clamped to [0, kMaxParticleNum]
  bool mbRespawn = false;
  float mfParticlesPerSecond = 1;
  float mfStartTimeOffset = 0;
  float mfWarmUpTime = 0;
  float mfWarmUpStepsPerSec = 60;
  float mfMinPauseLength = 0;
  float mfMaxPauseLength = 0;
  float mfMinPauseInterval = 0;
  float mfMaxPauseInterval = 0;
  cVector3f mvPosOffset{0, 0, 0};
  cVector3f mvAngleOffset{0, 0, 0};
  int mlMaterialNum = 1;  // clamped to [0, kMaxMaterialNum]
  float mfAnimationLength = 1;
  tString msMaterial;
  cVector2l mvSubDiv{1, 1};  // each clamped to [0, kMaxSubDiv]
  int mSubDivType = ePESubDivType_Random;
  int mStartPosType = ePEStartPosType_Box;
  cVector3f mvMinStartPos{0, 0, 0};
  cVector3f mvMaxStartPos{0, 0, 0};
  cVector2f mvMinStartAngles{0, 0};
  cVector2f mvMaxStartAngles{0, 0};
  float mfMinStartRadius = 0;
  float mfMaxStartRadius = 0;
  int mStartVelType = ePEStartPosType_Box;
  cVector3f mvMinStartVel{0, 0, 0};
  cVector3f mvMaxStartVel{0, 0, 0};
  cVector2f mvMinStartVelAngles{0, 0};
  cVector2f mvMaxStartVelAngles{0, 0};
  float mfMinStartVelSpeed = 0;
  float mfMaxStartVelSpeed = 0;
  float mfMinSpeedMultiply = 0;
  float mfMaxSpeedMultiply = 0;
  cVector3f mvMinStartAcc{0, 0, 0};
  cVector3f mvMaxStartAcc{0, 0, 0};
  float mfMinVelMaximum = 0;
  float mfMaxVelMaximum = 0;
  bool mbUsesDirection = false;
  int mGravityType = ePEGravityType_None;
  cVector3f mvGravityAcc{0, 0, 0};
  int mCoordSystem = ePECoordSystem_World;
  bool mbUsePartSpin = false;
  int mPartSpinType = ePEPartSpinType_Constant;
  float mfMinSpinRange = 0;  // radians per second (or per unit of speed)
  float mfMaxSpinRange = 0;
  bool mbUseRevolution = false;
  cVector3f mvMinRevVel{0, 0, 0};  // radians per second
  cVector3f mvMaxRevVel{0, 0, 0};
  float mfMinLifeSpan = 0;
  float mfMaxLifeSpan = 0;
  int mDeathType = ePEDeathType_Age;
  tString msDeathPS;
  int mDrawType = ePEDrawType_Point;
  cVector2f mvMinStartSize{1, 1};
  cVector2f mvMaxStartSize{1, 1};
  float mfStartRelSize = 0;
  float mfMiddleRelSize = 0;
  float mfMiddleRelSizeTime = 0;  // fraction of life
  float mfMiddleRelSizeLength = 0;
  float mfEndRelSize = 0;
  bool mbMultiplyRGBWithAlpha = false;
  cColor mMinStartColor{1, 1, 1, 1};
  cColor mMaxStartColor{1, 1, 1, 1};
  cColor mStartRelColor{1, 1, 1, 1};
  cColor mMiddleRelColor{1, 1, 1, 1};
  float mfMiddleRelColorTime = 0;
  float mfMiddleRelColorLength = 0;
  cColor mEndRelColor{1, 1, 1, 1};
  bool mbCollides = false;
  float mfMinBounceAmount = 0;
  float mfMaxBounceAmount = 0;
  int mlMinCollisionMax = 0;
  int mlMaxCollisionMax = 0;
  int mlCollisionUpdateRate = 0;  // tests per second; 0 (or less) never tests
  bool mbUseBeamNoise = false;
  int mlLowFreqPoints = 4;
  cVector3f mvMinLowFreqNoise{0, 0, 0};
  cVector3f mvMaxLowFreqNoise{0, 0, 0};
  int mlHighFreqPoints = 5;
  cVector3f mvMinHighFreqNoise{0, 0, 0};
  cVector3f mvMaxHighFreqNoise{0, 0, 0};

  /// Reads the element's attributes; a missing or unparsable value keeps its default and an
  /// unknown keyword gives the keyword's first value. Never fails.
  void LoadFromElement(TiXmlElement* apElement);

  /// The material file names the settings ask for, in frame order: "Material" with the
  /// extension "mat" below two frames, else "Material" followed by 01 .. 09, 10 .. N.
  tStringVec GetMaterialFileNames() const;
};

}  // namespace kes
