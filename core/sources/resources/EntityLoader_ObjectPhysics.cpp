// The entity file loader's physics: which bodies and joints an entity gets, the "PHYSICS" and
// "JOINT" sections applied to them, and the joints' controllers.
#include <tinyxml.h>

#include <algorithm>

#include "graphics/Mesh.h"
#include "graphics/SubMesh.h"
#include "math/Math.h"
#include "physics/CollideShape.h"
#include "physics/PhysicsController.h"
#include "physics/PhysicsJoint.h"
#include "physics/PhysicsJointBall.h"
#include "physics/PhysicsJointHinge.h"
#include "physics/PhysicsJointScrew.h"
#include "physics/PhysicsJointSlider.h"
#include "physics/PhysicsWorld.h"
#include "resources/EntityFileData.h"
#include "resources/EntityLoader_Object.h"
#include "scene/MeshEntity.h"
#include "scene/Node3D.h"
#include "scene/SubMeshEntity.h"
#include "scene/World3D.h"
#include "system/Log.h"

namespace kes {

namespace {

// Compares the full name, entity prefix included, and returns the first match. Null means no such
// body; the callers log it with the mesh's name.
iPhysicsBody* FindBody(const tPhysicsBodyVec& avBodies, const tString& asName) {
  for (iPhysicsBody* pBody : avBodies) {
    if (pBody->GetName() == asName) return pBody;
  }
  return nullptr;
}

}  // namespace

// Chooses how the entity gets its bodies. A model with joints or several bodies supplies its own,
// unless it is node animated, meaning it has animations but no skeleton. The rest get one body if
// the mesh has no nodes, else bodies per node. For example, two joints and no animation gives
// ModelBodies; one joint, an animation, no skeleton and five nodes gives NodeBodies. Load asks
// again when placing the entity, so the answer must depend on the mesh alone.
cEntityLoader_Object::ePhysicsCase cEntityLoader_Object::GetPhysicsCase(cMesh* apMesh) {
  const bool bModelBodies = apMesh->GetPhysicsJointNum() > 0 || apMesh->HasSeveralBodies();
  const bool bNodeAnimated = apMesh->GetAnimationNum() > 0 && apMesh->GetSkeleton() == nullptr;
  if (bModelBodies && !bNodeAnimated) return ePhysicsCase_ModelBodies;
  return apMesh->GetNodeNum() == 0 ? ePhysicsCase_OneBody : ePhysicsCase_NodeBodies;
}

// An unknown material is logged and the body keeps the one it has. The message reads mpMesh, so
// this must run while a load is under way.
void cEntityLoader_Object::SetBodyMaterial(iPhysicsBody* apBody, const cEntityFileBody& aBody,
                                           iPhysicsWorld* apPhysicsWorld) {
  const tString& sMaterial = aBody.msMaterial;
  iPhysicsMaterial* pMaterial = apPhysicsWorld->GetMaterialFromName(sMaterial);
  if (pMaterial == nullptr) {
    Error("Physics Material '%s' for body '%s' in mesh '%s' doesn't exist!\n", sMaterial.c_str(),
          apBody->GetName().c_str(), mpMesh->GetName().c_str());
    return;
  }
  apBody->SetMaterial(pMaterial);
}

// Builds a body from the triangles of the sub mesh named in ColliderMesh, and names it after that
// sub mesh without the entity prefix. Returns null if the sub mesh, its vertex buffer or the shape
// is missing. Placing the body, setting its mass and adding it to mvBodies is left to the caller.
iPhysicsBody* cEntityLoader_Object::CreateStaticMeshBody(const cEntityFileBody& aBody, iPhysicsWorld* apPhysicsWorld) {
  const tString& sColliderMesh = aBody.msColliderMesh;
  cSubMesh* pSubMesh = mpMesh->GetSubMeshName(sColliderMesh);
  if (pSubMesh == nullptr || pSubMesh->GetVertexBuffer() == nullptr) {
    Error("Couldn't find sub mesh '%s' to create collision mesh\n", sColliderMesh.c_str());
    return nullptr;
  }
  iCollideShape* pShape = apPhysicsWorld->CreateMeshShape(pSubMesh->GetVertexBuffer());
  if (pShape == nullptr) return nullptr;
  return apPhysicsWorld->CreateBody(sColliderMesh, pShape);
}

// Creates the bodies and joints and then lays the file's sections over them. It reads mpMesh and
// mpEntity, so Load must have set both. Without a physics world it does nothing; mvBodies stays
// empty, and Load then places the entity itself.
void cEntityLoader_Object::LoadPhysics(const cEntityFileData& aData, const tString& asName,
                                       const cMatrixf& a_mtxTransform, cWorld3D* apWorld) {
  iPhysicsWorld* pPhysicsWorld = apWorld->GetPhysicsWorld();
  if (pPhysicsWorld == nullptr) return;
  cMesh* pMesh = mpMesh;
  cMeshEntity* pEntity = mpEntity;

  switch (GetPhysicsCase(pMesh)) {
    case ePhysicsCase_ModelBodies: {
      // Comes first because the sections below are matched by name against the bodies and joints
      // it puts in mvBodies and mvJoints.
      pMesh->CreateJointsAndBodies(&mvBodies, pEntity, &mvJoints, a_mtxTransform, pPhysicsWorld);
      for (const cEntityFileBody& body : aData.mvBodies) {
        iPhysicsBody* pBody = nullptr;
        if (!body.mbStaticMeshCollider) {
          // Entity "cart" with sub name "wheel" looks for a body called "cart_wheel".
          const tString sBodyName = asName + "_" + body.msSubName;
          pBody = FindBody(mvBodies, sBodyName);
          if (pBody == nullptr) {
            Error("Cannot find sub entity '%s' in mesh '%s'\n", sBodyName.c_str(), pMesh->GetName().c_str());
            continue;
          }
        } else {
          pBody = CreateStaticMeshBody(body, pPhysicsWorld);
          if (pBody == nullptr) continue;
          cSubMeshEntity* pSubEntity = pEntity->GetSubMeshEntityName(body.msColliderMesh);
          if (pSubEntity) {
            // Puts the sub mesh under the body's node so that it goes where the body goes. If no
            // sub mesh entity has that name, the body still works as a collider without a visible
            // part.
            pBody->CreateNode()->AddEntity(pSubEntity);
            pSubEntity->SetBody(pBody);
          }
          pBody->SetMass(0);
          pBody->SetMatrix(a_mtxTransform);
          mvBodies.push_back(pBody);
        }
        ApplyBody(pBody, body);
        SetBodyMaterial(pBody, body, pPhysicsWorld);
      }
      for (const cEntityFileJoint& joint : aData.mvJoints) {
        // Joints follow the same naming as bodies. A section that matches none is logged, and the
        // next ones are still applied.
        const tString sJointName = asName + "_" + joint.msName;
        iPhysicsJoint* pJoint = nullptr;
        for (iPhysicsJoint* pCandidate : mvJoints) {
          if (pCandidate->GetName() == sJointName) {
            pJoint = pCandidate;
            break;
          }
        }
        if (pJoint == nullptr) {
          Error("Joint '%s' not found in mesh '%s'\n", sJointName.c_str(), pMesh->GetName().c_str());
          continue;
        }
        ApplyJoint(pJoint, joint, pPhysicsWorld);
      }
      break;
    }

    case ePhysicsCase_OneBody: {
      // Only the first PHYSICS section counts here. With none, or with Collides false or absent,
      // no body is made and the entity simply stands where Load places it.
      if (aData.mvBodies.empty() || !aData.mvBodies[0].mbCollides) break;
      const cEntityFileBody& body = aData.mvBodies[0];
      iPhysicsBody* pBody = nullptr;
      if (!body.mbStaticMeshCollider) {
        // The model has no collider to build a shape from; the entity stays in the world without a
        // body.
        if (pMesh->GetColliderNum() <= 0) {
          Warning("No collider found for '%s'\n", msFileName.c_str());
          break;
        }
        iCollideShape* pShape = pMesh->CreateCollideShape(pPhysicsWorld);
        if (pShape == nullptr) break;
        pBody = pPhysicsWorld->CreateBody(asName, pShape);
      } else {
        pBody = CreateStaticMeshBody(body, pPhysicsWorld);
      }
      if (pBody == nullptr) break;
      SetBodyMaterial(pBody, body, pPhysicsWorld);
      ApplyBody(pBody, body);
      // Has to follow ApplyBody, which writes the mass from the file. A section with Mass 5 and
      // HasPhysics false thus ends at mass 0, a static body.
      if (!body.mbHasPhysics) pBody->SetMass(0);
      // The entity hangs under the body's node, so the matrix set on the body next is what places
      // it.
      pBody->CreateNode()->AddEntity(pEntity);
      pBody->SetMatrix(a_mtxTransform);
      pEntity->SetBody(pBody);
      // A filled mvBodies tells Load that the body carries the entity, which then skips its own
      // placement.
      mvBodies.push_back(pBody);
      break;
    }

    case ePhysicsCase_NodeBodies: {
      // As in the model's own case, the bodies must exist before the sections look for them by
      // name.
      pMesh->CreateNodeBodies(&mvBodies, pEntity, pPhysicsWorld, a_mtxTransform);
      for (const cEntityFileBody& body : aData.mvBodies) {
        iPhysicsBody* pBody = nullptr;
        if (!body.mbStaticMeshCollider) {
          // Here a section may leave out SubName, and then means the body that bears the entity's
          // own name: "gate" alone, or "gate_arm" for sub name "arm".
          const tString sBodyName = body.msSubName.empty() ? asName : asName + "_" + body.msSubName;
          pBody = FindBody(mvBodies, sBodyName);
          if (pBody == nullptr) {
            Error("Cannot find sub entity '%s' in mesh '%s'\n", sBodyName.c_str(), pMesh->GetName().c_str());
            continue;
          }
          ApplyBody(pBody, body);
        } else {
          // A triangle body left unplaced and untracked would sit at the world's origin as a
          // moving obstacle: it is placed, carries its sub mesh and stays static unless the
          // section gives a mass.
          pBody = CreateStaticMeshBody(body, pPhysicsWorld);
          if (pBody == nullptr) continue;
          cSubMeshEntity* pSubEntity = pEntity->GetSubMeshEntityName(body.msColliderMesh);
          if (pSubEntity) {
            pBody->CreateNode()->AddEntity(pSubEntity);
            pSubEntity->SetBody(pBody);
          }
          pBody->SetMatrix(a_mtxTransform);
          mvBodies.push_back(pBody);
          ApplyBody(pBody, body);
          // ApplyBody writes the default mass of 1 when the file gives none, so the reset to 0
          // must come after it. Mass 5 is kept; a mass outside the allowed range counts as none
          // and also ends at 0.
          if (!body.mbHasMass) pBody->SetMass(0);
        }
        SetBodyMaterial(pBody, body, pPhysicsWorld);
      }

      // A single joint is created only when there is exactly one body, which becomes its child
      // with no parent body. The count includes triangle bodies added by the loop above.
      if (pMesh->GetPhysicsJointNum() == 1 && mvBodies.size() == 1) {
        iPhysicsJoint* pJoint = pMesh->CreateJointInWorld(asName, pMesh->GetPhysicsJoint(0), nullptr, mvBodies[0],
                                                          a_mtxTransform, pPhysicsWorld);
        // With only one joint possible, the first JOINT section is applied without comparing
        // names.
        if (pJoint && !aData.mvJoints.empty()) ApplyJoint(pJoint, aData.mvJoints[0], pPhysicsWorld);
      } else if (pMesh->GetPhysicsJointNum() > 1) {
        Error("Over 1 joints in '%s'!Animated body meshes only allow for one joint!\n", pMesh->GetName().c_str());
      }
      break;
    }
  }
}

// Entry for callers that hold a raw element: it goes through the same reading and applying as a
// full load, so defaults and range checks are identical. The body's name and msFileName serve the
// warnings.
void cEntityLoader_Object::SetBodyProperties(iPhysicsBody* apBody, TiXmlElement* apPhysicsElem) {
  ApplyBody(apBody, ReadEntityFileBody(apPhysicsElem, {msFileName, apBody->GetName()}));
}

// Writes the whole record, so properties the section did not mention are reset to their defaults
// and don't keep the model's values. The mass is among them, which is why callers that want a
// static body set 0 afterwards.
void cEntityLoader_Object::ApplyBody(iPhysicsBody* apBody, const cEntityFileBody& aBody) {
  apBody->SetMass(aBody.mfMass);
  apBody->SetAngularDamping(aBody.mfAngularDamping);
  apBody->SetLinearDamping(aBody.mfLinearDamping);
  apBody->SetBlocksSound(aBody.mbBlocksSound);
  apBody->SetCollideCharacter(aBody.mbCollideCharacter);
  // Governs collisions with things other than characters; those with characters have their own
  // switch above.
  apBody->SetCollide(aBody.mbCollideNonCharacter);
  apBody->SetGravity(aBody.mbHasGravity);
  apBody->SetVolatile(aBody.mbVolatile);
  apBody->SetCanAttachCharacter(aBody.mbCanAttachCharacter);
  apBody->SetContinuousCollision(aBody.mbContinuousCollision);
  apBody->SetAutoDisableLinearThreshold(aBody.mfAutoDisableLinearThreshold);
  apBody->SetAutoDisableAngularThreshold(aBody.mfAutoDisableAngularThreshold);
  apBody->SetAutoDisableNumSteps(aBody.mlAutoDisableNumSteps);
  apBody->SetPushedByCharacterGravity(aBody.mbPushedByCharacterGravity);
  apBody->SetMaxAngularSpeed(aBody.mfMaxAngularSpeed);
  apBody->SetMaxLinearSpeed(aBody.mfMaxLinearSpeed);
}

// Reads and applies one raw joint element. Without a world the joint still gets its properties and
// limits, but no controllers.
void cEntityLoader_Object::SetJointProperties(iPhysicsJoint* apJoint, TiXmlElement* apJointElem, cWorld3D* apWorld) {
  ApplyJoint(apJoint, ReadEntityFileJoint(apJointElem, {msFileName, apJoint->GetName()}),
             apWorld ? apWorld->GetPhysicsWorld() : nullptr);
}

// Copies sounds, speeds, breaking and sleep settings, then sets limits by the joint's type, then
// adds the controllers. As with bodies, values missing from the file overwrite the joint's with
// defaults, except the limits, which stay as they are unless both are given.
void cEntityLoader_Object::ApplyJoint(iPhysicsJoint* apJoint, const cEntityFileJoint& aJoint,
                                      iPhysicsWorld* apPhysicsWorld) {
  apJoint->SetMoveSound(aJoint.msMoveSound);
  apJoint->SetMinMoveSpeed(aJoint.mfMinMoveSpeed);
  apJoint->SetMinMoveFreq(aJoint.mfMinMoveFreq);
  apJoint->SetMinMoveVolume(aJoint.mfMinMoveVolume);
  apJoint->SetMinMoveFreqSpeed(aJoint.mfMinMoveFreqSpeed);
  apJoint->SetMaxMoveFreq(aJoint.mfMaxMoveFreq);
  apJoint->SetMaxMoveVolume(aJoint.mfMaxMoveVolume);
  apJoint->SetMaxMoveFreqSpeed(aJoint.mfMaxMoveFreqSpeed);
  apJoint->SetMiddleMoveSpeed(aJoint.mfMiddleMoveSpeed);
  apJoint->SetMiddleMoveVolume(aJoint.mfMiddleMoveVolume);
  apJoint->SetMoveSpeedType(aJoint.mbAngularMoveSpeed ? ePhysicsJointSpeed_Angular : ePhysicsJointSpeed_Linear);
  apJoint->SetStickyMinDistance(aJoint.mfStickyMinDistance);
  apJoint->SetStickyMaxDistance(aJoint.mfStickyMaxDistance);
  apJoint->SetBreakable(aJoint.mbBreakable);
  apJoint->SetBreakSound(aJoint.msBreakSound);
  apJoint->SetBreakForce(aJoint.mfBreakForce);
  apJoint->SetLimitAutoSleep(aJoint.mbLimitAutoSleep);
  apJoint->SetLimitAutoSleepDist(aJoint.mfLimitAutoSleepDist);
  apJoint->SetLimitAutoSleepNumSteps(aJoint.mlLimitAutoSleepNumSteps);
  // The limit effects belong to the joint and are filled in place through the pointer.
  cJointLimitEffect* pMax = apJoint->GetMaxLimit();
  pMax->msSound = aJoint.mMaxLimit.msSound;
  pMax->mfMinSpeed = aJoint.mMaxLimit.mfMinSpeed;
  pMax->mfMaxSpeed = aJoint.mMaxLimit.mfMaxSpeed;
  cJointLimitEffect* pMin = apJoint->GetMinLimit();
  pMin->msSound = aJoint.mMinLimit.msSound;
  pMin->mfMinSpeed = aJoint.mMinLimit.mfMinSpeed;
  pMin->mfMaxSpeed = aJoint.mMinLimit.mfMaxSpeed;

  const float fMinValue = aJoint.mfMinValue;
  const float fMaxValue = aJoint.mfMaxValue;
  // Both must be 0 or more. The reader's default of -1 makes a section with just one of them leave
  // the model's limits alone. Zero is a valid limit.
  if (fMinValue >= 0 && fMaxValue >= 0) {
    switch (apJoint->GetType()) {
      case ePhysicsJointType_Ball:
        // A cone has no negative side, so both angles go in as positive radians around the joint's
        // pin.
        static_cast<iPhysicsJointBall*>(apJoint)->SetConeLimits(apJoint->GetPinDir(), cMath::ToRad(fMinValue),
                                                                cMath::ToRad(fMaxValue));
        break;
      case ePhysicsJointType_Hinge: {
        iPhysicsJointHinge* pHinge = static_cast<iPhysicsJointHinge*>(apJoint);
        pHinge->SetMaxAngle(cMath::ToRad(fMaxValue));
        // Files write the lower limit as a positive size, and the sign is turned here. MinValue 30
        // and MaxValue 90 let the hinge turn from -30 to 90 degrees, about -0.524 to 1.571
        // radians.
        pHinge->SetMinAngle(cMath::ToRad(-fMinValue));
        break;
      }
      case ePhysicsJointType_Slider: {
        iPhysicsJointSlider* pSlider = static_cast<iPhysicsJointSlider*>(apJoint);
        // Distances in the file are a hundred times the joint's unit, and the minimum again has
        // its sign turned: MinValue 50 and MaxValue 25 give a range from -0.5 to 0.25.
        pSlider->SetMinDistance(fMinValue / -100.0f);
        pSlider->SetMaxDistance(fMaxValue / 100.0f);
        break;
      }
      case ePhysicsJointType_Screw: {
        iPhysicsJointScrew* pScrew = static_cast<iPhysicsJointScrew*>(apJoint);
        // Uses the slider's conversion, as a screw's limits are distances along its axis and not
        // angles.
        pScrew->SetMinDistance(fMinValue / -100.0f);
        pScrew->SetMaxDistance(fMaxValue / 100.0f);
        break;
      }
      default:
        break;
    }
  }

  // Controllers are created by the physics world, so without one the joint is finished here.
  if (apPhysicsWorld == nullptr) return;
  for (const cEntityFileController& ctrl : aJoint.mvControllers) ApplyController(apJoint, apPhysicsWorld, ctrl);
}

// Entry for a single raw controller element. It uses the world at once, so unlike
// SetJointProperties it can't be called without one.
void cEntityLoader_Object::LoadController(iPhysicsJoint* apJoint, iPhysicsWorld* apPhysicsWorld, TiXmlElement* apElem) {
  ApplyController(apJoint, apPhysicsWorld, ReadEntityFileController(apElem, {msFileName, apJoint->GetName()}));
}

// Creates a controller in the physics world, sets it up from the record and hands it to the joint.
// The integral size is held between 1 and 1000: 0 becomes 1, 10 stays 10 and 5000 becomes 1000. If
// the world gives no controller, the joint goes without it.
void cEntityLoader_Object::ApplyController(iPhysicsJoint* apJoint, iPhysicsWorld* apPhysicsWorld,
                                           const cEntityFileController& aCtrl) {
  iPhysicsController* pController = apPhysicsWorld->CreateController(aCtrl.msName);
  if (pController == nullptr) return;
  pController->SetType(static_cast<ePhysicsControllerType>(aCtrl.mlType));
  pController->SetA(aCtrl.mfA);
  pController->SetB(aCtrl.mfB);
  pController->SetC(aCtrl.mfC);
  // The PID keeps this many past errors: a file asking for none or for millions gets the
  // nearest sensible size.
  pController->SetPidIntegralSize(aCtrl.mlIntegralSize < 1 ? 1 : std::min(aCtrl.mlIntegralSize, 1000));
  pController->SetActive(aCtrl.mbActive);
  // The casts rely on the numbers chosen by the text helpers in EntityFileData.cpp matching these
  // enums, so a change to one side needs the same change on the other.
  pController->SetInputType(static_cast<ePhysicsControllerInput>(aCtrl.mlInput),
                            static_cast<ePhysicsControllerAxis>(aCtrl.mlInputAxis));
  // Already in radians for a joint angle; ReadEntityFileController converted it, and doing so
  // again here would shrink the target.
  pController->SetDestValue(aCtrl.mfDestValue);
  pController->SetOutputType(static_cast<ePhysicsControllerOutput>(aCtrl.mlOutput),
                             static_cast<ePhysicsControllerAxis>(aCtrl.mlOutputAxis));
  pController->SetMaxOutput(aCtrl.mfMaxOutput);
  pController->SetMulMassWithOutput(aCtrl.mbMulMassWithOutput);
  pController->SetEndType(static_cast<ePhysicsControllerEnd>(aCtrl.mlEndType));
  // Passed as a name, so the controller it refers to may come later in the file and not exist yet.
  pController->SetNextController(aCtrl.msNextController);
  pController->SetLogInfo(aCtrl.mbLogInfo);
  // Done last, so the joint receives a controller that is fully set up.
  apJoint->AddController(pController);
}

}  // namespace kes
