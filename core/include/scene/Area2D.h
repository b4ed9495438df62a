#pragma once
// A named, typed rectangle of a 2D world, read from the map file, that can be tested against
// the world's tiles and bodies.

#include "scene/Entity2D.h"

class TiXmlElement;

namespace kes {

class cCollider2D;
class cBody2D;

class cArea2D : public iEntity2D {
 public:
  /// Width and height 0.
  cArea2D(const tString& asName, const tString& asTypeName, cCollider2D* apCollider);

  tString GetEntityType() override { return "Area"; }

  /// Reads "SizeX", "SizeY", "SizeZ", "Width", "Height" (floats, default 0) and "Active"
  /// (default true). A null element changes nothing. True.
  bool LoadData(TiXmlElement* apRootElem);

  /// Whether the box hits what the flags select (CollideRect on a copy of it).
  bool CheckWorldCollision(unsigned int alFlags);
  /// Always false.
  bool CheckBodyCollision(cBody2D* apBody);

  const tString& GetType() const { return msType; }
  float GetWidth() const { return mfWidth; }
  float GetHeight() const { return mfHeight; }
  const cVector3f& GetSize() const { return mvSize; }

  const cRect2f& GetBoundingBox() override { return mBoundingBox; }
  /// The box of width by height centred on the world position; true.
  bool UpdateBoundingBox() override;

 private:
  cCollider2D* mpCollider;
  tString msType;
  float mfWidth;
  float mfHeight;
  cVector3f mvSize;
};

}  // namespace kes
