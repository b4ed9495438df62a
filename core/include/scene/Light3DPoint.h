#pragma once
// A point light: shines equally in every direction up to its range.
// Stand-in until the scene module is built.

#include "scene/Light3D.h"

namespace kes {

class cLight3DPoint : public iLight3D {
 public:
  explicit cLight3DPoint(const tString& asName, cResources* apResources = nullptr)
      : iLight3D(asName, eLight3DType_Point, apResources) {}
};

}  // namespace kes
