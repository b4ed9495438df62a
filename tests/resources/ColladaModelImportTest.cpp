// COLLADA model and animation import: the skinned two-bone bar with its bind pose and merged
// animation keys, and a door model whose node names ask for a joint, colliders, a light and
// a billboard.
#include "../scene/MeshRig.h"
#include "ColladaTestSupport.h"
#include "graphics/AnimationTrack.h"
#include "graphics/Bone.h"
#include "graphics/MeshRecords.h"
#include "resources/MeshLoaderCollada.h"

using namespace kes;
using namespace kestest;

namespace {

struct cModelFixture {
  meshrig::cHeadlessGfx mGfx;
  cMeshLoaderCollada mLoader{&mGfx};
  std::string msOldCacheDir = iMeshLoader::msCacheDir;
  cModelFixture() { iMeshLoader::msCacheDir = MakeTempDir("collada_model_cache") + "/"; }
  ~cModelFixture() { iMeshLoader::msCacheDir = msOldCacheDir; }
};

void CheckRotationZ(const cQuaternion& aq, float afDegrees) {
  cQuaternion qWanted;
  qWanted.FromAngleAxis(cMath::ToRad(afDegrees), cVector3f(0, 0, 1));
  float fDot = std::fabs(cMath::QuaternionDot(aq, qWanted));
  CHECK(fDot == doctest::Approx(1).epsilon(1e-4));
}

}  // namespace

TEST_CASE("model import: skeleton, bind pose, skin and animation of the two-bone bar") {
  cModelFixture fx;
  cColladaLog log("collada_model");
  cMesh* pMesh = fx.mLoader.LoadMesh(DataPath("resources/collada/skinned.dae"), 0);
  REQUIRE(pMesh != nullptr);
  CHECK(pMesh->GetName() == "skinned.dae");

  cSkeleton* pSkeleton = pMesh->GetSkeleton();
  REQUIRE(pSkeleton != nullptr);
  CHECK(pSkeleton->GetBoneNum() == 2);
  cBone* pUpper = pSkeleton->GetBoneByName("Upper");
  REQUIRE(pUpper != nullptr);
  CheckVec3(pUpper->GetLocalTransform().GetTranslation(), cVector3f(0, 1, 0));
  CHECK(pUpper->GetParent() == pSkeleton->GetBoneByName("Lower"));

  REQUIRE(pMesh->GetSubMeshNum() == 1);
  CHECK(pMesh->GetSubMesh(0)->GetName() == "bar");
  // No material manager here: the sub mesh is reported and keeps only its buffer.
  CHECK(log.Has("Couldn't create material 'skin.png' for object 'bar'"));
  iVertexBuffer* pVb = pMesh->GetSubMesh(0)->GetVertexBuffer();
  REQUIRE(pVb != nullptr);
  CHECK(pVb->GetVertexNum() == 6);
  // The first triangle (0, 1, 3) arrives turned: 3, 1, 0.
  CHECK(pVb->GetIndices()[0] == 3);
  CHECK(pVb->GetIndices()[2] == 0);

  REQUIRE(pMesh->GetAnimationNum() == 1);
  cAnimation* pAnim = pMesh->GetAnimation(0);
  CHECK(pAnim->GetAnimationName() == "Default");
  CHECK(pAnim->GetLength() == doctest::Approx(1));
  cAnimationTrack* pTrack = pAnim->GetTrackByName("Upper");
  REQUIRE(pTrack != nullptr);
  CHECK(pTrack->GetNodeIndex() == pSkeleton->GetBoneIndexByName("Upper"));
  REQUIRE(pTrack->GetKeyFrameNum() == 3);
  // The translation sampler has keys at 0 and 1 only: at 0.5 it is filled in between, and the
  // key holds the offset from the bind pose.
  CheckVec3(pTrack->GetKeyFrame(1)->mvTrans, cVector3f(1, 0, 0));
  CheckVec3(pTrack->GetKeyFrame(2)->mvTrans, cVector3f(2, 0, 0));
  CheckRotationZ(pTrack->GetKeyFrame(1)->mRotation, 45);
  CheckRotationZ(pTrack->GetKeyFrame(2)->mRotation, 90);
  // The bone no channel animates holds its node's pose.
  cAnimationTrack* pRest = pAnim->GetTrackByName("Lower");
  REQUIRE(pRest != nullptr);
  CHECK(pRest->GetKeyFrameNum() == 1);
  CheckVec3(pRest->GetKeyFrame(0)->mvTrans, cVector3f(0, 0, 0));
  delete pMesh;

  cAnimation* pOnly = fx.mLoader.LoadAnimation(DataPath("resources/collada/skinned.dae"));
  REQUIRE(pOnly != nullptr);
  CHECK(pOnly->GetName() == "Default");
  CHECK(pOnly->GetTrackNum() == 1);
  CHECK(pOnly->GetTrack(0)->GetNodeIndex() == 1);
  CheckVec3(pOnly->GetTrack(0)->GetKeyFrame(2)->mvTrans, cVector3f(2, 0, 0));
  delete pOnly;
}

