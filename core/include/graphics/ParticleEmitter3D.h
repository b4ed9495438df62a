#pragma once
// A particle emitter that is also a renderable 3D entity: it turns its live particles into
// quads (facing the camera, stretched along their motion, or lying in the emitter's X-Z
// plane) in one vertex buffer, with texture sub-divisions, and keeps a volume around them.

#include <vector>

#include "graphics/ParticleEmitter.h"
#include "graphics/ParticleEmitterSettings.h"
#include "scene/Renderable.h"

namespace kes {

class iVertexBuffer;
class cParticleSystem3D;
class cWorld3D;

//---------------------------------------------------------------------------------------
/// Save record of iParticleEmitter3D. Emitters are saved inside their system's record
/// (cSaveData_ParticleEmitter3D), never as objects of their own.
class cSaveData_iParticleEmitter3D : public cSaveData_iRenderable {
  kSerializableClassInit(cSaveData_iParticleEmitter3D)
 public:
  /// Null: emitters are made by their system.
  iSaveObject* CreateSaveObject(cSaveObjectHandler* apSaveObjectHandler, cGame* apGame) override;
  /// 3.
  int GetSaveCreatePrio() override;
};

/// One emitter's entry in its system's save record.
class cSaveData_ParticleEmitter3D : public iSerializable {
  kSerializableClassInit(cSaveData_ParticleEmitter3D)
 public:
  bool mbActive = false;  // the emitter entity's active flag
  bool mbDying = false;   // what IsDying answered
};

//---------------------------------------------------------------------------------------
/// One texture frame: the texture coordinates of the quad's four corners, in vertex order.
class cPESubDivision {
 public:
  cVector3f mvUV[4];
};

/// 0 normal, 1 beam (writes no vertices).
enum eParticleEmitterKind : int { eParticleEmitterKind_Normal = 0, eParticleEmitterKind_Beam = 1 };

//---------------------------------------------------------------------------------------
class iParticleEmitter3D : public iParticleEmitter, public iRenderable {
 public:
  /// Builds the pool of alMaxParticles slots and the stream vertex buffer with 4 vertices and
  /// 6 indices per slot. avSize is not used. apGraphics must give a back end that makes
  /// vertex buffers.
  iParticleEmitter3D(const tString& asName, tMaterialVec* apMaterials, unsigned int alMaxParticles, cVector3f avSize,
                     cGraphics* apGraphics, cResources* apResources);
  ~iParticleEmitter3D() override;

  void Render() override {}
  int GetType() override { return 1; }

  //------------------------------------------------------------------------------------
  // Entity and renderable

  /// Moves the particles by afTimeStep seconds while the entity is active.
  void UpdateLogic(float afTimeStep) override;
  tString GetEntityType() override { return "ParticleEmitter3D"; }
  /// Active and rendered.
  bool IsVisible() override;
  void SetVisible(bool abVisible) override;
  /// Rebuilds the quads once after each Update, for the camera's view; nothing without one.
  void UpdateGraphics(cCamera3D* apCamera, float afFrameTime, cRenderList* apRenderList) override;
  /// The material of the current frame; null without materials.
  iMaterial* GetMaterial() override;
  iVertexBuffer* GetVertexBuffer() override { return mpVtxBuffer; }
  bool IsShadowCaster() override { return false; }
  /// The box around the live particles, widened by the max draw size.
  cBoundingVolume* GetBoundingVolume() override;
  /// Without a camera the world matrix; with one the identity (axis quads are written in
  /// world space) or the inverse view matrix (the other kinds are written in view space).
  cMatrixf* GetModelMatrix(cCamera3D* apCamera) override;
  int GetMatrixUpdateCount() override { return GetTransformUpdateCount(); }
  eRenderableType GetRenderType() override { return eRenderableType_Normal; }

  /// Null: see cSaveData_iParticleEmitter3D.
  iSaveData* CreateSaveData() override { return nullptr; }
  void SaveToSaveData(iSaveData* apSaveData) override { (void)apSaveData; }
  void LoadFromSaveData(iSaveData* apSaveData) override { (void)apSaveData; }
  void SaveDataSetup(cSaveObjectHandler* apSaveObjectHandler, cGame* apGame) override {
    (void)apSaveObjectHandler;
    (void)apGame;
  }

  //------------------------------------------------------------------------------------
  // Emitter settings

  /// A texture grid of avGrid.x columns and avGrid.y rows; ignored unless x >= 2 and y >= 1.
  void SetSubDivUV(const cVector2l& avGrid);
  const std::vector<cPESubDivision>& GetSubDivisions() const { return mvSubDivUV; }

  void SetParentSystem(cParticleSystem3D* apSystem) { mpParentSystem = apSystem; }
  cParticleSystem3D* GetParentSystem() const { return mpParentSystem; }
  /// The world whose physics world the particles collide with; not owned.
  void SetWorld(cWorld3D* apWorld) { mpWorld = apWorld; }
  cWorld3D* GetWorld() const { return mpWorld; }

  int GetDrawType() const { return mDrawType; }
  int GetCoordSystem() const { return mCoordSystem; }
  const cVector2f& GetDrawSize() const { return mvDrawSize; }
  const cVector2f& GetMaxDrawSize() const { return mvMaxDrawSize; }
  int GetFramesNotRendered() const { return mlFramesNotRendered; }

 protected:
  int mlFramesNotRendered;
  iVertexBuffer* mpVtxBuffer;
  std::vector<cPESubDivision> mvSubDivUV;
  cVector3f mvAxisRight{0, 0, 0};
  cVector3f mvAxisForward{0, 0, 0};
  int mlAxisMatrixCount;
  cParticleSystem3D* mpParentSystem;
  cVector2f mvDrawSize{0, 0};     // half extent multiplier of a quad
  cVector2f mvMaxDrawSize{0, 0};  // margin around the particle positions in the volume
  int mDrawType;
  int mCoordSystem;
  cWorld3D* mpWorld;
  bool mbUsesDirection;
  bool mbUsePartSpin;
  bool mbUseRevolution;
  int mPEType;

 private:
  void WriteQuads(cCamera3D* apCamera);
};

}  // namespace kes
