#pragma once
// A particle system placed in a 3D world: the emitters of one particle file as child entities
// that follow its transform. It warms them up, updates them, and is dead when they all are.

#include <vector>

#include "graphics/ParticleEmitter3D.h"
#include "scene/Entity3D.h"
#include "scene/EntityRef.h"
#include "system/Container.h"

namespace kes {

class cResources;
class cGraphics;
class cParticleManager;
class cParticleSystemData3D;

//---------------------------------------------------------------------------------------
/// Save record of a particle system: its type and size and, per emitter, whether it was
/// active and dying. Loading recreates the system from the file and applies the flags.
class cSaveData_cParticleSystem3D : public cSaveData_iEntity3D {
  kSerializableClassInit(cSaveData_cParticleSystem3D)
 public:
  /// The system, made again by the current world of the game's scene; null without one.
  iSaveObject* CreateSaveObject(cSaveObjectHandler* apSaveObjectHandler, cGame* apGame) override;
  /// 3.
  int GetSaveCreatePrio() override;

  tString msDataName;
  cVector3f mvDataSize{0, 0, 0};
  cContainerVec<cSaveData_ParticleEmitter3D> mvEmitters;
};

//---------------------------------------------------------------------------------------
class cParticleSystem3D : public iEntity3D {
 public:
  /// Made by cParticleSystemData3D::Create; no emitters yet, no manager. apData may be null.
  cParticleSystem3D(const tString& asName, cParticleSystemData3D* apData, cResources* apResources,
                    cGraphics* apGraphics);
  /// Deletes the emitters and gives one user of the data back to the manager (when set).
  ~cParticleSystem3D() override;

  tString GetEntityType() override { return "ParticleSystem3D"; }
  /// While active: warms every emitter up on the first update, then steps them by
  /// afTimeStep seconds.
  void UpdateLogic(float afTimeStep) override;
  /// Passes a change on to every emitter.
  void SetVisible(bool abVisible) override;

  /// Every emitter dead (true without emitters).
  bool IsDead();
  /// Every emitter dying (true without emitters).
  bool IsDying();
  /// Lets the emitters die out; the system is no longer saved.
  void Kill();
  /// Ends every emitter at once; the system is no longer saved.
  void KillInstantly();

  /// alIdx must be below GetEmitterNum.
  iParticleEmitter3D* GetEmitter(int alIdx) const { return mvEmitters[static_cast<size_t>(alIdx)]; }
  int GetEmitterNum() const { return static_cast<int>(mvEmitters.size()); }
  /// Appends an emitter (owned from now on) as a child entity; its parent system is not set.
  void AddEmitter(iParticleEmitter3D* apEmitter);

  cParticleSystemData3D* GetData() const { return mpData; }
  /// The type exactly as asked for.
  const tString& GetDataName() const { return msDataName; }
  void SetDataName(const tString& asName) { msDataName = asName; }
  const cVector3f& GetDataSize() const { return mvDataSize; }
  void SetDataSize(const cVector3f& avSize) { mvDataSize = avSize; }
  /// The manager that made the system; it gets the data's user back at deletion.
  void SetParticleManager(cParticleManager* apManager) { mpParticleManager = apManager; }
  cParticleManager* GetParticleManager() const { return mpParticleManager; }

  iSaveData* CreateSaveData() override;
  void SaveToSaveData(iSaveData* apSaveData) override;
  /// A record whose emitter count differs from the system's kills the system at once.
  void LoadFromSaveData(iSaveData* apSaveData) override;
  void SaveDataSetup(cSaveObjectHandler* apSaveObjectHandler, cGame* apGame) override;

 private:
  cResources* mpResources;
  cGraphics* mpGraphics;
  cParticleManager* mpParticleManager;
  cParticleSystemData3D* mpData;
  std::vector<iParticleEmitter3D*> mvEmitters;
  tString msDataName;
  cVector3f mvDataSize{0, 0, 0};
  bool mbFirstUpdate;
};

}  // namespace kes
