/*
 * Describes a linked GL program as a list of parameters and gives its samplers their texture
 * units. BuildParameters merges the uniforms scanned from the source with those GL reports as
 * active, and must run before Load, which writes the chosen units into the program. The program
 * owns its GL name and its parameters, and remembers the GL context it was made in, because
 * loading and deleting the name need that same context.
 */
#include "impl/gpuprogram/GlslProgram.h"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <cstdio>
#include <string>

#include "impl/gpuprogram/GlslContext.h"
#include "impl/gpuprogram/GlslSourceScanner.h"

namespace kes {

namespace {

struct cTypeInfo {
  GLenum mGLType;
  const char* msName;
  eGlslParamType mType;
};

// Used both ways, by GLSL name and by GL type. mat4 has two rows because GLSL spells it two ways;
// a lookup by GL type stops at the first and gets the same result.
const cTypeInfo kTypes[] = {
    {GL_FLOAT, "float", eGlslParamType_Float},
    {GL_FLOAT_VEC2, "vec2", eGlslParamType_Float2},
    {GL_FLOAT_VEC3, "vec3", eGlslParamType_Float3},
    {GL_FLOAT_VEC4, "vec4", eGlslParamType_Float4},
    {GL_FLOAT_MAT4, "mat4", eGlslParamType_Float4x4},
    {GL_FLOAT_MAT4, "mat4x4", eGlslParamType_Float4x4},
    {GL_SAMPLER_1D, "sampler1D", eGlslParamType_Sampler1D},
    {GL_SAMPLER_2D, "sampler2D", eGlslParamType_Sampler2D},
    {GL_SAMPLER_2D_RECT, "sampler2DRect", eGlslParamType_SamplerRect},
    {GL_SAMPLER_CUBE, "samplerCube", eGlslParamType_SamplerCube},
};

// Sampler kinds that take a texture unit but that no texture setter of the engine asks for.
const GLenum kOtherSamplers[] = {
    GL_SAMPLER_3D,
    GL_SAMPLER_1D_SHADOW,
    GL_SAMPLER_2D_SHADOW,
    GL_SAMPLER_2D_RECT_SHADOW,
    GL_SAMPLER_CUBE_SHADOW,
    GL_SAMPLER_1D_ARRAY,
    GL_SAMPLER_2D_ARRAY,
    GL_SAMPLER_1D_ARRAY_SHADOW,
    GL_SAMPLER_2D_ARRAY_SHADOW,
    GL_SAMPLER_BUFFER,
    GL_SAMPLER_2D_MULTISAMPLE,
    GL_INT_SAMPLER_2D,
    GL_INT_SAMPLER_3D,
    GL_UNSIGNED_INT_SAMPLER_2D,
    GL_UNSIGNED_INT_SAMPLER_3D,
};

eGlslParamType TypeFromName(const tString& asTypeName, bool& abSampler) {
  // Recognised by prefix, so a kind without a row in kTypes, such as sampler3D, is still flagged
  // as a sampler and takes a unit although its type is eGlslParamType_Other.
  abSampler = asTypeName.compare(0, 7, "sampler") == 0 || asTypeName.compare(0, 8, "isampler") == 0 ||
              asTypeName.compare(0, 8, "usampler") == 0;
  for (const cTypeInfo& info : kTypes) {
    if (asTypeName == info.msName) return info.mType;
  }
  return eGlslParamType_Other;
}

eGlslParamType TypeFromGL(GLenum aGLType, bool& abSampler) {
  for (const cTypeInfo& info : kTypes) {
    if (aGLType == info.mGLType) {
      // Relies on the enum's order: the sampler types in kTypes must stand at or after
      // eGlslParamType_Sampler1D and the float types before it.
      abSampler = info.mType >= eGlslParamType_Sampler1D;
      return info.mType;
    }
  }
  abSampler = false;
  for (GLenum other : kOtherSamplers) {
    if (aGLType == other) abSampler = true;
  }
  return eGlslParamType_Other;
}

struct cActiveUniform {
  tString msName;  // without a trailing "[0]"
  GLenum mType;
  GLint mlSize;
  bool mbArray;
  // Set once a declaration from the source has claimed this uniform; BuildParameters adds the
  // unclaimed ones afterwards.
  bool mbDeclared;
};

std::vector<cActiveUniform> ActiveUniforms(GLuint alProgram) {
  std::vector<cActiveUniform> vUniforms;
  GLint lCount = 0, lMaxLength = 0;
  glGetProgramiv(alProgram, GL_ACTIVE_UNIFORMS, &lCount);
  glGetProgramiv(alProgram, GL_ACTIVE_UNIFORM_MAX_LENGTH, &lMaxLength);
  // At least two characters, so the buffer is never empty even when GL reports a maximum length of
  // 0.
  std::vector<char> vName(static_cast<size_t>(lMaxLength > 0 ? lMaxLength : 1) + 1, '\0');
  for (GLint i = 0; i < lCount; ++i) {
    cActiveUniform uniform;
    GLsizei lLength = 0;
    glGetActiveUniform(alProgram, static_cast<GLuint>(i), static_cast<GLsizei>(vName.size()), &lLength, &uniform.mlSize,
                       &uniform.mType, vName.data());
    uniform.msName.assign(vName.data(), static_cast<size_t>(lLength));
    // GL names an array by its first element, so "vBones[0]" with size 3 becomes "vBones". An
    // array of one element has size 1 and is known only by its bracket.
    uniform.mbArray = uniform.mlSize > 1;
    const size_t lBracket = uniform.msName.find('[');
    if (lBracket != tString::npos) {
      uniform.msName.resize(lBracket);
      uniform.mbArray = true;
    }
    uniform.mbDeclared = false;
    vUniforms.push_back(uniform);
  }
  return vUniforms;
}

}  // namespace

void cGlslProgram::DescribeArray(cGlslParameter* apParameter, unsigned int alGLType, int alSize) {
  bool bSampler = false;
  apParameter->mElementType = TypeFromGL(alGLType, bSampler);
  // GL's active size can be smaller than the declared one, as trailing elements the shader does
  // not use may be left out.
  apParameter->mlArraySize = alSize;
  apParameter->mvElementLocations.resize(static_cast<size_t>(alSize));
  for (int i = 0; i < alSize; ++i) {
    // Each element is looked up by name, "vBones[0]", "vBones[1]" and so on, so nothing depends on
    // locations being consecutive.
    const tString sElement = apParameter->msName + "[" + std::to_string(i) + "]";
    apParameter->mvElementLocations[static_cast<size_t>(i)] = glGetUniformLocation(mlGLName, sElement.c_str());
  }
}

cGlslProgram::cGlslProgram(cGlslContext* apContext, eGlslProfile aProfile, const tString& asFile, unsigned int alGLName)
    : mpContext(apContext),
      mProfile(aProfile),
      mStage(cGlslContext::GetProfileStage(aProfile)),
      msFile(asFile),
      mlGLName(alGLName),
      mpGLContext(SDL_GL_GetCurrentContext()) {}

cGlslProgram::~cGlslProgram() {
  // Comes before the GL name is deleted, so that the context can take the program out of its
  // pipeline while the name is still valid.
  if (mpContext) mpContext->ForgetProgram(this);
  // Under another context the same number could name a different program.
  if (mpGLContext && SDL_GL_GetCurrentContext() == mpGLContext) glDeleteProgram(mlGLName);
  for (cGlslParameter* pParameter : mvParameters) delete pParameter;
}

void cGlslProgram::BuildParameters(const std::vector<cGlslUniformDecl>& avDecls) {
  std::vector<cActiveUniform> vActive = ActiveUniforms(mlGLName);

  // Runs parallel to mvParameters: entry i is the binding of parameter i, or -1. This holds only
  // if the parameter list is empty on entry, so the method must run once per program.
  std::vector<int> vBindings;
  for (const cGlslUniformDecl& decl : avDecls) {
    cActiveUniform* pActive = nullptr;
    for (cActiveUniform& active : vActive) {
      if (active.msName == decl.msName) pActive = &active;
    }
    bool bSampler = false;
    eGlslParamType type = eGlslParamType_Other;
    bool bArray = decl.mbArray;
    // A declared uniform that GL dropped still becomes a parameter, typed from the text and with
    // location -1. It keeps its place in the list, so the units of later samplers do not shift
    // when the compiler removes one.
    if (pActive) {
      // The compiler's word wins over the text, which may hide its type behind a macro.
      pActive->mbDeclared = true;
      type = TypeFromGL(pActive->mType, bSampler);
      bArray = bArray || pActive->mbArray;
    } else {
      type = TypeFromName(decl.msTypeName, bSampler);
    }
    // An array as a whole is neither a settable type nor a sampler, so it takes no unit and the
    // plain setters refuse it. DescribeArray records what its elements are.
    if (bArray) {
      type = eGlslParamType_Other;
      bSampler = false;
    }
    const int lLocation = pActive ? glGetUniformLocation(mlGLName, decl.msName.c_str()) : -1;
    mvParameters.push_back(new cGlslParameter(this, decl.msName, type, bSampler, lLocation));
    if (bArray && pActive) DescribeArray(mvParameters.back(), pActive->mType, pActive->mlSize);
    vBindings.push_back(decl.mlBinding);
  }
  // Adds what GL reports but the scan did not find, such as a uniform declared through a macro.
  // GLSL's built-ins start with "gl_" and are left out.
  for (const cActiveUniform& active : vActive) {
    if (active.mbDeclared || active.msName.compare(0, 3, "gl_") == 0) continue;
    bool bSampler = false;
    eGlslParamType type = TypeFromGL(active.mType, bSampler);
    if (active.mbArray) {
      type = eGlslParamType_Other;
      bSampler = false;
    }
    const int lLocation = glGetUniformLocation(mlGLName, active.msName.c_str());
    mvParameters.push_back(new cGlslParameter(this, active.msName, type, bSampler, lLocation));
    if (active.mbArray) DescribeArray(mvParameters.back(), active.mType, active.mlSize);
    vBindings.push_back(-1);
  }

  // An explicit binding decides the unit; otherwise it is the number of samplers earlier in the
  // list, bound ones included. For samplers with no binding, binding 5 and no binding, the units
  // are 0, 5 and 2.
  int lSamplersBefore = 0;
  for (size_t i = 0; i < mvParameters.size(); ++i) {
    cGlslParameter* pParameter = mvParameters[i];
    if (!pParameter->mbSampler) continue;
    if (vBindings[i] >= 0) {
      pParameter->mlTextureUnit = vBindings[i];
      pParameter->mbHasSemantic = true;
      char vSemantic[32];
      snprintf(vSemantic, sizeof(vSemantic), "TEXUNIT%d", vBindings[i]);
      pParameter->msSemantic = vSemantic;
    } else {
      pParameter->mlTextureUnit = lSamplersBefore;
    }
    ++lSamplersBefore;
  }
}

bool cGlslProgram::Load() {
  // Safe to repeat: once loaded, later calls return before touching GL.
  if (mbLoaded) return true;
  if (!mpGLContext || SDL_GL_GetCurrentContext() != mpGLContext) {
    if (mpContext) mpContext->SetError(eGlslError_NoGLContext);
    return false;
  }
  GLint lMaxUnits = 0;
  glGetIntegerv(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, &lMaxUnits);
  // All units are checked before any is written, so a failure leaves the program's uniforms as
  // they were. With 32 units, 31 is the highest accepted.
  for (const cGlslParameter* pParameter : mvParameters) {
    if (pParameter->mbSampler && pParameter->IsActive() && pParameter->mlTextureUnit >= lMaxUnits) {
      if (mpContext) mpContext->SetError(eGlslError_SamplerUnit);
      return false;
    }
  }
  for (const cGlslParameter* pParameter : mvParameters) {
    if (pParameter->mbSampler && pParameter->IsActive()) {
      glProgramUniform1i(mlGLName, pParameter->mlLocation, pParameter->mlTextureUnit);
    }
  }
  mbLoaded = true;
  return true;
}

cGlslParameter* cGlslProgram::GetParameter(int alIndex) const {
  if (alIndex < 0 || alIndex >= GetParameterCount()) return nullptr;
  return mvParameters[static_cast<size_t>(alIndex)];
}

cGlslParameter* cGlslProgram::FindParameter(const tString& asName) const {
  for (cGlslParameter* pParameter : mvParameters) {
    // Names must match exactly. Arrays are listed without a bracket, so "vBones" is found and
    // "vBones[0]" is not.
    if (pParameter->msName == asName) return pParameter;
  }
  return nullptr;
}

}  // namespace kes