TEST_CASE("model import: node names make joints, colliders, lights and billboards") {
  cModelFixture fx;
  cColladaLog log("collada_door");
  std::string sQuad =
      "<source id=\"%-p\"><float_array>-1 0 0 1 0 0 1 2 0 -1 2 0.5</float_array><technique_common><accessor "
      "count=\"4\" stride=\"3\"/></technique_common></source><source id=\"%-n\"><float_array>0 0 1</float_array>"
      "<technique_common><accessor count=\"1\" stride=\"3\"/></technique_common></source><source id=\"%-t\">"
      "<float_array>0 0 1 0 1 1 0 1</float_array><technique_common><accessor count=\"4\" stride=\"2\"/>"
      "</technique_common></source><vertices id=\"%-v\"><input semantic=\"POSITION\" source=\"#%-p\"/></vertices>"
      "<triangles><input semantic=\"VERTEX\" source=\"#%-v\" offset=\"0\"/><input semantic=\"NORMAL\" "
      "source=\"#%-n\" offset=\"1\"/><input semantic=\"TEXCOORD\" source=\"#%-t\" offset=\"2\"/>"
      "<p>0 0 0 1 0 1 2 0 2 0 0 0 2 0 2 3 0 3</p></triangles>";
  auto Geometry = [&](const std::string& asId) {
    std::string s = sQuad;
    for (size_t pos = s.find('%'); pos != std::string::npos; pos = s.find('%')) s.replace(pos, 1, asId);
    return "<geometry id=\"" + asId + "\" name=\"" + asId + "\"><mesh>" + s + "</mesh></geometry>";
  };
  std::string sDoc = ColladaDoc(
      "<library_lights><light id=\"torch\"><technique_common><point><color>1 0.5 0</color></point>"
      "</technique_common></light></library_lights><library_geometries>" +
      Geometry("door") + Geometry("frame") + Geometry("hinge") + Geometry("col") + Geometry("col2") +
      Geometry("bbgeo") + Geometry("bbgeo2") + "</library_geometries>" +
      SceneBody("<node name=\"Door\"><instance_geometry url=\"#door\"/>"
                "  <node name=\"_collider_sphere\"><scale>1 1 1</scale><instance_geometry url=\"#col\"/></node>"
                "</node>"
                "<node name=\"Frame\"><instance_geometry url=\"#frame\"/>"
                "  <node name=\"_collider_capsule\"><instance_geometry url=\"#col2\"/></node></node>"
                "<node name=\"_joint_hinge_Door_Frame_0_90_Hinge1\"><translate>0 1 0</translate>"
                "<instance_geometry url=\"#hinge\"/></node>"
                "<node name=\"torch_L1\"><scale>4 0.5 0</scale><instance_light url=\"#torch\"/></node>"
                "<node name=\"_bb_glow_fx_B1\"><scale>2 3 0.5</scale><instance_geometry url=\"#bbgeo\"/></node>"
                "<node name=\"_bb_glow_fx_B2\"><rotate>1 0 0 90</rotate><scale>2 3 0</scale>"
                "<instance_geometry url=\"#bbgeo2\"/></node>"));
  std::string sPath = MakeTempDir("collada_door") + "/door.dae";
  REQUIRE(WriteFile(sPath, sDoc));
  cMesh* pMesh = fx.mLoader.LoadMesh(sPath, 0);
  REQUIRE(pMesh != nullptr);
  CHECK(pMesh->GetSubMeshNum() == 2);

  REQUIRE(pMesh->GetPhysicsJointNum() == 1);
  cMeshJoint* pJoint = pMesh->GetPhysicsJoint(0);
  CHECK(pJoint->mType == ePhysicsJointType_Hinge);
  CHECK(pJoint->msName == "Hinge1");
  CHECK(pJoint->msChildBody == "door");
  CHECK(pJoint->msParentBody == "frame");
  CHECK(pJoint->mfMax == 90);
  CheckVec3(pJoint->mvPivot, cVector3f(0, 1, 0));
  CheckVec3(pJoint->mvPinDir, cVector3f(0, 1, 0));

  REQUIRE(pMesh->GetColliderNum() == 2);
  cMeshCollider* pSphere = pMesh->GetCollider(0);
  CHECK(pSphere->mType == eCollideShapeType_Sphere);
  CheckVec3(pSphere->mvSize, cVector3f(1, 1, 0.25f));
  CHECK(pSphere->msGroup == "Door");
  cMeshCollider* pCapsule = pMesh->GetCollider(1);
  CHECK(pCapsule->mType == eCollideShapeType_Capsule);
  CHECK(pCapsule->mvSize.x == doctest::Approx(1));
  CHECK(pCapsule->mvSize.y == doctest::Approx(2));

  REQUIRE(pMesh->GetLightNum() == 1);
  cMeshLight* pLight = pMesh->GetLight(0);
  CHECK(pLight->msName == "L1");
  CHECK(pLight->msFile == "torch.lnt");
  CHECK(pLight->mfRadius == 4);
  CHECK(pLight->mDiffuseColor.a == doctest::Approx(0.5));
  CHECK_FALSE(pLight->mbCastShadows);

  REQUIRE(pMesh->GetBillboardNum() == 2);
  cMeshBillboard* pBB = pMesh->GetBillboard(0);
  CHECK(pBB->msName == "B1");
  CHECK(pBB->msFile == "glow_fx.bnt");
  CHECK(pBB->mvSize == cVector2f(2, 3));
  CHECK(pBB->mfOffset == doctest::Approx(0.5));
  CheckVec3(pBB->mvAxis, cVector3f(0, 1, 0));
  // Without offset the node is flat in z: its up axis, turned a quarter about x, still counts.
  cMeshBillboard* pFlat = pMesh->GetBillboard(1);
  CHECK(pFlat->mfOffset == 0);
  CheckVec3(pFlat->mvAxis, cVector3f(0, 0, 1));
  // A joint gives the model a node tree.
  CHECK(pMesh->GetNodeNum() == 8);
  delete pMesh;

  // A limit that is no finite number reads as 0, and the warning names the joint and the file.
  std::string sBadLimit = sDoc;
  const size_t lLimit = sBadLimit.find("_0_90_Hinge1");
  REQUIRE(lLimit != std::string::npos);
  sBadLimit.replace(lLimit, 12, "_0_1e99_Hinge1");
  const std::string sBadPath = MakeTempDir("collada_door_limit") + "/door_limit.dae";
  REQUIRE(WriteFile(sBadPath, sBadLimit));
  cMesh* pBadLimit = fx.mLoader.LoadMesh(sBadPath, 0);
  REQUIRE(pBadLimit != nullptr);
  REQUIRE(pBadLimit->GetPhysicsJointNum() == 1);
  CHECK(pBadLimit->GetPhysicsJoint(0)->mfMax == 0);
  CHECK(log.Has("Number '1e99' of the upper limit of joint 'Hinge1' in '" + sBadPath + "' is not a finite number"));
  delete pBadLimit;

  CHECK(fx.mLoader.LoadMesh(MakeTempDir("collada_door_missing") + "/none.dae", 0) == nullptr);
  CHECK_FALSE(fx.mLoader.IsSupported("DAE"));
  CHECK(fx.mLoader.IsSupported("dae"));
}

