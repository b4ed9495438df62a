#pragma once
// Save records of a map's own engine objects (joints, particle systems, beams, sound entities
// and lights), with the conversions from a live object into a record and back. The records are
// plain values: the caller pairs a record with its object by name.

#include "math/MathTypes.h"
#include "system/Container.h"
#include "system/SerializeClass.h"
#include "system/String.h"

namespace kes {
class iPhysicsJoint;
class iPhysicsWorld;
class cParticleSystem3D;
class cBeam;
class cSoundEntity;
class iLight3D;
class iEntity3D;
}  // namespace kes

// clang-format off

/// One controller of a joint.
class cEngineJointController_SaveData : public kes::iSerializable {
  kSerializableClassInit(cEngineJointController_SaveData)

 public:
  kes::tString msName;
  float mfDestValue = 0;
  bool mbActive = false;
};

/// A physics joint: its limits, its limit callbacks and its controllers.
class cEngineJoint_SaveData : public kes::iSerializable {
  kSerializableClassInit(cEngineJoint_SaveData)

 public:
  /// Fills a new record (its controller list must be empty).
  void FromJoint(kes::iPhysicsJoint* apJoint);
  /// Applies the record; afterwards the joint always has a script limit callback. The name is
  /// not applied. A controller's destination or a limit beyond the joint's reach (an angle past a
  /// turn, a distance past a map, a speed no body moves at) is not applied: the joint keeps what
  /// its entity file gave, and one warning names asSource, the entity asEntity, the joint and the
  /// key.
  void ToJoint(kes::iPhysicsJoint* apJoint, const kes::tString& asSource, const kes::tString& asEntity);

  kes::tString msName;
  /// Hinge: minimum angle; slider and screw: minimum distance; ball: maximum twist angle.
  float mfMinLimit = 0;
  /// Hinge: maximum angle; slider and screw: maximum distance; ball: maximum cone angle.
  float mfMaxLimit = 0;
  /// Script functions run at the limits; empty for none.
  kes::tString msOnMinCallback;
  kes::tString msOnMaxCallback;
  /// In ascending byte order of the controller names.
  kes::cContainerVec<cEngineJointController_SaveData> mvControllers;
  /// The joint an entity file of the map made has gone (broken, or destroyed with its bodies or
  /// by a load): a load takes it away again. Only the name is kept then. A joint of the map no
  /// record names stays as the map made it.
  bool mbGone = false;
};

/// One emitter of a particle system.
class cEnginePSEmitter_SaveData : public kes::iSerializable {
  kSerializableClassInit(cEnginePSEmitter_SaveData)

 public:
  /// False when the emitter was dying or dead.
  bool mbActive = false;
};

/// A particle system, with what it takes to create it again.
class cEnginePS_SaveData : public kes::iSerializable {
  kSerializableClassInit(cEnginePS_SaveData)

 public:
  /// A null system (one the world no longer has) gives the name "NULL" and an empty type.
  void FromPS(kes::cParticleSystem3D* apPS);
  /// Applies the flags and ends the emitters that had ended; a null system is ignored.
  void ToPS(kes::cParticleSystem3D* apPS);

  kes::tString msName;
  /// The particle-system data it was created from, and the size it was created with.
  kes::tString msType;
  kes::cVector3f mvSize{0, 0, 0};
  kes::cMatrixf m_mtxTransform = kes::cMatrixf::Zero;
  bool mbActive = false;
  bool mbVisible = false;
  /// One record per emitter, in the system's order.
  kes::cContainerVec<cEnginePSEmitter_SaveData> mvEmitterActive;
};

/// A beam: its file and the local positions of its two ends.
class cEngineBeam_SaveData : public kes::iSerializable {
  kSerializableClassInit(cEngineBeam_SaveData)

 public:
  void FromBeam(kes::cBeam* apBeam);
  /// Loads the file again (when there is one) and places both ends. An end the map can't hold (not
  /// given, not finite, outside apWorld's box) is not placed: one warning names asSource and the
  /// beam, and the end stays where the map put it.
  void ToBeam(kes::cBeam* apBeam, const kes::tString& asSource, kes::iPhysicsWorld* apWorld);

  kes::tString msName;
  kes::tString msFile;
  kes::cVector3f mvStartPos{0, 0, 0};
  kes::cVector3f mvEndPos{0, 0, 0};
};

/// A sound entity.
class cEngineSound_SaveData : public kes::iSerializable {
  kSerializableClassInit(cEngineSound_SaveData)

 public:
  void FromSound(kes::cSoundEntity* apSound);
  /// Applies the active flag and stops a sound saved as stopped (without its stop sound); never
  /// starts one.
  void ToSound(kes::cSoundEntity* apSound);

  kes::tString msName;
  bool mbActive = false;
  /// Stopped or fading out.
  bool mbStopped = false;
};

/// A billboard attached to a light, by name.
class cEngineLightAttachBB_SaveData : public kes::iSerializable {
  kSerializableClassInit(cEngineLightAttachBB_SaveData)

 public:
  kes::tString msName;
};

/// A light. Colour, range, billboards and flicker are kept only for a free light (on no node
/// and without a parent entity): the others belong to the entity that carries them.
class cEngineLight_SaveData : public kes::iSerializable {
  kSerializableClassInit(cEngineLight_SaveData)

 public:
  /// Fills a new record (its billboard list must be empty). A fading free light is first set to
  /// the look its fade ends at.
  void FromLight(kes::iLight3D* apLight);
  /// Applies the record; billboards are found by name in the scene's current world. A colour,
  /// radius or flicker length no light can take is not applied: one warning names asSource, the
  /// entity asEntity (for a light of the map, the light itself), the light and the key, and the
  /// light keeps what its map or entity file gives.
  void ToLight(kes::iLight3D* apLight, const kes::tString& asSource, const kes::tString& asEntity);

  kes::tString msName;
  bool mbActive = false;
  /// Whether the light is drawn at all (its colour and range aside).
  bool mbVisible = false;
  bool mbOnlyAffectInSector = false;
  kes::cColor mDiffuseColor;
  /// The range, in world units.
  float mfFarAttenuation = 0;
  kes::cContainerVec<cEngineLightAttachBB_SaveData> mvBillboards;

  /// The settings of kes::iLight::SetFlicker; lengths in seconds.
  bool mbFlickering = false;
  kes::tString msFlickerOffSound;
  kes::tString msFlickerOnSound;
  kes::tString msFlickerOffPS;
  kes::tString msFlickerOnPS;
  float mfFlickerOnMinLength = 0;
  float mfFlickerOffMinLength = 0;
  float mfFlickerOnMaxLength = 0;
  float mfFlickerOffMaxLength = 0;
  kes::cColor mFlickerOffColor;
  float mfFlickerOffRadius = 0;
  bool mbFlickerFade = false;
  float mfFlickerOnFadeLength = 0;
  float mfFlickerOffFadeLength = 0;
};

// clang-format on

/// False for an object attached to a node or to an entity: its owner's record makes it again.
bool IsFreeEntity(kes::iEntity3D* apEntity);
