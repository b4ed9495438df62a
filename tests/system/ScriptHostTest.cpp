// The script host: scripts built from files into modules of their own, shared by name through
// the script manager, run by text and by function id; bad script files, endless loops and
// endless recursion.

#include "ScriptRig.h"
#include "impl/SqScript.h"

using namespace kes;
using scriptrig::cScriptRig;

namespace {

AngelScript::asIScriptModule* FindModule(cScriptRig& rig, iScript* apScript) {
  return rig.lowSystem.GetScriptEngine()->GetModule(static_cast<cSqScript*>(apScript)->GetModuleName().c_str(),
                                                    AngelScript::asGM_ONLY_IF_EXISTS);
}

/// A statement budget for one test, given back at its end.
struct cBudgetGuard {
  explicit cBudgetGuard(unsigned int alStatements) : mlSaved(cSqScript::GetRunStatementBudget()) {
    cSqScript::SetRunStatementBudget(alStatements);
  }
  ~cBudgetGuard() { cSqScript::SetRunStatementBudget(mlSaved); }
  unsigned int mlSaved;
};

/// The script that RunCommand runs its text in, for scripts that run texts of their own.
iScript* gpCommandScript = nullptr;

void RunCommand_Generic(AngelScript::asIScriptGeneric* apGen) {
  if (gpCommandScript) gpCommandScript->Run(*static_cast<std::string*>(apGen->GetArgObject(0)));
}

}  // namespace

TEST_CASE("the manager shares a script by name with the .ksc extension, and the last user deletes it") {
  cScriptRig rig;
  iScript* pScript = rig.Manager()->CreateScript("host_a");
  REQUIRE(pScript != nullptr);
  CHECK(pScript->GetName() == "host_a.ksc");
  CHECK(pScript->GetFilePath() == kestest::DataPath("scripts") + "/host_a.ksc");
  CHECK(rig.Manager()->CreateScript("HOST_A.txt") == pScript);
  CHECK(pScript->GetUserCount() == 2);

  const tString sModule = static_cast<cSqScript*>(pScript)->GetModuleName();
  rig.Manager()->Destroy(pScript);
  CHECK(rig.Manager()->GetByName("host_a.ksc") == pScript);
  CHECK(FindModule(rig, pScript) != nullptr);
  rig.Manager()->Destroy(pScript);
  CHECK(rig.Manager()->GetByName("host_a.ksc") == nullptr);
  CHECK(rig.lowSystem.GetScriptEngine()->GetModule(sModule.c_str(), AngelScript::asGM_ONLY_IF_EXISTS) == nullptr);

  // A script nobody counts goes at once.
  iScript* pOther = rig.Manager()->CreateScript("host_b");
  REQUIRE(pOther != nullptr);
  pOther->SetUserCount(0);
  rig.Manager()->Destroy(pOther);
  CHECK(rig.Manager()->GetByName("host_b.ksc") == nullptr);

  CHECK(rig.Manager()->CreateScript("missing.lvl") == nullptr);
  CHECK(rig.log.Has("ERROR: Couldn't create script 'missing.ksc'\n"));
}

