// COLLADA skeleton and animation import: bones from joint nodes with their bind pose, and
// one track per animated node whose keys merge the node's samplers.
#include <cmath>
#include <map>
#include <set>

#include "graphics/Animation.h"
#include "graphics/AnimationTrack.h"
#include "graphics/Bone.h"
#include "graphics/Skeleton.h"
#include "math/Math.h"
#include "resources/MeshLoaderCollada.h"
#include "system/Log.h"

namespace kes {

namespace {

// One key of a track while its samplers are merged.
class cTempAnimData {
 public:
  // Rest values of a key that no sampler touches: no offset, no turn and, further down, unit
  // scale.
  cVector3f mvTrans{0, 0, 0};
  /// Euler angles in degrees.
  cVector3f mvRot{0, 0, 0};
  // The samplers handled below write translation and rotation, so the scale of a key stays 1 up to
  // the finished key frame.
  cVector3f mvScale{1, 1, 1};
  float mfTime = 0;
  int mlIdx = 0;
};

// Linear search by id in which the first match wins. Null tells the caller that a sampler names an
// array the animation does not hold.
const cColladaAnimSource* FindSource(const cColladaAnimation& aAnim, const tString& asId) {
  for (const cColladaAnimSource& source : aAnim.mvSources) {
    if (source.msId == asId) return &source;
  }
  return nullptr;
}

// Fills the keys a sampler does not set from its neighbouring keys: component alComp of the
// vector member aMember, or all three when alComp is -1.
void FillMissing(std::vector<cTempAnimData>& avKeys, const tFloatVec& avTimes, cVector3f cTempAnimData::*aMember,
                 int alComp) {
  // Times at which the sampler has its own value. Keys at these times are left alone, so
  // interpolation starts from sampled values and not from filled ones, and the order of avKeys
  // does not matter.
  std::set<float> setTimes(avTimes.begin(), avTimes.end());
  // Exact float comparison is enough here, because the key times were copied from the same arrays
  // that are searched for.
  auto Find = [&](float afTime) -> cTempAnimData* {
    for (cTempAnimData& key : avKeys) {
      if (key.mfTime == afTime) return &key;
    }
    return nullptr;
  };
  for (cTempAnimData& key : avKeys) {
    if (setTimes.count(key.mfTime)) continue;
    const float* pPrev = nullptr;
    const float* pNext = nullptr;
    // Looks for the closest sampler time at or before the key and the closest one after it. The
    // whole array is scanned, so the times need not be sorted.
    for (const float& t : avTimes) {
      // Non-finite times have no key of their own (a cache written elsewhere may hold them).
      if (t < 0 || !std::isfinite(t)) continue;
      if (t <= key.mfTime && (pPrev == nullptr || t > *pPrev)) pPrev = &t;
      if (t > key.mfTime && (pNext == nullptr || t < *pNext)) pNext = &t;
    }
    cTempAnimData* pPrevKey = pPrev ? Find(*pPrev) : nullptr;
    cTempAnimData* pNextKey = pNext ? Find(*pNext) : nullptr;
    cVector3f vValue;
    if (pPrevKey && pNextKey) {
      // Linear weight of the later key. With samples at 0 and 1 and a key at 0.25, fW is 0.25,
      // giving 75% of the earlier and 25% of the later value. The divisor is above zero since
      // *pNext > key time >= *pPrev.
      float fW = (key.mfTime - *pPrev) / (*pNext - *pPrev);
      vValue = (pPrevKey->*aMember) * (1 - fW) + (pNextKey->*aMember) * fW;
    } else if (pNextKey) {
      // Before the first sample or after the last there is one neighbour, whose value is held
      // instead of extrapolated.
      vValue = pNextKey->*aMember;
    } else if (pPrevKey) {
      vValue = pPrevKey->*aMember;
    } else {
      // A sampler without usable times leaves the key as it was.
      continue;
    }
    // Rotation samplers share one vector and each drives its own axis, so a single component is
    // replaced and the angles of the others survive. Translation replaces the whole vector.
    if (alComp < 0) {
      key.*aMember = vValue;
    } else {
      (&(key.*aMember).x)[alComp] = (&vValue.x)[alComp];
    }
  }
}

}  // namespace

//---------------------------------------------------------------------------------------

cSkeleton* cMeshLoaderCollada::CreateSkeleton(tColladaControllerVec& avControllers, cColladaScene& aScene) {
  // Works in three passes that must keep this order: bones are made from the joint nodes, joints
  // named by controllers get their bind pose in model space, and CalcLocalMatrixRec then makes
  // those poses relative to the parent. The caller takes over the returned skeleton.
  cSkeleton* pSkeleton = new cSkeleton();
  msetSkinBones.clear();
  for (cColladaNode* pChild : aScene.mRoot.mlstChildren) CreateSkeletonBone(pChild, pSkeleton->GetRootBone());

  for (cColladaController& ctrl : avControllers) {
    for (size_t k = 0; k < ctrl.mvJoints.size(); ++k) {
      cBone* pBone = pSkeleton->GetBoneByName(ctrl.mvJoints[k]);
      if (pBone == nullptr) {
        Log("Bone '%s' does not exist\n", ctrl.mvJoints[k].c_str());
        continue;
      }
      // Such a bone keeps the node transform from CreateSkeletonBone and stays out of
      // msetSkinBones.
      if (k >= ctrl.mvMatrices.size()) {
        Warning("Controller '%s' has no inverse bind matrix for joint '%s'\n", ctrl.msId.c_str(),
                ctrl.mvJoints[k].c_str());
        continue;
      }
      // The controller stores the inverse bind matrix, so inverting it gives the bone's pose in
      // model space. If several controllers list the same joint, the last one decides.
      pBone->SetTransform(cMath::MatrixInverse(ctrl.mvMatrices[k]));
      // Marks the bone as holding a model space matrix, which is what CalcLocalMatrixRec expects
      // to find.
      msetSkinBones.insert(pBone);
    }
  }
  // The topmost bones have no parent pose to remove, hence the identity.
  cBoneIterator it = pSkeleton->GetRootBone()->GetChildIterator();
  while (it.HasNext()) CalcLocalMatrixRec(it.Next(), cMatrixf::Identity, 0);
  // The set holds raw pointers into this skeleton, which LoadAnimation deletes soon after, so none
  // may stay behind.
  msetSkinBones.clear();
  return pSkeleton;
}

// Recursion ends at the first node that is not a joint, so joints below such a node get no bone.
// The transform set here is the node's own, relative to its parent.
void cMeshLoaderCollada::CreateSkeletonBone(cColladaNode* apColladaNode, cBone* apParentBone) {
  if (apColladaNode->msType != "JOINT") return;
  cBone* pBone = apParentBone->CreateChildBone(apColladaNode->msName);
  pBone->SetTransform(apColladaNode->m_mtxTransform);
  for (cColladaNode* pChild : apColladaNode->mlstChildren) CreateSkeletonBone(pChild, pBone);
}

// Turns model space poses into parent space from the top down. With a parent at x = 10 and a child
// at x = 15, the child ends up at x = 5.
void cMeshLoaderCollada::CalcLocalMatrixRec(cBone* apBone, cMatrixf a_mtxParentGlobal, int alDepth) {
  if (msetSkinBones.count(apBone) == 0) {
    Warning("Bone '%s' is not attached to skin!\n", apBone->GetName().c_str());
    return;
  }
  // Despite the getter's name this is still the model space pose. It must be read before
  // SetTransform overwrites it, because the children need it as their parent matrix.
  cMatrixf mtxWorld = apBone->GetLocalTransform();
  apBone->SetTransform(cMath::MatrixMul(cMath::MatrixInverse(a_mtxParentGlobal), mtxWorld));
  cBoneIterator it = apBone->GetChildIterator();
  while (it.HasNext()) CalcLocalMatrixRec(it.Next(), mtxWorld, alDepth);
}

//---------------------------------------------------------------------------------------

void cMeshLoaderCollada::AddAnimationTracks(cAnimation* apAnimation, cSkeleton* apSkeleton,
                                            tColladaAnimationVec& avAnimations, cColladaScene& aScene) {
  // An animation that yields no track is skipped and the others still load. A track is tied to its
  // bone by index, or gets -1 when the nodes are animated without a skeleton.
  for (cColladaAnimation& anim : avAnimations) {
    cAnimationTrack* pTrack = CreateAnimTrack(apAnimation, apSkeleton, anim, &aScene);
    if (pTrack == nullptr) continue;
    pTrack->SetNodeIndex(apSkeleton ? apSkeleton->GetBoneIndexByName(pTrack->GetName()) : -1);
  }
}

// Loads the animation of a file without building a mesh. Returns null if the file cannot be read
// or holds no animations; otherwise the caller owns the result.
cAnimation* cMeshLoaderCollada::LoadAnimation(const tString& asFile) {
  cReadingFileScope reading(asFile);
  tColladaControllerVec vControllers;
  tColladaAnimationVec vAnimations;
  cColladaScene scene;
  if (!FillStructures(asFile, nullptr, nullptr, nullptr, nullptr, nullptr, &vControllers, &vAnimations, &scene, true)) {
    return nullptr;
  }
  WarnUnusableNodes(scene);
  // Needed while the tracks are built: keys are stored relative to the bones and tracks look up
  // their bone index.
  cSkeleton* pSkeleton = vControllers.empty() ? nullptr : CreateSkeleton(vControllers, scene);
  cAnimation* pAnimation = nullptr;
  if (!vAnimations.empty()) {
    pAnimation = new cAnimation("Default", cString::GetFileName(asFile));
    pAnimation->SetLength(scene.mfDeltaTime);
    pAnimation->ResizeTracks(static_cast<int>(vAnimations.size()));
    AddAnimationTracks(pAnimation, pSkeleton, vAnimations, scene);
  }
  // The tracks received bone indices and no bone pointers, so the skeleton can go.
  delete pSkeleton;
  return pAnimation;
}

cAnimationTrack* cMeshLoaderCollada::CreateAnimTrack(cAnimation* apAnimation, cSkeleton* apSkeleton,
                                                     cColladaAnimation& aAnim, cColladaScene* apScene) {
  // Merges all samplers of a node in three steps: collect every key time, let each sampler write
  // its keys and fill the gaps, then emit the key frames. A missing node, bone or array gives
  // null.
  cColladaNode* pNode = apScene->GetNode(aAnim.msTargetNode);
  if (pNode == nullptr) {
    Error("Couldn't find node '%s' for animation id '%s'\n", aAnim.msTargetNode.c_str(), aAnim.msId.c_str());
    return nullptr;
  }
  cBone* pBone = nullptr;
  if (apSkeleton) {
    pBone = apSkeleton->GetBoneByName(aAnim.msTargetNode);
    if (pBone == nullptr) {
      Error("Couldn't find bone '%s'\n", aAnim.msTargetNode.c_str());
      return nullptr;
    }
  }

  // The set sorts the times and drops duplicates: samplers at {0, 1} and {0, 0.5, 1} give three
  // keys, 0, 0.5 and 1.
  std::set<float> setTimes;
  for (const cColladaSampler& sampler : aAnim.mvSamplers) {
    const cColladaAnimSource* pTimes = FindSource(aAnim, sampler.msTimeArray);
    if (pTimes == nullptr) {
      Error("Time array not found in sampler '%s'!\n", sampler.msId.c_str());
      return nullptr;
    }
    for (float t : pTimes->mvValues) {
      // NaN would break the ordering the set relies on, and an infinite time has no place on the
      // time line.
      if (std::isfinite(t)) setTimes.insert(t);
    }
  }
  std::vector<cTempAnimData> vKeys(setTimes.size());
  int lIdx = 0;
  for (float t : setTimes) {
    vKeys[lIdx].mfTime = t;
    vKeys[lIdx].mlIdx = lIdx;
    ++lIdx;
  }
  auto KeyAt = [&](float afTime) -> cTempAnimData* {
    for (cTempAnimData& key : vKeys) {
      if (key.mfTime == afTime) return &key;
    }
    return nullptr;
  };

  for (const cColladaSampler& sampler : aAnim.mvSamplers) {
    const cColladaAnimSource* pTimes = FindSource(aAnim, sampler.msTimeArray);
    if (pTimes == nullptr) {
      Error("Time array not found!\n");
      return nullptr;
    }
    const tFloatVec& vTimes = pTimes->mvValues;
    // Splits a target such as "Arm/rotateX.ANGLE" into the transform id "rotateX" and the member
    // "angle". Without a dot the member stays empty, meaning the sampler drives the whole
    // transform.
    size_t lSlash = sampler.msTarget.find_last_of('/');
    tString sSid = lSlash == tString::npos ? sampler.msTarget : sampler.msTarget.substr(lSlash + 1);
    tString sMember;
    size_t lDot = sSid.find_last_of('.');
    if (lDot != tString::npos) {
      sMember = cString::ToLowerCase(sSid.substr(lDot + 1));
      sSid = sSid.substr(0, lDot);
    }
    const cColladaTransform* pTransform = nullptr;
    for (const cColladaTransform& transform : pNode->mlstTransforms) {
      if (transform.msSid == sSid) {
        pTransform = &transform;
        break;
      }
    }
    // The sampler drives something that is not among the node's transforms, which is no reason to
    // drop the track.
    if (pTransform == nullptr) continue;
    const cColladaAnimSource* pValues = FindSource(aAnim, sampler.msValueArray);
    if (pValues == nullptr) {
      Error("Value array not found!\n");
      return nullptr;
    }
    const tFloatVec& vValues = pValues->mvValues;

    if (pTransform->msType == "translate") {
      // A whole translation takes three floats per key and a single component one, so 4 keys need
      // 12 or 4 values. The check keeps the indexing below in range.
      size_t lNeeded = sMember.empty() ? vTimes.size() * 3 : vTimes.size();
      if (vValues.size() < lNeeded) {
        Warning("Animation '%s': sampler '%s' has %d values for %d keys; skipped\n", aAnim.msId.c_str(),
                sampler.msId.c_str(), static_cast<int>(vValues.size()), static_cast<int>(vTimes.size()));
        continue;
      }
      cVector3f vLocal = pNode->m_mtxTransform.GetTranslation();
      for (size_t k = 0; k < vTimes.size(); ++k) {
        cTempAnimData* pKey = KeyAt(vTimes[k]);
        if (pKey == nullptr) continue;  // a non-finite time, left out of the keys
        cVector3f& vT = pKey->mvTrans;
        if (sMember.empty()) {
          vT = cVector3f(vValues[3 * k], vValues[3 * k + 1], vValues[3 * k + 2]);
        } else if (sMember == "x") {
          vT = cVector3f(vValues[k], vLocal.y, vLocal.z);
        } else if (sMember == "y") {
          vT = cVector3f(vLocal.x, vValues[k], vLocal.z);
        } else if (sMember == "z") {
          vT = cVector3f(vLocal.x, vLocal.y, vValues[k]);
        }
        // Bone keys are offsets from the bind pose: with the bone at y = 2, a sampled y of 3 is
        // stored as 1. Without a skeleton the sampled position is kept.
        if (pBone) vT = vT - pBone->GetLocalTransform().GetTranslation();
      }
      FillMissing(vKeys, vTimes, &cTempAnimData::mvTrans, -1);
    } else if (pTransform->msType == "rotate") {
      // Needs the three axis numbers of the transform and one angle per key.
      if (pTransform->mvValues.size() < 3 || vValues.size() < vTimes.size()) {
        Warning("Animation '%s': rotation sampler '%s' lacks its axis or values; skipped\n", aAnim.msId.c_str(),
                sampler.msId.c_str());
        continue;
      }
      cVector3f vAxis(pTransform->mvValues[0], pTransform->mvValues[1], pTransform->mvValues[2]);
      for (size_t k = 0; k < vTimes.size(); ++k) {
        cTempAnimData* pKey = KeyAt(vTimes[k]);
        if (pKey == nullptr) continue;
        // Adds up, because a node commonly has one rotate element per axis. Axis (0, 1, 0) with an
        // angle of 90 adds 90 to y and leaves x and z alone.
        pKey->mvRot = pKey->mvRot + vAxis * vValues[k];
      }
      // Picks the component to interpolate, the first one of the axis above 0.001: (0, 0, 1) gives
      // 2, so the gaps are filled in z.
      int lComp = vAxis.x > 0.001f ? 0 : vAxis.y > 0.001f ? 1 : vAxis.z > 0.001f ? 2 : 0;
      FillMissing(vKeys, vTimes, &cTempAnimData::mvRot, lComp);
    }
  }

  // Created after the last early return, so a failed animation leaves no half-built track in
  // apAnimation.
  cAnimationTrack* pTrack = apAnimation->CreateTrack(aAnim.msTargetNode, 7);
  for (const cTempAnimData& key : vKeys) {
    // Key times count from the start of the scene: with a start of 0.5, a key at 2 lands at 1.5.
    cKeyFrame* pFrame = pTrack->CreateKeyFrame(key.mfTime - apScene->mfStartTime);
    pFrame->mvTrans = key.mvTrans;
    pFrame->mvScale = key.mvScale;
    // The angles were summed in degrees, while the matrix is built from radians.
    cVector3f vRad(cMath::ToRad(key.mvRot.x), cMath::ToRad(key.mvRot.y), cMath::ToRad(key.mvRot.z));
    pFrame->mRotation.FromRotationMatrix(cMath::MatrixRotate(vRad, static_cast<eEulerRotationOrder>(0)));
  }
  return pTrack;
}

}  // namespace kes
