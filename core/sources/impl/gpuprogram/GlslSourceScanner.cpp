/*
 * Finds uniform declarations in GLSL text without compiling it. The source is cut into tokens,
 * tokens outside braces are gathered into statements ending at a semicolon, and each statement
 * containing "uniform" is split into its declared names. Directives are dropped, not evaluated, so
 * declarations from every branch of an #if are seen and macros stay unexpanded. Results come in
 * source order, which the caller relies on when numbering samplers.
 */
#include "impl/gpuprogram/GlslSourceScanner.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

namespace kes {

namespace {

bool IsIdentStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool IsIdentChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

bool IsIdentifier(const tString& asToken) { return !asToken.empty() && IsIdentStart(asToken[0]); }

// Identifiers, numbers and single punctuation characters; comments and preprocessor lines
// are dropped.
tStringVec Tokenize(const tString& asSource) {
  tStringVec vTokens;
  const size_t lLength = asSource.size();
  // A '#' opens a directive only while no token has been seen on its line; spaces and comments
  // before it do not count.
  bool bLineStart = true;
  size_t i = 0;
  while (i < lLength) {
    const char c = asSource[i];
    if (c == '\n') {
      bLineStart = true;
      ++i;
    } else if (std::isspace(static_cast<unsigned char>(c))) {
      ++i;
    } else if (c == '#' && bLineStart) {
      // A directive runs to the end of the line; a backslash before the newline continues it.
      while (i < lLength && asSource[i] != '\n') {
        // Steps over the backslash so that the step below passes the newline and the directive
        // goes on. An ordinary newline is left for the main loop, which then sets bLineStart
        // again.
        if (asSource[i] == '\\' && i + 1 < lLength && asSource[i + 1] == '\n') ++i;
        ++i;
      }
    } else if (c == '/' && i + 1 < lLength && asSource[i + 1] == '/') {
      while (i < lLength && asSource[i] != '\n') ++i;
    } else if (c == '/' && i + 1 < lLength && asSource[i + 1] == '*') {
      const size_t lEnd = asSource.find("*/", i + 2);
      i = (lEnd == tString::npos) ? lLength : lEnd + 2;
    } else if (IsIdentStart(c)) {
      const size_t lStart = i;
      while (i < lLength && IsIdentChar(asSource[i])) ++i;
      vTokens.push_back(asSource.substr(lStart, i - lStart));
      bLineStart = false;
    } else if (std::isdigit(static_cast<unsigned char>(c)) ||
               (c == '.' && i + 1 < lLength && std::isdigit(static_cast<unsigned char>(asSource[i + 1])))) {
      const size_t lStart = i;
      while (i < lLength) {
        const char d = asSource[i];
        // Keeps "1e-3" as one token while "1-3" gives three. In hex the E is a digit, so "0x1E+2"
        // splits at the plus sign.
        const bool bExponentSign = (d == '+' || d == '-') && (asSource[i - 1] == 'e' || asSource[i - 1] == 'E') &&
                                   !(asSource[lStart] == '0' && lStart + 1 < lLength &&
                                     (asSource[lStart + 1] == 'x' || asSource[lStart + 1] == 'X'));
        if (!IsIdentChar(d) && d != '.' && !bExponentSign) break;
        ++i;
      }
      vTokens.push_back(asSource.substr(lStart, i - lStart));
      bLineStart = false;
    } else {
      // Operators are not joined: "==" becomes two "=" tokens.
      vTokens.push_back(tString(1, c));
      bLineStart = false;
      ++i;
    }
  }
  return vTokens;
}

// Index just past the bracket that closes the one at alOpen (the end when unbalanced).
size_t SkipGroup(const tStringVec& avTokens, size_t alOpen) {
  // alOpen must index an opening bracket. Only that kind of bracket is counted, so for "( a ( b )
  // )" starting at 0 the depth goes 1, 2, 1, 0 and the result is 6. The result is always past
  // alOpen, which keeps the callers' loops moving.
  const tString& sOpen = avTokens[alOpen];
  const tString sClose = sOpen == "(" ? ")" : sOpen == "[" ? "]" : "}";
  int lDepth = 0;
  for (size_t i = alOpen; i < avTokens.size(); ++i) {
    if (avTokens[i] == sOpen) {
      ++lDepth;
    } else if (avTokens[i] == sClose) {
      if (--lDepth == 0) return i + 1;
    }
  }
  return avTokens.size();
}

// A non-negative integer literal (decimal, octal or hex, optional 'u'), or -1.
int ReadUnsignedLiteral(const tString& asToken) {
  if (asToken.empty() || !std::isdigit(static_cast<unsigned char>(asToken[0]))) return -1;
  char* pEnd = nullptr;
  // Base 0 picks the radix from the prefix: "010" gives 8, "0x10" gives 16 and "4u" gives 4. For
  // "1.5" parsing stops at the point and the result is -1.
  const long lValue = std::strtol(asToken.c_str(), &pEnd, 0);
  if (*pEnd == 'u' || *pEnd == 'U') ++pEnd;
  if (*pEnd != '\0' || lValue < 0 || lValue > 0x7fffffff) return -1;
  return static_cast<int>(lValue);
}

bool IsQualifier(const tString& asToken) {
  static const char* const kQualifiers[] = {
      "uniform", "const",    "lowp",          "mediump",  "highp",    "precise",  "invariant", "flat",
      "smooth",  "centroid", "noperspective", "coherent", "volatile", "restrict", "readonly",  "writeonly"};
  for (const char* sQualifier : kQualifiers) {
    if (asToken == sQualifier) return true;
  }
  return false;
}

// Reads the binding out of the layout group opening at alOpen ("(" after "layout").
void ReadLayout(const tStringVec& avTokens, size_t alOpen, size_t alEnd, int& alBinding) {
  // alEnd is one past the closing bracket, so the bound keeps the value token inside the group. A
  // value that is not a literal, such as a constant's name, leaves alBinding as it was.
  for (size_t i = alOpen + 1; i + 2 < alEnd; ++i) {
    if (avTokens[i] == "binding" && avTokens[i + 1] == "=") {
      const int lValue = ReadUnsignedLiteral(avTokens[i + 2]);
      if (lValue >= 0) alBinding = lValue;
    }
  }
}

void ReadStatement(const tStringVec& avStatement, std::vector<cGlslUniformDecl>& avDecls) {
  bool bUniform = false;
  // The whole statement is searched because "uniform" may follow a layout group or another
  // qualifier.
  for (const tString& sToken : avStatement) {
    if (sToken == "uniform") bUniform = true;
  }
  if (!bUniform) return;

  // Drop qualifiers and layout groups, which may stand in any order before the type.
  int lBinding = -1;
  // What is left starts with the type: "layout(binding = 2) uniform highp sampler2D a, b" becomes
  // "sampler2D a , b" with lBinding at 2.
  tStringVec vRest;
  for (size_t i = 0; i < avStatement.size();) {
    if (avStatement[i] == "layout" && i + 1 < avStatement.size() && avStatement[i + 1] == "(") {
      const size_t lEnd = SkipGroup(avStatement, i + 1);
      ReadLayout(avStatement, i + 1, lEnd, lBinding);
      i = lEnd;
    } else if (IsQualifier(avStatement[i])) {
      ++i;
    } else {
      vRest.push_back(avStatement[i]);
      ++i;
    }
  }
  if (vRest.empty() || !IsIdentifier(vRest[0])) return;

  const tString& sType = vRest[0];
  size_t i = 1;
  bool bArrayType = false;
  if (i < vRest.size() && vRest[i] == "[") {
    // Brackets after the type make every name in the statement an array, while brackets after a
    // name, handled below, affect that name alone.
    bArrayType = true;
    i = SkipGroup(vRest, i);
  }
  while (i < vRest.size() && IsIdentifier(vRest[i])) {
    cGlslUniformDecl decl;
    decl.msName = vRest[i++];
    decl.msTypeName = sType;
    decl.mbArray = bArrayType;
    decl.mlBinding = lBinding;
    if (i < vRest.size() && vRest[i] == "[") {
      decl.mbArray = true;
      i = SkipGroup(vRest, i);
    }
    if (i < vRest.size() && vRest[i] == "=") {
      // Skip the initializer up to the comma that ends this declarator.
      while (i < vRest.size() && vRest[i] != ",") {
        // Bracketed groups are skipped whole, so in "a = vec2(1, 2), b" the comma inside the call
        // does not end the declarator and b is still found.
        i = (vRest[i] == "(" || vRest[i] == "[") ? SkipGroup(vRest, i) : i + 1;
      }
    }
    // The first declaration of a name wins; the same uniform may turn up again in another branch
    // of an #if.
    bool bKnown = false;
    for (const cGlslUniformDecl& other : avDecls) {
      if (other.msName == decl.msName) bKnown = true;
    }
    if (!bKnown) avDecls.push_back(decl);
    if (i < vRest.size() && vRest[i] == ",") {
      ++i;
    } else {
      break;
    }
  }
}

}  // namespace

std::vector<cGlslUniformDecl> cGlslSourceScanner::FindUniforms(const tString& asSource) {
  const tStringVec vTokens = Tokenize(asSource);
  std::vector<cGlslUniformDecl> vDecls;
  tStringVec vStatement;
  int lDepth = 0;
  for (const tString& sToken : vTokens) {
    if (sToken == "{") {
      ++lDepth;
    } else if (sToken == "}") {
      // A function body, struct or block ends: what stood before it was no declaration.
      if (lDepth > 0 && --lDepth == 0) vStatement.clear();
    } else if (lDepth > 0) {
      continue;
    } else if (sToken == ";") {
      ReadStatement(vStatement, vDecls);
      vStatement.clear();
    } else {
      vStatement.push_back(sToken);
    }
  }
  // Tokens after the last semicolon are dropped, as they never formed a complete statement.
  return vDecls;
}

}  // namespace kes
