#pragma once
// The resource manager of animation files: an animation is read as a model through the
// mesh loader registry, its first animation is kept and shared by name among the animation
// states that play it.

#include "resources/ResourceManager.h"

namespace kes {

class cAnimation;
class cGraphics;
class cResources;
class cMeshLoaderHandler;

class cAnimationManager : public iResourceManager {
 public:
  /// Neither module is owned; the resources module gives the file searcher and back ends.
  cAnimationManager(cGraphics* apGraphics, cResources* apResources);
  /// Destroys every animation still held; logs " Done with animations\n".
  ~cAnimationManager() override;

  /// The registry is made after the managers; the resources module hands it over then.
  void SetMeshLoaderHandler(cMeshLoaderHandler* apHandler) { mpMeshLoaderHandler = apHandler; }

  /// CreateAnimation.
  iResourceBase* Create(const tString& asName) override;
  /// The animation of that name with one more user, loaded on first use: a name without
  /// extension tries the registry's extensions in order. Null, logged, when no file is
  /// found, the file does not load or it holds no animation.
  cAnimation* CreateAnimation(const tString& asName);
  /// One user less; an animation left without users is removed and deleted.
  void Destroy(iResourceBase* apResource) override;
  void Unload(iResourceBase* apResource) override { (void)apResource; }

 private:
  cGraphics* mpGraphics;
  cResources* mpResources;
  cMeshLoaderHandler* mpMeshLoaderHandler;
};

}  // namespace kes
