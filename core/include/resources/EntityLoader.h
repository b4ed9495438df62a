#pragma once
// A loader that makes a game or engine entity in a world from an entity file ("ent") of
// one type.
// Stand-in until the entity loaders are built: the interface the world calls.

#include "math/MathTypes.h"
#include "system/String.h"

class TiXmlElement;

namespace kes {

class iEntity3D;
class cWorld3D;

class iEntity3DLoader {
 public:
  explicit iEntity3DLoader(const tString& asName) : msName(asName) {}
  virtual ~iEntity3DLoader() = default;

  const tString& GetName() const { return msName; }

  /// Makes the entity named asName from the file's root element, placed at a_mtxTransform,
  /// in apWorld; asFileName is the file's name with extension. Null on failure.
  virtual iEntity3D* Load(const tString& asName, TiXmlElement* apRootElem, const cMatrixf& a_mtxTransform,
                          cWorld3D* apWorld, const tString& asFileName, bool abLoadReferences) = 0;

 private:
  tString msName;
};

}  // namespace kes
