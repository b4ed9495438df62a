#pragma once
// A 2D world: tile maps, 2D bodies, areas, image entities and 2D lights loaded from a map.
// Stand-in until the 2D world is built: no map format is read, so every load fails with a
// log line naming the file.

#include "system/Log.h"
#include "system/String.h"

namespace kes {

class cGraphics;
class cResources;
class cSound;
class cCollider2D;
class cCamera2D;
class iScript;

class cWorld2D {
 public:
  /// The modules and the collider are not owned.
  cWorld2D(const tString& asName, cGraphics* apGraphics, cResources* apResources, cSound* apSound,
           cCollider2D* apCollider)
      : msName(asName) {
    (void)apGraphics;
    (void)apResources;
    (void)apSound;
    (void)apCollider;
  }

  /// Whether the map loaded.
  bool CreateFromFile(const tString& asFile) {
    Error("Couldn't load 2D map '%s'\n", asFile.c_str());
    return false;
  }
  /// One logic step; afTimeStep in seconds.
  void Update(float afTimeStep) { (void)afTimeStep; }
  void Render(cCamera2D* apCamera) { (void)apCamera; }
  /// The map's script, or null.
  iScript* GetScript() const { return nullptr; }

 private:
  tString msName;
};

}  // namespace kes
