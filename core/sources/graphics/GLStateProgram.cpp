// Texture-combiner states offered as fragment programs, and the three global states of the
// unlit materials.
#include "graphics/GLStateProgram.h"

#include "graphics/LowLevelGraphics.h"

namespace kes {

// Drives the fixed texture combiner of unit 1 behind the interface of a GPU program: Bind writes
// the unit's settings and UnBind returns it to modulation. Both do nothing while mpLowGfx is null,
// so InitOnce has to come first. The two fog states share one pair of helpers and differ only in
// the colour they fade to.
cGLState_ModulateFog gModulateFog;
cGLState_ModulateX2Fog gModulateX2Fog;
cGLState_EnvMapReflect gGLState_EnvMapReflect;

//---------------------------------------------------------------------------------------

bool iGLStateProgram::CreateFromFile(const tString&, const tString&) { return false; }
// These versions drop their arguments; false tells the caller that nothing was set.
bool iGLStateProgram::SetFloat(const tString&, float) { return false; }
bool iGLStateProgram::SetVec2f(const tString&, float, float) { return false; }
bool iGLStateProgram::SetVec3f(const tString&, float, float, float) { return false; }
bool iGLStateProgram::SetVec4f(const tString&, float, float, float, float) { return false; }
bool iGLStateProgram::SetMatrixf(const tString&, const cMatrixf&) { return false; }
bool iGLStateProgram::SetMatrixf(const tString&, eGpuProgramMatrix, eGpuProgramMatrixOp) { return false; }
bool iGLStateProgram::SetTexture(const tString&, iTexture*, bool) { return false; }
bool iGLStateProgram::SetTextureToUnit(int, iTexture*) { return false; }

// Only the first call counts: a later one returns at once, even with another pointer. mpLowGfx is
// set before InitData so that the hook can use it.
void iGLStateProgram::InitOnce(iLowLevelGraphics* apLowLevelGraphics) {
  if (mbInitialized) return;
  mpLowGfx = apLowLevelGraphics;
  mbInitialized = true;
  InitData();
}

//---------------------------------------------------------------------------------------
// Fog over modulation: unit 1 interpolates between the constant colour (where the fog ramp
// on unit 1 is 0) and the previous unit's colour (where it is 1).

namespace {

void BindModulateFog(iLowLevelGraphics* apLowGfx, const cColor& aNeutral) {
  apLowGfx->SetActiveTextureUnit(1);
  apLowGfx->SetTextureEnv(eTextureParam_ColorSource2, eTextureSource_Texture);
  apLowGfx->SetTextureEnv(eTextureParam_ColorSource0, eTextureSource_Constant);
  // Interpolate gives source0 * source2 + source1 * (1 - source2). As source 2 is inverted, a ramp
  // value of 0.25 yields 0.75 of the constant and 0.25 of source 1, which must already be
  // Previous.
  apLowGfx->SetTextureEnv(eTextureParam_ColorFunc, eTextureFunc_Interpolate);
  apLowGfx->SetTextureEnv(eTextureParam_ColorOp2, eTextureOp_OneMinusColor);
  apLowGfx->SetTextureConstantColor(aNeutral);
}

void UnBindModulateFog(iLowLevelGraphics* apLowGfx) {
  apLowGfx->SetActiveTextureUnit(1);
  apLowGfx->SetTextureEnv(eTextureParam_ColorSource0, eTextureSource_Texture);
  apLowGfx->SetTextureEnv(eTextureParam_ColorSource1, eTextureSource_Previous);
  apLowGfx->SetTextureEnv(eTextureParam_ColorSource2, eTextureSource_Constant);
  apLowGfx->SetTextureEnv(eTextureParam_ColorOp2, eTextureOp_Color);
  apLowGfx->SetTextureEnv(eTextureParam_ColorFunc, eTextureFunc_Modulate);
}

}  // namespace

void cGLState_ModulateFog::Bind() {
  if (mpLowGfx) BindModulateFog(mpLowGfx, cColor(1, 1, 1, 1));
}

void cGLState_ModulateFog::UnBind() {
  if (mpLowGfx) UnBindModulateFog(mpLowGfx);
}

void cGLState_ModulateX2Fog::Bind() {
  // Under a blend that doubles the product, 2 * 0.5 = 1 leaves the background unchanged, as white
  // does under plain modulation.
  if (mpLowGfx) BindModulateFog(mpLowGfx, cColor(0.5f, 0.5f, 0.5f, 1));
}

void cGLState_ModulateX2Fog::UnBind() {
  if (mpLowGfx) UnBindModulateFog(mpLowGfx);
}

//---------------------------------------------------------------------------------------

void cGLState_EnvMapReflect::Bind() {
  if (mpLowGfx == nullptr) return;
  mpLowGfx->SetActiveTextureUnit(1);
  // The previous unit's alpha is the weight: 0.25 takes a quarter of source 0 and three quarters
  // of source 1, neither of which is set here.
  mpLowGfx->SetTextureEnv(eTextureParam_ColorFunc, eTextureFunc_Interpolate);
  mpLowGfx->SetTextureEnv(eTextureParam_ColorSource2, eTextureSource_Previous);
  mpLowGfx->SetTextureEnv(eTextureParam_ColorOp2, eTextureOp_Alpha);
}

void cGLState_EnvMapReflect::UnBind() {
  if (mpLowGfx == nullptr) return;
  mpLowGfx->SetActiveTextureUnit(1);
  // Modulate reads sources 0 and 1 only, so source 2 and its operand can stay as Bind left them.
  mpLowGfx->SetTextureEnv(eTextureParam_ColorFunc, eTextureFunc_Modulate);
}

}  // namespace kes
