#pragma once
// Keeps one user on every loaded material, mesh and animation across a map change, so that
// what two maps in a row share is not unloaded and loaded again in between.

#include <list>

namespace kes {
class cResources;
class iResourceBase;
}  // namespace kes

class cInit;

/// Owned by the map handler.
class cWorldCache {
 public:
  explicit cWorldCache(cInit* apInit);
  /// Releases what it holds (DecResources).
  ~cWorldCache();

  cWorldCache(const cWorldCache&) = delete;
  cWorldCache& operator=(const cWorldCache&) = delete;

  /// Adds one user to every material, mesh and animation loaded now, in each manager's order.
  void AddResources();
  /// Gives back every user AddResources took; a resource left without users is unloaded.
  void DecResources();

  int GetResourceNum() const {
    return static_cast<int>(mlstMaterials.size() + mlstMeshes.size() + mlstAnimations.size());
  }

 private:
  cInit* mpInit;
  kes::cResources* mpResources;
  std::list<kes::iResourceBase*> mlstMaterials;
  std::list<kes::iResourceBase*> mlstMeshes;
  std::list<kes::iResourceBase*> mlstAnimations;
};
