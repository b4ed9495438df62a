// Placing a model's descriptions in a world: collide shapes, bodies per bone or sub mesh
// group, joints, and the particle systems and sound entities a model carries.
#include <cmath>

#include "graphics/Beam.h"
#include "graphics/Billboard.h"
#include "graphics/BoneState.h"
#include "graphics/Mesh.h"
#include "graphics/ParticleSystem3D.h"
#include "graphics/SubMesh.h"
#include "math/Math.h"
#include "physics/PhysicsJointBall.h"
#include "physics/PhysicsJointHinge.h"
#include "physics/PhysicsJointScrew.h"
#include "physics/PhysicsJointSlider.h"
#include "scene/Light3DPoint.h"
#include "scene/Light3DSpot.h"
#include "scene/MeshEntity.h"
#include "scene/SubMeshEntity.h"
#include "scene/World3D.h"
#include "sound/SoundEntity.h"
#include "system/Log.h"

namespace kes {

namespace {

// The whole list is scanned without stopping at a match, so if two bodies share a name the later
// one is returned. No match gives nullptr.
iPhysicsBody* FindBody(const tPhysicsBodyVec& avBodies, const tString& asName) {
  iPhysicsBody* pFound = nullptr;
  for (iPhysicsBody* pBody : avBodies) {
    if (pBody->GetName() == asName) pFound = pBody;
  }
  return pFound;
}

// A model scale left at zero by a loader would make the inverse singular; such an axis is
// taken as unscaled.
cMatrixf SafeInverseScale(const cVector3f& avScale) {
  // Each axis is inverted on its own and compared with exactly zero: a scale of (2, 0, 4) gives
  // (0.5, 1, 0.25).
  return cMath::MatrixScale(cVector3f(avScale.x != 0 ? 1.0f / avScale.x : 1.0f,
                                      avScale.y != 0 ? 1.0f / avScale.y : 1.0f,
                                      avScale.z != 0 ? 1.0f / avScale.z : 1.0f));
}

}  // namespace

//---------------------------------------------------------------------------------------
// Shapes

iCollideShape* cMesh::ShapeFromCollider(cMeshCollider* apCollider, const cMatrixf& a_mtxOffset,
                                        iPhysicsWorld* apWorld) {
  // The shape calls get the address of this local copy, so they cannot reach the caller's matrix.
  // The address is only good until this method returns.
  cMatrixf mtxOffset = a_mtxOffset;
  const cVector3f& vSize = apCollider->mvSize;
  switch (apCollider->mType) {
    case eCollideShapeType_Box:
      return apWorld->CreateBoxShape(vSize, &mtxOffset);
    case eCollideShapeType_Sphere:
      return apWorld->CreateSphereShape(vSize, &mtxOffset);
    case eCollideShapeType_Cylinder:
      // Cylinders and capsules are described by two numbers, x and y; the z of the size is ignored
      // for both.
      return apWorld->CreateCylinderShape(vSize.x, vSize.y, &mtxOffset);
    case eCollideShapeType_Capsule:
      return apWorld->CreateCapsuleShape(vSize.x, vSize.y, &mtxOffset);
    default:
      // An unknown type yields nullptr instead of a fallback shape. Callers pass the result on
      // unchecked, because CombineShapes drops null entries.
      return nullptr;
  }
}

// Turns a list that may hold nulls into at most one shape. Three entries of which one is null make
// a compound of two; two entries of which one is null give back the remaining shape itself.
// Callers must be ready for nullptr when nothing usable is left.
iCollideShape* cMesh::CombineShapes(tCollideShapeVec& avShapes, iPhysicsWorld* apWorld) {
  // A collider of an unknown kind gives no shape; a compound must not hold an empty entry.
  tCollideShapeVec vShapes;
  for (iCollideShape* pShape : avShapes) {
    if (pShape) vShapes.push_back(pShape);
  }
  if (vShapes.empty()) return nullptr;
  // A lone shape already carries the offset it was created with, so it needs no compound around
  // it.
  if (vShapes.size() == 1) return vShapes[0];
  return apWorld->CreateCompundShape(vShapes);
}

// Uses the collider's own offset unchanged, which leaves the shape in model space. The body
// builders below call ShapeFromCollider directly when they need the offset relative to a sub mesh
// or to a bone's centre.
iCollideShape* cMesh::CreateCollideShapeFromCollider(cMeshCollider* apCollider, iPhysicsWorld* apWorld) {
  return ShapeFromCollider(apCollider, apCollider->m_mtxOffset, apWorld);
}

// Merges the colliders of all groups into one shape, ignoring msGroup, so it suits a model treated
// as a single solid. Returns nullptr for a model with no usable collider.
iCollideShape* cMesh::CreateCollideShape(iPhysicsWorld* apWorld) {
  if (mvColliders.empty()) return nullptr;
  tCollideShapeVec vShapes;
  for (cMeshCollider* pCollider : mvColliders) vShapes.push_back(CreateCollideShapeFromCollider(pCollider, apWorld));
  return CombineShapes(vShapes, apWorld);
}

//---------------------------------------------------------------------------------------
// Joints

iPhysicsJoint* cMesh::CreateJointInWorld(const tString& asNamePrefix, cMeshJoint* apMeshJoint,
                                         iPhysicsBody* apParentBody, iPhysicsBody* apChildBody,
                                         const cMatrixf& a_mtxWorld, iPhysicsWorld* apWorld) {
  // The pivot is a point and takes the full world matrix, translation included.
  const cVector3f vPivot = cMath::MatrixMul(a_mtxWorld, apMeshJoint->mvPivot);
  // The pin is a direction, so only the rotation part is applied; adding the translation would
  // tilt it more the further the model stands from the origin.
  const cVector3f vPin = cMath::MatrixMul(a_mtxWorld.GetRotation(), apMeshJoint->mvPinDir);
  const tString sName = asNamePrefix + apMeshJoint->msName;

  switch (apMeshJoint->mType) {
    case ePhysicsJointType_Ball: {
      iPhysicsJointBall* pJoint = apWorld->CreateJointBall(sName, vPivot, apParentBody, apChildBody);
      if (pJoint == nullptr) return nullptr;
      pJoint->SetCollideBodies(apMeshJoint->mbCollide);
      // The limits are stored in degrees and converted to radians here. The transformed pin serves
      // as the axis of the cone.
      pJoint->SetConeLimits(vPin, cMath::ToRad(apMeshJoint->mfMin), cMath::ToRad(apMeshJoint->mfMax));
      return pJoint;
    }
    case ePhysicsJointType_Hinge: {
      iPhysicsJointHinge* pJoint = apWorld->CreateJointHinge(sName, vPivot, vPin, apParentBody, apChildBody);
      if (pJoint == nullptr) return nullptr;
      pJoint->SetCollideBodies(apMeshJoint->mbCollide);
      // The lower hinge limit is stored with its sign flipped: an mfMin of 30 becomes -30 degrees,
      // about -0.524 radians, while an mfMax of 90 stays positive at about 1.571.
      pJoint->SetMinAngle(cMath::ToRad(-apMeshJoint->mfMin));
      pJoint->SetMaxAngle(cMath::ToRad(apMeshJoint->mfMax));
      return pJoint;
    }
    case ePhysicsJointType_Slider: {
      iPhysicsJointSlider* pJoint = apWorld->CreateJointSlider(sName, vPivot, vPin, apParentBody, apChildBody);
      if (pJoint == nullptr) return nullptr;
      pJoint->SetCollideBodies(apMeshJoint->mbCollide);
      // Slider and screw limits are distances along the pin, so they go through without the degree
      // conversion and without the sign change used for the hinge.
      pJoint->SetMinDistance(apMeshJoint->mfMin);
      pJoint->SetMaxDistance(apMeshJoint->mfMax);
      return pJoint;
    }
    case ePhysicsJointType_Screw: {
      iPhysicsJointScrew* pJoint = apWorld->CreateJointScrew(sName, vPivot, vPin, apParentBody, apChildBody);
      if (pJoint == nullptr) return nullptr;
      pJoint->SetCollideBodies(apMeshJoint->mbCollide);
      pJoint->SetMinDistance(apMeshJoint->mfMin);
      pJoint->SetMaxDistance(apMeshJoint->mfMax);
      return pJoint;
    }
    default:
      return nullptr;
  }
}

//---------------------------------------------------------------------------------------
// Bodies

void cMesh::CreateNodeBodies(tPhysicsBodyVec* apBodies, cMeshEntity* apEntity, iPhysicsWorld* apWorld,
                             const cMatrixf& a_mtxWorld) {
  // Works in two passes: first a body for each sub mesh whose group has colliders, then one body
  // for the entity itself from the colliders without a group. Sub mesh i of the model and sub mesh
  // entity i must describe the same part.
  for (int i = 0; i < GetSubMeshNum(); ++i) {
    cSubMesh* pSubMesh = mvSubMeshes[i];
    cSubMeshEntity* pSub = apEntity->GetSubMeshEntity(i);
    const tString& sGroup = pSubMesh->GetGroup();

    tCollideShapeVec vShapes;
    // A sub mesh without a group collects no shapes, so it ends in the warning below and gets no
    // body of its own. The empty group is kept for the entity's body in the second pass.
    if (!sGroup.empty()) {
      // Collider offsets are in model space and must be brought into the sub mesh's space. The
      // model scale is divided out first so that it does not shrink the offset: for a sub mesh at
      // x = 3 with scale 2, a collider at x = 5 ends at 5 - 3 = 2, where the scaled matrix would
      // give 1.
      const cMatrixf mtxInvSub =
          cMath::MatrixInverse(cMath::MatrixMul(pSub->GetWorldMatrix(), SafeInverseScale(pSubMesh->GetModelScale())));
      for (cMeshCollider* pCollider : mvColliders) {
        if (pCollider->msGroup != sGroup) continue;
        vShapes.push_back(ShapeFromCollider(pCollider, cMath::MatrixMul(mtxInvSub, pCollider->m_mtxOffset), apWorld));
      }
    }
    iCollideShape* pShape = CombineShapes(vShapes, apWorld);
    if (pShape == nullptr) {
      Warning("No shapes for sub mesh '%s' with group: '%s'\n", pSubMesh->GetName().c_str(), sGroup.c_str());
      continue;
    }
    iPhysicsBody* pBody = apWorld->CreateBody(apEntity->GetName() + "_" + pSubMesh->GetName(), pShape);
    pBody->SetMass(0);
    pBody->SetGravity(false);
    // No node is created for this body, unlike the entity's body further down, so the body does
    // not carry the sub mesh. The update flag asks for the opposite direction, with the sub mesh
    // leading the body.
    pSub->SetBody(pBody);
    pSub->SetUpdateBody(true);
    // The output list is optional; the body exists in the physics world whether or not the caller
    // collects it.
    if (apBodies) apBodies->push_back(pBody);
  }

  // Colliders without a group belong to the model as a whole, so their model space offsets are
  // used as they are.
  tCollideShapeVec vShapes;
  for (cMeshCollider* pCollider : mvColliders) {
    if (pCollider->msGroup.empty()) vShapes.push_back(ShapeFromCollider(pCollider, pCollider->m_mtxOffset, apWorld));
  }
  iCollideShape* pShape = CombineShapes(vShapes, apWorld);
  if (pShape == nullptr) return;
  iPhysicsBody* pBody = apWorld->CreateBody(apEntity->GetName(), pShape);
  pBody->CreateNode()->AddEntity(apEntity);
  pBody->SetMass(0);
  apEntity->SetBody(pBody);
  // The entity hangs on the body's node, so it is placed through the body and gets no matrix of
  // its own here.
  pBody->SetMatrix(a_mtxWorld);
  if (apBodies) apBodies->push_back(pBody);
}

// Matches colliders to bones by group name and gives each matching bone two bodies on one shape: a
// ragdoll body with mass and a massless collider. Joints can only attach to the first kind, since
// that is the only one added to apPrivate. That list is required, while apBodies may be null.
void cMesh::CreateRagdollBodies(tPhysicsBodyVec* apBodies, tPhysicsBodyVec* apPrivate, cMeshEntity* apEntity,
                                const cMatrixf& a_mtxWorld, iPhysicsWorld* apWorld) {
  // Bone states hang under the root node, which follows the entity; the body matrix is kept
  // relative to the bone in model space whatever the entity's placement is just now.
  const cMatrixf mtxInvEntity = cMath::MatrixInverse(apEntity->GetWorldMatrix());
  for (int b = 0; b < apEntity->GetBoneStateNum(); ++b) {
    cBoneState* pState = apEntity->GetBoneState(b);

    std::vector<cMeshCollider*> vColliders;
    cVector3f vCentre(0, 0, 0);
    for (cMeshCollider* pCollider : mvColliders) {
      if (pCollider->msGroup != pState->GetName()) continue;
      vColliders.push_back(pCollider);
      vCentre += pCollider->m_mtxOffset.GetTranslation();
    }
    // Bones without colliders get no bodies. The check also keeps the average below from dividing
    // by zero.
    if (vColliders.empty()) continue;
    // The body's origin is the plain average of the collider positions. Colliders at x = 1 and x =
    // 3 give a centre of 2.
    vCentre = vCentre * (1.0f / static_cast<float>(vColliders.size()));
    const cMatrixf mtxCentre = cMath::MatrixTranslate(vCentre);
    const cMatrixf mtxInvCentre = cMath::MatrixTranslate(vCentre * -1.0f);

    tCollideShapeVec vShapes;
    for (cMeshCollider* pCollider : vColliders) {
      // Offsets are made relative to that centre, so the colliders at 1 and 3 sit at -1 and +1
      // inside the body.
      vShapes.push_back(ShapeFromCollider(pCollider, cMath::MatrixMul(mtxInvCentre, pCollider->m_mtxOffset), apWorld));
    }
    iCollideShape* pShape = CombineShapes(vShapes, apWorld);
    if (pShape == nullptr) continue;

    iPhysicsBody* pBody = apWorld->CreateBody(apEntity->GetName() + "_" + pState->GetName(), pShape);
    pBody->SetMass(1);
    // Both bodies of a bone start inactive, and nothing in this method switches them on.
    pBody->SetActive(false);
    pBody->SetIsRagDoll(true);
    pBody->SetCollideRagDoll(false);
    // The centre matrix holds only a translation, so the body's axes follow the model and not the
    // bone. The difference in rotation is taken up by the body matrix stored in the bone state
    // below.
    pBody->SetMatrix(cMath::MatrixMul(a_mtxWorld, mtxCentre));
    pState->SetBody(pBody);
    // Taking out the entity's own matrix leaves the bone in model space, the same space as the
    // collider centre, so the two can be combined.
    const cMatrixf mtxBoneModel = cMath::MatrixMul(mtxInvEntity, pState->GetWorldMatrix());
    // Stores where the body lies as seen from the bone. For an unrotated bone at x = 1.5 and a
    // centre at x = 2 this is a shift of 0.5.
    pState->SetBodyMatrix(cMath::MatrixMul(cMath::MatrixInverse(mtxBoneModel), mtxCentre));
    if (apBodies) apBodies->push_back(pBody);
    apPrivate->push_back(pBody);

    // The second body reuses the same shape object. Its name contains "_collider_", and it is left
    // out of apPrivate, so a joint looking for the bone's name finds the ragdoll body. No matrix
    // is set for it here.
    iPhysicsBody* pCollider = apWorld->CreateBody(apEntity->GetName() + "_collider_" + pState->GetName(), pShape);
    pCollider->SetMass(0);
    pCollider->SetActive(false);
    pCollider->SetCollideCharacter(false);
    pState->SetColliderBody(pCollider);
    if (apBodies) apBodies->push_back(pCollider);
  }
}

// Handles models without a skeleton. A sub mesh whose group names the node of another sub mesh
// becomes that one's child and gets no body; one that shares its group with another is refused;
// the rest get a body with mass built from their group's colliders.
void cMesh::CreateGroupBodies(tPhysicsBodyVec* apBodies, tPhysicsBodyVec* apPrivate, cMeshEntity* apEntity,
                              const cMatrixf& a_mtxWorld, iPhysicsWorld* apWorld) {
  for (int k = 0; k < GetSubMeshNum(); ++k) {
    cSubMesh* pSubMesh = mvSubMeshes[k];
    cSubMeshEntity* pSub = apEntity->GetSubMeshEntity(k);
    const tString& sGroup = pSubMesh->GetGroup();

    cSubMesh* pParentMesh = nullptr;
    for (cSubMesh* pOther : mvSubMeshes) {
      // The group is compared with node names here, not with other groups. The first match wins,
      // and a sub mesh can't become its own parent.
      if (pOther != pSubMesh && pOther->GetNodeName() == sGroup) {
        pParentMesh = pOther;
        break;
      }
    }
    if (pParentMesh) {
      cSubMeshEntity* pParentSub = apEntity->GetSubMeshEntityName(pParentMesh->GetName());
      if (pParentSub) {
        pParentSub->AddChild(pSub);
        // Once attached, the matrix is relative to the parent, so the local transform replaces the
        // model space one.
        pSub->SetMatrix(pSubMesh->GetLocalTransform());
      }
      // The sub mesh moves with its parent's body, so building a second body for it would make the
      // two compete. It is skipped even when the parent entity is not found.
      continue;
    }

    // The test runs from both sides, so no member of a shared group wins: if A and B both use one
    // group, each reports an error and neither gets a body. Two sub meshes with no group count as
    // sharing.
    bool bShared = false;
    for (cSubMesh* pOther : mvSubMeshes) {
      if (pOther != pSubMesh && pOther->GetGroup() == sGroup) {
        Error("SubMesh %s shares group with %s\n", pSubMesh->GetName().c_str(), pOther->GetName().c_str());
        bShared = true;
      }
    }
    if (bShared) continue;

    // Brings model space offsets into the sub mesh's space. This needs the sub mesh's world matrix
    // to still be its placement within the model, so the entity must not have been moved into the
    // world yet.
    const cMatrixf mtxInvSub = cMath::MatrixInverse(pSub->GetWorldMatrix());
    tCollideShapeVec vShapes;
    for (cMeshCollider* pCollider : mvColliders) {
      if (pCollider->msGroup != sGroup) continue;
      vShapes.push_back(ShapeFromCollider(pCollider, cMath::MatrixMul(mtxInvSub, pCollider->m_mtxOffset), apWorld));
    }
    iCollideShape* pShape = CombineShapes(vShapes, apWorld);
    if (pShape == nullptr) {
      Error("No shapes for submesh '%s' with group: '%s' in mesh '%s'\n", pSubMesh->GetName().c_str(), sGroup.c_str(),
            msName.c_str());
      continue;
    }
    iPhysicsBody* pBody = apWorld->CreateBody(apEntity->GetName() + "_" + pSubMesh->GetName(), pShape);
    pBody->CreateNode()->AddEntity(pSub);
    pBody->SetMass(1);
    // Must run before the sub mesh's matrix is reset on the next line, because it reads the
    // placement from there. With the world at x = 10 and the sub mesh at x = 3, the body goes to
    // 13.
    pBody->SetMatrix(cMath::MatrixMul(a_mtxWorld, pSub->GetWorldMatrix()));
    // The body's node now holds the full placement. Keeping the old local matrix would add it a
    // second time and put the sub mesh at 16 instead of 13.
    pSub->SetMatrix(cMatrixf::Identity);
    pSub->SetBody(pBody);
    if (apBodies) apBodies->push_back(pBody);
    apPrivate->push_back(pBody);
  }
}

void cMesh::CreateJointsAndBodies(tPhysicsBodyVec* apBodies, cMeshEntity* apEntity,
                                  std::vector<iPhysicsJoint*>* apJoints, const cMatrixf& a_mtxWorld,
                                  iPhysicsWorld* apWorld) {
  // Holds only the bodies made in this call that joints may use. Searching apBodies instead could
  // pick up bodies the caller had already collected, and apBodies may be null.
  tPhysicsBodyVec vBodies;
  if (mpSkeleton) {
    CreateRagdollBodies(apBodies, &vBodies, apEntity, a_mtxWorld, apWorld);
  } else {
    CreateGroupBodies(apBodies, &vBodies, apEntity, a_mtxWorld, apWorld);
  }

  const tString& sEntity = apEntity->GetName();
  // Joints come after the bodies because both ends have to exist and stand in their world
  // positions; the pivots are computed from the same a_mtxWorld.
  for (cMeshJoint* pJointData : mvPhysicJoints) {
    // Rebuilds the name used when the body was created: entity "crate" and child "lid" look for
    // "crate_lid". Changing the naming in either body builder breaks this lookup.
    iPhysicsBody* pChild = FindBody(vBodies, sEntity + "_" + pJointData->msChildBody);
    iPhysicsBody* pParent = FindBody(vBodies, sEntity + "_" + pJointData->msParentBody);
    // An empty parent name is allowed and passes a null parent on to the joint. A name that is
    // given but not found skips the joint.
    if (pParent == nullptr && !pJointData->msParentBody.empty()) {
      Warning("Parent body '%s' for joint '%s' in mesh '%s' does not exist!\n", pJointData->msParentBody.c_str(),
              pJointData->msName.c_str(), msName.c_str());
      continue;
    }
    // The child has no such exception: without a child body there is no joint.
    if (pChild == nullptr) {
      Error("Child body '%s' for joint '%s' in mesh '%s' does not exist!\n", pJointData->msChildBody.c_str(),
            pJointData->msName.c_str(), msName.c_str());
      continue;
    }
    iPhysicsJoint* pJoint = CreateJointInWorld(sEntity + "_", pJointData, pParent, pChild, a_mtxWorld, apWorld);
    // An unknown joint type comes back as nullptr and is not stored. With no list given, the joint
    // is still created.
    if (pJoint && apJoints) apJoints->push_back(pJoint);
  }

  // Ragdoll bodies do not carry the entity on a node, so the entity has to be placed directly. In
  // the other branch the sub meshes are placed through their bodies.
  if (mpSkeleton) apEntity->SetMatrix(a_mtxWorld);
}

//---------------------------------------------------------------------------------------
// World objects

iLight3D* cMesh::CreateLightInWorld(const tString& asNamePrefix, cMeshLight* apMeshLight, cMeshEntity* apEntity,
                                    cWorld3D* apWorld) {
  const tString sName = asNamePrefix + "_" + apMeshLight->msName;
  iLight3D* pLight = nullptr;
  if (apMeshLight->mType == eLight3DType_Point) {
    cLight3DPoint* pPoint = apWorld->CreateLightPoint(sName, true);
    pLight = pPoint;
  } else if (apMeshLight->mType == eLight3DType_Spot) {
    pLight = apWorld->CreateLightSpot(sName, "", true);
  } else {
    // Other light types leave before pLight is used, so below this point the light is either a
    // point or a spot light. The cast in the else branch further down depends on that.
    return nullptr;
  }

  pLight->SetDiffuseColor(apMeshLight->mDiffuseColor);
  pLight->SetFarAttenuation(apMeshLight->mfRadius);
  // The shadow flag is only passed on for point lights and the field of view only for spot lights.
  if (apMeshLight->mType == eLight3DType_Point)
    pLight->SetCastShadows(apMeshLight->mbCastShadows);
  else
    static_cast<cLight3DSpot*>(pLight)->SetFOV(apMeshLight->mfFOV);

  // Loaded after the values from the model, so that settings in the file can replace them.
  if (!apMeshLight->msFile.empty()) pLight->LoadXMLProperties(apMeshLight->msFile);

  // The transform is relative to the named parent, which is why no world matrix is needed here;
  // the placement follows from the attachment.
  pLight->SetMatrix(apMeshLight->m_mtxTransform);
  apEntity->AttachEntityToParent(pLight, apMeshLight->msParent);
  return pLight;
}

cParticleSystem3D* cMesh::CreateParticleSystemInWorld(const tString& asNamePrefix, cMeshParticleSystem* apMeshPS,
                                                      cMeshEntity* apEntity, cWorld3D* apWorld) {
  cParticleSystem3D* pPS = apWorld->CreateParticleSystem(asNamePrefix + "_" + apMeshPS->msName, apMeshPS->msType,
                                                         apMeshPS->mvSize, apMeshPS->m_mtxTransform);
  // An unknown type is reported and gives nullptr, so nothing is attached and callers must check
  // the result.
  if (pPS == nullptr) {
    Error("Couldn't create particle system '%s'\n", apMeshPS->msType.c_str());
    return nullptr;
  }
  apEntity->AttachEntityToParent(pPS, apMeshPS->msParent);
  return pPS;
}

cSoundEntity* cMesh::CreateSoundEntityInWorld(const tString& asNamePrefix, cMeshSoundEntity* apMeshSound,
                                              cMeshEntity* apEntity, cWorld3D* apWorld) {
  cSoundEntity* pSound =
      apWorld->CreateSoundEntity(asNamePrefix + "_" + apMeshSound->msName, apMeshSound->msType, false);
  if (pSound == nullptr) {
    Error("Couldn't create sound entity '%s'\n", apMeshSound->msType.c_str());
    return nullptr;
  }
  // Only a position is stored for sounds, with no rotation, and it is relative to the parent
  // attached next.
  pSound->SetPosition(apMeshSound->mvPosition);
  apEntity->AttachEntityToParent(pSound, apMeshSound->msParent);
  return pSound;
}

cBillboard* cMesh::CreateBillboardInWorld(const tString& asNamePrefix, cMeshBillboard* apMeshBillboard,
                                          cMeshEntity* apEntity, cWorld3D* apWorld) {
  cBillboard* pBillboard = apWorld->CreateBillboard(asNamePrefix + "_" + apMeshBillboard->msName,
                                                    apMeshBillboard->mvSize, "", true, nullptr);
  pBillboard->SetAxis(apMeshBillboard->mvAxis);
  pBillboard->SetPosition(apMeshBillboard->mvPosition);
  pBillboard->SetForwardOffset(apMeshBillboard->mfOffset);
  // The file decides whether the offset set above is kept ("UseOffset").
  pBillboard->LoadXMLProperties(apMeshBillboard->msFile);
  apEntity->AttachEntityToParent(pBillboard, apMeshBillboard->msParent);
  return pBillboard;
}

cBeam* cMesh::CreateBeamInWorld(const tString& asNamePrefix, cMeshBeam* apMeshBeam, cMeshEntity* apEntity,
                                cWorld3D* apWorld) {
  cBeam* pBeam = apWorld->CreateBeam(asNamePrefix + "_" + apMeshBeam->msName);
  pBeam->SetPosition(apMeshBeam->mvStartPosition);
  // The end point is an entity of its own with its own position, set before the file is read.
  pBeam->GetEnd()->SetPosition(apMeshBeam->mvEndPosition);
  pBeam->LoadXMLProperties(apMeshBeam->msFile);
  // Start and end may have different parents, so the beam can stretch between two parts that move
  // separately.
  apEntity->AttachEntityToParent(pBeam, apMeshBeam->msStartParent);
  apEntity->AttachEntityToParent(pBeam->GetEnd(), apMeshBeam->msEndParent);
  return pBeam;
}

iEntity3D* cMesh::CreateReferenceInWorld(const tString& asNamePrefix, cMeshReference* apMeshRef, cMeshEntity* apEntity,
                                         cWorld3D* apWorld, const cMatrixf& a_mtxWorld) {
  const tString sName = asNamePrefix + "_" + apMeshRef->msName;
  // Without a parent nothing would carry the reference into place, so the model's world matrix is
  // applied here: a world at x = 10 and a reference at x = 2 give 12. With a parent the transform
  // stays local, at 2 from that parent.
  if (apMeshRef->msParent.empty()) {
    return apWorld->CreateEntity(sName, cMath::MatrixMul(a_mtxWorld, apMeshRef->m_mtxTransform), apMeshRef->msFile,
                                 true);
  }
  iEntity3D* pEntity = apWorld->CreateEntity(sName, apMeshRef->m_mtxTransform, apMeshRef->msFile, true);
  // A failed creation is not attached, and the nullptr is handed to the caller.
  if (pEntity) apEntity->AttachEntityToParent(pEntity, apMeshRef->msParent);
  return pEntity;
}

}  // namespace kes
