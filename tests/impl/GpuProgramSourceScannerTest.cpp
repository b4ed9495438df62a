// Reading uniform declarations out of GLSL text, in source order.
#include <doctest/doctest.h>

#include "impl/gpuprogram/GlslSourceScanner.h"

using kes::cGlslSourceScanner;
using kes::cGlslUniformDecl;

namespace {

// "name:type" plus "[]" for arrays and "@N" for a binding, joined by blanks.
std::string Describe(const std::string& asSource) {
  std::string sOut;
  for (const cGlslUniformDecl& decl : cGlslSourceScanner::FindUniforms(asSource)) {
    if (!sOut.empty()) sOut += ' ';
    sOut += decl.msName + ':' + decl.msTypeName;
    if (decl.mbArray) sOut += "[]";
    // A negative binding means that none was found, so a uniform without a layout and one whose
    // binding is a macro name both print without "@".
    if (decl.mlBinding >= 0) sOut += '@' + std::to_string(decl.mlBinding);
  }
  return sOut;
}

}  // namespace

TEST_CASE("uniform declarations are found in source order with their bindings") {
  struct cCase {
    const char* msSource;
    const char* msExpected;
  };
  // Commas inside an initialiser's parentheses don't end a declarator, so max(1.0, 2.0) still
  // leaves d as the next name. Bindings may be hexadecimal or carry a u suffix, and a location is
  // not taken for a binding. Preprocessor lines are skipped with their continuations but
  // conditions are not evaluated: both branches are read, and the first declaration of a name
  // wins, hence vec2 for twice. Uniform blocks and unterminated declarations give nothing.
  const cCase kCases[] = {
      {"uniform vec3 b; uniform float a;", "b:vec3 a:float"},
      {"uniform float a, b[3], c = max(1.0, 2.0), d;", "a:float b:float[] c:float d:float"},
      {"uniform float[2] pair;", "pair:float[]"},
      {"layout(binding = 2) uniform sampler2D s; layout(std140, binding=0x3) uniform sampler1D t;",
       "s:sampler2D@2 t:sampler1D@3"},
      {"uniform layout(binding = 7u) highp samplerCube c; layout(location = 1) uniform vec4 v;",
       "c:samplerCube@7 v:vec4"},
      {"layout(binding = N) uniform sampler2D macroUnit;", "macroUnit:sampler2D"},
      {"// uniform float lineComment;\n/* uniform float block;\n */ uniform mat4 m;", "m:mat4"},
      {"#define X uniform float hidden; \\\n uniform float continued;\nuniform float shown;", "shown:float"},
      {"  #if A\nuniform vec2 twice;\n#else\nuniform vec3 twice;\n#endif\n", "twice:vec2"},
      {"void f() { float uniformish = 1.0; } uniform vec4 after;", "after:vec4"},
      {"uniform Block { vec4 inside; } block; struct S { float x; }; uniform S s;", "s:S"},
      {"varying vec2 uv; attribute vec4 pos; const float k = 1.5e-3;", ""},
      {"uniform float unterminated", ""},
      {"/* never closed uniform float x;", ""},
  };
  for (const cCase& c : kCases) {
    CAPTURE(c.msSource);
    // Comparing the whole string checks order, types and the absence of extra entries at once.
    CHECK(Describe(c.msSource) == c.msExpected);
  }
}