TEST_CASE("scripts have modules of their own, run texts and functions by id, and report nothing to callers") {
  cScriptRig rig;
  iScript* pA = rig.Manager()->CreateScript("host_a.ksc");
  iScript* pB = rig.Manager()->CreateScript("host_b.ksc");
  REQUIRE(pA != nullptr);
  REQUIRE(pB != nullptr);
  const tString sModuleA = static_cast<cSqScript*>(pA)->GetModuleName();
  const tString sModuleB = static_cast<cSqScript*>(pB)->GetModuleName();
  CHECK(sModuleA.rfind("Module_", 0) == 0);
  CHECK(sModuleA.substr(sModuleA.size() - 2) == "_0");
  CHECK(sModuleB.substr(sModuleB.size() - 2) == "_1");

  CHECK(pA->Run("Same()"));
  CHECK(rig.msText == "a");
  CHECK(pB->Run("Same()"));
  CHECK(rig.msText == "b");

  // Texts see the module's variables; functions run by id take no arguments.
  CHECK(pA->Run("Count(); Count()"));
  CHECK(rig.mlInt == 2);
  const int lCount = pA->GetFuncHandle("Count");
  CHECK(lCount >= 0);
  CHECK(pA->Run(lCount));
  CHECK(rig.mlInt == 3);
  CHECK(pA->GetFuncHandle("Nope") < 0);
  CHECK(pA->Run(pA->GetFuncHandle("Nope")));
  CHECK(pB->Run(lCount));  // another module's function is not run here
  CHECK(rig.mlInt == 3);
  CHECK(pA->Run(pA->GetFuncHandle("CountBy")));  // nor one that needs an argument
  CHECK(rig.mlInt == 3);

  // A text that does not compile is reported as run; its messages wait in the collector
  // until the next build, and running it again adds nothing.
  cScriptOutput* pOutput = rig.lowSystem.GetScriptOutput();
  CHECK(pA->Run("Nope()"));
  const tString sMessages = pOutput->GetMessage();
  CHECK(sMessages.rfind("ExecuteString (1, 1) : ERR  : ", 0) == 0);
  for (int i = 0; i < 100; ++i) pA->Run("Nope()");
  CHECK(pOutput->GetMessage() == sMessages);
  iScript* pEmpty = rig.Manager()->CreateScript("empty");
  REQUIRE(pEmpty != nullptr);
  CHECK(pOutput->GetMessage().empty());

  rig.Manager()->Destroy(pEmpty);
  rig.Manager()->Destroy(pB);
  rig.Manager()->Destroy(pA);
}

TEST_CASE("a script that doesn't build is logged with its file and line and is not kept") {
  cScriptRig rig;
  const std::string sPath = rig.msTempDir + "/broken.ksc";
  kestest::WriteFile(sPath, "void OnStart() {\n  int x = ;\n}\n");
  rig.AddTempDir();
  CHECK(rig.Manager()->CreateScript("broken") == nullptr);
  const std::string sLog = rig.log.Text();
  const size_t lError = sLog.find("ERROR: Couldn't build script '" + sPath + "'!\n");
  const size_t lBegin = sLog.find("------- SCRIPT OUTPUT BEGIN --------------------------\n");
  const size_t lLine = sLog.find("main (2, ");
  const size_t lEnd = sLog.find("------- SCRIPT OUTPUT END ----------------------------\n");
  CHECK(lError != std::string::npos);
  CHECK(lError < lBegin);
  CHECK(lBegin < lLine);
  CHECK(lLine < lEnd);
  CHECK(lEnd != std::string::npos);
  CHECK(sLog.find(") : ERR  : ", lLine) < lEnd);
  CHECK(rig.Manager()->GetByName("broken.ksc") == nullptr);
  CHECK(rig.lowSystem.GetScriptOutput()->GetMessage().empty());

  // Not cached: mended, the file is read and built again.
  kestest::WriteFile(sPath, "void OnStart() { gInt = 5; }\n");
  iScript* pScript = rig.Manager()->CreateScript("broken");
  REQUIRE(pScript != nullptr);
  pScript->Run("OnStart()");
  CHECK(rig.mlInt == 5);
  rig.Manager()->Destroy(pScript);
}

TEST_CASE("bad script files are reported with their names and nothing breaks") {
  cScriptRig rig;
  // Every byte value, zeros included.
  std::string sBinary;
  for (int i = 0; i < 1024; ++i) sBinary += static_cast<char>((i * 37) & 0xff);
  kestest::WriteFile(rig.msTempDir + "/binary.ksc", sBinary);
  rig.AddTempDir();

  CHECK(rig.Manager()->CreateScript("binary") == nullptr);
  CHECK(rig.log.Has("ERROR: Couldn't build script '" + rig.msTempDir + "/binary.ksc'!\n"));
  CHECK(rig.Manager()->CreateScript("unknown_call") == nullptr);
  CHECK(rig.log.Has("ERROR: Couldn't build script '" + kestest::DataPath("scripts") + "/unknown_call.ksc'!\n"));
  CHECK(rig.log.Has("NoSuchEngineFunction"));

  // An empty file is an empty script.
  iScript* pEmpty = rig.Manager()->CreateScript("empty");
  REQUIRE(pEmpty != nullptr);
  CHECK(pEmpty->Run("gInt = 3"));
  CHECK(rig.mlInt == 3);
  rig.Manager()->Destroy(pEmpty);

  // A file that can't be read is logged with its path.
  cSqScript script("unreadable.ksc", rig.lowSystem.GetScriptEngine(), rig.lowSystem.GetScriptOutput(), 99);
  CHECK_FALSE(script.CreateFromFile(rig.msTempDir + "/none.ksc"));
  CHECK(rig.log.Has("ERROR: Couldn't load script '" + rig.msTempDir + "/none.ksc'!\n"));
}

