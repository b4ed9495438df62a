#pragma once
// The loader of item entity files (type "Item"): the engine makes the model, bodies and joints,
// then this loader wraps them in a world item, reads the file's "GAME" element and registers
// the item with the map handler.

#include "GameLoaders.h"

class cInit;
class cGameItem;
class cItemTargets;

class cItemEntityLoader : public iGameEntityLoader {
 public:
  /// asName is the type name the resources know the loader by ("Item").
  cItemEntityLoader(const kes::tString& asName, cInit* apInit);
  ~cItemEntityLoader() override;

  void AfterLoad(TiXmlElement* apRootElem, const kes::cMatrixf& a_mtxTransform, kes::cWorld3D* apWorld) override;

  /// Reads the "GAME" element of the root into the item, texts translated through apTargets.
  /// Without the element: an error naming the entity and its file, and the item keeps its
  /// constructor's flash distances with the defaults of an element without attributes.
  static void ReadGameElement(cGameItem* apItem, TiXmlElement* apRootElem, const kes::tString& asFile,
                              cItemTargets* apTargets);

 private:
  cItemTargets* mpTargets;
};