// A key time that reads as infinity has no key of its own; the keys between it and a finite
// time used to be filled from it.
TEST_CASE("model and animation import: a key time that is not finite reads as 0 with a warning") {
  cModelFixture fx;
  const std::string sKeys = "<float_array id=\"Upper-move-time-array\" count=\"2\">0 1</float_array>";
  for (const char* sTime : {"inf", "1e39", "nan"}) {
    INFO("time " << sTime);
    cColladaLog log("collada_inf_key");
    std::string sDoc = ReadFile(DataPath("resources/collada/skinned.dae"));
    size_t lPos = sDoc.find(sKeys);
    REQUIRE(lPos != std::string::npos);
    sDoc.replace(lPos, sKeys.size(),
                 "<float_array id=\"Upper-move-time-array\" count=\"2\">0 " + std::string(sTime) + "</float_array>");
    std::string sPath = MakeTempDir("collada_inf_key") + "/inf_key.dae";
    REQUIRE(WriteFile(sPath, sDoc));

    cMesh* pMesh = fx.mLoader.LoadMesh(sPath, 0);
    REQUIRE(pMesh != nullptr);
    REQUIRE(pMesh->GetAnimationNum() == 1);
    cAnimationTrack* pTrack = pMesh->GetAnimation(0)->GetTrackByName("Upper");
    REQUIRE(pTrack != nullptr);
    REQUIRE(pTrack->GetKeyFrameNum() == 3);
    for (int i = 0; i < 3; ++i) CHECK(std::isfinite(pTrack->GetKeyFrame(i)->mvTrans.x));
    delete pMesh;
    CHECK(log.Has("Collada file '" + sPath + "': numbers that are not finite read as 0"));
    // No node's numbers are at fault: none is named.
    CHECK_FALSE(log.Has("': node '"));

    cAnimation* pOnly = fx.mLoader.LoadAnimation(sPath);
    REQUIRE(pOnly != nullptr);
    CHECK(pOnly->GetTrackNum() == 1);
    delete pOnly;
  }
}

// A model keeps a node whose place holds a number that is not finite, read as 0 as the
// document's other numbers are, and the warning names the node: a model's nodes are parts of
// one mesh, not things placed in a map.
TEST_CASE("model import: a node whose place is not finite is read as 0 with a warning naming it") {
  cModelFixture fx;
  cColladaLog log("collada_model_node");
  std::string sDoc = ReadFile(DataPath("resources/collada/skinned.dae"));
  const std::string sUpper = "<translate sid=\"translate\">0 1 0</translate>";
  const size_t lPos = sDoc.find(sUpper);
  REQUIRE(lPos != std::string::npos);
  sDoc.replace(lPos, sUpper.size(), "<translate sid=\"translate\">0 1e309 0</translate>");
  const std::string sPath = MakeTempDir("collada_model_node") + "/node.dae";
  REQUIRE(WriteFile(sPath, sDoc));
  cMesh* pMesh = fx.mLoader.LoadMesh(sPath, 0);
  REQUIRE(pMesh != nullptr);
  delete pMesh;
  CHECK(log.Count("Collada file '" + sPath +
                  "': node 'Upper': its 'translate' holds a number that is not finite; those numbers read as 0") == 1);
  CHECK_FALSE(log.Has("numbers that are not finite read as 0"));
}
