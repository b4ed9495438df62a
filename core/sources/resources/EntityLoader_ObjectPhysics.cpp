// The entity file loader's physics: which bodies and joints an entity gets, the "PHYSICS" and
// "JOINT" sections applied to them, and the joints' controllers.
#include <tinyxml.h>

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
#include "resources/EntityLoader_Object.h"
#include "scene/MeshEntity.h"
#include "scene/Node3D.h"
#include "scene/SubMeshEntity.h"
#include "scene/World3D.h"
#include "system/Log.h"

namespace kes {

namespace {

iPhysicsBody* FindBody(const tPhysicsBodyVec& avBodies, const tString& asName) {
  for (iPhysicsBody* pBody : avBodies) {
    if (pBody->GetName() == asName) return pBody;
  }
  return nullptr;
}

int GetControllerAxis(const char* apString) {
  if (apString == nullptr) return ePhysicsControllerAxis_LastEnum;
  const tString sAxis = apString;
  if (sAxis == "X") return ePhysicsControllerAxis_X;
  if (sAxis == "Y") return ePhysicsControllerAxis_Y;
  if (sAxis == "Z") return ePhysicsControllerAxis_Z;
  return ePhysicsControllerAxis_LastEnum;
}

int GetControllerInput(const char* apString) {
  if (apString == nullptr) return ePhysicsControllerInput_LastEnum;
  const tString sInput = apString;
  if (sInput == "JointAngle") return ePhysicsControllerInput_JointAngle;
  if (sInput == "JointDist") return ePhysicsControllerInput_JointDist;
  if (sInput == "LinearSpeed") return ePhysicsControllerInput_LinearSpeed;
  if (sInput == "AngularSpeed") return ePhysicsControllerInput_AngularSpeed;
  return ePhysicsControllerInput_LastEnum;
}

int GetControllerOutput(const char* apString) {
  if (apString == nullptr) return ePhysicsControllerOutput_LastEnum;
  const tString sOutput = apString;
  if (sOutput == "Force") return ePhysicsControllerOutput_Force;
  if (sOutput == "Torque") return ePhysicsControllerOutput_Torque;
  return ePhysicsControllerOutput_LastEnum;
}

int GetControllerEndType(const char* apString) {
  if (apString == nullptr) return ePhysicsControllerEnd_Null;
  const tString sEnd = apString;
  if (sEnd == "OnMax") return ePhysicsControllerEnd_OnMax;
  if (sEnd == "OnMin") return ePhysicsControllerEnd_OnMin;
  if (sEnd == "OnDest") return ePhysicsControllerEnd_OnDest;
  return ePhysicsControllerEnd_Null;
}

float Float(TiXmlElement* apElem, const char* asKey, float afDefault) {
  return cString::ToFloat(apElem->Attribute(asKey), afDefault, asKey);
}

int Int(TiXmlElement* apElem, const char* asKey, int alDefault) {
  return cString::ToInt(apElem->Attribute(asKey), alDefault, asKey);
}

bool Bool(TiXmlElement* apElem, const char* asKey, bool abDefault) {
  return cString::ToBool(apElem->Attribute(asKey), abDefault);
}

tString Text(TiXmlElement* apElem, const char* asKey, const char* asDefault = "") {
  return cString::ToString(apElem->Attribute(asKey), asDefault);
}

}  // namespace

int GetControllerType(const char* apString) {
  if (apString == nullptr) return ePhysicsControllerType_LastEnum;
  const tString sType = apString;
  if (sType == "Pid") return ePhysicsControllerType_Pid;
  if (sType == "Spring") return ePhysicsControllerType_Spring;
  return ePhysicsControllerType_LastEnum;
}

cEntityLoader_Object::ePhysicsCase cEntityLoader_Object::GetPhysicsCase(cMesh* apMesh) {
  const bool bModelBodies = apMesh->GetPhysicsJointNum() > 0 || apMesh->HasSeveralBodies();
  const bool bNodeAnimated = apMesh->GetAnimationNum() > 0 && apMesh->GetSkeleton() == nullptr;
  if (bModelBodies && !bNodeAnimated) return ePhysicsCase_ModelBodies;
  return apMesh->GetNodeNum() == 0 ? ePhysicsCase_OneBody : ePhysicsCase_NodeBodies;
}

void cEntityLoader_Object::SetBodyMaterial(iPhysicsBody* apBody, TiXmlElement* apPhysicsElem,
                                           iPhysicsWorld* apPhysicsWorld) {
  const tString sMaterial = Text(apPhysicsElem, "Material", "Default");
  iPhysicsMaterial* pMaterial = apPhysicsWorld->GetMaterialFromName(sMaterial);
  if (pMaterial == nullptr) {
    Error("Physics Material '%s' for body '%s' in mesh '%s' doesn't exist!\n", sMaterial.c_str(),
          apBody->GetName().c_str(), mpMesh->GetName().c_str());
    return;
  }
  apBody->SetMaterial(pMaterial);
}

iPhysicsBody* cEntityLoader_Object::CreateStaticMeshBody(TiXmlElement* apPhysicsElem, iPhysicsWorld* apPhysicsWorld) {
  const tString sColliderMesh = Text(apPhysicsElem, "ColliderMesh");
  cSubMesh* pSubMesh = mpMesh->GetSubMeshName(sColliderMesh);
  if (pSubMesh == nullptr || pSubMesh->GetVertexBuffer() == nullptr) {
    Error("Couldn't find sub mesh '%s' to create collision mesh\n", sColliderMesh.c_str());
    return nullptr;
  }
  iCollideShape* pShape = apPhysicsWorld->CreateMeshShape(pSubMesh->GetVertexBuffer());
  if (pShape == nullptr) return nullptr;
  return apPhysicsWorld->CreateBody(sColliderMesh, pShape);
}

void cEntityLoader_Object::LoadPhysics(TiXmlElement* apRootElem, const tString& asName,
                                       const cMatrixf& a_mtxTransform, cWorld3D* apWorld) {
  iPhysicsWorld* pPhysicsWorld = apWorld->GetPhysicsWorld();
  if (pPhysicsWorld == nullptr) return;
  cMesh* pMesh = mpMesh;
  cMeshEntity* pEntity = mpEntity;

  switch (GetPhysicsCase(pMesh)) {
    case ePhysicsCase_ModelBodies: {
      pMesh->CreateJointsAndBodies(&mvBodies, pEntity, &mvJoints, a_mtxTransform, pPhysicsWorld);
      for (TiXmlElement* pElem = apRootElem->FirstChildElement("PHYSICS"); pElem;
           pElem = pElem->NextSiblingElement("PHYSICS")) {
        iPhysicsBody* pBody = nullptr;
        if (!Bool(pElem, "StaticMeshCollider", false)) {
          const tString sBodyName = asName + "_" + Text(pElem, "SubName");
          pBody = FindBody(mvBodies, sBodyName);
          if (pBody == nullptr) {
            Error("Cannot find sub entity '%s' in mesh '%s'\n", sBodyName.c_str(), pMesh->GetName().c_str());
            continue;
          }
        } else {
          pBody = CreateStaticMeshBody(pElem, pPhysicsWorld);
          if (pBody == nullptr) continue;
          cSubMeshEntity* pSubEntity = pEntity->GetSubMeshEntityName(Text(pElem, "ColliderMesh"));
          if (pSubEntity) {
            pBody->CreateNode()->AddEntity(pSubEntity);
            pSubEntity->SetBody(pBody);
          }
          pBody->SetMass(0);
          pBody->SetMatrix(a_mtxTransform);
          mvBodies.push_back(pBody);
        }
        SetBodyProperties(pBody, pElem);
        SetBodyMaterial(pBody, pElem, pPhysicsWorld);
      }
      for (TiXmlElement* pElem = apRootElem->FirstChildElement("JOINT"); pElem;
           pElem = pElem->NextSiblingElement("JOINT")) {
        const tString sJointName = asName + "_" + Text(pElem, "Name");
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
        SetJointProperties(pJoint, pElem, apWorld);
      }
      break;
    }

    case ePhysicsCase_OneBody: {
      TiXmlElement* pElem = apRootElem->FirstChildElement("PHYSICS");
      if (pElem == nullptr || !Bool(pElem, "Collides", false)) break;
      iPhysicsBody* pBody = nullptr;
      if (!Bool(pElem, "StaticMeshCollider", false)) {
        if (pMesh->GetColliderNum() <= 0) {
          Warning("No collider found for '%s'\n", msFileName.c_str());
          break;
        }
        iCollideShape* pShape = pMesh->CreateCollideShape(pPhysicsWorld);
        if (pShape == nullptr) break;
        pBody = pPhysicsWorld->CreateBody(asName, pShape);
      } else {
        pBody = CreateStaticMeshBody(pElem, pPhysicsWorld);
      }
      if (pBody == nullptr) break;
      SetBodyMaterial(pBody, pElem, pPhysicsWorld);
      SetBodyProperties(pBody, pElem);
      if (!Bool(pElem, "HasPhysics", false)) pBody->SetMass(0);
      pBody->CreateNode()->AddEntity(pEntity);
      pBody->SetMatrix(a_mtxTransform);
      pEntity->SetBody(pBody);
      mvBodies.push_back(pBody);
      break;
    }

    case ePhysicsCase_NodeBodies: {
      pMesh->CreateNodeBodies(&mvBodies, pEntity, pPhysicsWorld, a_mtxTransform);
      for (TiXmlElement* pElem = apRootElem->FirstChildElement("PHYSICS"); pElem;
           pElem = pElem->NextSiblingElement("PHYSICS")) {
        iPhysicsBody* pBody = nullptr;
        if (!Bool(pElem, "StaticMeshCollider", false)) {
          const tString sSubName = Text(pElem, "SubName");
          const tString sBodyName = sSubName.empty() ? asName : asName + "_" + sSubName;
          pBody = FindBody(mvBodies, sBodyName);
          if (pBody == nullptr) {
            Error("Cannot find sub entity '%s' in mesh '%s'\n", sBodyName.c_str(), pMesh->GetName().c_str());
            continue;
          }
          SetBodyProperties(pBody, pElem);
        } else {
          // A triangle body left unplaced and untracked would sit at the world's origin as a
          // moving obstacle: it is placed, carries its sub mesh and stays static unless the
          // section gives a mass.
          pBody = CreateStaticMeshBody(pElem, pPhysicsWorld);
          if (pBody == nullptr) continue;
          cSubMeshEntity* pSubEntity = pEntity->GetSubMeshEntityName(Text(pElem, "ColliderMesh"));
          if (pSubEntity) {
            pBody->CreateNode()->AddEntity(pSubEntity);
            pSubEntity->SetBody(pBody);
          }
          pBody->SetMatrix(a_mtxTransform);
          mvBodies.push_back(pBody);
          SetBodyProperties(pBody, pElem);
          if (pElem->Attribute("Mass") == nullptr) pBody->SetMass(0);
        }
        SetBodyMaterial(pBody, pElem, pPhysicsWorld);
      }

      if (pMesh->GetPhysicsJointNum() == 1 && mvBodies.size() == 1) {
        iPhysicsJoint* pJoint = pMesh->CreateJointInWorld(asName, pMesh->GetPhysicsJoint(0), nullptr, mvBodies[0],
                                                          a_mtxTransform, pPhysicsWorld);
        TiXmlElement* pJointElem = apRootElem->FirstChildElement("JOINT");
        if (pJoint && pJointElem) SetJointProperties(pJoint, pJointElem, apWorld);
      } else if (pMesh->GetPhysicsJointNum() > 1) {
        Error("Over 1 joints in '%s'!Animated body meshes only allow for one joint!\n", pMesh->GetName().c_str());
      }
      break;
    }
  }
}

void cEntityLoader_Object::SetBodyProperties(iPhysicsBody* apBody, TiXmlElement* apPhysicsElem) {
  TiXmlElement* e = apPhysicsElem;
  apBody->SetMass(Float(e, "Mass", 1));
  apBody->SetAngularDamping(Float(e, "AngularDamping", 0.1f));
  apBody->SetLinearDamping(Float(e, "LinearDamping", 0.1f));
  apBody->SetBlocksSound(Bool(e, "BlocksSound", false));
  apBody->SetCollideCharacter(Bool(e, "CollideCharacter", true));
  apBody->SetCollide(Bool(e, "CollideNonCharacter", true));
  apBody->SetGravity(Bool(e, "HasGravity", true));
  apBody->SetVolatile(Bool(e, "Volatile", false));
  apBody->SetCanAttachCharacter(Bool(e, "CanAttachCharacter", false));
  apBody->SetContinuousCollision(Bool(e, "ContinuousCollision", true));
  apBody->SetAutoDisableLinearThreshold(Float(e, "AutoDisableLinearThreshold", 0.1f));
  apBody->SetAutoDisableAngularThreshold(Float(e, "AutoDisableAngularThreshold", 0.1f));
  apBody->SetAutoDisableNumSteps(Int(e, "AutoDisableNumSteps", 10));
  apBody->SetPushedByCharacterGravity(Bool(e, "PushedByCharacterGravity", false));
  apBody->SetMaxAngularSpeed(Float(e, "MaxAngluarSpeed", 0));
  apBody->SetMaxLinearSpeed(Float(e, "MaxLinearSpeed", 0));
  // "InertiaScale" is accepted and has no effect.
}

void cEntityLoader_Object::SetJointProperties(iPhysicsJoint* apJoint, TiXmlElement* apJointElem, cWorld3D* apWorld) {
  TiXmlElement* e = apJointElem;
  const float fMinValue = Float(e, "MinValue", -1);
  const float fMaxValue = Float(e, "MaxValue", -1);

  apJoint->SetMoveSound(Text(e, "MoveSound"));
  apJoint->SetMinMoveSpeed(Float(e, "MinMoveSpeed", 0.5f));
  apJoint->SetMinMoveFreq(Float(e, "MinMoveFreq", 0.9f));
  apJoint->SetMinMoveVolume(Float(e, "MinMoveVolume", 0.3f));
  apJoint->SetMinMoveFreqSpeed(Float(e, "MinMoveFreqSpeed", 0.9f));
  apJoint->SetMaxMoveFreq(Float(e, "MaxMoveFreq", 1.1f));
  apJoint->SetMaxMoveVolume(Float(e, "MaxMoveVolume", 1));
  apJoint->SetMaxMoveFreqSpeed(Float(e, "MaxMoveFreqSpeed", 1.1f));
  apJoint->SetMiddleMoveSpeed(Float(e, "MiddleMoveSpeed", 1));
  apJoint->SetMiddleMoveVolume(Float(e, "MiddleMoveVolume", 1));
  const tString sMoveType = cString::ToLowerCase(Text(e, "MoveType", "Linear"));
  apJoint->SetMoveSpeedType(sMoveType == "angular" ? ePhysicsJointSpeed_Angular : ePhysicsJointSpeed_Linear);
  apJoint->SetStickyMinDistance(Float(e, "StickyMinDistance", 0));
  apJoint->SetStickyMaxDistance(Float(e, "StickyMaxDistance", 0));
  apJoint->SetBreakable(Bool(e, "Breakable", false));
  apJoint->SetBreakSound(Text(e, "BreakSound"));
  apJoint->SetBreakForce(Float(e, "BreakForce", 1000));
  apJoint->SetLimitAutoSleep(Bool(e, "LimitAutoSleep", false));
  apJoint->SetLimitAutoSleepDist(Float(e, "LimitAutoSleepDist", 0.02f));
  apJoint->SetLimitAutoSleepNumSteps(Int(e, "LimitAutoSleepNumSteps", 10));
  cJointLimitEffect* pMax = apJoint->GetMaxLimit();
  pMax->msSound = Text(e, "MaxLimit_Sound");
  pMax->mfMinSpeed = Float(e, "MaxLimit_MinSpeed", 20);
  pMax->mfMaxSpeed = Float(e, "MaxLimit_MaxSpeed", 10);
  cJointLimitEffect* pMin = apJoint->GetMinLimit();
  pMin->msSound = Text(e, "MinLimit_Sound");
  pMin->mfMinSpeed = Float(e, "MinLimit_MinSpeed", 20);
  pMin->mfMaxSpeed = Float(e, "MinLimit_MaxSpeed", 10);

  if (fMinValue >= 0 && fMaxValue >= 0) {
    switch (apJoint->GetType()) {
      case ePhysicsJointType_Ball:
        static_cast<iPhysicsJointBall*>(apJoint)->SetConeLimits(apJoint->GetPinDir(), cMath::ToRad(fMinValue),
                                                                 cMath::ToRad(fMaxValue));
        break;
      case ePhysicsJointType_Hinge: {
        iPhysicsJointHinge* pHinge = static_cast<iPhysicsJointHinge*>(apJoint);
        pHinge->SetMaxAngle(cMath::ToRad(fMaxValue));
        pHinge->SetMinAngle(cMath::ToRad(-fMinValue));
        break;
      }
      case ePhysicsJointType_Slider: {
        iPhysicsJointSlider* pSlider = static_cast<iPhysicsJointSlider*>(apJoint);
        pSlider->SetMinDistance(fMinValue / -100.0f);
        pSlider->SetMaxDistance(fMaxValue / 100.0f);
        break;
      }
      case ePhysicsJointType_Screw: {
        iPhysicsJointScrew* pScrew = static_cast<iPhysicsJointScrew*>(apJoint);
        pScrew->SetMinDistance(fMinValue / -100.0f);
        pScrew->SetMaxDistance(fMaxValue / 100.0f);
        break;
      }
      default:
        break;
    }
  }

  iPhysicsWorld* pPhysicsWorld = apWorld ? apWorld->GetPhysicsWorld() : nullptr;
  if (pPhysicsWorld == nullptr) return;
  for (TiXmlElement* pCtrlElem = e->FirstChildElement("Controller"); pCtrlElem;
       pCtrlElem = pCtrlElem->NextSiblingElement("Controller")) {
    LoadController(apJoint, pPhysicsWorld, pCtrlElem);
  }
}

void cEntityLoader_Object::LoadController(iPhysicsJoint* apJoint, iPhysicsWorld* apPhysicsWorld,
                                          TiXmlElement* apElem) {
  TiXmlElement* e = apElem;
  const tString sName = Text(e, "Name");
  const bool bActive = Bool(e, "Active", false);
  const int lType = GetControllerType(e->Attribute("Type"));
  const float fA = Float(e, "A", 0);
  const float fB = Float(e, "B", 0);
  const float fC = Float(e, "C", 0);
  const int lIntegralSize = Int(e, "IntegralSize", 1);
  const int lInput = GetControllerInput(e->Attribute("Input"));
  const int lInputAxis = GetControllerAxis(e->Attribute("InputAxis"));
  float fDestValue = Float(e, "DestValue", 0);
  const float fMaxOutput = Float(e, "MaxOutput", 0);
  const int lOutput = GetControllerOutput(e->Attribute("Output"));
  const int lOutputAxis = GetControllerAxis(e->Attribute("OutputAxis"));
  const bool bMulMass = Bool(e, "MulMassWithOutput", false);
  const int lEndType = GetControllerEndType(e->Attribute("EndType"));
  const tString sNext = Text(e, "NextController");
  const bool bLogInfo = Bool(e, "LogInfo", false);
  if (lInput == ePhysicsControllerInput_JointAngle) fDestValue = cMath::ToRad(fDestValue);

  iPhysicsController* pController = apPhysicsWorld->CreateController(sName);
  if (pController == nullptr) return;
  pController->SetType(static_cast<ePhysicsControllerType>(lType));
  pController->SetA(fA);
  pController->SetB(fB);
  pController->SetC(fC);
  // Limits the PID history the controller allocates; a file asking for none or for a huge one
  // gets the nearest sensible size.
  pController->SetPidIntegralSize(lIntegralSize < 1 ? 1 : (lIntegralSize > 1000 ? 1000 : lIntegralSize));
  pController->SetActive(bActive);
  pController->SetInputType(static_cast<ePhysicsControllerInput>(lInput),
                            static_cast<ePhysicsControllerAxis>(lInputAxis));
  pController->SetDestValue(fDestValue);
  pController->SetOutputType(static_cast<ePhysicsControllerOutput>(lOutput),
                             static_cast<ePhysicsControllerAxis>(lOutputAxis));
  pController->SetMaxOutput(fMaxOutput);
  pController->SetMulMassWithOutput(bMulMass);
  pController->SetEndType(static_cast<ePhysicsControllerEnd>(lEndType));
  pController->SetNextController(sNext);
  pController->SetLogInfo(bLogInfo);
  apJoint->AddController(pController);
}

}  // namespace kes