TEST_CASE("a script that loops or recurses forever is stopped and named in the log") {
  cScriptRig rig;
  const unsigned int lBudget = cSqScript::GetRunStatementBudget();
  cSqScript::SetRunStatementBudget(2000);
  iScript* pScript = rig.Manager()->CreateScript("runaway");
  REQUIRE(pScript != nullptr);

  // Both runs return (a run that is never stopped hangs the test, and ctest's time-out ends it);
  // the log says why they stopped.
  CHECK(pScript->Run("Forever()"));
  CHECK(pScript->Run(pScript->GetFuncHandle("Forever")));
  CHECK(
      rig.log.Has("ERROR: Script 'runaway.ksc' stopped in 'void Forever()' running 'Forever()': it ran more "
                  "than 2000 statements\n"));
  CHECK(rig.log.Has("ERROR: Script 'runaway.ksc' stopped in 'void Forever()' running 'Forever'"));

  // Ended by the stack bounds, well within the default budget.
  cSqScript::SetRunStatementBudget(lBudget);
  CHECK(pScript->Run("Deep(0)"));
  CHECK(rig.log.Has("ERROR: Script 'runaway.ksc' raised 'Stack overflow' in 'void Deep(int)' running 'Deep(0)'\n"));
  // Logged once however often it happens.
  pScript->Run("Deep(0)");
  CHECK(rig.log.Count("raised 'Stack overflow'") == 1);

  // The script and the engine still work.
  pScript->Run("Fine()");
  CHECK(rig.mlInt == 7);
  rig.Manager()->Destroy(pScript);
}

TEST_CASE("the budget counts statements: an endless loop stops at the same count every time, a long loop that ends is not stopped") {
  cScriptRig rig;
  iScript* pScript = rig.Manager()->CreateScript("runaway");
  REQUIRE(pScript != nullptr);
  auto countUntilStopped = [&](unsigned int alBudget) {
    cBudgetGuard budget(alBudget);
    pScript->ResumeStoppedRuns();
    rig.mlInt = -1;
    pScript->Run("CountForever()");
    return rig.mlInt;
  };
  const int lFirst = countUntilStopped(10000);
  CHECK(lFirst > 1000);
  CHECK(lFirst < 10000);
  // However long each statement took, the same run stops at the same count.
  for (int i = 0; i < 3; ++i) CHECK(countUntilStopped(10000) == lFirst);
  CHECK(countUntilStopped(20000) > lFirst + 1000);
  CHECK(rig.log.Has("ERROR: Script 'runaway.ksc' stopped in 'void CountForever()' running 'CountForever()': it ran more "
                    "than 10000 statements\n"));

  // Some million statements are far within the default budget.
  CHECK(pScript->Run("CountTo(1000000)"));
  CHECK(rig.mlInt == 1000000);
  CHECK_FALSE(rig.log.Has("running 'CountTo(1000000)'"));
  rig.Manager()->Destroy(pScript);
}

