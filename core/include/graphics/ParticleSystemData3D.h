#pragma once
// The resource made from one particle file: its emitter definitions, and the factory of the
// particle systems of that type.

#include <vector>

#include "math/MathTypes.h"
#include "resources/ResourceBase.h"

namespace kes {

class cResources;
class cGraphics;
class iParticleEmitterData;
class cParticleSystem3D;

class cParticleSystemData3D : public iResourceBase {
 public:
  /// asName: the type in lower case without extension. Neither module is owned.
  cParticleSystemData3D(const tString& asName, cResources* apResources, cGraphics* apGraphics);
  /// Deletes the emitter definitions.
  ~cParticleSystemData3D() override;

  bool Reload() override { return false; }
  void Unload() override {}
  void Destroy() override {}

  /// Reads the particle file at asFile: one definition per "ParticleEmitter" child of the
  /// root, in order. False (with a warning) only when the file cannot be read as XML; a file
  /// without emitters, or without a root element, loads as data without definitions.
  bool LoadFromFile(const tString& asFile);

  /// Appends a definition; the data takes ownership.
  void AddEmitterData(iParticleEmitterData* apData);
  int GetEmitterDataNum() const { return static_cast<int>(mvEmitterData.size()); }
  /// alIdx must be below GetEmitterDataNum.
  iParticleEmitterData* GetEmitterData(int alIdx) const { return mvEmitterData[static_cast<size_t>(alIdx)]; }

  /// A new system with one emitter per definition, at a_mtxTransform; the caller owns it.
  /// Null (with a warning) when the data has no definitions.
  cParticleSystem3D* Create(const tString& asName, cVector3f avSize, const cMatrixf& a_mtxTransform);

 private:
  cResources* mpResources;
  cGraphics* mpGraphics;
  std::vector<iParticleEmitterData*> mvEmitterData;
};

}  // namespace kes
