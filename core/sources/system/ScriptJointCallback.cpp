/*
 * Turns a physics joint's reaching its minimum or maximum limit into a call of a map script
 * function. Both handlers pass their function name to RunCommand, which finds the current world's
 * script through mpScene.
 */
#include "system/ScriptJointCallback.h"

#include "scene/Scene.h"
#include "scene/World3D.h"
#include "system/Log.h"
#include "system/Script.h"

namespace kes {

void cScriptJointCallback::OnMinLimit(iPhysicsJoint* apJoint) { RunCommand(msMinFunc, apJoint); }

void cScriptJointCallback::OnMaxLimit(iPhysicsJoint* apJoint) { RunCommand(msMaxFunc, apJoint); }

void cScriptJointCallback::RunCommand(const tString& asFunc, iPhysicsJoint* apJoint) {
  // An empty name means that this limit has no script function, so it passes without a warning.
  if (asFunc.empty() || apJoint == nullptr) return;
  cWorld3D* pWorld = mpScene ? mpScene->GetWorld3D() : nullptr;
  iScript* pScript = pWorld ? pWorld->GetScript() : nullptr;
  if (pScript == nullptr) {
    Warning("No map script to run '%s' for joint '%s'\n", asFunc.c_str(), apJoint->GetName().c_str());
    return;
  }
  // With the function "OnShut" and a joint named "door1", the command run is OnShut("door1").
  pScript->RunOrWarn(asFunc + "(\"" + apJoint->GetName() + "\")", kMapScriptCommandWarning);
}

}  // namespace kes
