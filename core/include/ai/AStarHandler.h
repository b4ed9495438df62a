#pragma once
// A* path search over the nodes of one path-node container.
// Stand-in until the path search is built: it knows its container only.

namespace kes {

class cAINodeContainer;

class cAStarHandler {
 public:
  /// The container is not owned.
  explicit cAStarHandler(cAINodeContainer* apContainer) : mpContainer(apContainer) {}

  cAINodeContainer* GetContainer() const { return mpContainer; }

 private:
  cAINodeContainer* mpContainer;
};

}  // namespace kes
