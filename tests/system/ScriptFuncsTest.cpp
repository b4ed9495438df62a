// Registration of the engine's script functions, and the utility and script-variable
// functions run from a script.
#include <climits>
#include <vector>

#include "ScriptRig.h"

using namespace kes;
using scriptrig::cScriptRig;

namespace {

/// A system back end that also keeps every function declaration it is given.
class cRecordingSystem : public cLowLevelSystemSDL {
 public:
  // Notes the declaration before passing it on, so a refused function is listed too and the
  // refusal has to be looked for in the log. The real registration still happens, which keeps the
  // script engine's own function count meaningful.
  bool AddScriptFunc(const tString& asFuncDecl, void* apFunc, int alCallConv) override {
    mvDecls.push_back(asFuncDecl);
    return cLowLevelSystemSDL::AddScriptFunc(asFuncDecl, apFunc, alCallConv);
  }
  std::vector<tString> mvDecls;
};

// Compared entry by entry with what Init registers, so a new engine function belongs here at the
// same position as in the registration order. The long SetLight3DFlicker declaration is two
// adjacent literals that the compiler joins into one entry; a comma between them would split it
// and break the comparison.
const char* const kDeclarations[] = {
    "void Print (string)",
    "string FloatToString (float)",
    "string IntToString (int)",
    "float RandFloat (float,float)",
    "int RandInt (int,int)",
    "bool StringContains (string,string)",
    "void ResetLogicTimer ()",
    "void SetAmbientColor (float,float,float)",
    "void SetSkybox (string)",
    "void SetSkyboxActive (bool)",
    "void SetSkyboxColor (float,float,float,float)",
    "void CreateParticleSystemOnCamera (string,string)",
    "void SetFogActive (bool)",
    "void SetFogCulling (bool)",
    "void SetFogProperties (float,float,float,float,float)",
    "void SetSectorProperties (string,float,float,float)",
    "void SetSectorPortalActive (string,int,bool)",
    "void PreloadSound (string)",
    "string Translate (string,string)",
    "void SetMeshActive (string,bool)",
    "void CreateBeam (string,string,string,string)",
    "void DestroyBeam (string)",
    "void SetParticleSystemActive (string,bool)",
    "void CreateParticleSystem (string,string,string,float,float,float)",
    "void KillParticleSystem (string)",
    "void FadeLight3D (string,float,float,float,float,float,float)",
    "void AttachBillboardToLight3D (string,string,bool)",
    "void SetLight3DVisible (string,bool)",
    "void SetLight3DFlickerActive (string,bool)",
    "void SetLight3DFlicker (string,float,float,float,float,float,float,float,string,string,float,float,string,"
    "string,bool,float,float)",
    "void SetLight3DOnlyAffectInSector (string,bool)",
    "void PlayMusic (string,float,float,bool)",
    "void StopMusic (float)",
    "void PlaySoundEntity (string,bool)",
    "void StopSoundEntity (string,bool)",
    "void FadeInSoundEntity (string,float)",
    "void FadeOutSoundEntity (string,float)",
    "void PlayGuiSound (string,float)",
    "void CreateSoundEntity (string,string,string)",
    "void SetJointCallback (string,string,string)",
    "void BreakJoint (string)",
    "float GetJointProperty (string,string)",
    "float GetBodyProperty (string,string)",
    "void SetBodyProperty (string,string,float)",
    "void SetJointProperty (string,string,float)",
    "void AttachBodiesWithJoint (string,string,string)",
    "void SetJointControllerActive (string,string,bool)",
    "void ChangeJointController (string,string)",
    "void SetJointControllerPropertyFloat (string,string,string,float)",
    "void AddBodyForce (string,string,float,float,float)",
    "void AddBodyImpulse (string,string,float,float,float)",
    "void CreateLocalVar (string,int)",
    "void SetLocalVar (string,int)",
    "void AddLocalVar (string,int)",
    "int GetLocalVar (string)",
    "void CreateGlobalVar (string,int)",
    "void SetGlobalVar (string,int)",
    "void AddGlobalVar (string,int)",
    "int GetGlobalVar (string)",
};

}  // namespace

