#pragma once
// The first-person models the hands hold in front of the camera (hand-held lights, wielded
// items): their poses, their objects in the world and the effects of equipping them.

#include <vector>

#include "math/MathTypes.h"
#include "scene/EntityRef.h"
#include "system/String.h"

namespace kes {
class cBillboard;
class cMesh;
class cMeshEntity;
class cParticleSystem3D;
class cSoundEntity;
class iLight3D;
}  // namespace kes

class TiXmlElement;
class cInit;

/// A pose in camera space: x to the camera's right, y up, z forward.
struct cHudModelPose {
  kes::cVector3f mvPos = kes::cVector3f(0, 0, 0);
  /// Radians about x, y and z, applied in the order X, Y, Z.
  kes::cVector3f mvRot = kes::cVector3f(0, 0, 0);

  /// The rotation of mvRot with mvPos as translation.
  kes::cMatrixf ToMatrix() const;
};

enum ePlayerHandType {
  ePlayerHandType_Normal = 0,
  ePlayerHandType_WeaponMelee = 1,
  ePlayerHandType_Throw = 2,
};

enum eHudModelState {
  eHudModelState_Idle = 0,
  eHudModelState_Equipping = 1,
  eHudModelState_Unequipping = 2,
};

/// Reads the attributes asPrefix + "_Pos" and asPrefix + "_Rot" (degrees) of apElem; each
/// defaults to (0, 0, 0). (Defined with the ".hud" file reader.)
cHudModelPose GetPoseFromElem(const kes::tString& asPrefix, TiXmlElement* apElem);
/// The pose afT of the way from aFrom to aTo: positions blended linearly, rotations along the
/// shortest arc.
kes::cMatrixf InterpolatePosesToMatrix(float afT, const cHudModelPose& aFrom, const cHudModelPose& aTo);

/// The base of every hud model. The hands own the models and move them through their states;
/// a model is in the world (mpEntity and the part lists filled) while it occupies a slot.
class iHudModel {
 public:
  explicit iHudModel(ePlayerHandType aType);
  virtual ~iHudModel() = default;
  iHudModel(const iHudModel&) = delete;
  iHudModel& operator=(const iHudModel&) = delete;

  /// Reads the kind's own elements of the .hud file (apRoot: the file's root element).
  virtual void LoadData(TiXmlElement* apRoot) = 0;
  /// Returns the kind's own state to its start.
  virtual void ResetExtraData() = 0;
  /// Lets the kind place itself while it rests in its slot; false: the hands use the equip pose.
  virtual bool UpdatePoseMatrix(kes::cMatrixf& a_mtxPose, float afTimeStep);
  /// The kind's own world objects, created after the mesh's parts.
  virtual void LoadExtraEntites() {}
  virtual void DestroyExtraEntities() {}
  /// Debug drawing after the scene.
  virtual void PostSceneDraw() {}

  /// Puts the mesh and its lights, billboards, particle systems and sounds into the current
  /// world (adds one user to the mesh), and takes them out again.
  void LoadEntities();
  void DestroyEntities();

  /// Progress back to 0 and the kind's data to its start.
  void Reset();

  /// Plays the equip sound and fades the lights in; newly equipped lights start black.
  void EquipEffect(bool abNew);
  /// Plays the unequip sound and fades the lights out.
  void UnequipEffect();

  kes::tString msName;
  kes::tString msModelFile;
  cHudModelPose mEquipPose;
  cHudModelPose mUnequipPose;
  kes::tString msEquipSound;
  kes::tString msUnequipSound;
  float mfEquipTime = 0.3f;    // seconds
  float mfUnequipTime = 0.3f;  // seconds

  std::vector<kes::cParticleSystemRef> mvParticleSystems;
  std::vector<kes::cBillboard*> mvBillboards;
  std::vector<kes::iLight3D*> mvLights;
  std::vector<kes::cColor> mvLightColors;  // diffuse colour of each light as created
  std::vector<float> mvLightRadii;         // far attenuation of each light as created
  std::vector<kes::cSoundEntity*> mvSoundEntities;

  ePlayerHandType mType;
  cInit* mpInit = nullptr;           // set when added to the hands
  kes::cMesh* mpMesh = nullptr;      // set when added to the hands
  kes::cMeshEntity* mpEntity = nullptr;  // null while not in the world

  eHudModelState mState = eHudModelState_Idle;
  /// Progress of the current movement, 0 to 1 (may fall below 0: the pose clamps it).
  float mfTime = 0;
  /// Equipped in the same slot once this one is put away; empty for none.
  kes::tString msNextModel;

 protected:
  /// An interface sound; nothing for an empty name.
  void PlaySound(const kes::tString& asName);
};