TEST_CASE("a text or function stopped for running too long is logged each time and not run again until resumed") {
  cScriptRig rig;
  cBudgetGuard budget(100);
  iScript* pScript = rig.Manager()->CreateScript("runaway");
  REQUIRE(pScript != nullptr);
  const std::string sStopped = "ERROR: Script 'runaway.ksc' stopped in 'void OnUpdate()' running 'OnUpdate";

  for (int i = 0; i < 3; ++i) {
    pScript->Run("OnUpdate()");
    pScript->Run(pScript->GetFuncHandle("OnUpdate"));
  }
  CHECK(rig.mlInt == 2);
  CHECK(rig.log.Count(sStopped + "()'") == 1);
  CHECK(rig.log.Count(sStopped + "'") == 1);
  // Other texts of the script still run.
  pScript->Run("Fine()");
  CHECK(rig.mlInt == 7);

  pScript->ResumeStoppedRuns();
  pScript->Run("OnUpdate()");
  pScript->Run("OnUpdate()");
  CHECK(rig.mlInt == 8);
  CHECK(rig.log.Count(sStopped + "()'") == 2);
  rig.Manager()->Destroy(pScript);
}

TEST_CASE("brackets nested too deep for the compiler are refused before compiling, outside comments and strings") {
  cScriptRig rig;
  auto nested = [](int alDepth, const std::string& asInner) {
    return std::string(alDepth, '(') + asInner + std::string(alDepth, ')');
  };
  const std::string sQuiet = "// " + std::string(5000, '(') + "\n/* " + std::string(5000, '{') + " */\n";
  REQUIRE(kestest::WriteFile(rig.msTempDir + "/deep.ksc",
                             "void OnUpdate() {\n  gInt = " + nested(5000, "1") + ";\n}\n"));
  REQUIRE(kestest::WriteFile(
      rig.msTempDir + "/shallow.ksc",
      sQuiet + "void OnUpdate() {\n  gText = \"" + std::string(5000, '[') + "\";\n  gInt = " + nested(200, "4") + ";\n}\n"));
  rig.AddTempDir();

  CHECK(rig.Manager()->CreateScript("deep") == nullptr);
  CHECK(rig.log.Has("ERROR: Couldn't build script '" + rig.msTempDir + "/deep.ksc'!\n"));
  CHECK(rig.log.Has("ERROR: Script 'deep.ksc' has brackets nested more than 256 deep in line 2 of '" + rig.msTempDir +
                    "/deep.ksc'; it is not compiled\n"));

  iScript* pScript = rig.Manager()->CreateScript("shallow");
  REQUIRE(pScript != nullptr);
  pScript->Run("OnUpdate()");
  CHECK(rig.mlInt == 4);
  CHECK(rig.msText.size() == 5000);

  // A text to run is held to the same bound, and refused once.
  const std::string sDeepText = "gInt = " + nested(5000, "5");
  pScript->Run(sDeepText);
  pScript->Run(sDeepText);
  CHECK(rig.mlInt == 4);
  CHECK(rig.log.Count("ERROR: Script 'shallow.ksc' has brackets nested more than 256 deep in line 1 of 'gInt = (((") ==
        1);
  rig.Manager()->Destroy(pScript);
}

TEST_CASE("a map without OnUpdate runs every frame without growing the message collector") {
  cScriptRig rig;
  rig.MakeMap("map_no_update");
  cScriptOutput* pOutput = rig.lowSystem.GetScriptOutput();
  rig.Run("OnUpdate()");
  const size_t lSize = pOutput->GetMessage().size();
  CHECK(lSize > 0);
  for (int i = 0; i < 1000; ++i) rig.Run("OnUpdate()");
  CHECK(pOutput->GetMessage().size() == lSize);
}

