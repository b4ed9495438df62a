#pragma once
// A compiled GPU program for one pipeline stage: a separable GLSL program object with its
// named parameters in source order.

#include <vector>

#include "impl/gpuprogram/GlslParameter.h"
#include "impl/gpuprogram/GlslTypes.h"
#include "system/String.h"

namespace kes {

class cGlslContext;
struct cGlslUniformDecl;

/// Made by cGlslContext::CreateProgramFromFile and owned by the caller. Deleting it while the
/// GL context it was made in is current deletes the GL program too; at any other time only
/// the bookkeeping is released (the GL object lives and dies with its GL context). A program
/// must be loaded before it can be selected for its stage.
class cGlslProgram {
 public:
  /// Leaves its stage first when it is the context's selected program there.
  ~cGlslProgram();

  cGlslProgram(const cGlslProgram&) = delete;
  cGlslProgram& operator=(const cGlslProgram&) = delete;

  /// Fixes every sampler's texture unit in the program. False, with the context's error set,
  /// when a sampler names a unit beyond the GL context's texture units or no GL context is
  /// current. Loading twice is harmless.
  bool Load();
  bool IsLoaded() const { return mbLoaded; }

  eGlslProfile GetProfile() const { return mProfile; }
  eGlslStage GetStage() const { return mStage; }
  const tString& GetFile() const { return msFile; }
  /// The GL program object's name.
  unsigned int GetGLName() const { return mlGLName; }
  cGlslContext* GetContext() const { return mpContext; }

  /// Parameters in the order the source declares them (uniforms that only GL reports, for
  /// instance ones made by a macro, follow at the end).
  int GetParameterCount() const { return static_cast<int>(mvParameters.size()); }
  /// Null when alIndex is out of range.
  cGlslParameter* GetParameter(int alIndex) const;
  /// Null when the program declares no uniform of that name. A uniform array is found by
  /// its bare name.
  cGlslParameter* FindParameter(const tString& asName) const;

 private:
  friend class cGlslContext;

  cGlslProgram(cGlslContext* apContext, eGlslProfile aProfile, const tString& asFile, unsigned int alGLName);
  /// Builds the parameter list from the declarations and GL's active uniforms, and gives
  /// each sampler its unit.
  void BuildParameters(const std::vector<cGlslUniformDecl>& avDecls);
  // Element type, size and element locations of an array uniform.
  void DescribeArray(cGlslParameter* apParameter, unsigned int alGLType, int alSize);
  /// The context is being destroyed before this program.
  void DetachContext() { mpContext = nullptr; }

  cGlslContext* mpContext;
  eGlslProfile mProfile;
  eGlslStage mStage;
  tString msFile;
  unsigned int mlGLName;
  void* mpGLContext;  // the GL context the program object belongs to
  bool mbLoaded = false;
  std::vector<cGlslParameter*> mvParameters;
};

}  // namespace kes
