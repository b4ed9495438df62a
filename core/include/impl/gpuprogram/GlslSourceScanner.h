#pragma once
// Finds the uniform declarations of GLSL source text in the order they are written.
// GL reports active uniforms in an order of its own and drops unused ones, while sampler
// units and the parameter walk follow the source, so the text itself is read.

#include <vector>

#include "system/String.h"

namespace kes {

/// One declared uniform.
struct cGlslUniformDecl {
  tString msName;
  /// The type as written ("vec3", "sampler2D", a struct name, ...).
  tString msTypeName;
  /// Declared with [..] after the name or the type.
  bool mbArray = false;
  /// The value of layout(binding = N), or -1 when the declaration has none.
  int mlBinding = -1;
};

/// Reads global uniform declarations. Comments and preprocessor lines are skipped; no
/// macro is expanded and both branches of a conditional are read, so a name declared twice
/// is reported once, at its first place. Uniform blocks and struct bodies are not entered.
class cGlslSourceScanner {
 public:
  cGlslSourceScanner() = delete;

  static std::vector<cGlslUniformDecl> FindUniforms(const tString& asSource);
};

}  // namespace kes
