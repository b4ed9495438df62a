// The joint, body and joint-controller script functions.
#include "ScriptFuncsCommon.h"
#include "math/Math.h"
#include "physics/PhysicsBody.h"
#include "physics/PhysicsController.h"
#include "physics/PhysicsJoint.h"
#include "physics/PhysicsJointHinge.h"
#include "physics/PhysicsJointScrew.h"
#include "physics/PhysicsJointSlider.h"
#include "physics/PhysicsWorld.h"
#include "system/Log.h"
#include "system/ScriptJointCallback.h"

namespace kes {
namespace GenericScript {

namespace {

// Null means either no physics world or no such joint. The warning has been written in both cases,
// so callers just return or skip their work.
iPhysicsJoint* FindJoint(const char* asFunc, const tString& asName) {
  iPhysicsWorld* pWorld = CurrentPhysicsWorld(asFunc, asName);
  if (pWorld == nullptr) return nullptr;
  iPhysicsJoint* pJoint = pWorld->GetJoint(asName);
  if (pJoint == nullptr) Warning("Couldn't find joint '%s'\n", asName.c_str());
  return pJoint;
}

// Works for bodies as FindJoint does for joints: asFunc only serves the warning about a missing
// world, while an unknown name gets a message of its own.
iPhysicsBody* FindBody(const char* asFunc, const tString& asName) {
  iPhysicsWorld* pWorld = CurrentPhysicsWorld(asFunc, asName);
  if (pWorld == nullptr) return nullptr;
  iPhysicsBody* pBody = pWorld->GetBody(asName);
  if (pBody == nullptr) Warning("Couldn't find Body '%s'\n", asName.c_str());
  return pBody;
}

// Looks up in two stages, the joint and then the controller within it. If the joint is missing,
// FindJoint has already warned and nothing is said about the controller.
iPhysicsController* FindController(const char* asFunc, const tString& asJoint, const tString& asController) {
  iPhysicsJoint* pJoint = FindJoint(asFunc, asJoint);
  if (pJoint == nullptr) return nullptr;
  iPhysicsController* pController = pJoint->GetController(asController);
  if (pController == nullptr)
    Warning("Couldn't find controller %s in joint '%s'\n", asController.c_str(), asJoint.c_str());
  return pController;
}

/// The joint's limits: angles in radians for hinges, distances for sliders and screws. False
/// for ball joints, which have none here.
bool GetLimits(iPhysicsJoint* apJoint, float& afMin, float& afMax) {
  // The static_casts below rely on GetType naming the real class of the joint. The outputs are
  // written only when the result is true.
  switch (apJoint->GetType()) {
    case ePhysicsJointType_Hinge: {
      iPhysicsJointHinge* pHinge = static_cast<iPhysicsJointHinge*>(apJoint);
      // The hinge stores radians and the caller receives degrees: a limit of pi/2 comes out as 90.
      afMin = cMath::ToDeg(pHinge->GetMinAngle());
      afMax = cMath::ToDeg(pHinge->GetMaxAngle());
      return true;
    }
    case ePhysicsJointType_Slider: {
      iPhysicsJointSlider* pSlider = static_cast<iPhysicsJointSlider*>(apJoint);
      afMin = pSlider->GetMinDistance();
      afMax = pSlider->GetMaxDistance();
      return true;
    }
    case ePhysicsJointType_Screw: {
      iPhysicsJointScrew* pScrew = static_cast<iPhysicsJointScrew*>(apJoint);
      afMin = pScrew->GetMinDistance();
      afMax = pScrew->GetMaxDistance();
      return true;
    }
    default:
      return false;
  }
}

/// Sets one limit (hinges in degrees); ball joints have none and are left alone.
void SetLimit(iPhysicsJoint* apJoint, bool abMax, float afValue) {
  switch (apJoint->GetType()) {
    case ePhysicsJointType_Hinge: {
      // Mirrors GetLimits: the script's degrees are turned into the radians the hinge keeps, so 90
      // is stored as about 1.571 and reads back as 90.
      iPhysicsJointHinge* pHinge = static_cast<iPhysicsJointHinge*>(apJoint);
      if (abMax)
        pHinge->SetMaxAngle(cMath::ToRad(afValue));
      else
        pHinge->SetMinAngle(cMath::ToRad(afValue));
      break;
    }
    case ePhysicsJointType_Slider: {
      iPhysicsJointSlider* pSlider = static_cast<iPhysicsJointSlider*>(apJoint);
      if (abMax)
        pSlider->SetMaxDistance(afValue);
      else
        pSlider->SetMinDistance(afValue);
      break;
    }
    case ePhysicsJointType_Screw: {
      iPhysicsJointScrew* pScrew = static_cast<iPhysicsJointScrew*>(apJoint);
      if (abMax)
        pScrew->SetMaxDistance(afValue);
      else
        pScrew->SetMinDistance(afValue);
      break;
    }
    default:
      break;
  }
}

/// Force or impulse, given in world coordinates or in the body's own ("local").
void PushBody(AngelScript::asIScriptGeneric* apGen, const char* asFunc, bool abImpulse) {
  // The arguments are body name, coordinate system, then x, y and z. AddBodyForce and
  // AddBodyImpulse share this layout and differ only in the last step.
  const tString sBody = ArgString(apGen, 0);
  const tString sCoordSystem = ArgString(apGen, 1);
  cVector3f vVec(ArgFloat(apGen, 2), ArgFloat(apGen, 3), ArgFloat(apGen, 4));
  iPhysicsBody* pBody = FindBody(asFunc, sBody);
  if (pBody == nullptr) return;

  // Lower-casing makes "Local" and "LOCAL" equal to "local", while the warning still shows the
  // spelling the script used.
  const tString sLowCoord = cString::ToLowerCase(sCoordSystem);
  // A local vector is turned by the body's rotation into world axes, without the translation,
  // since a direction must not shift with the body's position. A world vector passes unchanged,
  // and another system name stops the call before the body is pushed.
  if (sLowCoord == "local") {
    vVec = cMath::MatrixMul(pBody->GetLocalMatrix().GetRotation(), vVec);
  } else if (sLowCoord != "world") {
    Warning("Coord system type '%s' is not valid.\n", sCoordSystem.c_str());
    return;
  }
  if (abImpulse)
    pBody->AddImpulse(vVec);
  else
    pBody->AddForce(vVec);
}

}  // namespace

// One callback object holds both the max and the min function names, so a script calls this once
// for each end. The second call finds the object made by the first and fills in the other name.
void SetJointCallback_Generic(AngelScript::asIScriptGeneric* apGen) {
  const tString sJoint = ArgString(apGen, 0);
  const tString sType = ArgString(apGen, 1);
  const tString sFunc = ArgString(apGen, 2);
  iPhysicsJoint* pJoint = FindJoint("SetJointCallback", sJoint);
  if (pJoint == nullptr) return;

  const tString sLowType = cString::ToLowerCase(sType);
  // Checked before a callback is created, so a misspelt type leaves the joint as it was.
  if (sLowType != "onmax" && sLowType != "onmin") {
    Warning("Joint callback type '%s' does not exist\n", sType.c_str());
    return;
  }

  iPhysicsJointCallback* pCallback = pJoint->GetCallback();
  if (pCallback != nullptr && !pCallback->IsScript()) {
    // A listener of the engine's own is kept: replacing it would lose what it does.
    Warning("Joint '%s' has a callback that is not a script's\n", sJoint.c_str());
    return;
  }
  if (pCallback == nullptr) {
    pCallback = new cScriptJointCallback(gpScene);
    pJoint->SetCallback(pCallback, true);
  }
  // This cast is valid because the callback was either just created here or answered true to
  // IsScript; the check above must stay ahead of it.
  cScriptJointCallback* pScriptCallback = static_cast<cScriptJointCallback*>(pCallback);
  if (sLowType == "onmax")
    pScriptCallback->msMaxFunc = sFunc;
  else
    pScriptCallback->msMinFunc = sFunc;
}

void BreakJoint_Generic(AngelScript::asIScriptGeneric* apGen) {
  iPhysicsJoint* pJoint = FindJoint("BreakJoint", ArgString(apGen, 0));
  if (pJoint) pJoint->Break();
}

void SetJointControllerActive_Generic(AngelScript::asIScriptGeneric* apGen) {
  iPhysicsController* pController =
      FindController("SetJointControllerActive", ArgString(apGen, 0), ArgString(apGen, 1));
  if (pController) pController->SetActive(ArgBool(apGen, 2));
}

void ChangeJointController_Generic(AngelScript::asIScriptGeneric* apGen) {
  const tString sJoint = ArgString(apGen, 0);
  const tString sController = ArgString(apGen, 1);
  iPhysicsJoint* pJoint = FindJoint("ChangeJointController", sJoint);
  // The missing joint was already reported by FindJoint, so this warning covers only a joint that
  // refuses the controller name.
  if (pJoint && !pJoint->ChangeController(sController))
    Warning("Couldn't find controller %s in joint '%s'\n", sController.c_str(), sJoint.c_str());
}

void SetJointControllerPropertyFloat_Generic(AngelScript::asIScriptGeneric* apGen) {
  iPhysicsController* pController =
      FindController("SetJointControllerPropertyFloat", ArgString(apGen, 0), ArgString(apGen, 1));
  // The property name is compared exactly, unlike the joint and body properties.
  if (pController && ArgString(apGen, 2) == "DestValue") pController->SetDestValue(ArgFloat(apGen, 3));
}

// Always sets a return value: a missing joint or an unknown property warns and gives 0. Names are
// compared in lower case. Speeds and force are vector lengths, so they carry no direction and are
// not negative.
void GetJointProperty_Generic(AngelScript::asIScriptGeneric* apGen) {
  const tString sProperty = ArgString(apGen, 1);
  iPhysicsJoint* pJoint = FindJoint("GetJointProperty", ArgString(apGen, 0));
  float fValue = 0;
  if (pJoint) {
    const tString sLow = cString::ToLowerCase(sProperty);
    // Filled by GetLimits inside the condition below, which calls it only for the two limit names.
    // A joint without limits makes it return false, so the request ends in the warning branch and
    // the result stays 0.
    float fMin = 0, fMax = 0;
    if (sLow == "angle") {
      fValue = cMath::ToDeg(pJoint->GetAngle());
    } else if (sLow == "distance") {
      fValue = pJoint->GetDistance();
    } else if (sLow == "linearspeed") {
      fValue = pJoint->GetVelocity().Length();
    } else if (sLow == "angularspeed") {
      fValue = pJoint->GetAngularVelocity().Length();
    } else if (sLow == "force") {
      fValue = pJoint->GetForce().Length();
    } else if ((sLow == "minlimit" || sLow == "maxlimit") && GetLimits(pJoint, fMin, fMax)) {
      // Both limits were fetched together, so only the choice between them is left here.
      fValue = sLow == "minlimit" ? fMin : fMax;
    } else {
      Warning("Joint property '%s' does not exist!\n", sProperty.c_str());
    }
  }
  apGen->SetReturnFloat(fValue);
}

// Changes one limit of a joint and leaves the other as it is. Hinge values are in degrees, slider
// and screw values are distances.
void SetJointProperty_Generic(AngelScript::asIScriptGeneric* apGen) {
  const tString sProperty = ArgString(apGen, 1);
  const float fValue = ArgFloat(apGen, 2);
  iPhysicsJoint* pJoint = FindJoint("SetJointProperty", ArgString(apGen, 0));
  if (pJoint == nullptr) return;

  // A joint may lack either body, hence the separate null checks. Both bodies are enabled before
  // the property name is examined, so this happens for an unknown name as well.
  if (pJoint->GetParentBody()) pJoint->GetParentBody()->SetEnabled(true);
  if (pJoint->GetChildBody()) pJoint->GetChildBody()->SetEnabled(true);

  const tString sLow = cString::ToLowerCase(sProperty);
  if (sLow == "minlimit" || sLow == "maxlimit")
    SetLimit(pJoint, sLow == "maxlimit", fValue);
  else
    Warning("Joint property '%s' does not exist!\n", sProperty.c_str());
}

// A missing body or an unknown property returns 0 after a warning, so a script cannot tell that
// from a body at rest by the value alone.
void GetBodyProperty_Generic(AngelScript::asIScriptGeneric* apGen) {
  const tString sProperty = ArgString(apGen, 1);
  iPhysicsBody* pBody = FindBody("GetBodyProperty", ArgString(apGen, 0));
  float fValue = 0;
  if (pBody) {
    const tString sLow = cString::ToLowerCase(sProperty);
    if (sLow == "mass")
      fValue = pBody->GetMass();
    else if (sLow == "linearspeed")
      fValue = pBody->GetLinearVelocity().Length();
    else if (sLow == "angularspeed")
      fValue = pBody->GetAngularVelocity().Length();
    else
      Warning("Body property '%s' does not exist!\n", sProperty.c_str());
  }
  apGen->SetReturnFloat(fValue);
}

// Properties arrive as floats even when they are switches. Each branch decides how to read the
// number.
void SetBodyProperty_Generic(AngelScript::asIScriptGeneric* apGen) {
  const tString sProperty = ArgString(apGen, 1);
  const float fValue = ArgFloat(apGen, 2);
  iPhysicsBody* pBody = FindBody("SetBodyProperty", ArgString(apGen, 0));
  if (pBody == nullptr) return;

  const tString sLow = cString::ToLowerCase(sProperty);
  if (sLow == "mass") {
    pBody->SetMass(fValue);
    pBody->SetEnabled(true);
    // With a mass of 0 both velocities are cleared, so the body does not keep the motion it had
    // before the change.
    if (fValue == 0) {
      pBody->SetLinearVelocity(cVector3f(0, 0, 0));
      pBody->SetAngularVelocity(cVector3f(0, 0, 0));
    }
  } else if (sLow == "collidecharacter") {
    // The float acts as a switch with its threshold at 0.05: 1 turns collision on, while 0 and
    // 0.04 turn it off. The gravity property below uses the same rule.
    pBody->SetCollideCharacter(fValue >= 0.05f);
  } else if (sLow == "hasgravity") {
    pBody->SetGravity(fValue >= 0.05f);
  } else {
    Warning("Body property '%s' does not exist!\n", sProperty.c_str());
  }
}

// Ties two named bodies together with a slider joint that has almost no travel. Both bodies are
// looked up before anything is created, so a wrong name leaves the world unchanged.
void AttachBodiesWithJoint_Generic(AngelScript::asIScriptGeneric* apGen) {
  const tString sJoint = ArgString(apGen, 2);
  iPhysicsBody* pParent = FindBody("AttachBodiesWithJoint", ArgString(apGen, 0));
  if (pParent == nullptr) return;
  iPhysicsBody* pChild = FindBody("AttachBodiesWithJoint", ArgString(apGen, 1));
  if (pChild == nullptr) return;

  // The pivot is the midpoint and the pin the unit direction from parent to child. With the parent
  // at (0,0,0) and the child at (2,0,0), the pivot is (1,0,0) and the pin (2,0,0) / 2 = (1,0,0).
  const cVector3f vParentPos = pParent->GetLocalPosition();
  const cVector3f vChildPos = pChild->GetLocalPosition();
  const cVector3f vPivot = (vParentPos + vChildPos) * 0.5f;
  // Bodies at one place give a zero pin, which the joint keeps as it is and the physics slides
  // along a fixed axis of its own.
  cVector3f vPin = vChildPos - vParentPos;
  const float fLength = vPin.Length();
  // The length test prevents a division by zero, or by a length too small to give a usable
  // direction.
  if (fLength > 1e-8f) vPin = vPin / fLength;

  iPhysicsWorld* pWorld = CurrentPhysicsWorld("AttachBodiesWithJoint", sJoint);
  iPhysicsJointSlider* pSlider = pWorld ? pWorld->CreateJointSlider(sJoint, vPivot, vPin, pParent, pChild) : nullptr;
  if (pSlider == nullptr) {
    Warning("Couldn't create joint '%s'\n", sJoint.c_str());
    return;
  }
  // The limits leave 0.01 of travel each way along the pin, 0.02 in all, which makes the slider
  // act nearly like a fixed link.
  pSlider->SetMinDistance(-0.01f);
  pSlider->SetMaxDistance(0.01f);
}

void AddBodyForce_Generic(AngelScript::asIScriptGeneric* apGen) { PushBody(apGen, "AddBodyForce", false); }

void AddBodyImpulse_Generic(AngelScript::asIScriptGeneric* apGen) { PushBody(apGen, "AddBodyImpulse", true); }

}  // namespace GenericScript
}  // namespace kes
