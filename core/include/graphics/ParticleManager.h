#pragma once
// The resource manager of particle-system data.
// Stand-in until particle systems are built: nothing is loaded; every type gives an empty
// system.

#include "graphics/ParticleSystem3D.h"
#include "system/String.h"

namespace kes {

class cParticleManager {
 public:
  /// Loads the particle system type ahead of use.
  void Preload(const tString& asFile) { (void)asFile; }

  /// A new system of the type placed at a_mtxTransform, owned by the caller; null when the
  /// type cannot be loaded.
  cParticleSystem3D* CreatePS3D(const tString& asName, const tString& asType, const cVector3f& avSize,
                                const cMatrixf& a_mtxTransform) {
    cParticleSystem3D* pPS = new cParticleSystem3D(asName, asType, avSize);
    pPS->SetMatrix(a_mtxTransform);
    return pPS;
  }
};

}  // namespace kes
