#pragma once
// A vertex or fragment program on the engine's GPU program layer: compiled from a program
// file for the best profile the graphics card offers (or the one the settings force), bound
// to its own pipeline stage, with typed named parameters and one sampler per texture unit.

#include "graphics/GpuProgram.h"
#include "impl/gpuprogram/GlslTypes.h"

namespace kes {

class cGlslContext;
class cGlslProgram;
class cGlslParameter;

/// Made by the graphics back end and owned by the GPU program manager. The profile is chosen
/// at construction, so the GL context must be current and msForceFP/msForceVP set by then.
class cCGProgram : public iGpuProgram {
 public:
  /// Texture units a program can read samplers from.
  static constexpr int kMaxTextureUnits = 8;

  /// apContext (the back end's, not owned) must outlive the program.
  cCGProgram(const tString& asName, cGlslContext* apContext, eGpuProgramType aType);
  /// Deletes the compiled program.
  ~cCGProgram() override;

  bool Reload() override { return false; }
  void Unload() override {}
  void Destroy() override {}

  /// Fails, with log lines, when no profile works, when the file doesn't compile (the
  /// compiler's listing goes to the log) and when the compiled program can't be loaded. On
  /// success records the sampler of every texture unit: a sampler declared with
  /// layout(binding = N) reads unit N, any other the number of samplers declared before it;
  /// one whose unit lies outside 0 to 7 is left out with a warning.
  bool CreateFromFile(const tString& asFile, const tString& asEntry = "main") override;

  /// Does nothing before a successful CreateFromFile.
  void Bind() override;
  void UnBind() override;

  bool SetFloat(const tString& asName, float afX) override;
  bool SetVec2f(const tString& asName, float afX, float afY) override;
  bool SetVec3f(const tString& asName, float afX, float afY, float afZ) override;
  bool SetVec4f(const tString& asName, float afX, float afY, float afZ, float afW) override;
  bool SetMatrixf(const tString& asName, const cMatrixf& a_mtxA) override;
  bool SetMatrixf(const tString& asName, eGpuProgramMatrix aType, eGpuProgramMatrixOp aOp) override;
  bool SetTexture(const tString& asName, iTexture* apTexture, bool abAutoDisable = true) override;
  bool SetTextureToUnit(int alUnit, iTexture* apTexture) override;
  int GetMatrixArraySize(const tString& asName) override;
  bool SetMatrixfArrayElement(const tString& asName, int alIndex, eGpuProgramMatrix aType,
                              eGpuProgramMatrixOp aOp) override;

  /// The named parameter when the program has one of that type; null otherwise.
  cGlslParameter* GetParam(const tString& asName, eGlslParamType aType);

  eGlslProfile GetProfile() const { return mProfile; }
  /// The path and entry of the last successful CreateFromFile; empty before.
  const tString& GetFile() const { return msFile; }
  const tString& GetEntry() const { return msEntry; }

  /// The profiles fragment and vertex programs are to use: "AUTO" (the default: the best
  /// the card offers), or one of "ARBFP1", "FP40", "FP30", "FP20", "GLSLF" and "ARBVP1",
  /// "VP40", "VP30", "VP20", "GLSLV", compared exactly. A named profile the card lacks, or
  /// any other text, leaves programs of that kind without a profile: they fail to load.
  /// Read only when a program is made.
  static tString msForceFP;
  static tString msForceVP;

 private:
  eGlslProfile ChooseProfile() const;

  cGlslContext* mpContext;
  tString msFile;
  tString msEntry;
  cGlslProgram* mpProgram;
  eGlslProfile mProfile;
  cGlslParameter* mpSamplers[kMaxTextureUnits];
};

}  // namespace kes
