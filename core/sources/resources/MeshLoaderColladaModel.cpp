// COLLADA model import: sub meshes with skins, the node tree of articulated models, and the
// descriptions of joints, colliders, lights and attached objects named by node names.
#include <tinyxml.h>

#include "graphics/Animation.h"
#include "graphics/AnimationTrack.h"
#include "graphics/Bone.h"
#include "graphics/LowLevelGraphics.h"
#include "graphics/Material.h"
#include "graphics/Mesh.h"
#include "graphics/MeshRecords.h"
#include "graphics/Skeleton.h"
#include "graphics/SubMesh.h"
#include "math/BoundingVolume.h"
#include "math/Math.h"
#include "resources/MaterialManager.h"
#include "resources/MeshLoaderCollada.h"
#include "scene/Node3D.h"
#include "system/Log.h"

namespace kes {

namespace {

// rfind with position 0 can match at the very start and nowhere else, which makes it a prefix
// test. Since just the name is lowered, asStart has to be lower case already.
bool StartsWithLower(const tString& asName, const char* asStart) {
  return cString::ToLowerCase(asName).rfind(asStart, 0) == 0;
}

// Takes the first three columns of the row, leaving out the fourth, and scales them to unit length
// so that a scale in the matrix does not show in the direction.
cVector3f NormalisedRow(const cMatrixf& a_mtx, int alRow) {
  cVector3f v(a_mtx.m[alRow][0], a_mtx.m[alRow][1], a_mtx.m[alRow][2]);
  v.Normalise();
  return v;
}

// Sub meshes take their vertices from the geometry's first position entries; a geometry
// without positions gives an empty bounding volume.
cBoundingVolume VertexBounds(cColladaGeometry& aGeom, tFloatVec& avScratch) {
  // The caller lends the buffer so that its storage is reused from one geometry to the next.
  // Positions are packed as x, y, z, which is the stride of 3 passed to CreateFromPoints.
  avScratch.resize(aGeom.mvVertexVec.size() * 3);
  for (size_t i = 0; i < aGeom.mvVertexVec.size(); ++i) {
    avScratch[i * 3 + 0] = aGeom.mvVertexVec[i].pos.x;
    avScratch[i * 3 + 1] = aGeom.mvVertexVec[i].pos.y;
    avScratch[i * 3 + 2] = aGeom.mvVertexVec[i].pos.z;
  }
  cBoundingVolume bv;
  if (!aGeom.mvVertexVec.empty()) {
    bv.AddArrayPoints(avScratch.data(), static_cast<int>(aGeom.mvVertexVec.size()));
    bv.CreateFromPoints(3);
  }
  return bv;
}

}  // namespace

// Splits a node name at its underscores. LoadMesh expects the key as the first word even though
// such names begin with an underscore, as in "_joint_hinge_door_frame_pin".
tStringVec NameWords(const tString& asName) {
  tStringVec vWords;
  tString sSep = "_";
  cString::GetStringVec(asName, vWords, &sSep);
  return vWords;
}

// Puts back together what lies between the key and the last word, so that file names may contain
// underscores: {"bb", "red", "glow", "lamp"} gives "red_glow". Writing i + 1 < size() instead of
// subtracting avoids wrapping round on an empty vector; fewer than three words give an empty
// string.
tString JoinedMiddle(const tStringVec& avWords) {
  tString sJoined;
  for (size_t i = 1; i + 1 < avWords.size(); ++i) {
    if (i > 1) sJoined += "_";
    sJoined += avWords[i];
  }
  return sJoined;
}

// Compares without regard to case on the side of the words; asParam itself must be lower case.
bool HasParam(const tStringVec& avVec, const tString& asParam) {
  for (const tString& sWord : avVec) {
    if (cString::ToLowerCase(sWord) == asParam) return true;
  }
  return false;
}

// Finds the node that places a skinned geometry, since such a node refers to the controller and
// not to the geometry. A controller that names the geometry beats one with an empty target,
// whichever comes first in the list; the latter serves as a guess. Null if no controller or no
// node fits.
cColladaNode* GetNodeFromController(const tString& asGeomId, tColladaControllerVec& avColladaControllerVec,
                                    cColladaScene& aColladaScene) {
  tString sCtrlId;
  bool bGuess = false;
  for (const cColladaController& ctrl : avColladaControllerVec) {
    if (ctrl.msTarget == asGeomId) {
      sCtrlId = ctrl.msId;
      bGuess = false;
    } else if (ctrl.msTarget.empty() && sCtrlId.empty()) {
      sCtrlId = ctrl.msId;
      bGuess = true;
    }
  }
  if (bGuess) {
    Warning("No controller for for geometry %s, guessing on %s target = ''\n", asGeomId.c_str(), sCtrlId.c_str());
  }
  if (sCtrlId.empty()) {
    Warning("No controller refered to the geometry!\n");
    return nullptr;
  }
  cColladaNode* pNode = aColladaScene.GetNodeFromSource(sCtrlId);
  if (pNode == nullptr) Warning("No node for controller '%s'\n", sCtrlId.c_str());
  return pNode;
}

//---------------------------------------------------------------------------------------

cMesh* cMeshLoaderCollada::LoadMesh(const tString& asFile, unsigned int alFlags) {
  // Reads the file into plain structures, then builds the mesh from them: skeleton first, then sub
  // meshes and described objects, the node tree, lights and finally the animation. The skeleton
  // comes first because the later steps ask whether there is one. Returns null if reading fails;
  // otherwise the caller gets the mesh.
  cReadingFileScope reading(asFile);
  tColladaImageVec vImages;
  tColladaTextureVec vTextures;
  tColladaMaterialVec vMaterials;
  tColladaLightVec vLights;
  tColladaGeometryVec vGeometries;
  tColladaControllerVec vControllers;
  tColladaAnimationVec vAnimations;
  cColladaScene scene;
  // With this flag vGeometries stays empty, so the geometry loop below makes nothing, while
  // skeleton, lights and animation are still built.
  bool bNoGeometry = (alFlags & eColladaMeshLoad_NoGeometry) != 0;
  if (!FillStructures(asFile, &vImages, &vTextures, &vMaterials, &vLights, bNoGeometry ? nullptr : &vGeometries,
                      &vControllers, &vAnimations, &scene, true)) {
    return nullptr;
  }
  WarnUnusableNodes(scene);

  cSkeleton* pSkeleton = vControllers.empty() ? nullptr : CreateSkeleton(vControllers, scene);

  // Several bodies: a joint, or colliders under different parents.
  bool bPhysicsLayout = false;
  // A separate flag is needed because an empty parent name is a valid value, belonging to a
  // collider without a parent. Two colliders under "body" count as one body; a further one under
  // "lid" makes it a physics layout.
  bool bFirstCollider = true;
  tString sColliderParent;
  for (cColladaNode* pNode : scene.mlstNodes) {
    if (StartsWithLower(pNode->msName, "_joint")) {
      bPhysicsLayout = true;
      break;
    }
    if (StartsWithLower(pNode->msName, "_collider")) {
      tString sParent = pNode->pParent ? pNode->pParent->msName : "";
      if (bFirstCollider) {
        sColliderParent = sParent;
        bFirstCollider = false;
      } else if (sParent != sColliderParent) {
        bPhysicsLayout = true;
        break;
      }
    }
  }
  bool bAnimated = !vAnimations.empty();
  // Parts move through nodes of the mesh when there are no bones to move them. bNodesInMesh leaves
  // the skeleton out of account and decides further down how much of a node's transform is baked
  // into the vertices.
  bool bArticulated = (bAnimated || bPhysicsLayout) && pSkeleton == nullptr;
  bool bNodesInMesh = bAnimated || bPhysicsLayout;

  cMesh* pMesh = new cMesh(cString::GetFileName(asFile), mpMaterialManager, mpAnimationManager);
  if (pSkeleton) pMesh->SetSkeleton(pSkeleton);

  // Objects hanging on a part: only the direct parent's transform applies.
  auto AdjustMatrix = [&](cColladaNode* apNode, cMatrixf& a_mtx) {
    // With nodes in the mesh just the parent's scale is applied, in line with the vertices, which
    // get nothing but their node's scale. Under a parent scaled by 2 in x, an object at x = 3
    // moves to x = 6. In a static mesh the parent's whole transform is applied.
    if (apNode->pParent == nullptr || pSkeleton) return;
    if (bNodesInMesh) {
      a_mtx = cMath::MatrixMul(cMath::MatrixScale(apNode->pParent->mvScale), a_mtx);
    } else {
      a_mtx = cMath::MatrixMul(apNode->pParent->m_mtxTransform, a_mtx);
    }
  };
  // Wraps the position in a matrix so that points follow the same rules as AdjustMatrix.
  auto AdjustPos = [&](cColladaNode* apNode, cVector3f& avPos) {
    cMatrixf mtx = cMath::MatrixTranslate(avPos);
    AdjustMatrix(apNode, mtx);
    avPos = mtx.GetTranslation();
  };

  tFloatVec vScratch;
  // Lives outside the loop, so a joint whose type word is none of the four known ones takes the
  // type of the joint before it, or ball if it is the first.
  int lLastJointType = ePhysicsJointType_Ball;
  for (cColladaGeometry& geom : vGeometries) {
    // A direct node refers to the geometry itself; otherwise the node is reached through a
    // controller. pDirectNode is kept apart because joints, colliders and static vertices need the
    // node's own world transform.
    cColladaNode* pDirectNode = scene.GetNodeFromSource(geom.msId);
    cColladaNode* pNode = pDirectNode ? pDirectNode : GetNodeFromController(geom.msId, vControllers, scene);
    if (pNode == nullptr) {
      Error("No node with geometry id '%s'\n", geom.msId.c_str());
      continue;
    }

    // A leading underscore marks geometry that describes an object instead of being drawn. The
    // first word says which kind, and the words after it are its parameters.
    if (!pNode->msName.empty() && pNode->msName[0] == '_') {
      tStringVec vWords = NameWords(pNode->msName);
      // A name made of underscores alone may leave no words, so the first one cannot be taken for
      // granted.
      tString sKey = vWords.empty() ? "" : cString::ToLowerCase(vWords[0]);
      size_t n = vWords.size();
      if (sKey == "joint" && n >= 2) {
        cBoundingVolume bv = VertexBounds(geom, vScratch);
        if (pDirectNode == nullptr) {
          Warning("No node for geometry '%s' found when creating joint!\n", geom.msId.c_str());
          continue;
        }
        tString sType = cString::ToLowerCase(vWords[1]);
        if (sType == "hinge") lLastJointType = ePhysicsJointType_Hinge;
        if (sType == "ball") lLastJointType = ePhysicsJointType_Ball;
        if (sType == "slider") lLastJointType = ePhysicsJointType_Slider;
        if (sType == "screw") lLastJointType = ePhysicsJointType_Screw;
        cMeshJoint* pJoint = pMesh->CreatePhysicsJoint(static_cast<ePhysicsJointType>(lLastJointType));
        CreateMeshJoint(pJoint, lLastJointType, bv, vWords, pDirectNode, scene, vGeometries);
      } else if (sKey == "collider" && n >= 2) {
        cBoundingVolume bv = VertexBounds(geom, vScratch);
        // The bounds give full extents. A sphere needs half of them, so a width of 2 becomes a
        // radius of 1; capsules and cylinders halve x for the radius and keep y as the length. An
        // unknown shape word leaves a box with its full size.
        cVector3f vSize = bv.GetSize();
        tString sShape = cString::ToLowerCase(vWords[1]);
        eCollideShapeType type = eCollideShapeType_Box;
        if (sShape == "sphere") {
          type = eCollideShapeType_Sphere;
          vSize = vSize * 0.5f;
        } else if (sShape == "capsule") {
          type = eCollideShapeType_Capsule;
          vSize.x *= 0.5f;
        } else if (sShape == "cylinder") {
          type = eCollideShapeType_Cylinder;
          vSize.x *= 0.5f;
        }
        cMeshCollider* pCollider = pMesh->CreateCollider(type);
        pCollider->mvSize = vSize;
        if (pDirectNode == nullptr) {
          Warning("No node for geometry '%s' when creating collider!\n", geom.msId.c_str());
          continue;
        }
        // The parent's name tells which body the collider belongs to, the same criterion as in the
        // scan for a physics layout.
        pCollider->msGroup = pDirectNode->pParent ? pDirectNode->pParent->msName : "";
        cMatrixf mtxOffset = pDirectNode->m_mtxWorldTransform;
        bv.SetPosition(mtxOffset.GetTranslation());
        cVector3f vCenter = bv.GetWorldCenter();
        cVector3f vTrans = mtxOffset.GetTranslation();
        // The shape has to sit at the middle of its vertices, which need not be the node's origin.
        // The difference is still in the node's own axes and unscaled, so it is scaled, then
        // rotated, then added: a centre 1 along x with scale 2 moves the offset by 2 along the
        // node's x axis.
        if (vCenter != vTrans) {
          cVector3f vDiff = vCenter - vTrans;
          vDiff = cVector3f(vDiff.x * pDirectNode->mvScale.x, vDiff.y * pDirectNode->mvScale.y,
                            vDiff.z * pDirectNode->mvScale.z);
          mtxOffset.SetTranslation(vTrans + cMath::MatrixMul(mtxOffset.GetRotation(), vDiff));
        }
        // The bounds were taken from unscaled vertices, so the node's scale enters the size here.
        pCollider->mvSize = cVector3f(vSize.x * pDirectNode->mvScale.x, vSize.y * pDirectNode->mvScale.y,
                                      vSize.z * pDirectNode->mvScale.z);
        // A quarter turn about z brings the shape's x axis onto the y direction, along which its
        // length was measured. As the right-hand factor it acts in the shape's own space, before
        // the node's transform.
        if (type == eCollideShapeType_Cylinder || type == eCollideShapeType_Capsule) {
          mtxOffset = cMath::MatrixMul(mtxOffset, cMath::MatrixRotateZ(cMath::ToRad(90)));
        }
        pCollider->m_mtxOffset = mtxOffset;
      } else if (sKey == "bb" || sKey == "beam" || sKey == "ps" || sKey == "ref" || sKey == "sound") {
        // Key, file or type, and name are all required: "_ps_smoke_vent" gives the type "smoke"
        // and the name "vent". With fewer words the object is reported and not created.
        if (n < 3) {
          const char* sMsg = sKey == "ps"      ? "Too few params in particle system entity '%s'\n"
                             : sKey == "ref"   ? "Too few params in ref entity '%s'\n"
                             : sKey == "sound" ? "Too few params in sound entity '%s'\n"
                                               : "Too few params in billboard entity '%s'\n";
          Error(sMsg, pNode->msName.c_str());
          continue;
        }
        const tString& sName = vWords[n - 1];
        tString sMiddle = JoinedMiddle(vWords);
        tString sParent = GetParentName(pNode, &vGeometries);
        if (sKey == "bb") {
          cMeshBillboard* pBB = pMesh->CreateBillboard();
          pBB->msName = sName;
          pBB->msFile = cString::SetFileExt(sMiddle, "bnt");
          pBB->msParent = sParent;
          // The scale of a billboard's node carries parameters: x and y are its size and z its
          // offset.
          pBB->mvSize = cVector2f(pNode->mvScale.x, pNode->mvScale.y);
          pBB->mfOffset = pNode->mvScale.z;
          pBB->mvPosition = pNode->m_mtxTransform.GetTranslation();
          pBB->mvAxis = BillboardAxis(pNode->m_mtxWorldTransform);
          AdjustPos(pNode, pBB->mvPosition);
        } else if (sKey == "beam") {
          // A beam needs two nodes: "_beam_laser_gate" starts it and "_beamend_gate" ends it. The
          // end is looked up before the beam is created, so a missing one leaves nothing behind.
          // The key "beamend" has no branch of its own and passes through silently.
          cColladaNode* pEnd = scene.GetNode("_beamend_" + sName);
          if (pEnd == nullptr) {
            Error("Couldn't find beam end '%s'!\n", ("_beamend_" + sName).c_str());
            continue;
          }
          cMeshBeam* pBeam = pMesh->CreateBeam();
          pBeam->msFile = sMiddle;
          pBeam->msName = sName;
          pBeam->mvStartPosition = pNode->m_mtxTransform.GetTranslation();
          pBeam->msStartParent = sParent;
          pBeam->mvEndPosition = pEnd->m_mtxTransform.GetTranslation();
          pBeam->msEndParent = GetParentName(pEnd, &vGeometries);
        } else if (sKey == "ps") {
          cMeshParticleSystem* pPS = pMesh->CreateParticleSystem();
          pPS->msName = sName;
          pPS->msType = sMiddle;
          pPS->msParent = sParent;
          // The node's scale serves as the size of the system.
          pPS->mvSize = pNode->mvScale;
          pPS->m_mtxTransform = pNode->m_mtxTransform;
          AdjustMatrix(pNode, pPS->m_mtxTransform);
        } else if (sKey == "ref") {
          cMeshReference* pRef = pMesh->CreateReference();
          pRef->msName = sName;
          pRef->msFile = sMiddle;
          pRef->msParent = sParent;
          pRef->m_mtxTransform = pNode->m_mtxTransform;
          AdjustMatrix(pNode, pRef->m_mtxTransform);
        } else {
          cMeshSoundEntity* pSound = pMesh->CreateSoundEntity();
          pSound->msName = sName;
          pSound->msType = sMiddle;
          pSound->msParent = sParent;
          pSound->mvPosition = pNode->m_mtxTransform.GetTranslation();
          AdjustPos(pNode, pSound->mvPosition);
        }
      }
      // Reached for unknown keys too, so a name with a leading underscore does not become a sub
      // mesh.
      continue;
    }

    // A sub mesh.
    tString sSubName = geom.msName.empty() ? geom.msId : geom.msName;
    // The geometry's id stands in when it has no name.
    cSubMesh* pSubMesh = pMesh->CreateSubMesh(sSubName);
    pSubMesh->SetNodeName(pNode->msName);
    pSubMesh->SetLocalTransform(pNode->m_mtxTransform);
    if (pNode->pParent) pSubMesh->SetGroup(pNode->pParent->msName);
    pSubMesh->SetModelScale(pNode->mvScale);

    iVertexBuffer* pVtxBuffer = CreateVertexBuffer(geom, eVertexBufferUsageType_Static);
    pSubMesh->SetVertexBuffer(pVtxBuffer);
    pVtxBuffer->CreateShadowDouble(true);

    tString sMatFile = GetMaterialTextureFile(asFile, geom.msMaterial, vMaterials, vTextures, vImages);
    iMaterial* pMaterial = nullptr;
    if (mpMaterialManager) {
      // The fast material uses one file for all sub meshes and ignores the texture found for this
      // one. Without a material manager no material is made.
      if (UsesFastMaterial()) {
        pMaterial = mpMaterialManager->CreateMaterial(msFastMaterialFile);
      } else {
        pMaterial = mpMaterialManager->CreateMaterial(sMatFile);
      }
    }
    if (pMaterial == nullptr) {
      Error("Couldn't create material '%s' for object '%s'\n", sMatFile.c_str(), geom.msName.c_str());
      continue;
    }
    pSubMesh->SetMaterial(pMaterial);

    // Looks for a controller that names this geometry and falls back on one with an empty target,
    // the same preference as in GetNodeFromController.
    cColladaController* pCtrl = nullptr;
    for (cColladaController& ctrl : vControllers) {
      if (ctrl.msTarget == geom.msId) {
        pCtrl = &ctrl;
        break;
      }
    }
    if (pCtrl == nullptr) {
      for (cColladaController& ctrl : vControllers) {
        if (ctrl.msTarget.empty()) {
          Warning("Guessing controller as target=''!\n");
          pCtrl = &ctrl;
          break;
        }
      }
    }

    if (pCtrl && pSkeleton) {
      // Weights and positions are matched by index, so the shorter list sets the limit: with 100
      // weighted vertices and 120 positions, the last 20 get no bones.
      size_t lPosNum = std::min(geom.mlstExtraVertexVec.size(), pCtrl->mvPairs.size());
      if (geom.mlstExtraVertexVec.size() != pCtrl->mvPairs.size()) {
        Warning(
            "Collada file '%s': controller '%s' weighs %d vertices but geometry '%s' has %d; the rest get no "
            "bones\n",
            asFile.c_str(), pCtrl->msId.c_str(), static_cast<int>(pCtrl->mvPairs.size()), geom.msId.c_str(),
            static_cast<int>(geom.mlstExtraVertexVec.size()));
      }
      for (size_t i = 0; i < lPosNum; ++i) {
        // One position of the file may have become several vertices of the buffer, for example
        // where normals or texture coordinates differ. Each of them needs the same bones, or the
        // mesh would tear along those seams.
        for (const cColladaExtraVtx& extra : geom.mlstExtraVertexVec[i]) {
          for (const cColladaJointPair& pair : pCtrl->mvPairs[i]) {
            // The reader and the cache checked both indices against their arrays.
            int lBone = pSkeleton->GetBoneIndexByName(pCtrl->mvJoints[pair.mlJoint]);
            // Joints that CreateSkeleton found no bone for are passed over.
            if (lBone < 0) continue;
            pSubMesh->AddVertexBonePair(cVertexBonePair(extra.mlNewVt, lBone, pCtrl->mvWeights[pair.mlWeight]));
          }
        }
      }
      pSubMesh->CompileBonePairs();
      // The bind shape matrix brings the vertices into the space in which the bones were bound.
      pVtxBuffer->Transform(pCtrl->m_mtxBindShapeMatrix);
    } else if (bNodesInMesh) {
      // Position and rotation are left to the node, which may move; the scale alone goes into the
      // vertices.
      pVtxBuffer->Transform(cMath::MatrixScale(pNode->mvScale));
    } else if (pDirectNode) {
      // A static mesh has no nodes to place its parts, so the full world transform is baked in.
      pVtxBuffer->Transform(pDirectNode->m_mtxWorldTransform);
    } else {
      Warning("No node for geometry '%s' found when trying to transform geometry!\n", geom.msId.c_str());
    }

    // Has to come after the transforms above, since it derives its data from the vertices as they
    // stand.
    pSubMesh->CreateTriangleDataAndEdges();
    pSubMesh->Compile();
  }

  if (bArticulated) {
    // The scene's root gets no node of its own; its children hang directly on the mesh's root
    // node.
    for (cColladaNode* pChild : scene.mRoot.mlstChildren) {
      CreateHierarchyNodes(pMesh, pMesh->GetRootNode(), pChild, vGeometries);
    }
    if (bPhysicsLayout) {
      for (int i = 0; i < pMesh->GetNodeNum(); ++i) {
        cNode3D* pNode = pMesh->GetNode(i);
        cMatrixf mtx = pNode->GetLocalMatrix();
        cSubMesh* pSub = pMesh->GetSubMeshName(pNode->GetSource());
        if (pSub) {
          // The scale is already in the vertices. Left in the node as well, a scale of 2 would
          // show as 4.
          mtx = RemoveScale(mtx, pSub->GetModelScale());
        } else if (!pNode->GetSource().empty() && pNode->GetSource()[0] != '_') {
          Error("Cannot find submesh '%s'\n", pNode->GetSource().c_str());
        }
        pNode->SetMatrix(mtx, true);
      }
    }
  }

  for (cColladaLight& light : vLights) {
    cColladaNode* pNode = scene.GetNodeFromSource(light.msId);
    if (pNode == nullptr) {
      Error("Couldn't find node for light '%s'\n", light.msId.c_str());
      continue;
    }
    tStringVec vWords = NameWords(pNode->msName);
    // Every light type other than "point" is treated as a spot light.
    eLight3DType type = light.msType == "point" ? eLight3DType_Point : eLight3DType_Spot;
    cMeshLight* pLight = pMesh->CreateLight(type);
    pLight->m_mtxTransform = pNode->m_mtxTransform;
    pLight->msParent = GetParentName(pNode, &vGeometries);
    pLight->mDiffuseColor = light.mDiffuseColor;
    pLight->mfFOV = cMath::ToRad(light.mfAngle);
    // The scale of a light's node holds parameters: x is the radius and, for point lights, y is
    // the alpha of the colour and z turns on shadows from 0.1 upwards.
    pLight->mfRadius = pNode->mvScale.x;
    if (type == eLight3DType_Point) {
      pLight->mDiffuseColor.a = pNode->mvScale.y;
      pLight->mbCastShadows = pNode->mvScale.z >= 0.1f;
    }
    if (vWords.size() >= 2) {
      // All words but the last form the file name: "lamp_warm_01" gives the file "lamp_warm" with
      // the extension lnt, and the name "01". A single word is taken as the name and leaves the
      // file unset.
      tStringVec vFileWords(vWords.begin(), vWords.end() - 1);
      tString sFile;
      for (size_t i = 0; i < vFileWords.size(); ++i) sFile += (i ? "_" : "") + vFileWords[i];
      pLight->msFile = cString::SetFileExt(sFile, "lnt");
      pLight->msName = vWords.back();
    } else if (!vWords.empty()) {
      pLight->msName = vWords[0];
    }
    AdjustMatrix(pNode, pLight->m_mtxTransform);
  }

  if (bAnimated) {
    cAnimation* pAnimation = new cAnimation(pMesh->GetName(), cString::GetFileName(asFile));
    pAnimation->SetAnimationName("Default");
    pAnimation->SetLength(scene.mfDeltaTime);
    pAnimation->ResizeTracks(static_cast<int>(vAnimations.size()));
    // The mesh gets the animation before its tracks exist; they are added through the same
    // pointer.
    pMesh->AddAnimation(pAnimation);
    AddAnimationTracks(pAnimation, pSkeleton, vAnimations, scene);
    if (pSkeleton) {
      // Bones that no animation drives get a track with a single key, so that they hold the pose
      // of the scene instead of the bind pose where the two differ.
      for (int j = 0; j < pSkeleton->GetBoneNum(); ++j) {
        cBone* pBone = pSkeleton->GetBoneByIndex(j);
        if (pAnimation->GetTrackByName(pBone->GetName())) continue;
        cColladaNode* pNode = scene.GetNode(pBone->GetName());
        if (pNode == nullptr) {
          Warning("Couldn't find node for bone '%s'\n", pBone->GetName().c_str());
          continue;
        }
        // The key stores the difference from the bind pose, as the translations from
        // CreateAnimTrack do: with the bone bound at y = 2 and its node at y = 3, the key holds 1.
        cMatrixf mtx = cMath::MatrixMul(cMath::MatrixInverse(pBone->GetLocalTransform()), pNode->m_mtxTransform);
        cAnimationTrack* pTrack = pAnimation->CreateTrack(pBone->GetName(), 7);
        pTrack->SetNodeIndex(j);
        cKeyFrame* pKey = pTrack->CreateKeyFrame(0);
        pKey->mvTrans = mtx.GetTranslation();
        pKey->mvScale = cVector3f(1, 1, 1);
        pKey->mRotation.FromRotationMatrix(mtx.GetRotation());
      }
    }
  }
  return pMesh;
}

//---------------------------------------------------------------------------------------

void cMeshLoaderCollada::CreateHierarchyNodes(cMesh* apMesh, cNode3D* mpParentNode, cColladaNode* apColladaNode,
                                              tColladaGeometryVec& avColladaGeom) {
  // Copies the tree depth first, making each node before its children so that they can attach to
  // it. Every node is also registered with the mesh, which is how LoadMesh reaches them all by
  // index afterwards.
  cNode3D* pNode = mpParentNode->CreateChild3D(apColladaNode->msName);
  apMesh->AddNode(pNode);
  pNode->SetMatrix(apColladaNode->m_mtxTransform, true);
  pNode->SetPosition(pNode->GetLocalPosition());
  cColladaGeometry* pGeom = GetGeometry(apColladaNode->msSource, avColladaGeom);
  // The geometry's name links the node to its sub mesh; LoadMesh passes it to GetSubMeshName.
  // Nodes without geometry get no source here.
  if (pGeom) pNode->SetSource(pGeom->msName);
  for (cColladaNode* pChild : apColladaNode->mlstChildren) {
    CreateHierarchyNodes(apMesh, pNode, pChild, avColladaGeom);
  }
}

void cMeshLoaderCollada::CreateMeshJoint(cMeshJoint* apJoint, int alType, cBoundingVolume& aBV, tStringVec& avStrings,
                                         cColladaNode* apNode, cColladaScene& aColladaScene,
                                         tColladaGeometryVec& avColladaGeom) {
  // The words are key, type, child, parent, optional lower and upper limit, and the name last, as
  // in "_joint_hinge_door_frame_10_90_pin". Child and parent are single words, so node names with
  // underscores cannot be used for them.
  size_t n = avStrings.size();
  if (n < 5) {
    // Without the child and parent words there is nothing to join.
    Error("Joint node '%s' has to few args!\n", apNode->msName.c_str());
    // Four words still cover the indices 2 and 3 read below, so the joint is filled in despite the
    // error. Fewer would read past the end.
    if (n < 4) return;
  }
  apJoint->msName = avStrings[n - 1];
  // The word may stand anywhere in the name.
  apJoint->mbCollide = !HasParam(avStrings, "nocollide");
  apJoint->mvPivot = apNode->m_mtxWorldTransform.GetTranslation();
  // The pin follows row 1 of the node's world matrix, normalised so that the size of the joint's
  // node has no effect.
  apJoint->mvPinDir = NormalisedRow(apNode->m_mtxWorldTransform, 1);

  // Without its child node the joint is given up here, before the limits are worked out.
  cColladaNode* pChildNode = aColladaScene.GetNode(avStrings[2]);
  if (pChildNode == nullptr) {
    Error("Child node '%s' is missing for joint '%s'!\n", avStrings[2].c_str(), apJoint->msName.c_str());
    return;
  }
  cColladaGeometry* pChildGeom = GetGeometry(pChildNode->msSource, avColladaGeom);
  if (pChildGeom) {
    // A body is known by the name of its geometry. If the node has none, it may be a bone, and the
    // node's own name is used.
    apJoint->msChildBody = pChildGeom->msName;
  } else {
    Warning("Geometry for joint child '%s' is missing! Might be connected to bone.\n", pChildNode->msSource.c_str());
    apJoint->msChildBody = pChildNode->msName;
  }
  cColladaNode* pParentNode = aColladaScene.GetNode(avStrings[3]);
  // A missing parent node is accepted without a message: msParentBody is not set and the limits
  // are still worked out.
  if (pParentNode) {
    cColladaGeometry* pParentGeom = GetGeometry(pParentNode->msSource, avColladaGeom);
    if (pParentGeom) {
      apJoint->msParentBody = pParentGeom->msName;
    } else {
      Warning("Geometry  joint parten '%s' is missing! Might be connected to bone.\n", pParentNode->msSource.c_str());
      apJoint->msParentBody = pParentNode->msName;
    }
  }

  bool bLinear = alType == ePhysicsJointType_Slider || alType == ePhysicsJointType_Screw;
  // Seven words are the least that hold both limits and still leave the last word as the name.
  if (n >= 7) {
    // The limits are words of the node's name, so a warning about one names the joint.
    apJoint->mfMin =
        cString::ToFloat(avStrings[4].c_str(), 0, ("the lower limit of joint '" + apJoint->msName + "'").c_str());
    apJoint->mfMax =
        cString::ToFloat(avStrings[5].c_str(), 0, ("the upper limit of joint '" + apJoint->msName + "'").c_str());
    if (bLinear) {
      // Sliders and screws give both limits as positive hundredths, the lower one counting
      // backwards: the words 50 and 200 become -0.5 and 2. Hinge and ball limits stay as read.
      apJoint->mfMin = -apJoint->mfMin / 100.0f;
      apJoint->mfMax = apJoint->mfMax / 100.0f;
    }
  } else if (bLinear) {
    // Without limits in the name, the vertical extent of the joint's geometry sets the travel,
    // widened to include zero: y from 0.2 to 1 gives 0 to 1.
    apJoint->mfMax = std::max(0.0f, aBV.GetMax().y);
    apJoint->mfMin = std::min(0.0f, aBV.GetMin().y);
  } else {
    // Hinges and balls without limits in the name get zero for both.
    apJoint->mfMin = 0;
    apJoint->mfMax = 0;
  }
}

}  // namespace kes
