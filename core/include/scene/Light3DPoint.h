#pragma once
// A point light: lights the space around its position out to its range; its volume is the
// cube around that sphere.

#include "scene/Light3D.h"

namespace kes {

/// Save record of cLight3DPoint: recreates a point light of its name in the current world.
class cSaveData_cLight3DPoint : public cSaveData_iLight3D {
  kSerializableClassInit(cSaveData_cLight3DPoint)
 public:
  iSaveObject* CreateSaveObject(cSaveObjectHandler* apSaveObjectHandler, cGame* apGame) override;
  /// 3.
  int GetSaveCreatePrio() override;
};

class cLight3DPoint : public iLight3D {
 public:
  /// apResources may be null (no falloff map).
  explicit cLight3DPoint(const tString& asName, cResources* apResources = nullptr);

  iSaveData* CreateSaveData() override;

 protected:
  /// The world's portal container's query from the light's volume; null outside a world.
  cSectorVisibilityContainer* CreateSectorVisibility() override;
  /// A cube of side 2 x range centred on the world position.
  void UpdateBoundingVolume() override;
};

}  // namespace kes
