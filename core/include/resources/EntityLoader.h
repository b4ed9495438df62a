#pragma once
// The bases of the loaders through which maps turn their placed objects into engine and game
// objects: entity loaders read an entity file ("ent") of one type, area loaders build an area
// of one type. The resources module keeps them by their exact type names.

#include "math/MathTypes.h"
#include "system/String.h"

class TiXmlElement;

namespace kes {

class iEntity3D;
class cWorld3D;
class iEntity2D;
class cArea2D;

class iEntity3DLoader {
 public:
  explicit iEntity3DLoader(const tString& asName) : msName(asName) {}
  virtual ~iEntity3DLoader() = default;

  /// The type name the loader is registered under.
  const tString& GetName() const { return msName; }

  /// Makes the entity named asName from the file's root element, placed at a_mtxTransform,
  /// in apWorld; asFileName is the file's name with extension. With abLoadReferences the
  /// entity files the model refers to are loaded too. Null on failure.
  virtual iEntity3D* Load(const tString& asName, TiXmlElement* apRootElem, const cMatrixf& a_mtxTransform,
                          cWorld3D* apWorld, const tString& asFileName, bool abLoadReferences) = 0;

 private:
  tString msName;
};

class iArea3DLoader {
 public:
  explicit iArea3DLoader(const tString& asName) : msName(asName) {}
  virtual ~iArea3DLoader() = default;

  const tString& GetName() const { return msName; }

  /// Builds the area asName of size avSize (world units) placed at a_mtxTransform in apWorld;
  /// the engine entity made for it, or null when the area makes none.
  virtual iEntity3D* Load(const tString& asName, const cVector3f& avSize, const cMatrixf& a_mtxTransform,
                          cWorld3D* apWorld) = 0;

 private:
  tString msName;
};

/// The 2D world's loader bases, kept by type name like the 3D ones; this program registers
/// none.
class iEntity2DLoader {
 public:
  explicit iEntity2DLoader(const tString& asName) : msName(asName) {}
  virtual ~iEntity2DLoader() = default;
  const tString& GetName() const { return msName; }

  /// Called by the 2D world with an image entity it has just placed whose data names this
  /// loader's type; the entity stays the world's.
  virtual void Load(iEntity2D* apEntity) = 0;

 private:
  tString msName;
};

class iArea2DLoader {
 public:
  explicit iArea2DLoader(const tString& asName) : msName(asName) {}
  virtual ~iArea2DLoader() = default;
  const tString& GetName() const { return msName; }

  /// Called by the 2D world with an area of this loader's type it has just read; the area
  /// stays the world's.
  virtual void Load(cArea2D* apArea) = 0;

 private:
  tString msName;
};

}  // namespace kes