TEST_CASE("every engine script function is registered with its declaration, in order, and none is refused") {
  scriptrig::cLogCapture log;
  cRecordingSystem lowSystem;
  cSystem system(&lowSystem);
  // Registration needs nothing but the system, so the other arguments can be null here.
  CHECK(cScriptFuncs::Init(nullptr, nullptr, &system, nullptr, nullptr, nullptr, nullptr));
  // Equality of the two vectors catches a missing, doubled, reordered or misspelled declaration at
  // once.
  CHECK(lowSystem.mvDecls == std::vector<tString>(std::begin(kDeclarations), std::end(kDeclarations)));
  CHECK_FALSE(log.Has("Couldn't add func"));
  // A lower bound, because the engine may hold global functions registered elsewhere; 59 is the
  // number of entries in kDeclarations.
  CHECK(lowSystem.GetScriptEngine()->GetGlobalFunctionCount() >= 59);

  // Without a system back end nothing can be registered, and that is told.
  CHECK_FALSE(cScriptFuncs::Init(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr));
  // The first declaration of the table is enough to show that the failure is reported by name.
  CHECK(log.Has("ERROR: Couldn't add func 'void Print (string)'\n"));
}

TEST_CASE("a script calls every engine function, with and without a map; wrong argument counts don't compile") {
  cScriptRig rig;
  iScript* pScript = rig.Manager()->CreateScript("all_functions");
  REQUIRE(pScript != nullptr);
  // No map loaded: the functions that need one say so and do nothing.
  pScript->Run("CallAll()");
  // The script's count reaches 59, the size of kDeclarations, so no call ended the run early.
  // Adding an engine function means changing the script and both of these numbers.
  CHECK(rig.mlInt == 59);
  CHECK(rig.log.Has("WARNING: SetMeshActive: no map is loaded for 'none'\n"));
  CHECK(rig.log.Has("WARNING: BreakJoint: no map is loaded for 'none'\n"));

  // Without the reset, the 59 left by the first run would satisfy the check after the second.
  rig.mlInt = 0;
  rig.MakeMap("");
  pScript->Run("CallAll()");
  CHECK(rig.mlInt == 59);
  // With a map loaded the same calls get further: the complaint is now about the unknown name
  // instead of the missing map.
  CHECK(rig.log.Has("WARNING: Couldn't find joint 'none'\n"));
  CHECK(rig.log.Has("WARNING: Couldn't find Body 'none'\n"));

  // Emptied first, so the messages read below come from these two texts.
  rig.lowSystem.GetScriptOutput()->Clear();
  pScript->Run("Print()");
  pScript->Run("gInt = RandInt(1, 2, 3)");
  const tString sMessages = rig.lowSystem.GetScriptOutput()->GetMessage();
  CHECK(sMessages.find("No matching signatures to 'Print()'") != tString::npos);
  // The compiler's message lists the argument types it tried to match, here three ints against a
  // function that takes two.
  CHECK(sMessages.find("RandInt(const int, const int, const int)") != tString::npos);
  rig.Manager()->Destroy(pScript);
}

