#pragma once
// The loader of entity files of type "Enemy": makes the enemy kind the "MAIN" element's
// "Subtype" names around the engine objects of the file, sets up its character body and
// registers it with the map handler.

#include "GameLoaders.h"

class cEntityLoader_GameEnemy : public iGameEntityLoader {
 public:
  using iGameEntityLoader::iGameEntityLoader;

  /// A file without a "MAIN" element, or whose subtype names no kind, makes no enemy and is
  /// reported with the entity's and the file's names.
  void AfterLoad(TiXmlElement* apRootElem, const kes::cMatrixf& a_mtxTransform, kes::cWorld3D* apWorld) override;
};
