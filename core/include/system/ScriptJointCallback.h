#pragma once
// The joint limit listener that calls the map scripts: at a joint's maximum or minimum limit
// it runs the named function of the current map's script with the joint's name.
// Stand-in until the scripting module is built: it keeps its two function names (which the
// joint's save record stores) and runs nothing.

#include "physics/PhysicsJoint.h"
#include "system/String.h"

namespace kes {

class cScene;

class cScriptJointCallback : public iPhysicsJointCallback {
 public:
  /// Both function names empty; the scene is not owned.
  explicit cScriptJointCallback(cScene* apScene) : mpScene(apScene) {}

  void OnMinLimit(iPhysicsJoint* apJoint) override { (void)apJoint; }
  void OnMaxLimit(iPhysicsJoint* apJoint) override { (void)apJoint; }
  bool IsScript() override { return true; }

  /// Script function run at the maximum limit; empty for none.
  tString msMaxFunc;
  /// Script function run at the minimum limit; empty for none.
  tString msMinFunc;

 private:
  cScene* mpScene;
};

}  // namespace kes
