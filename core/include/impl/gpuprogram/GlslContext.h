#pragma once
// The GPU program context: profiles, program creation from files, the error and compiler
// log of the last failure, and which program runs in each pipeline stage.

#include <vector>

#include "impl/gpuprogram/GlslTypes.h"
#include "system/String.h"

namespace kes {

class cGlslProgram;

/// One context serves every program of a GL context. Constructing it makes no GL call, so it
/// can exist before any window; everything else that touches GL needs the GL context current
/// (SDL's current context is checked; calls made without one fail with NoGLContext).
///
/// Stages are independent: each has a selected program and an active flag. A stage runs its
/// program only while both are set; otherwise it runs fixed-function (and with it the GL
/// fragment paths that replace fixed function, such as assembly or combiner programs).
/// Programs run through a program pipeline object; the context makes no glUseProgram call.
///
/// Failures leave an error pending (the last one wins) until TakeError reads it.
/// Main thread only.
class cGlslContext {
 public:
  cGlslContext();
  /// Detaches the programs still alive and deletes the pipeline object when its GL context
  /// is current.
  ~cGlslContext();

  cGlslContext(const cGlslContext&) = delete;
  cGlslContext& operator=(const cGlslContext&) = delete;

  ////////////////////////////////////////////////////////
  // Profiles

  /// The profile named by its exact text ("GLSLV", "FP40", ...); Unknown for anything else,
  /// lower-case spellings included.
  static eGlslProfile FindProfile(const tString& asName);
  /// Printable name: the text FindProfile reads, or "UNKNOWN".
  static const char* GetProfileName(eGlslProfile aProfile);
  /// The stage a profile compiles for; None for Unknown.
  static eGlslStage GetProfileStage(eGlslProfile aProfile);

  /// True only for the GLSL profiles, and only while a GL context that runs separable
  /// programs (GL 4.1 or GL_ARB_separate_shader_objects) is current.
  bool IsProfileAvailable(eGlslProfile aProfile) const;
  /// The best profile available for a stage, or Unknown.
  eGlslProfile GetBestProfile(eGlslStage aStage) const;
  /// Compiler tuning for a profile. The GLSL compiler of the driver needs none: does nothing.
  void ApplyProfileOptions(eGlslProfile aProfile);

  ////////////////////////////////////////////////////////
  // Programs

  /// Compiles the GLSL source in asFile for aProfile as a separable program starting at
  /// asEntry (which must be "main"). Answers a new program owned by the caller, or null with
  /// an error pending; a compile or link failure also leaves the compiler's log. The program
  /// still needs Load before it can run.
  cGlslProgram* CreateProgramFromFile(eGlslSourceKind aKind, const tString& asFile, eGlslProfile aProfile,
                                      const tString& asEntry);

  ////////////////////////////////////////////////////////
  // Errors

  /// The pending error, which is cleared.
  eGlslError TakeError();
  /// A one-line description of an error.
  static const char* GetErrorText(eGlslError aError);
  /// The compiler and linker output of the last compile (empty when it said nothing, and
  /// after a failure that came before compiling).
  const tString& GetCompilerLog() const { return msCompilerLog; }

  ////////////////////////////////////////////////////////
  // Stages

  /// Makes a loaded program the one its stage runs while active. Null is ignored. An unloaded
  /// program is refused (NotLoaded) and the stage keeps its program.
  void SelectProgram(cGlslProgram* apProgram);
  /// A stage runs its selected program from now on.
  void ActivateStage(eGlslStage aStage);
  /// A stage runs fixed-function from now on; its program stays selected.
  void DeactivateStage(eGlslStage aStage);

  cGlslProgram* GetSelectedProgram(eGlslStage aStage) const;
  bool IsStageActive(eGlslStage aStage) const;

  /// True while SDL has a GL context current on this thread.
  static bool IsGLContextCurrent();

 private:
  friend class cGlslProgram;

  void SetError(eGlslError aError) { mLastError = aError; }
  /// Puts the stage's effective program into the pipeline; binds the pipeline while any stage
  /// runs a program and unbinds it when none does (an empty pipeline cannot draw).
  void ApplyStage(eGlslStage aStage);
  /// Called by a program's destructor.
  void ForgetProgram(cGlslProgram* apProgram);

  eGlslError mLastError = eGlslError_None;
  tString msCompilerLog;

  cGlslProgram* mpSelected[eGlslStage_LastEnum] = {nullptr, nullptr};
  bool mbActive[eGlslStage_LastEnum] = {false, false};

  unsigned int mlPipeline = 0;
  void* mpPipelineGLContext = nullptr;  // the GL context mlPipeline belongs to

  std::vector<cGlslProgram*> mvPrograms;
};

}  // namespace kes
