#pragma once
// The resource manager of particle-system data: finds particle files (extension "ps") by
// type name, loads and caches them, and makes particle systems of a type.

#include "math/MathTypes.h"
#include "resources/ResourceManager.h"

namespace kes {

class cGraphics;
class cResources;
class cParticleSystem3D;
class cParticleSystemData3D;

/// Loaded data stays cached until the manager is deleted at shut-down, whatever its users.
class cParticleManager : public iResourceManager {
 public:
  /// Neither module is owned; apResources gives the file searcher and the back ends.
  cParticleManager(cGraphics* apGraphics, cResources* apResources);
  /// Destroys every cached data object and logs " Done with particles\n".
  ~cParticleManager() override;

  /// Null: data is made through CreatePS3D and Preload.
  iResourceBase* Create(const tString& asName) override;
  /// One user less; the data stays cached.
  void Destroy(iResourceBase* apResource) override;
  void Unload(iResourceBase* apResource) override { (void)apResource; }

  /// A new system of the type asType (any case, any extension) named asName, placed at
  /// a_mtxTransform; the caller owns it. Null, with an error line, when no "ps" file of the
  /// type exists or it cannot be read, and null when the file has no emitters.
  cParticleSystem3D* CreatePS3D(const tString& asName, const tString& asType, cVector3f avSize,
                                const cMatrixf& a_mtxTransform);
  /// Loads and caches the type's data ahead of use (with the same messages); adds no user.
  void Preload(const tString& asFile);
  /// Null: there are no 2D particle systems.
  cParticleSystem3D* CreatePS2D(const tString& asName, cVector3f avSize);
  /// Caches data built elsewhere; the manager owns it from now on.
  void AddData3D(cParticleSystemData3D* apData);

 private:
  /// The cached or newly loaded data of the type; null after logging why.
  cParticleSystemData3D* FindOrLoad(const tString& asType);

  cGraphics* mpGraphics;
  cResources* mpResources;
};

}  // namespace kes
