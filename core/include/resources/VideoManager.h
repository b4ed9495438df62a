#pragma once
// The resource manager of video streams: every request makes a new stream through the
// loader of the file's extension; streams are neither shared nor counted.

#include <list>

#include "resources/ResourceManager.h"

namespace kes {

class cGraphics;
class cResources;
class iVideoStream;
class iVideoStreamLoader;

class cVideoManager : public iResourceManager {
 public:
  /// Neither is owned; the base takes the resources module's file searcher and back ends.
  cVideoManager(cGraphics* apGraphics, cResources* apResources);
  /// Deletes the registered loaders. Streams still loaded are deleted too, so none outlives
  /// the manager that owns it.
  ~cVideoManager() override;

  /// Takes ownership; loaders are asked in the order added.
  void AddVideoLoader(iVideoStreamLoader* apLoader);
  /// The first loader listing the name's lower-case extension, or null.
  iVideoStreamLoader* GetLoader(const tString& asName);

  /// CreateVideo.
  iResourceBase* Create(const tString& asName) override;
  /// A new stream of the file asName (bare name). Null with "Video file '%s' could not be
  /// found!\n", "Could not find a loader for '%s'\n" or "Could not load video '%s'\n".
  iVideoStream* CreateVideo(const tString& asName);
  /// Removes and deletes the stream at once; null is ignored.
  void Destroy(iResourceBase* apResource) override;
  void Unload(iResourceBase* apResource) override { (void)apResource; }
  /// Advances every stream by afTimeStep seconds, in handle order.
  void Update(float afTimeStep) override;

 private:
  cGraphics* mpGraphics;
  cResources* mpResources;
  std::list<iVideoStreamLoader*> mlstVideoLoaders;
};

}  // namespace kes
