#pragma once
// The engine's loader of entity files ("ent"): the model with its sub mesh materials,
// animations and events, its bodies, joints and joint controllers, and the lights, billboards,
// beams, particle systems, sound entities and referenced entities the model brings. The
// game's loaders derive from it and read their own part of the file in the two hooks.

#include <set>
#include <vector>

#include "physics/PhysicsBody.h"
#include "resources/EntityFileData.h"
#include "resources/EntityLoader.h"

namespace kes {

class cMesh;
class cMeshEntity;
class iPhysicsJoint;
class iPhysicsWorld;
class iLight3D;
class cParticleSystem3D;
class cBillboard;
class cBeam;
class cSoundEntity;
class iHapticShape;

/// The members describe the entity of the latest Load only; the world owns everything Load
/// makes. Main thread only.
class cEntityLoader_Object : public iEntity3DLoader {
 public:
  explicit cEntityLoader_Object(const tString& asName) : iEntity3DLoader(asName) {}
  ~cEntityLoader_Object() override = default;

  /// The mesh entity named asName, or null when the file has no "MAIN" or "GRAPHICS" or its
  /// model can't be made (logged), and when asFileName is already being loaded further up
  /// through references (a reference cycle). Everything else that is missing is logged and
  /// skipped. Objects the model brings are named asName, "_" and their own name.
  iEntity3D* Load(const tString& asName, TiXmlElement* apRootElem, const cMatrixf& a_mtxTransform, cWorld3D* apWorld,
                  const tString& asFileName, bool abLoadReferences) override;

  /// Run after "MAIN" is read and before anything is made.
  virtual void BeforeLoad(TiXmlElement* apRootElem, const cMatrixf& a_mtxTransform, cWorld3D* apWorld) {
    (void)apRootElem;
    (void)a_mtxTransform;
    (void)apWorld;
  }
  /// Run once the entity, its physics, lights, attached objects and first animation are in
  /// place, before the model's references are loaded.
  virtual void AfterLoad(TiXmlElement* apRootElem, const cMatrixf& a_mtxTransform, cWorld3D* apWorld) {
    (void)apRootElem;
    (void)a_mtxTransform;
    (void)apWorld;
  }

  /// Empties the lists of what the last load made (and the entity and mesh), which only that
  /// load's AfterLoad reads.
  void ForgetMadeParts();

  /// The body keys of a "PHYSICS" section, applied in their fixed order.
  void SetBodyProperties(iPhysicsBody* apBody, TiXmlElement* apPhysicsElem);
  /// The joint keys of a "JOINT" section, its limits (only when MinValue and MaxValue are
  /// both 0 or more), then its "Controller" children in document order.
  void SetJointProperties(iPhysicsJoint* apJoint, TiXmlElement* apJointElem, cWorld3D* apWorld);
  /// Makes a controller from a "Controller" element in the physics world and adds it to the
  /// joint. Texts outside the known ones give the "none" values, silently.
  void LoadController(iPhysicsJoint* apJoint, iPhysicsWorld* apPhysicsWorld, TiXmlElement* apElem);

  /// 0 (play a sound) for "playsound" in any letter case; 1 for a missing text, and 1 with
  /// the warning "Animation event type '%s' does not exist!\n" for any other.
  static int GetAnimationEventType(const char* apString) { return GetAnimationEventTypeFromText(apString); }

 protected:
  tString msSubType;
  tString msName;
  tString msFileName;
  tPhysicsBodyVec mvBodies;
  std::vector<iPhysicsJoint*> mvJoints;
  std::vector<iHapticShape*> mvHapticShapes;
  std::vector<iLight3D*> mvLights;
  std::vector<cParticleSystem3D*> mvParticleSystems;
  std::vector<cBillboard*> mvBillboards;
  std::vector<cBeam*> mvBeams;
  std::vector<cSoundEntity*> mvSoundEntities;
  cMeshEntity* mpEntity = nullptr;
  cMesh* mpMesh = nullptr;

 private:
  /// How the entity gets its bodies: from the model's joints and body groups, as one body
  /// made of all the model's colliders, or from the model's nodes.
  enum ePhysicsCase { ePhysicsCase_ModelBodies, ePhysicsCase_OneBody, ePhysicsCase_NodeBodies };
  static ePhysicsCase GetPhysicsCase(cMesh* apMesh);

  /// The bodies and joints of the file's "PHYSICS" and "JOINT" sections.
  void LoadPhysics(const cEntityFileData& aData, const tString& asName, const cMatrixf& a_mtxTransform,
                   cWorld3D* apWorld);
  /// A body of the triangles of the sub mesh named by "ColliderMesh", named like it; null
  /// (logged) when the model has no such sub mesh.
  iPhysicsBody* CreateStaticMeshBody(const cEntityFileBody& aBody, iPhysicsWorld* apPhysicsWorld);
  /// Sets the body's material from "Material" (default "Default"), or logs that the physics
  /// world has none of that name.
  void SetBodyMaterial(iPhysicsBody* apBody, const cEntityFileBody& aBody, iPhysicsWorld* apPhysicsWorld);
  void ApplyBody(iPhysicsBody* apBody, const cEntityFileBody& aBody);
  void ApplyJoint(iPhysicsJoint* apJoint, const cEntityFileJoint& aJoint, iPhysicsWorld* apPhysicsWorld);
  void ApplyController(iPhysicsJoint* apJoint, iPhysicsWorld* apPhysicsWorld, const cEntityFileController& aCtrl);
  void OverrideLights(const cEntityFileData& aData, const tString& asName);
  void AttachBillboards(const cEntityFileData& aData, const tString& asName, cWorld3D* apWorld);

  /// Entity files being loaded, outermost first: a reference back to one of them is refused.
  static std::set<tString> msetLoadingFiles;
};

}  // namespace kes