TEST_CASE("utility functions: texts, numbers, random values and translation") {
  cScriptRig rig;
  rig.MakeMap("utilities");

  // Printed texts are never formats.
  rig.Run("PrintTexts()");
  // The per cent signs must arrive as written. Used as a printf format, this text would read
  // arguments that were never passed.
  CHECK(rig.log.Has("plain line\n100% sure: %s %n %d\n"));

  rig.Run("FloatTexts()");
  // Floats are written with six decimals, so -1.25 becomes -1.250000, while an int is written
  // without any.
  CHECK(rig.msText == "-1.250000|0.500000|-7");
  rig.Run("HugeFloat()");
  // The float nearest to 1e30, written out in full: 31 digits, a point and six decimals make 38
  // characters, which any buffer for the text has to hold.
  CHECK(rig.msText == "1000000015047466219876688855040.000000");

  // An empty search text is found in "abc" but not in an empty text. std::string::find alone would
  // report a match for both, so the second case needs its own handling.
  const struct {
    const char* msText;
    const char* msFind;
    bool mbFound;
  } contains[] = {
      {"abc", "", true},      {"", "", false},     {"", "a", false},
      {"abcabc", "bc", true}, {"abc", "x", false}, {"abc", "abcd", false},
  };
  for (const auto& c : contains) {
    CAPTURE(c.msText);
    CAPTURE(c.msFind);
    // Starts from the opposite answer, so a script call that fails to run cannot pass by leaving
    // the old value.
    rig.mbBool = !c.mbFound;
    rig.Run(std::string("Contains(\"") + c.msText + "\", \"" + c.msFind + "\")");
    CHECK(rig.mbBool == c.mbFound);
  }

  rig.Run("RandomInts(3, 3)");
  // The result is a set of bits, one for each value drawn: a range of 3 to 3 may set bit 3 and no
  // other, giving 8.
  CHECK(rig.mlInt == 1 << 3);
  rig.Run("RandomInts(1, 6)");
  // 0x7e has bits 1 to 6 set, so both ends of the range are drawn and neither 0 nor 7 ever is. It
  // also relies on enough draws to meet all six values.
  CHECK(rig.mlInt == 0x7e);
  rig.Run("RandomInt(5, 4)");  // an empty range gives its minimum instead of dividing by zero
  CHECK(rig.mlInt == 5);
  rig.Run("RandomFloat(2, 2)");
  CHECK(rig.mfFloat == 2);
  rig.Run("RandomFloat(-1, 3)");
  // The contains table ends with a false case, so its leftover value would not pass here.
  CHECK(rig.mbBool);

  // No language file: every entry is empty.
  rig.Run("TranslateEntry()");
  // The brackets show that the script did run and got an empty text.
  CHECK(rig.msText == "[]");
  rig.Run("TimerReset()");  // without a game there is no timer to reset
}

TEST_CASE("Translate gives the language file's entry as 8-bit text") {
  cScriptRig rig;
  REQUIRE(kestest::WriteFile(rig.msTempDir + "/script.lang",
                             "<Lang><CATEGORY Name=\"Menu\"><Entry Name=\"Start\">Start[br]game</Entry></CATEGORY>"
                             "</Lang>"));
  // The language file is named without a path below, so its directory has to be known to the
  // resources first.
  rig.AddTempDir();
  REQUIRE(rig.resources.SetLanguageFile("script.lang"));
  rig.MakeMap("utilities");
  rig.Run("TranslateEntry()");
  // The [br] mark in the entry comes out as a line break.
  CHECK(rig.msText == "[Start\ngame]");
}

TEST_CASE("script variables: local ones of the map and global ones of the game, by name in any case") {
  cScriptRig rig;
  rig.MakeMap("utilities");
  rig.Run("LocalVars()");
  CHECK(rig.mlInt == 5);
  CHECK(rig.msText == "1,7,5,3,0");
  // Lookup ignores case, but the variable keeps the spelling it has in "Key".
  CHECK(rig.scene.GetLocalVar("key")->msName == "Key");
  CHECK(rig.log.Count("ERROR: Couldn't find local var 'never_set'\n") == 1);
  // The failed access is logged and does not create the variable as a side effect.
  CHECK(rig.scene.GetLocalVar("never_set") == nullptr);

  rig.Run("GlobalVars()");
  // INT_MAX + 2 wraps to this value, so the addition must not rely on signed overflow, which C++
  // leaves undefined.
  CHECK(rig.mlInt == INT_MIN + 1);  // 32-bit wrap-around
  CHECK(rig.msText == "4,0,0");
  CHECK(rig.log.Count("ERROR: Couldn't find global var 'none'\n") == 2);
  CHECK(rig.scene.GetGlobalVar("none") == nullptr);
  // Reads the variable from the C++ side and by a lower-case name; it matches the first number of
  // the script's text.
  CHECK(rig.scene.GetGlobalVar("lamp")->mlVal == 4);
}
