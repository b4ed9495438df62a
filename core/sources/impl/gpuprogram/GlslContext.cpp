/*
 * Compiles GLSL files into separate single-stage GL programs and runs the chosen vertex and
 * fragment programs together through one program pipeline object. Two per-stage states decide what
 * runs: which program is selected and whether the stage is active. Each change to either goes
 * through ApplyStage, which copies the combined result into the pipeline. A program must be loaded
 * before it can be selected, and it leaves the context's lists through ForgetProgram when it is
 * destroyed. Failures are kept as a last error until TakeError reads it.
 */
#include "impl/gpuprogram/GlslContext.h"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cstdio>

#include "impl/gpuprogram/GlslProgram.h"
#include "impl/gpuprogram/GlslSourceScanner.h"
#include "system/WholeFile.h"

namespace kes {

namespace {

struct cProfileInfo {
  eGlslProfile mProfile;
  const char* msName;
  eGlslStage mStage;
};

// Every profile listed here can be looked up by name and stage, but IsProfileAvailable accepts
// only the two GLSL ones.
const cProfileInfo kProfiles[] = {
    {eGlslProfile_GlslVertex, "GLSLV", eGlslStage_Vertex},  {eGlslProfile_GlslFragment, "GLSLF", eGlslStage_Fragment},
    {eGlslProfile_ArbVertex1, "ARBVP1", eGlslStage_Vertex}, {eGlslProfile_ArbFragment1, "ARBFP1", eGlslStage_Fragment},
    {eGlslProfile_Vertex40, "VP40", eGlslStage_Vertex},     {eGlslProfile_Fragment40, "FP40", eGlslStage_Fragment},
    {eGlslProfile_Vertex30, "VP30", eGlslStage_Vertex},     {eGlslProfile_Fragment30, "FP30", eGlslStage_Fragment},
    {eGlslProfile_Vertex20, "VP20", eGlslStage_Vertex},     {eGlslProfile_Fragment20, "FP20", eGlslStage_Fragment},
};

const cProfileInfo* FindInfo(eGlslProfile aProfile) {
  for (const cProfileInfo& info : kProfiles) {
    if (info.mProfile == aProfile) return &info;
  }
  return nullptr;
}

// Guards the indexing of mpSelected and mbActive, so a stage from a caller must pass here before
// it is used as an index.
bool IsValidStage(eGlslStage aStage) { return aStage >= 0 && aStage < eGlslStage_LastEnum; }

// Anything but the vertex stage counts as fragment, so the stage must already be known to be a
// real one.
GLenum ShaderTypeOf(eGlslStage aStage) { return aStage == eGlslStage_Vertex ? GL_VERTEX_SHADER : GL_FRAGMENT_SHADER; }

GLbitfield StageBitOf(eGlslStage aStage) {
  return aStage == eGlslStage_Vertex ? GL_VERTEX_SHADER_BIT : GL_FRAGMENT_SHADER_BIT;
}

// Whole file as text; false when it cannot be opened or read, or is too large (the reader names it).
bool ReadTextFile(const tString& asFile, tString& asText) {
  tString sReason;
  return ReadWholeFile(asFile, asText, sReason);
}

// GL counts the terminating null in the reported length, so a length of 1 is an empty log. For the
// log "error" GL reports 6, the buffer gets 6 characters, 5 are written, and the final resize
// drops the null.
tString ProgramInfoLog(GLuint alProgram) {
  GLint lLength = 0;
  glGetProgramiv(alProgram, GL_INFO_LOG_LENGTH, &lLength);
  if (lLength <= 1) return tString();
  tString sLog(static_cast<size_t>(lLength), '\0');
  GLsizei lWritten = 0;
  glGetProgramInfoLog(alProgram, lLength, &lWritten, &sLog[0]);
  sLog.resize(static_cast<size_t>(lWritten));
  return sLog;
}

}  // namespace

cGlslContext::cGlslContext() = default;

cGlslContext::~cGlslContext() {
  // The programs are not deleted here. They are told to let go, because a program that still knows
  // its context calls ForgetProgram on it when destroyed.
  for (cGlslProgram* pProgram : mvPrograms) pProgram->DetachContext();
  // Pipeline names are not shared between GL contexts, so deleting by name under another context
  // could hit a pipeline that is not ours.
  if (mlPipeline != 0 && IsGLContextCurrent() && SDL_GL_GetCurrentContext() == mpPipelineGLContext) {
    glBindProgramPipeline(0);
    glDeleteProgramPipelines(1, &mlPipeline);
  }
}

bool cGlslContext::IsGLContextCurrent() { return SDL_GL_GetCurrentContext() != nullptr; }

//-----------------------------------------------------------------------

eGlslProfile cGlslContext::FindProfile(const tString& asName) {
  for (const cProfileInfo& info : kProfiles) {
    if (asName == info.msName) return info.mProfile;
  }
  return eGlslProfile_Unknown;
}

const char* cGlslContext::GetProfileName(eGlslProfile aProfile) {
  const cProfileInfo* pInfo = FindInfo(aProfile);
  return pInfo ? pInfo->msName : "UNKNOWN";
}

eGlslStage cGlslContext::GetProfileStage(eGlslProfile aProfile) {
  const cProfileInfo* pInfo = FindInfo(aProfile);
  return pInfo ? pInfo->mStage : eGlslStage_None;
}

bool cGlslContext::IsProfileAvailable(eGlslProfile aProfile) const {
  if (aProfile != eGlslProfile_GlslVertex && aProfile != eGlslProfile_GlslFragment) return false;
  // The current context is tested first because the epoxy queries need one.
  if (!IsGLContextCurrent() || !epoxy_is_desktop_gl()) return false;
  // epoxy gives the version as ten times the major number plus the minor, so 41 is OpenGL 4.1,
  // where separate shader objects became core. Older contexts qualify through the extension.
  return epoxy_gl_version() >= 41 || epoxy_has_gl_extension("GL_ARB_separate_shader_objects");
}

eGlslProfile cGlslContext::GetBestProfile(eGlslStage aStage) const {
  const eGlslProfile profile = aStage == eGlslStage_Vertex     ? eGlslProfile_GlslVertex
                               : aStage == eGlslStage_Fragment ? eGlslProfile_GlslFragment
                                                               : eGlslProfile_Unknown;
  return IsProfileAvailable(profile) ? profile : eGlslProfile_Unknown;
}

void cGlslContext::ApplyProfileOptions(eGlslProfile) {}

//-----------------------------------------------------------------------

cGlslProgram* cGlslContext::CreateProgramFromFile(eGlslSourceKind aKind, const tString& asFile, eGlslProfile aProfile,
                                                  const tString& asEntry) {
  msCompilerLog.clear();
  // Tested ahead of the profile, since IsProfileAvailable also fails without a context and would
  // hide the real cause.
  if (!IsGLContextCurrent()) {
    SetError(eGlslError_NoGLContext);
    return nullptr;
  }
  if (!IsProfileAvailable(aProfile)) {
    SetError(eGlslError_ProfileUnavailable);
    return nullptr;
  }
  if (aKind != eGlslSourceKind_Text) {
    SetError(eGlslError_SourceKind);
    return nullptr;
  }
  if (asEntry != "main") {
    SetError(eGlslError_EntryName);
    return nullptr;
  }
  tString sSource;
  if (!ReadTextFile(asFile, sSource)) {
    SetError(eGlslError_FileRead);
    return nullptr;
  }

  // The stage comes from the profile alone; the file's name and contents have no say in it.
  const eGlslStage stage = GetProfileStage(aProfile);
  const char* pSource = sSource.c_str();
  // Compiles, links and marks the program separable in one call, which is what lets it be attached
  // to a pipeline. A compile error still gives a nonzero name, so the link status below has to be
  // checked as well.
  const GLuint lProgram = glCreateShaderProgramv(ShaderTypeOf(stage), 1, &pSource);
  if (lProgram == 0) {
    SetError(eGlslError_Compile);
    return nullptr;
  }
  GLint lLinked = GL_FALSE;
  glGetProgramiv(lProgram, GL_LINK_STATUS, &lLinked);
  // Read before the failed program is deleted, as the log goes with it. It is kept on success too,
  // so warnings remain readable.
  msCompilerLog = ProgramInfoLog(lProgram);
  if (lLinked != GL_TRUE) {
    glDeleteProgram(lProgram);
    SetError(eGlslError_Compile);
    return nullptr;
  }

  // The list only keeps track of the program and does not own it. Whoever deletes the program
  // takes it off the list, through its destructor and ForgetProgram.
  cGlslProgram* pProgram = new cGlslProgram(this, aProfile, asFile, lProgram);
  pProgram->BuildParameters(cGlslSourceScanner::FindUniforms(sSource));
  mvPrograms.push_back(pProgram);
  return pProgram;
}

//-----------------------------------------------------------------------

eGlslError cGlslContext::TakeError() {
  // Reading clears the error, so a second call with no failure in between gives eGlslError_None.
  const eGlslError error = mLastError;
  mLastError = eGlslError_None;
  return error;
}

const char* cGlslContext::GetErrorText(eGlslError aError) {
  switch (aError) {
    case eGlslError_None:
      return "No error";
    case eGlslError_NoGLContext:
      return "No OpenGL context is current";
    case eGlslError_ProfileUnavailable:
      return "The profile is unknown or not supported by the OpenGL context";
    case eGlslError_SourceKind:
      return "Only program source text can be compiled";
    case eGlslError_EntryName:
      return "The entry function of a GLSL program must be \"main\"";
    case eGlslError_FileRead:
      return "The program file could not be read";
    case eGlslError_Compile:
      return "The program did not compile; see the compiler log";
    case eGlslError_SamplerUnit:
      return "A sampler names a texture unit the OpenGL context does not have";
    case eGlslError_NotLoaded:
      return "The program has not been loaded";
    case eGlslError_LastEnum:
      break;
  }
  return "Unknown error";
}

//-----------------------------------------------------------------------

void cGlslContext::SelectProgram(cGlslProgram* apProgram) {
  // Null is ignored and does not clear the selection; to stop a stage, deactivate it.
  if (!apProgram) return;
  if (!apProgram->IsLoaded()) {
    SetError(eGlslError_NotLoaded);
    return;
  }
  const eGlslStage stage = apProgram->GetStage();
  // The selection is remembered even while the stage is inactive, and takes effect when
  // ActivateStage is called.
  mpSelected[stage] = apProgram;
  ApplyStage(stage);
}

void cGlslContext::ActivateStage(eGlslStage aStage) {
  if (!IsValidStage(aStage)) return;
  mbActive[aStage] = true;
  ApplyStage(aStage);
}

void cGlslContext::DeactivateStage(eGlslStage aStage) {
  if (!IsValidStage(aStage)) return;
  mbActive[aStage] = false;
  ApplyStage(aStage);
}

cGlslProgram* cGlslContext::GetSelectedProgram(eGlslStage aStage) const {
  return IsValidStage(aStage) ? mpSelected[aStage] : nullptr;
}

bool cGlslContext::IsStageActive(eGlslStage aStage) const { return IsValidStage(aStage) && mbActive[aStage]; }

void cGlslContext::ApplyStage(eGlslStage aStage) {
  // The callers have already changed the selection or active flag, so without a context that
  // change stays recorded and reaches GL the next time this stage is applied.
  if (!IsGLContextCurrent()) {
    SetError(eGlslError_NoGLContext);
    return;
  }
  void* pGLContext = SDL_GL_GetCurrentContext();
  if (mlPipeline == 0 || mpPipelineGLContext != pGLContext) {
    // A pipeline belongs to the GL context it was made in; one made in a context that has
    // since gone cannot be deleted from here, so it is simply replaced.
    glGenProgramPipelines(1, &mlPipeline);
    // Must be set before the loop below: the nested calls then find a matching pipeline and do not
    // make another. The loop is needed because a new pipeline starts with no stages, so the other
    // stage has to be put in again.
    mpPipelineGLContext = pGLContext;
    for (int i = 0; i < eGlslStage_LastEnum; ++i) {
      if (i != aStage) ApplyStage(static_cast<eGlslStage>(i));
    }
  }

  cGlslProgram* pRunning = mbActive[aStage] ? mpSelected[aStage] : nullptr;
  // Program 0 empties the stage in the pipeline.
  glUseProgramStages(mlPipeline, StageBitOf(aStage), pRunning ? pRunning->GetGLName() : 0);

  // The pipeline stays bound while at least one stage has both a program and its active flag. With
  // only the vertex stage running it is bound with an empty fragment stage; with neither running,
  // 0 is bound.
  bool bAnyRunning = false;
  for (int i = 0; i < eGlslStage_LastEnum; ++i) {
    if (mbActive[i] && mpSelected[i]) bAnyRunning = true;
  }
  glBindProgramPipeline(bAnyRunning ? mlPipeline : 0);
}

void cGlslContext::ForgetProgram(cGlslProgram* apProgram) {
  mvPrograms.erase(std::remove(mvPrograms.begin(), mvPrograms.end(), apProgram), mvPrograms.end());
  for (int i = 0; i < eGlslStage_LastEnum; ++i) {
    if (mpSelected[i] == apProgram) {
      // Cleared before ApplyStage, so that the pipeline is given program 0 and not the one going
      // away. The active flag stays, so the next program selected for this stage runs at once.
      mpSelected[i] = nullptr;
      if (IsGLContextCurrent()) ApplyStage(static_cast<eGlslStage>(i));
    }
  }
}

}  // namespace kes
