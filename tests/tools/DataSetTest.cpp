// The game's data set under data/ is made by the generators under tools/; these tests make it
// again in a temporary folder and hold the committed files to what comes out, and read the
// settings the game starts with through the engine's own settings reader.
#include <angelscript.h>
#include <angelscript/scriptstdstring.h>
#include <doctest/doctest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <vector>

#include "GameScripts.h"
#include "TestSupport.h"
#include "system/ConfigFile.h"
#include "system/ScriptFuncs.h"

using namespace kes;
using kestest::W;

namespace {

const std::string kData = std::string(KES_SOURCE_DIR) + "/data/";

// Reads everything a command started with popen prints, then returns its exit status.
int FinishCommand(FILE* pipe, std::string& output) {
  output.clear();
  if (pipe == nullptr) return -1;
  char buffer[512];
  while (fgets(buffer, sizeof(buffer), pipe) != nullptr) output += buffer;
  const int status = pclose(pipe);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

TEST_CASE("the committed data set is what the generators make, and its names resolve") {
  // The generators need Debian's Python with numpy and PIL and the Vorbis encoder
  // (bash tools/setup.sh assets); they take a few seconds. The check runs as it is, and again with
  // the last place of every result that another machine may round differently (numpy's and
  // math's transcendental functions, the BLAS products) moved one unit up, and down: the data
  // must not hang on those bits on any machine, so this machine's run has to find no difference
  // either way. The three run side by side.
  const std::vector<std::string> vModes = {"", " --last-place up", " --last-place down"};
  std::vector<FILE*> vPipes;
  for (const std::string& sMode : vModes) {
    const std::string sCommand =
        "/usr/bin/python3 " + std::string(KES_SOURCE_DIR) + "/tools/make_data.py --check" + sMode + " 2>&1";
    vPipes.push_back(popen(sCommand.c_str(), "r"));
  }
  for (size_t i = 0; i < vModes.size(); ++i) {
    std::string output;
    const int status = FinishCommand(vPipes[i], output);
    INFO("make_data.py --check" << vModes[i]);
    INFO(output);
    CHECK(status == 0);
    CHECK(output.find(" 0 problems") != std::string::npos);
  }
}

TEST_CASE("the generators store a value exact by design the same whatever its last bits") {
  // A half level, a whole sample, a whole pixel coordinate and a decimal on its last digit's half,
  // each a few units in the last place either side: tests/tools/quantize_cases.py.
  std::string output;
  const int status = FinishCommand(
      popen(("/usr/bin/python3 " + std::string(KES_SOURCE_DIR) + "/tests/tools/quantize_cases.py 2>&1").c_str(), "r"),
      output);
  INFO(output);
  CHECK(status == 0);
  CHECK(output == "0 failed\n");
}

TEST_CASE("the default settings start windowed with the logos, menu and intro, then the warehouse, with the playable tuning") {
  cConfigFile settings(W(kData + "config/default_settings.cfg"));
  REQUIRE(settings.Load());
  CHECK_FALSE(settings.GetBool("Screen", "FullScreen", true));
  CHECK(settings.GetInt("Screen", "Width", 0) == 800);
  CHECK(settings.GetInt("Screen", "Height", 0) == 600);
  for (const char* key : {"ShowPreMenu", "ShowMenu", "ShowIntro"}) CHECK_MESSAGE(settings.GetBool("Game", key, false), key);
  CHECK(settings.GetString("Map", "File", "") == "map01_warehouse.dae");
  CHECK(settings.GetString("Map", "StartPos", "") == "PlayerStart");
  CHECK(settings.GetString("Game", "LanguageFile", "") == "english.lang");

  // Zero speeds or a missing holding force would leave the player unable to move or grab.
  cConfigFile game(W(kData + "config/game.cfg"));
  REQUIRE(game.Load());
  for (const char* section : {"Movement_Walk", "Movement_Run", "Movement_Crouch"}) {
    INFO(section);
    CHECK(game.GetFloat(section, "ForwardSpeed", 0) > 0);
    CHECK(game.GetFloat(section, "ForwardAcc", 0) > 0);
  }
  CHECK(game.GetFloat("Player", "Height", 0) > game.GetFloat("Player", "CrouchHeight", 0));
  CHECK(game.GetFloat("Interaction_Grab", "MaxPidForce", 0) > 0);
}

namespace {

// Stands in for every script function: the test only compiles the scripts.
void NoOp(AngelScript::asIScriptGeneric*) {}

struct Messages {
  std::string text;
  void Add(const AngelScript::asSMessageInfo* msg) {
    text += std::string(msg->section) + " (" + std::to_string(msg->row) + "): " + msg->message + "\n";
  }
};

// The quoted names after `call(` at argument `index` (0-based) in a script text.
std::vector<std::string> QuotedArguments(const std::string& text, const std::string& call, int index) {
  std::vector<std::string> names;
  for (size_t at = text.find(call + "("); at != std::string::npos; at = text.find(call + "(", at + 1)) {
    size_t pos = at + call.size() + 1;
    for (int i = 0; i < index; ++i) pos = text.find(',', pos) + 1;
    const size_t open = text.find('"', pos);
    const size_t close = text.find('"', open + 1);
    names.push_back(text.substr(open + 1, close - open - 1));
  }
  return names;
}

}  // namespace

TEST_CASE("the map and global scripts compile and name callbacks they define") {
  AngelScript::asIScriptEngine* engine = AngelScript::asCreateScriptEngine(ANGELSCRIPT_VERSION);
  REQUIRE(engine != nullptr);
  Messages messages;
  using AngelScript::asSMethodPtr;  // named unqualified by asMETHOD
  engine->SetMessageCallback(asMETHOD(Messages, Add), &messages, AngelScript::asCALL_THISCALL);
  AngelScript::RegisterStdString(engine);
  std::vector<std::string> vDecls = cScriptFuncs::GetDeclarations();
  const std::vector<std::string> vGameDecls = cGameScripts::GetDeclarations();
  vDecls.insert(vDecls.end(), vGameDecls.begin(), vGameDecls.end());
  for (const std::string& decl : vDecls) {
    INFO(decl);
    CHECK(engine->RegisterGlobalFunction(decl.c_str(), AngelScript::asFUNCTION(NoOp), AngelScript::asCALL_GENERIC) >=
          0);
  }

  for (const char* file : {"maps/map01_warehouse.ksc", "maps/map02_vault.ksc", "scripts/global_script.ksc"}) {
    INFO(std::string(file));
    const std::string text = kestest::ReadFile(kData + file);
    REQUIRE_FALSE(text.empty());
    AngelScript::asIScriptModule* module = engine->GetModule(file, AngelScript::asGM_ALWAYS_CREATE);
    module->AddScriptSection(file, text.c_str(), text.size());
    messages.text.clear();
    const int built = module->Build();
    INFO(messages.text);
    REQUIRE(built >= 0);

    // What the game runs in a script: its hooks, its timers' callbacks with the timer's name and
    // its collide callbacks with the two entities' names.
    const bool isMap = std::string(file).rfind("maps/", 0) == 0;
    for (const char* hook : isMap
                                ? std::vector<const char*>{"void OnStart()", "void OnLoad()", "void OnExit()"}
                                : std::vector<const char*>{"void OnInit()", "void OnMapStart()", "void OnMapLoad()"}) {
      CHECK_MESSAGE(module->GetFunctionByDecl(hook) != nullptr, hook);
    }
    for (const std::string& callback : QuotedArguments(text, "CreateTimer", 2)) {
      CHECK_MESSAGE(module->GetFunctionByDecl(("void " + callback + "(string &in)").c_str()) != nullptr, callback);
    }
    for (const std::string& callback : QuotedArguments(text, "AddEntityCollideCallback", 3)) {
      CHECK_MESSAGE(module->GetFunctionByDecl(("void " + callback + "(string &in, string &in)").c_str()) != nullptr,
                    callback);
    }
  }
  engine->ShutDownAndRelease();
}

TEST_CASE("examining a save point tells what it is, not that a game was saved") {
  // The save point's description is the language file's "Save"/"DefaultDesc": shown when the
  // player examines it, before anything has been saved.
  const std::string sLang = kestest::ReadFile(kData + "config/english.lang");
  const size_t lCategory = sLang.find("<CATEGORY Name=\"Save\">");
  REQUIRE(lCategory != std::string::npos);
  const std::string sMark = "<Entry Name=\"DefaultDesc\">";
  const size_t lEntry = sLang.find(sMark, lCategory);
  REQUIRE(lEntry != std::string::npos);
  const std::string sText = sLang.substr(lEntry + sMark.size(), sLang.find('<', lEntry + sMark.size()) - lEntry - sMark.size());
  CAPTURE(sText);
  CHECK_FALSE(sText.empty());
  for (const char* sClaim : {"saved", "Saved"}) CHECK(sText.find(sClaim) == std::string::npos);
}
