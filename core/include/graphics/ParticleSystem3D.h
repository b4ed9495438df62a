#pragma once
// A particle system placed in a 3D world: a set of emitters made from one particle file.
// Stand-in until particle systems are built: it keeps its type, its size and the emitters
// given to it (drawables it owns), emits nothing and is dead once killed.

#include <vector>

#include "scene/Renderable.h"

namespace kes {

class cParticleSystem3D : public iEntity3D {
 public:
  cParticleSystem3D(const tString& asName, const tString& asType, const cVector3f& avSize)
      : iEntity3D(asName), msType(asType), mvSize(avSize) {}
  /// Deletes the emitters.
  ~cParticleSystem3D() override {
    for (iRenderable* pEmitter : mvEmitters) delete pEmitter;
  }

  tString GetEntityType() override { return "ParticleSystem3D"; }

  /// The particle file's type name.
  const tString& GetType() const { return msType; }
  const cVector3f& GetSize() const { return mvSize; }

  /// Takes ownership of a drawable emitter.
  void AddEmitter(iRenderable* apEmitter) { mvEmitters.push_back(apEmitter); }
  int GetEmitterNum() const { return static_cast<int>(mvEmitters.size()); }
  iRenderable* GetEmitter(int alIdx) { return mvEmitters[alIdx]; }

  /// Stops emitting; the system is dead (the stand-in has no particles left to fade).
  void Kill() { mbDead = true; }
  bool IsDead() const { return mbDead; }

 private:
  tString msType;
  cVector3f mvSize;
  std::vector<iRenderable*> mvEmitters;
  bool mbDead = false;
};

}  // namespace kes
