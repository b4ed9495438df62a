// 2D areas: a typed rectangle from the map file, tested against the world through the collider.
#include "scene/Area2D.h"

#include <tinyxml.h>

#include "scene/Collider2D.h"
#include "system/XmlFile.h"

namespace kes {

cArea2D::cArea2D(const tString& asName, const tString& asTypeName, cCollider2D* apCollider)
    : iEntity2D(asName), mpCollider(apCollider), msType(asTypeName), mfWidth(0), mfHeight(0), mvSize(0, 0, 0) {
  UpdateBoundingBox();
}

bool cArea2D::LoadData(TiXmlElement* apRootElem) {
  if (apRootElem == nullptr) return true;
  mvSize.x = XmlFloat(apRootElem, "SizeX", 0);
  mvSize.y = XmlFloat(apRootElem, "SizeY", 0);
  mvSize.z = XmlFloat(apRootElem, "SizeZ", 0);
  mfWidth = XmlFloat(apRootElem, "Width", 0);
  mfHeight = XmlFloat(apRootElem, "Height", 0);
  mbIsActive = cString::ToBool(apRootElem->Attribute("Active"), true);
  // The box follows the size read; a grid map that holds the area re-places it.
  UpdateGridPlace();
  return true;
}

bool cArea2D::CheckWorldCollision(unsigned int alFlags) {
  if (mpCollider == nullptr) return false;
  cRect2f rect = GetBoundingBox();
  return mpCollider->CollideRect(rect, alFlags, nullptr) != 0;
}

bool cArea2D::CheckBodyCollision(cBody2D* apBody) {
  (void)apBody;
  return false;
}

bool cArea2D::UpdateBoundingBox() {
  const cVector3f vPos = GetWorldPosition();
  mBoundingBox = cRect2f(vPos.x - mfWidth / 2, vPos.y - mfHeight / 2, mfWidth, mfHeight);
  return true;
}

}  // namespace kes
