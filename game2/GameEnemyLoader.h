#pragma once
// The loader of entity files of type "Enemy": makes the enemy kind the "MAIN" element's
// "Subtype" names around the engine objects of the file, sets up its character body and
// registers it with the map handler.

#include "resources/EntityLoader_Object.h"

class cInit;

class cEntityLoader_GameEnemy : public kes::cEntityLoader_Object {
 public:
  cEntityLoader_GameEnemy(const kes::tString& asName, cInit* apInit) : kes::cEntityLoader_Object(asName), mpInit(apInit) {}

  void BeforeLoad(TiXmlElement* apRootElem, const kes::cMatrixf& a_mtxTransform, kes::cWorld3D* apWorld) override {
    (void)apRootElem;
    (void)a_mtxTransform;
    (void)apWorld;
  }
  /// A file without a "MAIN" element, or whose subtype names no kind, makes no enemy and is
  /// reported with the entity's and the file's names.
  void AfterLoad(TiXmlElement* apRootElem, const kes::cMatrixf& a_mtxTransform, kes::cWorld3D* apWorld) override;

 private:
  cInit* mpInit;
};
