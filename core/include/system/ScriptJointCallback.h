#pragma once
// The joint limit listener that calls the map scripts: at a joint's maximum or minimum limit
// it runs the named function of the current map's script with the joint's name.

#include "physics/PhysicsJoint.h"
#include "system/String.h"

namespace kes {

class cScene;

class cScriptJointCallback : public iPhysicsJointCallback {
 public:
  /// Both function names empty; the scene is not owned.
  explicit cScriptJointCallback(cScene* apScene) : mpScene(apScene) {}

  /// Run `msMinFunc("<joint name>")` / `msMaxFunc(...)` in the map script; an empty name runs
  /// nothing. Without a current 3D world or map script a warning names the joint and function.
  void OnMinLimit(iPhysicsJoint* apJoint) override;
  void OnMaxLimit(iPhysicsJoint* apJoint) override;
  bool IsScript() override { return true; }

  /// Script function run at the maximum limit; empty for none.
  tString msMaxFunc;
  /// Script function run at the minimum limit; empty for none.
  tString msMinFunc;

 private:
  void RunCommand(const tString& asFunc, iPhysicsJoint* apJoint);

  cScene* mpScene;
};

}  // namespace kes