TEST_CASE("a text is compiled once per build, and a rebuilt script runs its new functions") {
  cScriptRig rig;
  const std::string sPath = rig.msTempDir + "/cached.ksc";
  REQUIRE(kestest::WriteFile(sPath, "void Add(int a) { gInt += a; }\nvoid Tick() { gInt += 1000; }\n"));
  rig.AddTempDir();
  iScript* pScript = rig.Manager()->CreateScript("cached");
  REQUIRE(pScript != nullptr);
  auto* pSq = static_cast<cSqScript*>(pScript);

  // Each distinct text is compiled at its first run; later runs call what was compiled. A plain
  // call of a function without parameters calls it directly.
  for (int i = 0; i < 3; ++i) {
    CHECK(pScript->RunCommand("Add(1)") == eScriptRun_Ran);
    CHECK(pScript->Run("Add(10)"));
    CHECK(pScript->RunCommand("Tick()") == eScriptRun_Ran);
  }
  CHECK(rig.mlInt == 3033);
  CHECK(pSq->GetCompiledCommandCount() == 2);

  // A refused text tells its first refusal apart from the later ones, and is not compiled again.
  cScriptOutput* pOutput = rig.lowSystem.GetScriptOutput();
  CHECK(pScript->RunCommand("Sub(1)") == eScriptRun_Refused);
  const tString sMessages = pOutput->GetMessage();
  CHECK(sMessages.find("ExecuteString (1, 1) : ERR  : ") != tString::npos);
  CHECK(pScript->RunCommand("Sub(1)") == eScriptRun_RefusedBefore);
  CHECK(pScript->Run("Sub(1)"));
  CHECK(pOutput->GetMessage() == sMessages);
  CHECK(pSq->GetCompiledCommandCount() == 3);

  // Built again from a changed file, the same texts run the new functions, and a text refused
  // before is compiled against the new build.
  REQUIRE(kestest::WriteFile(
      sPath, "void Add(int a) { gInt += 100 * a; }\nvoid Sub(int a) { gInt -= a; }\nvoid Tick() { gInt += 5000; }\n"));
  REQUIRE(pScript->CreateFromFile(sPath));
  rig.mlInt = 0;
  CHECK(pScript->RunCommand("Add(1)") == eScriptRun_Ran);
  CHECK(pScript->RunCommand("Sub(1)") == eScriptRun_Ran);
  CHECK(pScript->RunCommand("Tick()") == eScriptRun_Ran);
  CHECK(rig.mlInt == 5099);
  CHECK(pSq->GetCompiledCommandCount() == 5);

  // A build that fails leaves nothing of the old one to run.
  REQUIRE(kestest::WriteFile(sPath, "void Add(int a) { gInt += ; }\n"));
  CHECK_FALSE(pScript->CreateFromFile(sPath));
  rig.mlInt = 0;
  pScript->Run("Add(1)");
  pScript->Run("Tick()");
  CHECK(rig.mlInt == 0);
  rig.Manager()->Destroy(pScript);
}

TEST_CASE("a compiled text runs nested in itself, and texts that change with every call stay bounded") {
  cScriptRig rig;
  REQUIRE(kestest::WriteFile(rig.msTempDir + "/nested.ksc",
                             "void Down(int n) { gInt += 1; if (n > 0) RunMapCommand(\"Down(\" + (n - 1) + \")\"); }\n"
                             "void Again() { gInt += 1; if (gInt < 4) RunMapCommand(\"Again()\"); }\n"));
  rig.AddTempDir();
  REQUIRE(rig.lowSystem.AddScriptFunc("void RunMapCommand(const string &in)", reinterpret_cast<void*>(RunCommand_Generic),
                                      eScriptFuncConv_Generic));
  rig.MakeMap("nested");
  gpCommandScript = rig.world->GetScript();
  rig.Run("Again()");
  CHECK(rig.mlInt == 4);
  rig.mlInt = 0;
  rig.Run("Down(3)");
  CHECK(rig.mlInt == 4);
  gpCommandScript = nullptr;

  // Every text is new: they compile and run, and past a bound the kept ones are dropped, to be
  // compiled again when next run.
  auto* pSq = static_cast<cSqScript*>(rig.world->GetScript());
  rig.mlInt = 0;
  rig.Run("gInt += 1");
  for (int i = 0; i < 5000; ++i) rig.Run("gInt += " + std::to_string(i % 2) + " + " + std::to_string(i) + " * 0");
  CHECK(rig.mlInt == 2501);
  const size_t lCompiled = pSq->GetCompiledCommandCount();
  rig.Run("gInt += 1");
  CHECK(pSq->GetCompiledCommandCount() == lCompiled + 1);
  CHECK(rig.mlInt == 2502);
}
