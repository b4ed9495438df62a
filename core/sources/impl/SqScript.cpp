#include "impl/SqScript.h"

#include <cstdio>

#include "math/Math.h"
#include "system/Log.h"
#include "system/ScriptOutput.h"
#include "system/WholeFile.h"

namespace kes {

unsigned int cSqScript::mlRunStatementBudget = 100000000;

namespace {

/// What the line callback of one run needs: the statements it may still run, and where it was
/// stopped. Statements are counted, not time: whether a run is stopped must not depend on how
/// fast or how busy the machine is.
struct cRunWatch {
  unsigned int mlStatementsLeft = 0;
  bool mbTimedOut = false;
  tString msStoppedIn;
};

// Called by the script engine before each statement, and in every pass of a loop.
void LineCallback(AngelScript::asIScriptContext* apContext, void* apParam) {
  cRunWatch* pWatch = static_cast<cRunWatch*>(apParam);
  if (pWatch->mlStatementsLeft > 0) {
    --pWatch->mlStatementsLeft;
    return;
  }
  pWatch->mbTimedOut = true;
  AngelScript::asIScriptFunction* pFunc = apContext->GetFunction();
  pWatch->msStoppedIn = pFunc && pFunc->GetDeclaration() ? pFunc->GetDeclaration() : "";
  apContext->Abort();
}

/// Brackets of all kinds nested deeper than this are refused before compiling: the compiler
/// recurses once or more per level and overflows the stack some thousands of levels down, while
/// hand-written scripts stay within a few dozen.
const int kMaxBracketNesting = 256;

/// Texts that scripts build from changing values (timer names with a count, slider values)
/// would each keep a compiled function; past this many, the compiled ones are dropped and
/// compiled again when next run.
const size_t kMaxCompiledCommands = 4096;

/// The module's function that a text of the form "Name()" calls when it is one without
/// parameters: the text then runs as that function does, without a function compiled around it.
AngelScript::asIScriptFunction* PlainCall(AngelScript::asIScriptModule* apModule, const tString& asText) {
  if (asText.size() < 3 || asText.compare(asText.size() - 2, 2, "()") != 0) return nullptr;
  const size_t lOpen = asText.size() - 2;
  for (size_t i = 0; i < lOpen; ++i) {
    const char c = asText[i];
    const bool bLetter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
    if (!bLetter && (i == 0 || c < '0' || c > '9')) return nullptr;
  }
  AngelScript::asIScriptFunction* pFunc = apModule->GetFunctionByName(asText.substr(0, lOpen).c_str());
  return pFunc && pFunc->GetParamCount() == 0 ? pFunc : nullptr;
}

}  // namespace

cSqScript::cSqScript(const tString& asName, AngelScript::asIScriptEngine* apScriptEngine, cScriptOutput* apScriptOutput,
                     int alHandle)
    : iScript(asName),
      mpScriptEngine(apScriptEngine),
      mpScriptOutput(apScriptOutput),
      mpContext(apScriptEngine ? apScriptEngine->CreateContext() : nullptr),
      mlHandle(alHandle) {
  msModuleName = "Module_" + std::to_string(cMath::RandRectl(0, 1000000)) + "_" + std::to_string(mlHandle);
}

cSqScript::~cSqScript() {
  ClearCommands();
  if (mpContext) mpContext->Release();
  if (mpScriptEngine) mpScriptEngine->DiscardModule(msModuleName.c_str());
}

bool cSqScript::LoadCharBuffer(const tString& asFile, tString& asText) {
  tString sReason;
  return ReadWholeFile(asFile, asText, sReason);
}

cSqScript::cTextScan cSqScript::Scan(const tString& asText) const {
  cTextScan scan;
  int lDepth = 0;
  int lLine = 1;
  size_t lPos = 0;
  // The engine's own tokens, so that brackets in comments and strings don't count.
  while (lPos < asText.size()) {
    AngelScript::asUINT lLength = 0;
    const AngelScript::asETokenClass tokenClass =
        mpScriptEngine->ParseToken(asText.c_str() + lPos, asText.size() - lPos, &lLength);
    if (lLength == 0) {
      scan.mbHasCode = true;
      break;
    }
    if (tokenClass != AngelScript::asTC_WHITESPACE && tokenClass != AngelScript::asTC_COMMENT) scan.mbHasCode = true;
    if (tokenClass == AngelScript::asTC_KEYWORD && lLength == 1) {
      const char c = asText[lPos];
      if (c == '(' || c == '[' || c == '{') {
        if (++lDepth > kMaxBracketNesting && scan.mlTooDeepLine == 0) scan.mlTooDeepLine = lLine;
      } else if ((c == ')' || c == ']' || c == '}') && lDepth > 0) {
        --lDepth;
      }
    }
    for (size_t i = lPos; i < lPos + lLength; ++i) lLine += asText[i] == '\n';
    lPos += lLength;
  }
  return scan;
}

void cSqScript::ReportTooDeep(const tString& asWhat, int alLine) {
  Error("Script '%s' has brackets nested more than %d deep in line %d of '%s'; it is not compiled\n",
        GetName().c_str(), kMaxBracketNesting, alLine, asWhat.c_str());
}

bool cSqScript::CreateFromFile(const tString& asFile) {
  SetFilePath(asFile);
  tString sText;
  if (mpScriptEngine == nullptr || !LoadCharBuffer(asFile, sText)) {
    Error("Couldn't load script '%s'!\n", asFile.c_str());
    return false;
  }

  const cTextScan scan = Scan(sText);
  if (scan.mlTooDeepLine > 0) {
    Error("Couldn't build script '%s'!\n", asFile.c_str());
    ReportTooDeep(asFile, scan.mlTooDeepLine);
    return false;
  }

  // Texts compiled against the old build would run its functions.
  ClearCommands();
  AngelScript::asIScriptModule* pModule =
      mpScriptEngine->GetModule(msModuleName.c_str(), AngelScript::asGM_ALWAYS_CREATE);
  // The engine refuses to build a section without declarations ("Nothing was built"), while
  // a module without sections builds: a file of only blanks and comments is an empty script.
  if (pModule == nullptr ||
      (scan.mbHasCode && pModule->AddScriptSection("main", sText.c_str(), sText.size(), 0) < 0)) {
    Error("Couldn't add script '%s'!\n", asFile.c_str());
    return false;
  }

  if (pModule->Build() >= 0) {
    mpScriptOutput->Clear();
    return true;
  }

  Error("Couldn't build script '%s'!\n", asFile.c_str());
  Log("------- SCRIPT OUTPUT BEGIN --------------------------\n");
  mpScriptOutput->Display();
  mpScriptOutput->Clear();
  Log("------- SCRIPT OUTPUT END ----------------------------\n");
  return false;
}

int cSqScript::GetFuncHandle(const tString& asFunc) {
  AngelScript::asIScriptModule* pModule =
      mpScriptEngine ? mpScriptEngine->GetModule(msModuleName.c_str(), AngelScript::asGM_ONLY_IF_EXISTS) : nullptr;
  AngelScript::asIScriptFunction* pFunc = pModule ? pModule->GetFunctionByName(asFunc.c_str()) : nullptr;
  return pFunc ? pFunc->GetId() : -1;
}

void cSqScript::AddArg(const tString& asArg) { (void)asArg; }

bool cSqScript::Run(const tString& asCommand) {
  RunCommand(asCommand);
  return true;
}

eScriptRun cSqScript::RunCommand(const tString& asCommand) {
  if (mpScriptEngine == nullptr) return eScriptRun_Ran;
  auto it = m_mapCommands.find(asCommand);
  if (it == m_mapCommands.end()) {
    AngelScript::asIScriptModule* pModule =
        mpScriptEngine->GetModule(msModuleName.c_str(), AngelScript::asGM_ONLY_IF_EXISTS);
    if (pModule == nullptr) return eScriptRun_Ran;
    if (m_mapCommands.size() >= kMaxCompiledCommands) {
      // Refused and stopped texts stay, so that they are not logged or run again.
      for (auto itCommand = m_mapCommands.begin(); itCommand != m_mapCommands.end();) {
        cCommand& command = itCommand->second;
        if (command.mpFunc == nullptr || command.mbStopped) {
          ++itCommand;
          continue;
        }
        command.mpFunc->Release();
        itCommand = m_mapCommands.erase(itCommand);
      }
    }
    it = m_mapCommands.emplace(asCommand, cCommand()).first;
    const cTextScan scan = Scan(asCommand);
    if (scan.mlTooDeepLine > 0) {
      // Such a text is long; its start tells which it is.
      ReportTooDeep(asCommand.size() > 60 ? asCommand.substr(0, 60) + "..." : asCommand, scan.mlTooDeepLine);
      return eScriptRun_Refused;
    }
    AngelScript::asIScriptFunction* pFunc = PlainCall(pModule, asCommand);
    if (pFunc) {
      pFunc->AddRef();
    } else {
      // Compiled as the body of a function in the module's scope, with the text on a line of
      // its own (row 1 of the section "ExecuteString") and closed with a semicolon.
      const tString sCode = "void ExecuteString() {\n" + asCommand + "\n;}";
      ++mlCompiledCommands;
      if (pModule->CompileFunction("ExecuteString", sCode.c_str(), -1, 0, &pFunc) < 0 || pFunc == nullptr)
        return eScriptRun_Refused;
    }
    it->second.mpFunc = pFunc;
  }
  if (it->second.mpFunc == nullptr) return eScriptRun_RefusedBefore;
  if (it->second.mbStopped) return eScriptRun_Ran;

  // The run may lead back here and change the kept texts (a nested run of a new text, a
  // rebuild), so the function is held for the run and the entry looked up again after it.
  AngelScript::asIScriptFunction* pFunc = it->second.mpFunc;
  pFunc->AddRef();
  AngelScript::asIScriptContext* pContext = RequestContext();
  const bool bStopped = pContext && pContext->Prepare(pFunc) >= 0 && !Execute(pContext, asCommand);
  ReturnContext(pContext);
  pFunc->Release();
  if (bStopped) {
    it = m_mapCommands.find(asCommand);
    if (it != m_mapCommands.end()) it->second.mbStopped = true;
  }
  return eScriptRun_Ran;
}

bool cSqScript::Run(int alHandle) {
  if (mpScriptEngine == nullptr || mpContext == nullptr) return true;
  AngelScript::asIScriptFunction* pFunc = mpScriptEngine->GetFunctionById(alHandle);
  if (pFunc == nullptr || pFunc->GetModuleName() == nullptr || msModuleName != pFunc->GetModuleName() ||
      m_setStoppedFuncs.count(alHandle))
    return true;
  // No arguments can be given, and a parameter left unset (a null string object) would crash.
  if (pFunc->GetParamCount() != 0) return true;
  AngelScript::asIScriptContext* pContext = RequestContext();
  if (pContext == nullptr) return true;
  if (pContext->Prepare(pFunc) >= 0 && !Execute(pContext, pFunc->GetName())) m_setStoppedFuncs.insert(alHandle);
  ReturnContext(pContext);
  return true;
}

AngelScript::asIScriptContext* cSqScript::RequestContext() {
  // The script's own context is busy when a function it runs leads back here; one of the
  // engine's pool then lets the new run start while the other is executing.
  if (mpContext == nullptr || mpContext->GetState() == AngelScript::asEXECUTION_ACTIVE ||
      mpContext->GetState() == AngelScript::asEXECUTION_SUSPENDED)
    return mpScriptEngine->RequestContext();
  return mpContext;
}

void cSqScript::ReturnContext(AngelScript::asIScriptContext* apContext) {
  if (apContext && apContext != mpContext) mpScriptEngine->ReturnContext(apContext);
}

void cSqScript::ResumeStoppedRuns() {
  for (auto& command : m_mapCommands) command.second.mbStopped = false;
  m_setStoppedFuncs.clear();
}

void cSqScript::ClearCommands() {
  for (auto& command : m_mapCommands)
    if (command.second.mpFunc) command.second.mpFunc->Release();
  m_mapCommands.clear();
}

bool cSqScript::Execute(AngelScript::asIScriptContext* apContext, const tString& asWhat) {
  cRunWatch watch;
  watch.mlStatementsLeft = mlRunStatementBudget;
  apContext->SetLineCallback(AngelScript::asFunctionPtr(LineCallback), &watch, AngelScript::asCALL_CDECL);
  const int lResult = apContext->Execute();
  if (watch.mbTimedOut) {
    Error("Script '%s' stopped in '%s' running '%s': it ran more than %u statements\n", GetName().c_str(),
          watch.msStoppedIn.c_str(), asWhat.c_str(), mlRunStatementBudget);
  } else if (lResult == AngelScript::asEXECUTION_EXCEPTION) {
    AngelScript::asIScriptFunction* pFunc = apContext->GetExceptionFunction();
    const char* sException = apContext->GetExceptionString();
    ReportOnce("Script '" + GetName() + "' raised '" + tString(sException ? sException : "") + "' in '" +
               tString(pFunc && pFunc->GetDeclaration() ? pFunc->GetDeclaration() : "") + "' running '" + asWhat +
               "'\n");
  }
  apContext->ClearLineCallback();
  return !watch.mbTimedOut;
}

void cSqScript::ReportOnce(const tString& asMessage) {
  if (!m_setReported.insert(asMessage).second) return;
  Error("%s", asMessage.c_str());
}

}  // namespace kes
