#pragma once
// A particle system placed in a 3D world: a set of emitters made from one particle file.
// Stand-in until particle systems are built: it keeps its type and size and emits nothing.

#include "scene/Entity3D.h"

namespace kes {

class cParticleSystem3D : public iEntity3D {
 public:
  cParticleSystem3D(const tString& asName, const tString& asType, const cVector3f& avSize)
      : iEntity3D(asName), msType(asType), mvSize(avSize) {}

  tString GetEntityType() override { return "ParticleSystem3D"; }

  /// The particle file's type name.
  const tString& GetType() const { return msType; }
  const cVector3f& GetSize() const { return mvSize; }

 private:
  tString msType;
  cVector3f mvSize;
};

}  // namespace kes
