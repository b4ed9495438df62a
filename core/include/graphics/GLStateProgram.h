#pragma once
// Fixed-function texture-combiner states offered through the GPU program interface, so that
// a material can hand the renderer a "fragment program" that sets combiner state when bound
// instead of running a program. Also the three states the unlit materials use.

#include "graphics/GpuProgram.h"

namespace kes {

class iLowLevelGraphics;

/// A state is a global object that lives for the whole run; the first material that uses it
/// gives it the graphics back end (InitOnce), and that never changes. It has no parameters:
/// every setter does nothing and answers false. Main thread only.
class iGLStateProgram : public iGpuProgram {
 public:
  /// asName becomes the resource name.
  explicit iGLStateProgram(const tString& asName)
      : iGpuProgram(asName, eGpuProgramType_Fragment), mpLowGfx(nullptr), mbInitialized(false) {}
  ~iGLStateProgram() override = default;

  bool Reload() override { return false; }
  void Unload() override {}
  void Destroy() override {}

  /// A state is not loaded from a file: false.
  bool CreateFromFile(const tString& asFile, const tString& asEntry = "main") override;

  bool SetFloat(const tString& asName, float afX) override;
  bool SetVec2f(const tString& asName, float afX, float afY) override;
  bool SetVec3f(const tString& asName, float afX, float afY, float afZ) override;
  bool SetVec4f(const tString& asName, float afX, float afY, float afZ, float afW) override;
  bool SetMatrixf(const tString& asName, const cMatrixf& a_mtxA) override;
  bool SetMatrixf(const tString& asName, eGpuProgramMatrix aType, eGpuProgramMatrixOp aOp) override;
  bool SetTexture(const tString& asName, iTexture* apTexture, bool abAutoDisable = true) override;
  bool SetTextureToUnit(int alUnit, iTexture* apTexture) override;

  /// Builds whatever the state needs on the card; called once, when the back end is set.
  virtual void InitData() = 0;

  /// The first call stores the back end and runs InitData; later calls do nothing.
  void InitOnce(iLowLevelGraphics* apLowLevelGraphics);
  bool IsInitialized() const { return mbInitialized; }
  iLowLevelGraphics* GetLowLevel() { return mpLowGfx; }

 protected:
  /// Null until InitOnce; Bind and UnBind of a state without it do nothing.
  iLowLevelGraphics* mpLowGfx;
  bool mbInitialized;
};

//---------------------------------------------------------------------------------------

/// Unit 1 pulls the modulating colour towards white by the fog ramp on that unit:
/// result = white * (1 - fog) + previous * fog, so fogged surfaces leave the destination as it
/// is. For modulative materials on cards without fragment programs.
class cGLState_ModulateFog : public iGLStateProgram {
 public:
  cGLState_ModulateFog() : iGLStateProgram("ModulateFog") {}

  void Bind() override;
  /// Unit 1 back to modulating texture and previous; unit 1 stays active.
  void UnBind() override;
  void InitData() override {}
};

/// As cGLState_ModulateFog with (0.5, 0.5, 0.5), the neutral colour of doubled modulation.
class cGLState_ModulateX2Fog : public iGLStateProgram {
 public:
  cGLState_ModulateX2Fog() : iGLStateProgram("ModulateX2Fog") {}

  void Bind() override;
  void UnBind() override;
  void InitData() override {}
};

/// Unit 1 mixes the cube-map reflection on unit 1 with the diffuse colour of unit 0 by the
/// diffuse texture's alpha: alpha 1 shows the reflection, 0 the diffuse texture.
class cGLState_EnvMapReflect : public iGLStateProgram {
 public:
  cGLState_EnvMapReflect() : iGLStateProgram("Internal_Diffuse") {}

  void Bind() override;
  /// Unit 1 back to modulate; sources and operands stay.
  void UnBind() override;
  void InitData() override {}
};

/// The global states, constructed at program start.
extern cGLState_ModulateFog gModulateFog;
extern cGLState_ModulateX2Fog gModulateX2Fog;
extern cGLState_EnvMapReflect gGLState_EnvMapReflect;

}  // namespace kes
